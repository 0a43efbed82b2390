/*
 * Resolves a stored code or a locale to one of the supported languages, registers the string
 * tables and hands out texts. Both resolvers walk the same option list and end at English, so
 * callers always get a usable language. The text functions pass through the TranslationLookup
 * singleton, and countedText() first picks the key of the right plural form. The lists are built
 * on first use and then kept.
 */
#include "translations/app_translations.h"

#include <algorithm>

#include "translations/lang/app_strings_ar.h"
#include "translations/lang/app_strings_de.h"
#include "translations/lang/app_strings_el.h"
#include "translations/lang/app_strings_en.h"
#include "translations/lang/app_strings_es.h"
#include "translations/lang/app_strings_fr.h"
#include "translations/lang/app_strings_it.h"
#include "translations/lang/app_strings_nl.h"
#include "translations/lang/app_strings_pt.h"
#include "translations/lang/app_strings_pt_br.h"
#include "translations/lang/app_strings_ro.h"
#include "translations/lang/app_strings_ru.h"
#include "translations/lang/app_strings_tr.h"
#include "translations/plural_rules.h"
#include "translations/translation_lookup.h"

namespace {

// A null country means the language alone. The names go through fromUtf8 because many hold
// non-ASCII letters.
AppLanguageOption option(const char* code, const char* nativeName, const char* englishName, const char* language,
                         const char* country, const char* apiCode) {
    return AppLanguageOption{
        QString::fromUtf8(code),
        QString::fromUtf8(nativeName),
        QString::fromUtf8(englishName),
        AppLocale{QString::fromUtf8(language), country ? std::optional<QString>(QString::fromUtf8(country)) : std::nullopt},
        QString::fromUtf8(apiCode),
    };
}

}  // namespace

const QList<AppLanguageOption>& AppTranslations::supportedLanguages() {
    // The order carries meaning: english() takes the first entry, and languageForLocale() takes
    // the first option of a language, so "pt" must stay ahead of "pt_BR" to serve other Portuguese
    // locales.
    static const QList<AppLanguageOption> options{
        option("en", "English", "English", "en", nullptr, "en_us"),
        option("ar", "العربية", "Arabic", "ar", nullptr, "ar_sa"),
        option("fr", "Français", "French", "fr", nullptr, "fr_fr"),
        option("es", "Español", "Spanish", "es", nullptr, "es_es"),
        option("pt", "Português", "Portuguese", "pt", nullptr, "pt_pt"),
        option("pt_BR", "Português (Brasil)", "Portuguese (Brazil)", "pt", "BR", "pt_br"),
        option("de", "Deutsch", "German", "de", nullptr, "de_de"),
        option("tr", "Türkçe", "Turkish", "tr", nullptr, "tr_tr"),
        option("nl", "Nederlands", "Dutch", "nl", nullptr, "nl_nl"),
        option("it", "Italiano", "Italian", "it", nullptr, "it_it"),
        option("ru", "Русский", "Russian", "ru", nullptr, "ru_ru"),
        option("ro", "Română", "Romanian", "ro", nullptr, "ro_ro"),
        option("el", "Ελληνικά", "Greek", "el", nullptr, "el_gr"),
    };
    return options;
}

// Refers into the static list, so the reference stays valid after the call.
const AppLanguageOption& AppTranslations::english() { return supportedLanguages().first(); }

AppLanguageOption AppTranslations::languageForCode(const std::optional<QString>& code) {
    // Both sides are lower-cased before comparing: " PT-BR " becomes "pt_br" and finds Brazilian
    // Portuguese, and "en-US" finds English by its API code. A missing code matches no option.
    const QString normalized = code.value_or(QString()).trimmed().replace(QLatin1Char('-'), QLatin1Char('_')).toLower();
    for (const AppLanguageOption& candidate : supportedLanguages()) {
        if (candidate.code.toLower() == normalized || candidate.apiLanguageCode.toLower() == normalized) {
            return candidate;
        }
    }
    // There is no retry with the language alone, so "fr_CA" ends here as English, whereas
    // languageForLocale() would give French for it.
    return english();
}

AppLanguageOption AppTranslations::languageForLocale(const AppLocale& locale) {
    // The exact pass has to finish before the looser one starts; in a single pass pt_BR would stop
    // at the plain "pt" option, which comes first.
    for (const AppLanguageOption& candidate : supportedLanguages()) {
        if (candidate.matchesLocale(locale)) return candidate;
    }
    const QString language = locale.canonicalLanguageCode();
    for (const AppLanguageOption& candidate : supportedLanguages()) {
        // For pt_AO no option matches exactly, so the first Portuguese one, "pt", is taken.
        if (candidate.locale.canonicalLanguageCode() == language) return candidate;
    }
    return english();
}

