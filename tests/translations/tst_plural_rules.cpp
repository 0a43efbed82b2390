// Plural rules: the CLDR category of a count in each display language, and the form of a
// counted text that the lookup gives for it.

#include <QtTest>

#include <algorithm>

#include "translations/app_translations.h"
#include "translations/counted_text.h"
#include "translations/plural_rules.h"
#include "translations/translation_lookup.h"

// Checks plural selection in two layers: first the rule that maps a count to a category, then the
// finished text that a lookup builds from that category. Most tests come in pairs, where a slot
// ending in _data fills a table of rows and the slot of the same name runs once for each row,
// fetching its columns by name. The rule tests pass the locale as an argument. The text tests set
// the current locale on the shared lookup before they ask for a text, and cleanup() clears it
// after each run, so the rows don't depend on their order.
Q_DECLARE_METATYPE(PluralCategory)

// Failures name the category.
char* toString(PluralCategory category) { return qstrdup(qPrintable(PluralRules::name(category))); }

namespace {

using C = PluralCategory;

// Takes names with and without a region, such as "pt" and "pt_BR", and also "ja", for which the
// rows below expect the English rule.
AppLocale locale(const QString& name) { return AppLocale::fromName(name); }

}  // namespace

class TestPluralRules : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // QtTest calls this after each data row as well as after each plain test, even when a check
    // failed. Without it the locale set by one row would still be current in the next test.
    void cleanup() { TranslationLookup::instance().clearCurrentLocale(); }
    void category_data();
    void category();
    void categoriesAreTheOnesCountsReach_data();
    void categoriesAreTheOnesCountsReach();
    void namesAreCldrs();
    void countedTextTakesTheForm_data();
    void countedTextTakesTheForm();
    void countedTextKeepsAGivenCount();
};

// Rows sit on both sides of each boundary in a rule, because a wrong limit or a wrong remainder
// shows only there. For Arabic that means 10 and 11, 99 and 100, 102 and 103.
void TestPluralRules::category_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<qint64>("count");
    QTest::addColumn<PluralCategory>("expected");
    const auto row = [](const char* language, qint64 count, PluralCategory expected) {
        // The tag is built from language and count, as in "ar 11", so a failure names its row. The
        // cast gives the variadic call exactly the type that %lld reads.
        QTest::addRow("%s %lld", language, static_cast<long long>(count)) << QString::fromLatin1(language) << count << expected;
    };
    // English, and the languages with its rule.
    for (const char* language : {"en", "de", "nl", "el", "tr"}) {
        row(language, 0, C::other);
        row(language, 1, C::one);
        row(language, 2, C::other);
        // 21 guards against a rule that looks at the last digit: it is one in Russian but other
        // here, where 1 alone is singular.
        row(language, 21, C::other);
        row(language, 1000000, C::other);
    }
    // Arabic: zero, one, two, 3 to 10, 11 to 99, and the hundreds' first three.
    row("ar", 0, C::zero);
    row("ar", 1, C::one);
    row("ar", 2, C::two);
    row("ar", 3, C::few);
    row("ar", 10, C::few);
    row("ar", 11, C::many);
    row("ar", 99, C::many);
    row("ar", 100, C::other);
    // From 3 on the Arabic rule goes by the count modulo 100, but zero, one and two need the exact
    // number. So 101 and 102 leave 1 and 2 and still give other, while 103 leaves 3 and gives few.
    row("ar", 101, C::other);
    row("ar", 102, C::other);
    row("ar", 103, C::few);
    row("ar", 110, C::few);
    row("ar", 111, C::many);
    row("ar", 1000, C::other);
    // Russian: 1, 21, 101 but not 11; 2 to 4 but not 12 to 14; the rest.
    row("ru", 0, C::many);
    row("ru", 1, C::one);
    row("ru", 2, C::few);
    row("ru", 4, C::few);
    row("ru", 5, C::many);
    // The last digit alone would make 11 one and 12 few. The last two digits are checked as well:
    // 11 to 14 give many, and so do 111 and 112, while 122 ends in 22 and is few.
    row("ru", 11, C::many);
    row("ru", 12, C::many);
    row("ru", 14, C::many);
    row("ru", 20, C::many);
    row("ru", 21, C::one);
    row("ru", 22, C::few);
    row("ru", 25, C::many);
    row("ru", 101, C::one);
    row("ru", 111, C::many);
    row("ru", 112, C::many);
    row("ru", 122, C::few);
    // Romanian: 0 and 2 to 19 (and 101 to 119) are few; 20 on takes "de".
    row("ro", 0, C::few);
    row("ro", 1, C::one);
    row("ro", 2, C::few);
    row("ro", 19, C::few);
    row("ro", 20, C::other);
    row("ro", 21, C::other);
    // 0 is few as a number of its own, not as a remainder: 100 modulo 100 is also 0 but gives
    // other. 101 leaves 1, which falls in the range up to 19, and is few.
    row("ro", 100, C::other);
    row("ro", 101, C::few);
    row("ro", 119, C::few);
    row("ro", 120, C::other);
    // French and Brazilian Portuguese count 0 as one; Portugal, Spain and Italy do not.
    for (const char* language : {"fr", "pt_BR"}) {
        row(language, 0, C::one);
        row(language, 1, C::one);
        row(language, 2, C::other);
    }
    for (const char* language : {"pt", "es", "it"}) {
        row(language, 0, C::other);
        row(language, 1, C::one);
        row(language, 2, C::other);
    }
    // Their "many": whole millions ("1 000 000 de messages").
    for (const char* language : {"fr", "es", "it", "pt", "pt_BR"}) {
        row(language, 1000000, C::many);
        row(language, 2000000, C::many);
        // The count must divide evenly by 1000000. 1000001 leaves 1 and 1500000 leaves 500000, so
        // both fall back to other.
        row(language, 1000001, C::other);
        row(language, 1500000, C::other);
    }
    // Only pt with BR follows Brazil; Portuguese of elsewhere follows Portugal.
    row("pt_PT", 0, C::other);
    row("pt_AO", 0, C::other);
    // A language outside the 13 counts as English; a negative count as its size.
    row("ja", 1, C::one);
    row("ja", 0, C::other);
    row("ar", -3, C::few);
}

