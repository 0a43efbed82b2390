#pragma once

#include "translations/app_translations.h"

// A translation key's text in the display language.
inline QString supportText(const char* key) { return AppTranslations::text(QString::fromLatin1(key)); }
