#pragma once

#include <QString>

#include "translations/app_locale.h"

// One of the display languages the user can choose.
struct AppLanguageOption {
    // Stored under "language_code"; shown upper-cased beside the native name.
    QString code;
    QString nativeName;
    QString englishName;
    AppLocale locale;
    // Sent in the "x-lang" request header.
    QString apiLanguageCode;

    bool operator==(const AppLanguageOption&) const = default;

    bool matchesLocale(const AppLocale& other) const { return locale.isEquivalentTo(other); }
};
