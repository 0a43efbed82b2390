/*
 * Builds one finished widget for a category: build() tests for loading first, then for an empty
 * list, and only then makes the media grid or the column of rows. Rows get their look from
 * rowValues(), and the taps of rows and grid are wired here to SharedItemActions. Nothing is kept
 * between calls, so changed items, theme or loading state need another build().
 */
#include "features/messenger/presentation/contact_info/shared_content_views.h"

#include "features/messenger/presentation/contact_info/shared_attachment_row.h"
#include "features/messenger/presentation/contact_info/shared_item_actions.h"
#include "features/messenger/presentation/contact_info/shared_media_grid.h"
#include "features/messenger/presentation/contact_info/shared_status_line.h"
#include "features/messenger/presentation/shared/messenger_view_helpers.h"
#include "translations/app_translations.h"

#include <QPointer>
#include <QVBoxLayout>

namespace {

SharedAttachmentRow::Values rowValues(SharedContentCategory category, const ChatSharedItem& item, bool isDark) {
    SharedAttachmentRow::Values v;
    v.isDark = isDark;
    v.title = MessengerViewHelpers::sharedItemTitle(item);
    // An item without an address gets no action, and in the files branch no download either.
    const bool hasUrl = !item.displayUrl().isEmpty();
    v.hasAction = hasUrl;
    if (category == SharedContentCategory::files) {
        const bool audio = item.type() == u"audio";
        v.icon = audio ? AppIconGlyph::audioFile : AppIconGlyph::document;
        v.color = QColor(audio ? 0xFF8B5CF6u : 0xFFFF5A5Fu);
        v.subtitle = MessengerViewHelpers::sharedItemSubtitle(item);
        // Only files set this; for the other categories it stays at the row's default.
        v.hasDownload = hasUrl;
    } else {
        const QString& type = item.type();
        v.icon = type == u"location" ? AppIconGlyph::location
                 : type == u"contact" ? AppIconGlyph::person
                                      : AppIconGlyph::link;
        v.color = QColor(type == u"location" ? 0xFF0EA5E9u : type == u"contact" ? 0xFFF59E0Bu : 0xFF2DBE73u);
        v.subtitle = item.displayUrl();
    }
    return v;
}

QWidget* attachmentList(const SharedContentViews::Values& values, QWidget* parent) {
    auto* list = new QWidget(parent);
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    for (const ChatSharedItem& item : values.items) {
        auto* row = new SharedAttachmentRow(rowValues(values.category, item, values.isDark), list);
        // The slots copy the item because `values` is only a reference to the caller's data and
        // need not last until a tap. The guarded pointer reads null once the row is gone, which
        // windowOf() accepts.
        QPointer<QWidget> context = row;
        QObject::connect(row, &SharedAttachmentRow::activated, row, [context, item, dark = values.isDark] {
            if (item.type() == u"audio") SharedItemActions::openAudio(context, item, dark);
            else SharedItemActions::openLink(item.displayUrl());
        });
        QObject::connect(row, &SharedAttachmentRow::downloadRequested, row,
                         [context, item] { SharedItemActions::download(context, item); });
        column->addWidget(row);
    }
    return list;
}

} // namespace

QWidget* SharedContentViews::build(const Values& values, QWidget* parent) {
    // Loading wins over the items: a list passed along with it is not shown.
    if (values.loading) return new SharedStatusLine(true, values.loadingText, values.isDark, parent);
    const bool media = values.category == SharedContentCategory::media;
    // An empty media list with emptyMediaAsTiles set goes on to the grid, which fills one row with
    // blank tiles, three for mediaColumns = 3. Files and links get the text line whatever that
    // flag says.
    if (values.items.isEmpty() && !(media && values.emptyMediaAsTiles))
        return new SharedStatusLine(false, SharedContentCategoryInfo::emptyText(values.category), values.isDark, parent);
    if (media) {
        auto* grid = new SharedMediaGrid(values.items, values.mediaColumns, values.isDark, parent);
        // The grid is also the connection's context, so the connection ends with it and the
        // captured pointer is valid whenever the slot runs.
        QObject::connect(grid, &SharedMediaGrid::itemActivated, grid,
                         [grid](const ChatSharedItem& item) { SharedItemActions::openMedia(grid, item); });
        return grid;
    }
    return attachmentList(values, parent);
}
