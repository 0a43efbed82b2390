/*
 * Turns a locale and a whole number into a plural category in two steps: the locale picks a rule
 * set, then the rule set's arithmetic on the number picks the category. The list of possible
 * categories comes from a second switch over the same rule sets, so a change to one rule must be
 * carried into both switches. No state is kept between calls.
 */
#include "translations/plural_rules.h"

namespace {

using C = PluralCategory;

// The rule sets of the 13 display languages (CLDR 44, cardinal, integers only).
enum class RuleSet { english, arabic, russian, romanian, french, spanish, italian, portugal, brazil };

// The language alone decides, except for Portuguese, where the country is read too.
RuleSet ruleSetOf(const AppLocale& locale) {
    const QString language = locale.canonicalLanguageCode();
    if (language == u"ar") return RuleSet::arabic;
    if (language == u"ru") return RuleSet::russian;
    if (language == u"ro") return RuleSet::romanian;
    if (language == u"fr") return RuleSet::french;
    if (language == u"es") return RuleSet::spanish;
    if (language == u"it") return RuleSet::italian;
    if (language == u"pt") return locale.canonicalCountryCode() == u"BR" ? RuleSet::brazil : RuleSet::portugal;
    // de, el, en, nl and tr: one for 1, other for the rest.
    return RuleSet::english;
}

bool between(qint64 value, qint64 low, qint64 high) { return value >= low && value <= high; }

// "many" of French, Spanish, Italian and Portuguese: a non-zero multiple of a million.
bool isMillions(qint64 n) { return n != 0 && n % 1000000 == 0; }

}  // namespace

PluralCategory PluralRules::category(const AppLocale& locale, qint64 count) {
    // A negative count takes the category of its absolute value, as CLDR's operand n does.
    const qint64 n = count < 0 ? -count : count;
    switch (ruleSetOf(locale)) {
    case RuleSet::arabic:
        if (n == 0) return C::zero;
        if (n == 1) return C::one;
        if (n == 2) return C::two;
        // The last two digits decide from here on: 103 leaves 3 and is few, 111 leaves 11 and is
        // many, while 100, 101 and 102 leave 0 to 2 and fall through to other.
        if (between(n % 100, 3, 10)) return C::few;
        if (between(n % 100, 11, 99)) return C::many;
        return C::other;
    case RuleSet::russian:
        // 21 ends in 1 and is one, but 11 is kept out here and, like 12 to 14 below, ends as many.
        if (n % 10 == 1 && n % 100 != 11) return C::one;
        if (between(n % 10, 2, 4) && !between(n % 100, 12, 14)) return C::few;
        return C::many;
    case RuleSet::romanian:
        if (n == 1) return C::one;
        // 119 leaves 19 and is few, 120 leaves 20 and is other; 100 leaves 0 and is other too,
        // since of the numbers ending in 00 only 0 itself is few.
        if (n == 0 || between(n % 100, 1, 19)) return C::few;
        return C::other;
    case RuleSet::french:
    case RuleSet::brazil:
        if (n == 0 || n == 1) return C::one;
        // 2000000 is many, 1500000 is other.
        return isMillions(n) ? C::many : C::other;
    case RuleSet::spanish:
    case RuleSet::italian:
    case RuleSet::portugal:
        if (n == 1) return C::one;
        return isMillions(n) ? C::many : C::other;
    case RuleSet::english:
        break;
    }
    return n == 1 ? C::one : C::other;
}

QList<PluralCategory> PluralRules::categories(const AppLocale& locale) {
    switch (ruleSetOf(locale)) {
    case RuleSet::arabic: return {C::zero, C::one, C::two, C::few, C::many, C::other};
    case RuleSet::russian: return {C::one, C::few, C::many, C::other};
    case RuleSet::romanian: return {C::one, C::few, C::other};
    case RuleSet::french:
    case RuleSet::spanish:
    case RuleSet::italian:
    case RuleSet::portugal:
    case RuleSet::brazil: return {C::one, C::many, C::other};
    case RuleSet::english: break;
    }
    return {C::one, C::other};
}

QString PluralRules::name(PluralCategory category) {
    switch (category) {
    case C::zero: return QStringLiteral("zero");
    case C::one: return QStringLiteral("one");
    case C::two: return QStringLiteral("two");
    case C::few: return QStringLiteral("few");
    case C::many: return QStringLiteral("many");
    case C::other: break;
    }
    return QStringLiteral("other");
}
