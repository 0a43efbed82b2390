#pragma once

#include <span>

#include "translations/translation_entry.h"
#include "translations/translation_table.h"

// The English texts of every key, in the order all tables keep.
class AppStringsBase {
public:
    // A new table each call; translated tables start from their own copy.
    static TranslationTable buildBaseTranslations();
    static std::span<const TranslationEntry> entries();
};
