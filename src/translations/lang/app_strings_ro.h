#pragma once

#include <span>

#include "translations/translation_entry.h"
#include "translations/translation_table.h"

class AppStringsRo {
public:
    // Built on first use from a fresh copy of the base table; kept for the
    // life of the process.
    static const TranslationTable& table();
    // The entries this language sets over the base table.
    static std::span<const TranslationEntry> ownEntries();
};