const TranslationRegistration& AppTranslations::keys() {
    // Keys are written as canonicalKey() builds them, with a lower-case language, "_" and an
    // upper-case country. Twelve languages have a bare and a regional key, and pt_BR adds one with
    // a table of its own. This list is separate from supportedLanguages(), so a new language has
    // to be entered in both.
    static const TranslationRegistration registration{
        {QStringLiteral("en"), &AppStringsEn::table},    {QStringLiteral("en_US"), &AppStringsEn::table},
        {QStringLiteral("ar"), &AppStringsAr::table},    {QStringLiteral("ar_SA"), &AppStringsAr::table},
        {QStringLiteral("fr"), &AppStringsFr::table},    {QStringLiteral("fr_FR"), &AppStringsFr::table},
        {QStringLiteral("es"), &AppStringsEs::table},    {QStringLiteral("es_ES"), &AppStringsEs::table},
        {QStringLiteral("pt"), &AppStringsPt::table},    {QStringLiteral("pt_PT"), &AppStringsPt::table},
        {QStringLiteral("pt_BR"), &AppStringsPtBr::table},
        {QStringLiteral("de"), &AppStringsDe::table},    {QStringLiteral("de_DE"), &AppStringsDe::table},
        {QStringLiteral("tr"), &AppStringsTr::table},    {QStringLiteral("tr_TR"), &AppStringsTr::table},
        {QStringLiteral("nl"), &AppStringsNl::table},    {QStringLiteral("nl_NL"), &AppStringsNl::table},
        {QStringLiteral("it"), &AppStringsIt::table},    {QStringLiteral("it_IT"), &AppStringsIt::table},
        {QStringLiteral("ru"), &AppStringsRu::table},    {QStringLiteral("ru_RU"), &AppStringsRu::table},
        {QStringLiteral("ro"), &AppStringsRo::table},    {QStringLiteral("ro_RO"), &AppStringsRo::table},
        {QStringLiteral("el"), &AppStringsEl::table},    {QStringLiteral("el_GR"), &AppStringsEl::table},
    };
    return registration;
}

// Equal to the locale of english(), with no country.
AppLocale AppTranslations::fallbackLocale() { return AppLocale{QStringLiteral("en"), std::nullopt}; }

QList<AppLocale> AppTranslations::supportedLocales() {
    QList<AppLocale> locales;
    for (const AppLanguageOption& candidate : supportedLanguages()) locales.append(candidate.locale);
    return locales;
}

bool AppTranslations::isRightToLeft(const AppLocale& locale) {
    // Only the language counts, so ar_SA and ar give the same answer, and the retired "iw" is
    // found as "he". Of these languages only Arabic is among the options.
    static const QStringList rightToLeft{QStringLiteral("ar"), QStringLiteral("fa"), QStringLiteral("he"),
                                         QStringLiteral("ps"), QStringLiteral("ur")};
    return rightToLeft.contains(locale.canonicalLanguageCode());
}

QString AppTranslations::forMnemonic(const QString& text) {
    // replace() works in place, hence the copy. "R&D" becomes "R&&D"; escaping that result again
    // would give four, so apply this once, just before the text is set.
    QString escaped = text;
    return escaped.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

std::optional<AppLocale> AppTranslations::currentLocale() { return TranslationLookup::instance().currentLocale(); }

void AppTranslations::setCurrentLocale(const AppLocale& locale) { TranslationLookup::instance().setCurrentLocale(locale); }

QString AppTranslations::text(const QString& key) { return TranslationLookup::instance().text(key); }

QString AppTranslations::text(const QString& key, const TranslationParams& params) {
    return TranslationLookup::instance().text(key, params);
}

QString AppTranslations::countedText(const CountedText& text, qint64 count, const TranslationParams& params) {
    // The plural category depends on language as well as number. In English, 1 message takes
    // "message_count_one" and 5 take "message_count_other".
    const AppLocale locale = currentLocale().value_or(fallbackLocale());
    const QString key = QString::fromLatin1(text.key(PluralRules::category(locale, count)));
    TranslationParams filled = params;
    // A "count" given by the caller changes only what is shown: with 1200 and the text "1.2K", the
    // form is still chosen for 1200.
    const bool named = std::any_of(params.cbegin(), params.cend(), [](const auto& param) { return param.first == u"count"; });
    // Added to the copy, since the caller's parameters are const; without it "@count" would have
    // no value to be filled with.
    if (!named) filled.prepend({QStringLiteral("count"), QString::number(count)});
    return TranslationLookup::instance().text(key, filled);
}