// QFETCH finds a column by its name and type, so the three variables must match the addColumn
// calls of category_data() exactly.
void TestPluralRules::category() {
    QFETCH(QString, language);
    QFETCH(qint64, count);
    QFETCH(PluralCategory, expected);
    QCOMPARE(PluralRules::category(locale(language), count), expected);
}

// The lists keep the order zero, one, two, few, many, other, since list comparison goes element by
// element and the test collects what it reaches in that order.
void TestPluralRules::categoriesAreTheOnesCountsReach_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QList<PluralCategory>>("expected");
    QTest::newRow("en") << "en" << QList<C>{C::one, C::other};
    QTest::newRow("de") << "de" << QList<C>{C::one, C::other};
    QTest::newRow("el") << "el" << QList<C>{C::one, C::other};
    QTest::newRow("nl") << "nl" << QList<C>{C::one, C::other};
    QTest::newRow("tr") << "tr" << QList<C>{C::one, C::other};
    QTest::newRow("ar") << "ar" << QList<C>{C::zero, C::one, C::two, C::few, C::many, C::other};
    // Whole numbers in Russian end in one, few or many. Other is for fractions, yet it stays in
    // the list.
    QTest::newRow("ru") << "ru" << QList<C>{C::one, C::few, C::many, C::other};
    QTest::newRow("ro") << "ro" << QList<C>{C::one, C::few, C::other};
    QTest::newRow("fr") << "fr" << QList<C>{C::one, C::many, C::other};
    QTest::newRow("es") << "es" << QList<C>{C::one, C::many, C::other};
    QTest::newRow("it") << "it" << QList<C>{C::one, C::many, C::other};
    QTest::newRow("pt") << "pt" << QList<C>{C::one, C::many, C::other};
    QTest::newRow("pt_BR") << "pt_BR" << QList<C>{C::one, C::many, C::other};
}

