#pragma once

#include "translations/translation_table.h"

class AppStringsEn {
public:
    // Built on first use and kept for the life of the process.
    static const TranslationTable& table();
};
