#pragma once

#include "core/chat/chat_shared_item.h"
#include "features/messenger/presentation/contact_info/shared_content_category.h"

#include <QList>

class QWidget;

// The item view of a category as the panel and the browser show it: the loading line, the
// empty state, or the media grid / file list / link list whose taps lead to the viewers, the
// player, the download and the default application.
class SharedContentViews {
public:
    struct Values {
        SharedContentCategory category = SharedContentCategory::media;
        QList<ChatSharedItem> items;
        bool loading = false;
        // The loading line's text (the panel's section title, or the browser's sentence).
        QString loadingText;
        int mediaColumns = 3;
        // The panel's media grid shows empty tiles; the browser says there is nothing.
        bool emptyMediaAsTiles = true;
        bool isDark = false;
    };

    static QWidget* build(const Values& values, QWidget* parent);
};
