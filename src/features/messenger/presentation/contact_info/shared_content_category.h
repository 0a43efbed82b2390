#pragma once

#include "core/theme/app_icon_glyph.h"

#include <QString>

// The three kinds of shared content the panel previews and the browser pages through.
enum class SharedContentCategory { media, files, links };

// The category's key as the server's "category" parameter takes it, its title and empty text
// (translated) and its icon.
class SharedContentCategoryInfo {
public:
    static QString key(SharedContentCategory category);
    static QString title(SharedContentCategory category);
    static QString emptyText(SharedContentCategory category);
    static AppIconGlyph icon(SharedContentCategory category);
    // How many items the panel's section shows.
    static int previewSize(SharedContentCategory category);
};
