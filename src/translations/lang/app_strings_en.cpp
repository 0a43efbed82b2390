/*
 * Serves the base table unchanged as English, with no entries of its own.
 */
#include "translations/lang/app_strings_en.h"

#include "translations/lang/app_strings_base.h"

const TranslationTable& AppStringsEn::table() {
    static const TranslationTable table = AppStringsBase::buildBaseTranslations();
    return table;
}