// What the list says is what whole numbers reach ("other" always, as the text's own key).
void TestPluralRules::categoriesAreTheOnesCountsReach() {
    QFETCH(QString, language);
    QFETCH(QList<PluralCategory>, expected);
    QCOMPARE(PluralRules::categories(locale(language)), expected);
    QList<qint64> counts;
    for (qint64 n = 0; n <= 1000; ++n) counts.append(n);
    // French, Spanish, Italian and Portuguese reach many only at whole millions, so the run from 0
    // to 1000 would miss it for them.
    counts << 1000000 << 3000000 << 1000000000;
    QList<PluralCategory> reached;
    for (PluralCategory category : {C::zero, C::one, C::two, C::few, C::many, C::other}) {
        // Other counts as reached without a search. In Russian no whole number gives it, so the
        // search would fail there although categories() lists it.
        const bool some = category == C::other || std::any_of(counts.cbegin(), counts.cend(), [&](qint64 n) {
            return PluralRules::category(locale(language), n) == category;
        });
        if (some) reached.append(category);
    }
    QCOMPARE(reached, expected);
}

// toString() prints these names when a comparison of categories fails, so a wrong name would also
// mislead the output of the other tests.
void TestPluralRules::namesAreCldrs() {
    QCOMPARE(PluralRules::name(C::zero), QStringLiteral("zero"));
    QCOMPARE(PluralRules::name(C::one), QStringLiteral("one"));
    QCOMPARE(PluralRules::name(C::two), QStringLiteral("two"));
    QCOMPARE(PluralRules::name(C::few), QStringLiteral("few"));
    QCOMPARE(PluralRules::name(C::many), QStringLiteral("many"));
    QCOMPARE(PluralRules::name(C::other), QStringLiteral("other"));
}

void TestPluralRules::countedTextTakesTheForm_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("count");
    QTest::addColumn<QString>("expected");
    const auto row = [](const char* language, const char* text, qint64 count, const char* expected) {
        // The expected text is decoded as UTF-8 because it holds Arabic, Cyrillic and accented
        // letters. The other two strings are plain ASCII, for which Latin-1 is enough.
        QTest::addRow("%s %s %lld", language, text, static_cast<long long>(count))
            << QString::fromLatin1(language) << QString::fromLatin1(text) << count << QString::fromUtf8(expected);
    };
    // English as before: "1 reaction", never "1 reactions".
    row("en", "reactions", 1, "1 reaction");
    row("en", "reactions", 2, "2 reactions");
    row("en", "views", 1, "1 view");
    row("en", "views", 2, "2 views");
    row("en", "minutes", 1, "1 minute ago");
    row("en", "minutes", 2, "2 minutes ago");
    row("en", "seconds", 1, "1 second ago");
    row("en", "tickets", 1, "1 ticket");
    row("en", "stickers", 3, "3 stickers");
    // This text is a bare noun without a number, so the count only picks the form: "user" for 1,
    // "users" for 3.
    row("en", "blocked", 1, "user");
    row("en", "blocked", 3, "users");
    // Arabic, in all six forms.
    row("ar", "minutes", 0, "منذ 0 دقيقة");
    row("ar", "minutes", 1, "منذ دقيقة واحدة");
    row("ar", "minutes", 2, "منذ دقيقتين");
    row("ar", "minutes", 3, "منذ 3 دقائق");
    row("ar", "minutes", 5, "منذ 5 دقائق");
    row("ar", "minutes", 10, "منذ 10 دقائق");
    row("ar", "minutes", 11, "منذ 11 دقيقة");
    row("ar", "minutes", 100, "منذ 100 دقيقة");
    // Days tell many from other, which minutes can't: the Arabic minute text has the same noun for
    // 11 and 100, while the day text changes it.
    row("ar", "days", 11, "منذ 11 يومًا");
    row("ar", "days", 100, "منذ 100 يوم");
    row("ar", "reactions", 0, "0 تفاعل");
    row("ar", "reactions", 1, "تفاعل واحد");
    row("ar", "reactions", 2, "تفاعلان");
    row("ar", "reactions", 3, "3 تفاعلات");
    row("ar", "reactions", 10, "10 تفاعلات");
    row("ar", "reactions", 11, "11 تفاعلًا");
    row("ar", "reactions", 100, "100 تفاعل");
    row("ar", "blocked", 5, "مستخدمين محظورين");
    row("ar", "blocked", 12, "مستخدمًا محظورًا");
    // Russian: one, few and many.
    row("ru", "minutes", 1, "1 минуту назад");
    row("ru", "minutes", 2, "2 минуты назад");
    row("ru", "minutes", 5, "5 минут назад");
    row("ru", "minutes", 11, "11 минут назад");
    row("ru", "minutes", 21, "21 минуту назад");
    row("ru", "messages", 3, "3 сообщения");
    row("ru", "messages", 25, "25 сообщений");
    row("ru", "years", 5, "5 лет назад");
    // Romanian: "de" from 20 on.
    row("ro", "minutes", 1, "acum 1 minut");
    row("ro", "minutes", 5, "acum 5 minute");
    row("ro", "minutes", 20, "acum 20 de minute");
    // 101 leaves 1 modulo 100 and is few, so "de" is absent although the count is above 20.
    row("ro", "messages", 101, "101 mesaje");
    // French and Brazilian Portuguese: 0 is singular; whole millions take "de".
    row("fr", "reactions", 0, "0 réaction");
    row("fr", "reactions", 2, "2 réactions");
    row("fr", "reactions", 1000000, "1000000 de réactions");
    row("pt_BR", "minutes", 0, "há 0 minuto");
    row("pt", "minutes", 0, "há 0 minutos");
    row("es", "messages", 2000000, "2000000 de mensajes");
    // One and other only.
    row("de", "days", 1, "vor 1 Tag");
    row("de", "days", 3, "vor 3 Tagen");
    row("tr", "views", 4, "4 görüntülenme");
}

