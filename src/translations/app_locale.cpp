/*
 * Parses, normalises and compares locales. The fields stay as given and the canonical forms are
 * worked out on each call; equivalence, the key and the QLocale conversion all build on them. So
 * "iw" and "he" differ under operator== yet are equivalent.
 */
#include "translations/app_locale.h"

#include <QHash>

namespace {

// Deprecated subtags of the IANA language subtag registry that name a preferred value.
const QHash<QString, QString>& replacedLanguages() {
    static const QHash<QString, QString> map{
        {QStringLiteral("in"), QStringLiteral("id")}, {QStringLiteral("iw"), QStringLiteral("he")},
        {QStringLiteral("ji"), QStringLiteral("yi")}, {QStringLiteral("jw"), QStringLiteral("jv")},
        {QStringLiteral("mo"), QStringLiteral("ro")},
    };
    return map;
}

const QHash<QString, QString>& replacedRegions() {
    static const QHash<QString, QString> map{
        {QStringLiteral("BU"), QStringLiteral("MM")}, {QStringLiteral("DD"), QStringLiteral("DE")},
        {QStringLiteral("FX"), QStringLiteral("FR")}, {QStringLiteral("TP"), QStringLiteral("TL")},
        {QStringLiteral("YD"), QStringLiteral("YE")}, {QStringLiteral("ZR"), QStringLiteral("CD")},
    };
    return map;
}

}  // namespace

AppLocale AppLocale::fromName(const QString& name) {
    const QString normalized = name.trimmed().replace(QLatin1Char('-'), QLatin1Char('_'));
    // Only the first separator splits: "pt-BR" gives "pt" and "BR", while "zh-Hans-CN" gives "zh"
    // and "Hans_CN". "pt_" has no country.
    const qsizetype split = normalized.indexOf(QLatin1Char('_'));
    if (split < 0) return AppLocale{normalized, std::nullopt};
    const QString country = normalized.mid(split + 1);
    return AppLocale{normalized.left(split), country.isEmpty() ? std::nullopt : std::optional<QString>(country)};
}

AppLocale AppLocale::fromQLocale(const QLocale& locale) {
    const QString country = QLocale::territoryToCode(locale.territory());
    return AppLocale{QLocale::languageToCode(locale.language()),
                     country.isEmpty() ? std::nullopt : std::optional<QString>(country)};
}

QString AppLocale::canonicalLanguageCode() const {
    const QString code = languageCode.trimmed().toLower();
    // The code doubles as the default, so one without a replacement passes through: " IW " becomes
    // "iw", then "he", while "FR" becomes "fr".
    return replacedLanguages().value(code, code);
}

QString AppLocale::canonicalCountryCode() const {
    if (!countryCode) return QString();
    const QString code = countryCode->trimmed().toUpper();
    return replacedRegions().value(code, code);
}

bool AppLocale::isEquivalentTo(const AppLocale& other) const {
    return canonicalLanguageCode() == other.canonicalLanguageCode() &&
           canonicalCountryCode() == other.canonicalCountryCode();
}

QString AppLocale::canonicalKey() const {
    const QString country = canonicalCountryCode();
    const QString language = canonicalLanguageCode();
    return country.isEmpty() ? language : language + QLatin1Char('_') + country;
}

// QLocale may fill in a territory, so a bare language need not survive a round trip through
// fromQLocale().
QLocale AppLocale::toQLocale() const { return QLocale(canonicalKey()); }
