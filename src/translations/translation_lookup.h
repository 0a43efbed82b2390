#pragma once

#include <QObject>
#include <QString>

#include <memory>
#include <optional>

#include "translations/app_locale.h"
#include "translations/translation_table.h"

class QTranslator;

// The process-wide text lookup: holds the registered tables and the current display
// locale, and tells the screens when that locale changes so they can rebuild.
class TranslationLookup : public QObject {
    Q_OBJECT

public:
    // Starts with AppTranslations::keys() registered, fallback "en" and no current locale.
    static TranslationLookup& instance();
    ~TranslationLookup() override;

    void registerTables(TranslationRegistration registration, AppLocale fallbackLocale);

    std::optional<AppLocale> currentLocale() const { return current_; }
    // Also switches Qt's own controls to the language (where Qt ships a translation)
    // and the application's layout direction.
    void setCurrentLocale(const AppLocale& locale);
    // Back to the start state: every key reads as itself.
    void clearCurrentLocale();
    bool isRightToLeft() const;

    QString text(const QString& key) const;
    QString text(const QString& key, const TranslationParams& params) const;

    // Replaces every "@name" by its value, one parameter after the other, as plain text.
    static QString fillParameters(QString text, const TranslationParams& params);

Q_SIGNALS:
    void currentLocaleChanged();

private:
    TranslationLookup();
    void resolveTables();
    void applyToApplication();
    const TranslationTable* tableFor(const QString& localeKey) const;

    TranslationRegistration registration_;
    AppLocale fallback_;
    std::optional<AppLocale> current_;
    // Resolved once per locale change: exact table, same-language table, fallback table.
    const TranslationTable* exactTable_ = nullptr;
    const TranslationTable* languageTable_ = nullptr;
    const TranslationTable* fallbackTable_ = nullptr;
    std::unique_ptr<QTranslator> qtTranslator_;
};
