#pragma once

#include <QLocale>
#include <QString>

#include <optional>

// A display locale: a language code and an optional country code, kept exactly as given
// (Qt's QLocale would turn "pt" into pt_BR and "en" into en_US).
struct AppLocale {
    QString languageCode = QStringLiteral("en");
    std::optional<QString> countryCode;

    bool operator==(const AppLocale&) const = default;

    // "pt_BR", "pt-BR" or "pt"; blanks around it are ignored.
    static AppLocale fromName(const QString& name);
    // Takes the language and territory Qt reports; note that Qt fills in a default
    // territory for a bare language.
    static AppLocale fromQLocale(const QLocale& locale);

    // Lower-cased, with retired ISO 639 codes replaced by their successors ("iw" -> "he").
    QString canonicalLanguageCode() const;
    // Upper-cased, with retired regions replaced ("DD" -> "DE"); empty when there is none.
    QString canonicalCountryCode() const;
    // Equal canonical language and country codes; a missing country equals the empty one.
    bool isEquivalentTo(const AppLocale& other) const;
    // The canonical language code, then "_" and the canonical country when there is one.
    QString canonicalKey() const;

    QLocale toQLocale() const;
};
