/*
 * Answers a key with the first text found in three tables: the exact locale's, the same
 * language's, then the fallback's. The table pointers are worked out anew whenever the
 * registration or the current locale changes, so a lookup does no locale matching. With no current
 * locale even the fallback is passed over and the key comes back as it is.
 */
#include "translations/translation_lookup.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include "translations/app_translations.h"

TranslationLookup& TranslationLookup::instance() {
    static TranslationLookup lookup;
    return lookup;
}

TranslationLookup::TranslationLookup() {
    registration_ = AppTranslations::keys();
    fallback_ = AppTranslations::fallbackLocale();
    resolveTables();
}

// Defined here because the header only declares QTranslator, and deleting qtTranslator_ needs the
// full type.
TranslationLookup::~TranslationLookup() = default;

void TranslationLookup::registerTables(TranslationRegistration registration, AppLocale fallbackLocale) {
    registration_ = std::move(registration);
    fallback_ = std::move(fallbackLocale);
    resolveTables();
    Q_EMIT currentLocaleChanged();
}

void TranslationLookup::setCurrentLocale(const AppLocale& locale) {
    // Compared before current_ is overwritten; an empty current_ differs from every locale, so the
    // first choice always signals.
    const bool changed = current_ != locale;
    current_ = locale;
    resolveTables();
    applyToApplication();
    if (changed) Q_EMIT currentLocaleChanged();
}

void TranslationLookup::clearCurrentLocale() {
    if (!current_) return;
    current_.reset();
    resolveTables();
    applyToApplication();
    Q_EMIT currentLocaleChanged();
}

bool TranslationLookup::isRightToLeft() const { return current_ && AppTranslations::isRightToLeft(*current_); }

const TranslationTable* TranslationLookup::tableFor(const QString& localeKey) const {
    for (const auto& [key, table] : registration_) {
        // Returning the source converts it to a table pointer, which calls its builder if it has
        // one; sources under other keys stay unbuilt.
        if (key == localeKey) return table;
    }
    return nullptr;
}

void TranslationLookup::resolveTables() {
    exactTable_ = nullptr;
    languageTable_ = nullptr;
    fallbackTable_ = tableFor(fallback_.canonicalKey());
    if (!current_) return;
    exactTable_ = tableFor(current_->canonicalKey());
    const QString language = current_->canonicalLanguageCode();
    for (const auto& [key, table] : registration_) {
        // There is no break, so the last registered table of the language wins: with current "pt",
        // a table keyed "pt_BR" can serve.
        if (key.section(QLatin1Char('_'), 0, 0) == language) languageTable_ = table;
    }
}

QString TranslationLookup::text(const QString& key) const {
    if (!current_) return key;
    for (const TranslationTable* table : {exactTable_, languageTable_, fallbackTable_}) {
        if (!table) continue;
        if (std::optional<QString> found = table->value(key)) return *found;
    }
    return key;
}

QString TranslationLookup::text(const QString& key, const TranslationParams& params) const {
    return fillParameters(text(key), params);
}

QString TranslationLookup::fillParameters(QString text, const TranslationParams& params) {
    for (const auto& [name, value] : params) {
        // An empty name would replace every bare "@" in the text.
        if (name.isEmpty()) continue;
        // Later parameters also see the values put in earlier: with a = "@b" and then b = "x",
        // "@a" ends as "x".
        text.replace(QLatin1Char('@') + name, value);
    }
    return text;
}

void TranslationLookup::applyToApplication() {
    if (!QCoreApplication::instance()) return;

    // Only one Qt translation is installed at a time; the old one goes first.
    if (qtTranslator_) {
        QCoreApplication::removeTranslator(qtTranslator_.get());
        qtTranslator_.reset();
    }
    if (current_) {
        auto translator = std::make_unique<QTranslator>();
        const QString directory = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
        // Loading tries "qtbase_pt_BR" and then "qtbase_pt"; nothing is installed when
        // Qt ships no translation for the language.
        if (translator->load(QStringLiteral("qtbase_") + current_->canonicalKey(), directory) &&
            !translator->isEmpty()) {
            QCoreApplication::installTranslator(translator.get());
            // Moving the pointer leaves the installed object at its address; it has to live as
            // long as it is installed.
            qtTranslator_ = std::move(translator);
        }
    }

    // Set explicitly so that Qt's own guess from the installed translation never wins.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        QGuiApplication::setLayoutDirection(isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
    }
}
