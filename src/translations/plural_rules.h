#pragma once

#include <QList>
#include <QString>

#include "translations/app_locale.h"

// The CLDR plural category of a whole number, per display language: which form of a counted
// text ("1 minute", "2 minutes", Arabic's "منذ 5 دقائق") a count takes. Only whole numbers
// from 0 up are counted here, so the rules' fraction and exponent parts never apply.
enum class PluralCategory { zero, one, two, few, many, other };

class PluralRules {
public:
    // The category of `count` in the language of `locale`; a language the rules do not know
    // reads as English. Portuguese follows Brazil's rule (0 and 1 are "one") only with the
    // country BR, and Portugal's (1 alone) otherwise, as CLDR's "pt" and "pt_PT" do.
    static PluralCategory category(const AppLocale& locale, qint64 count);
    // The categories that some whole number takes in the language, in enum order; "other" is
    // always among them, since it names the text (Russian reaches it only with fractions).
    static QList<PluralCategory> categories(const AppLocale& locale);
    // "zero", "one", "two", "few", "many", "other".
    static QString name(PluralCategory category);
};