void TestPluralRules::countedTextTakesTheForm() {
    QFETCH(QString, language);
    QFETCH(QString, text);
    QFETCH(qint64, count);
    QFETCH(QString, expected);
    // Rows name a text by these short keys. Each name used in the data needs an entry here,
    // because value() returns a null pointer for an unknown key and the result is dereferenced
    // below.
    const QHash<QString, const CountedText*> texts{
        {"seconds", &CountedTexts::secondsAgo}, {"minutes", &CountedTexts::minutesAgo},
        {"days", &CountedTexts::daysAgo},       {"years", &CountedTexts::yearsAgo},
        {"reactions", &CountedTexts::reactions}, {"messages", &CountedTexts::messages},
        {"views", &CountedTexts::storyViews},   {"tickets", &CountedTexts::tickets},
        {"stickers", &CountedTexts::stickers},   {"blocked", &CountedTexts::blockedUsers},
    };
    // The locale has to be current before countedText() is called, as the call itself takes only
    // the text and the count.
    AppTranslations::setCurrentLocale(locale(language));
    QCOMPARE(AppTranslations::countedText(*texts.value(text), count), expected);
}

// The form follows the number; the text shows the count as handed over.
void TestPluralRules::countedTextKeepsAGivenCount() {
    AppTranslations::setCurrentLocale(locale(QStringLiteral("ar")));
    // The number 5 selects the few form, and the given "count" value then fills the placeholder in
    // place of the digits of 5. This lets a caller show localized digits or a capped "99+".
    QCOMPARE(AppTranslations::countedText(CountedTexts::messages, 5, {{QStringLiteral("count"), QStringLiteral("٥")}}),
             QStringLiteral("٥ رسائل"));
    AppTranslations::setCurrentLocale(locale(QStringLiteral("en")));
    QCOMPARE(AppTranslations::countedText(CountedTexts::unread, 99, {{QStringLiteral("count"), QStringLiteral("99+")}}),
             QStringLiteral("99+ unread"));
    // No locale yet: English rules over the keys themselves, as every lookup reads then.
    TranslationLookup::instance().clearCurrentLocale();
    // The count 1 still selects a form, here the one form, but with no locale the key comes back
    // instead of a text. The locale is cleared by hand since cleanup() runs only after the whole
    // function.
    QCOMPARE(AppTranslations::countedText(CountedTexts::reactions, 1), QStringLiteral("reaction_count_one"));
}

// Runs on a QCoreApplication, so the test needs no display. The .moc include below is required
// because a class with Q_OBJECT is defined in this source file.
QTEST_GUILESS_MAIN(TestPluralRules)
#include "tst_plural_rules.moc"
