#pragma once

#include "core/theme/app_icon_glyph.h"

#include <QList>
#include <QString>

// One sidebar item: the translation key of its title and its icon.
struct NavigationItemData {
    QString label;
    AppIconGlyph icon = AppIconGlyph::chat;

    bool operator==(const NavigationItemData&) const = default;

    // The five sections' items, in section order; made once for the process.
    static const QList<NavigationItemData>& sidebarItems();
};
