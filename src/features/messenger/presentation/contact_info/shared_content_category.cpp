/*
 * Maps each category to its key, translated texts, icon and preview size.
 */
#include "features/messenger/presentation/contact_info/shared_content_category.h"

#include "translations/app_translations.h"

// The key does more than name the category to the server: it is compared with a page's category(),
// looked up as the title's translation key and appended to "loading_shared_", so a change here
// reaches all of these.
QString SharedContentCategoryInfo::key(SharedContentCategory category) {
    switch (category) {
    case SharedContentCategory::media: return QStringLiteral("media");
    case SharedContentCategory::files: return QStringLiteral("files");
    case SharedContentCategory::links: return QStringLiteral("links");
    }
    // Reached only by a value outside the enumerators.
    return {};
}

QString SharedContentCategoryInfo::title(SharedContentCategory category) { return AppTranslations::text(key(category)); }

QString SharedContentCategoryInfo::emptyText(SharedContentCategory category) {
    switch (category) {
    case SharedContentCategory::media: return AppTranslations::text(QStringLiteral("no_shared_media_yet"));
    case SharedContentCategory::files: return AppTranslations::text(QStringLiteral("no_shared_files_yet"));
    case SharedContentCategory::links: return AppTranslations::text(QStringLiteral("no_shared_links_yet"));
    }
    return {};
}

AppIconGlyph SharedContentCategoryInfo::icon(SharedContentCategory category) {
    switch (category) {
    case SharedContentCategory::media: return AppIconGlyph::gallery;
    case SharedContentCategory::files: return AppIconGlyph::document;
    case SharedContentCategory::links: return AppIconGlyph::link;
    }
    return AppIconGlyph::link;
}

// Applied by SharedContentRules::items when a preview is asked for: of ten files the first four
// are kept, of ten media items the first six.
int SharedContentCategoryInfo::previewSize(SharedContentCategory category) {
    return category == SharedContentCategory::media ? 6 : 4;
}
