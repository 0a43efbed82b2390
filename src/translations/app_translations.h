#pragma once

#include <QList>
#include <QString>

#include <optional>

#include "translations/app_language_option.h"
#include "translations/app_locale.h"
#include "translations/counted_text.h"
#include "translations/translation_table.h"

// The display languages, their resolution and the registered string tables. Holds no
// state of its own: the current locale and the lookup live in TranslationLookup, which
// the last group of functions forwards to.
class AppTranslations {
public:
    // The 13 options in their fixed display order; English first.
    static const QList<AppLanguageOption>& supportedLanguages();
    static const AppLanguageOption& english();

    // Matches the trimmed, lower-cased code ("-" read as "_") against each option's
    // code, then its API code; English when nothing matches.
    static AppLanguageOption languageForCode(const std::optional<QString>& code);
    // Same language and country first, then the same language alone; else English.
    static AppLanguageOption languageForLocale(const AppLocale& locale);

    // Locale key to table, 25 entries; keys of one language share one table object.
    static const TranslationRegistration& keys();
    static AppLocale fallbackLocale();
    // The options' locales in list order: the locales Qt's own controls may follow.
    static QList<AppLocale> supportedLocales();

    static bool isRightToLeft(const AppLocale& locale);

    // "&" doubled so a button, menu or tab title shows it instead of taking a shortcut.
    static QString forMnemonic(const QString& text);

    // Current display locale (none until start-up sets one).
    static std::optional<AppLocale> currentLocale();
    static void setCurrentLocale(const AppLocale& locale);
    // Text of a key in the current locale, with "@name" parameters filled in.
    static QString text(const QString& key);
    static QString text(const QString& key, const TranslationParams& params);
    // The form of `text` that `count` takes in the current language's plural rules (English
    // rules while no locale is set), filled with `params`; "count" is the number in digits
    // unless `params` gives it (a locale's digits, or the server's own).
    static QString countedText(const CountedText& text, qint64 count, const TranslationParams& params = {});
};
