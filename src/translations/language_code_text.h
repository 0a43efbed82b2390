#pragma once

#include <QString>

// A language code as a member reads it: upper case, with a hyphen for the stored underscore
// ("pt_BR" shows as "PT-BR").
inline QString shownLanguageCode(const QString& code) {
    return code.toUpper().replace(QLatin1Char('_'), QLatin1Char('-'));
}
