/*
 * Supplies the fixed list of sidebar sections as translation keys with icons. A section's position
 * is the index the sidebar reports when it is clicked, so reordering entries changes what an index
 * means.
 */
#include "features/messenger/presentation/navigation/navigation_item_data.h"

const QList<NavigationItemData>& NavigationItemData::sidebarItems() {
    static const QList<NavigationItemData> items = {
        {QStringLiteral("chats"), AppIconGlyph::chat},
        {QStringLiteral("calls"), AppIconGlyph::call},
        {QStringLiteral("contacts"), AppIconGlyph::people},
        {QStringLiteral("settings"), AppIconGlyph::settings},
        {QStringLiteral("help_support"), AppIconGlyph::help},
    };
    return items;
}
