// Display languages: the options, resolving stored codes and locales, the lookup with its
// fallbacks and parameters, and what a locale switch does to the application.

#include <QApplication>
#include <QSignalSpy>
#include <QtTest>

#include "translations/app_translations.h"
#include "translations/lang/app_strings_en.h"
#include "translations/translation_lookup.h"

namespace {

// Leaving out the country gives an empty optional, not an empty string, so locale("pt") and
// locale("pt", "BR") differ in whether countryCode holds a value, which the options test checks.
AppLocale locale(const char* language, const char* country = nullptr) {
    return AppLocale{QString::fromLatin1(language), country ? std::optional<QString>(QString::fromLatin1(country)) : std::nullopt};
}

// Asks Qt's own catalogue rather than the application's tables. translate() returns the source
// text when no installed translator knows it, so "Cancel" means either English or no Qt
// translation loaded.
QString qtCancelText() { return QCoreApplication::translate("QPlatformTheme", "Cancel"); }

}  // namespace

// Checks language selection, text lookup and locale switching against the one TranslationLookup
// instance shared by the whole process. Most lookup tests first set the current locale through
// AppTranslations and then read texts, so what one test sets would be seen by the next; cleanup()
// puts the tables and the locale back in between. Slots ending in _data supply the rows for the
// slot of the same name, which runs once per row.
class TestAppTranslations : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void optionsAreTheThirteenInOrder();
    void languageForCode_data();
    void languageForCode();
    void languageForLocale_data();
    void languageForLocale();
    void registrationSharesOneTablePerLanguage();
    void lookupFollowsLocaleThenLanguageThenEnglish_data();
    void lookupFollowsLocaleThenLanguageThenEnglish();
    void lookupWithoutLocaleOrTableReadsTheKey();
    void sameLanguageFallbackTakesTheLastRegistered();
    void parametersAreFilledAsPlainText();
    void switchingLocaleRebuildsTranslatesQtAndSetsDirection();
    void mnemonicsAreEscaped();
};

// Qt Test calls this after each test function, and after each row of a data-driven one. Two tests
// replace the registered tables, one with nothing and one with pointers to its own local tables,
// so the full set has to be registered again before another test looks anything up.
void TestAppTranslations::cleanup() {
    TranslationLookup::instance().registerTables(AppTranslations::keys(), AppTranslations::fallbackLocale());
    // lookupWithoutLocaleOrTableReadsTheKey() starts by expecting no current locale, and it runs
    // right after tests that set one.
    TranslationLookup::instance().clearCurrentLocale();
}

void TestAppTranslations::optionsAreTheThirteenInOrder() {
    const QList<AppLanguageOption>& options = AppTranslations::supportedLanguages();
    QStringList codes;
    for (const AppLanguageOption& option : options) codes.append(option.code);
    // The comparison covers order as well as content, and the checks by index below depend on it:
    // 5 is pt_BR, 11 is ro and 12 is el.
    QCOMPARE(codes, QStringList({"en", "ar", "fr", "es", "pt", "pt_BR", "de", "tr", "nl", "it", "ru", "ro", "el"}));
    QCOMPARE(options.at(5).locale, locale("pt", "BR"));
    QCOMPARE(options.at(5).nativeName, QStringLiteral("Português (Brasil)"));
    QCOMPARE(options.at(11).nativeName, QStringLiteral("Rom\u00e2n\u0103"));
    // The code sent to the API is a field of its own and can differ from the option's code, which
    // is "el" here.
    QCOMPARE(options.at(12).apiLanguageCode, QStringLiteral("el_gr"));
    for (const AppLanguageOption& option : options) {
        // Only Brazilian Portuguese names a country.
        QCOMPARE(option.locale.countryCode.has_value(), option.code == QLatin1String("pt_BR"));
    }
    QCOMPARE(AppTranslations::supportedLocales().size(), 13);
}

// These rows pin how a stored code is matched: surrounding whitespace and letter case do not
// count, "-" works like "_", and a code with an unlisted region falls back to its language. So "
// pt_br \t" gives pt_BR, while pt_PT has no option of its own and gives pt. Whatever still matches
// nothing gives en.
void TestAppTranslations::languageForCode_data() {
    QTest::addColumn<std::optional<QString>>("code");
    QTest::addColumn<QString>("expected");
    QTest::newRow("absent") << std::optional<QString>() << "en";
    // Differs from the row above: the optional holds a value, but the string in it is empty.
    QTest::newRow("empty") << std::optional<QString>(QString()) << "en";
    QTest::newRow("unknown language") << std::optional<QString>("zh") << "en";
    QTest::newRow("english name") << std::optional<QString>("German") << "en";
    QTest::newRow("en_US") << std::optional<QString>("en_US") << "en";
    QTest::newRow("EN_us") << std::optional<QString>("EN_us") << "en";
    QTest::newRow("pt_BR") << std::optional<QString>("pt_BR") << "pt_BR";
    QTest::newRow("pt-BR") << std::optional<QString>("pt-BR") << "pt_BR";
    QTest::newRow("padded pt_br") << std::optional<QString>("  pt_br \t") << "pt_BR";
    QTest::newRow("pt_PT") << std::optional<QString>("pt_PT") << "pt";
    QTest::newRow("PT") << std::optional<QString>("PT") << "pt";
    QTest::newRow("el_GR") << std::optional<QString>("el_GR") << "el";
    QTest::newRow("ar_SA") << std::optional<QString>("ar_SA") << "ar";
    // Codes are compared as text; no canonical mapping.
    QTest::newRow("mo") << std::optional<QString>("mo") << "en";
}

void TestAppTranslations::languageForCode() {
    // The type must be the same as the one given to addColumn, or Qt Test aborts the fetch.
    QFETCH(std::optional<QString>, code);
    QFETCH(QString, expected);
    QCOMPARE(AppTranslations::languageForCode(code).code, expected);
}

// Unlike stored codes, locales have old language codes mapped first: "mo" gives ro here but en in
// languageForCode(). "iw" becomes he, which is not among the options, so it ends at en.
void TestAppTranslations::languageForLocale_data() {
    QTest::addColumn<AppLocale>("locale");
    QTest::addColumn<QString>("expected");
    QTest::newRow("pt") << locale("pt") << "pt";
    QTest::newRow("pt_BR") << locale("pt", "BR") << "pt_BR";
    QTest::newRow("pt_PT") << locale("pt", "PT") << "pt";
    // The display language for pt_AO is pt, yet the text lookup for the same locale reads the
    // pt_BR table; see the pt_AO row of the lookup test.
    QTest::newRow("pt_AO") << locale("pt", "AO") << "pt";
    QTest::newRow("en_GB") << locale("en", "GB") << "en";
    QTest::newRow("ar_EG") << locale("ar", "EG") << "ar";
    QTest::newRow("zh") << locale("zh") << "en";
    QTest::newRow("mo reads as ro") << locale("mo") << "ro";
    QTest::newRow("iw reads as he") << locale("iw") << "en";
    QTest::newRow("letter case") << locale("PT", "br") << "pt_BR";
    QTest::newRow("retired region") << locale("de", "DD") << "de";
}

void TestAppTranslations::languageForLocale() {
    // The fetched variable hides the locale() helper for the rest of this function.
    QFETCH(AppLocale, locale);
    QFETCH(QString, expected);
    QCOMPARE(AppTranslations::languageForLocale(locale).code, expected);
}

void TestAppTranslations::registrationSharesOneTablePerLanguage() {
    const TranslationRegistration& keys = AppTranslations::keys();
    QStringList names;
    // The registration is an ordered list of name and table pairs. The order matters because the
    // same-language fallback picks the last matching name, so moving pt_BR ahead of pt_PT would
    // change what pt_AO reads.
    for (const auto& [name, table] : keys) names.append(name);
    QCOMPARE(names, QStringList({"en", "en_US", "ar", "ar_SA", "fr", "fr_FR", "es", "es_ES", "pt", "pt_PT", "pt_BR",
                                 "de", "de_DE", "tr", "tr_TR", "nl", "nl_NL", "it", "it_IT", "ru", "ru_RU", "ro",
                                 "ro_RO", "el", "el_GR"}));
    // Table addresses are compared, not contents: en and en_US (0 and 1) share one table, as do pt
    // and pt_PT (8 and 9), while pt_BR (10) has its own.
    QCOMPARE(keys.at(0).second, &AppStringsEn::table());
    QCOMPARE(keys.at(1).second, keys.at(0).second);
    QCOMPARE(keys.at(9).second, keys.at(8).second);
    QVERIFY(keys.at(10).second != keys.at(8).second);
}

void TestAppTranslations::lookupFollowsLocaleThenLanguageThenEnglish_data() {
    QTest::addColumn<AppLocale>("locale");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");
    QTest::newRow("pt") << locale("pt") << "settings" << QStringLiteral("Definições");
    QTest::newRow("pt_BR") << locale("pt", "BR") << "settings" << QStringLiteral("Configurações");
    QTest::newRow("pt_PT") << locale("pt", "PT") << "sign_out" << QStringLiteral("Terminar sessão");
    // The pt_BR table has no entry for this key, so the English text is used.
    QTest::newRow("pt_BR left to English") << locale("pt", "BR") << "support_center" << "Velmor Support Center";
    // en_GB is not registered: the last of en and en_US, both the English table.
    QTest::newRow("en_GB") << locale("en", "GB") << "settings" << "Settings";
    // pt_AO falls to the last registered Portuguese key, pt_BR.
    QTest::newRow("pt_AO") << locale("pt", "AO") << "settings" << QStringLiteral("Configurações");
    QTest::newRow("zh") << locale("zh") << "settings" << "Settings";
    QTest::newRow("de") << locale("de") << "settings" << "Einstellungen";
    QTest::newRow("unknown key") << locale("de") << "no_such_key" << "no_such_key";
}

void TestAppTranslations::lookupFollowsLocaleThenLanguageThenEnglish() {
    QFETCH(AppLocale, locale);
    QFETCH(QString, key);
    QFETCH(QString, expected);
    // text() takes no locale and reads the current one, so this must come first.
    AppTranslations::setCurrentLocale(locale);
    QCOMPARE(AppTranslations::text(key), expected);
}

void TestAppTranslations::lookupWithoutLocaleOrTableReadsTheKey() {
    QCOMPARE(AppTranslations::currentLocale(), std::nullopt);
    // With no current locale even the English fallback is skipped. The parameters in the next
    // check change nothing, as the key contains no "@count".
    QCOMPARE(AppTranslations::text("settings"), QStringLiteral("settings"));
    QCOMPARE(AppTranslations::text("blocked_users_count", {{"count", "3"}}), QStringLiteral("blocked_users_count"));

    // Without any registration every key reads as itself, whatever the locale.
    TranslationLookup::instance().registerTables({}, AppTranslations::fallbackLocale());
    AppTranslations::setCurrentLocale(locale("de"));
    QCOMPARE(AppTranslations::text("settings"), QStringLiteral("settings"));
}

// Covers a locale with no table of its own. For xx_ZZ the candidates are xx and xx_YY, and the
// later one, xx_YY, is used, giving "last" for greeting.
void TestAppTranslations::sameLanguageFallbackTakesTheLastRegistered() {
    const TranslationEntry first[] = {{"greeting", "first"}, {"only_first", "first only"}};
    const TranslationEntry last[] = {{"greeting", "last"}};
    const TranslationEntry english[] = {{"greeting", "hello"}, {"only_first", "english"}, {"only_english", "english"}};
    // The registration below takes pointers to these local tables, so they have to stay alive
    // through all the lookups in this test.
    const TranslationTable firstTable = TranslationTable::fromEntries(first);
    const TranslationTable lastTable = TranslationTable::fromEntries(last);
    const TranslationTable englishTable = TranslationTable::fromEntries(english);
    TranslationLookup::instance().registerTables(
        {{"xx", &firstTable}, {"xx_YY", &lastTable}, {"en", &englishTable}}, AppTranslations::fallbackLocale());

    AppTranslations::setCurrentLocale(locale("xx", "ZZ"));
    QCOMPARE(AppTranslations::text("greeting"), QStringLiteral("last"));
    // Only the last same-language table is consulted, then English, key by key.
    QCOMPARE(AppTranslations::text("only_first"), QStringLiteral("english"));
    QCOMPARE(AppTranslations::text("only_english"), QStringLiteral("english"));

    // xx is registered by that exact name, so its own table is read and the last-registered rule
    // does not apply.
    AppTranslations::setCurrentLocale(locale("xx"));
    QCOMPARE(AppTranslations::text("greeting"), QStringLiteral("first"));
    QCOMPARE(AppTranslations::text("only_first"), QStringLiteral("first only"));
}

void TestAppTranslations::parametersAreFilledAsPlainText() {
    AppTranslations::setCurrentLocale(locale("en"));
    // The label is itself a translated text, here "users", looked up first and then passed in as
    // an ordinary parameter.
    const QString users = AppTranslations::text("blocked_user_plural");
    QCOMPARE(AppTranslations::text("blocked_users_count", {{"count", "3"}, {"userLabel", users}}),
             QStringLiteral("3 blocked users"));
    QCOMPARE(AppTranslations::text("blocked_users_count"), QStringLiteral("@count blocked @userLabel"));
    // A missing parameter stays, an unnamed one changes nothing.
    QCOMPARE(AppTranslations::text("blocked_users_count", {{"count", "1"}, {"other", "x"}}),
             QStringLiteral("1 blocked @userLabel"));
    // Values are not patterns, and each step works on the previous result.
    QCOMPARE(AppTranslations::text("delete_conversation_body", {{"name", "$1 \\1 .*"}}),
             QStringLiteral("This will remove \"$1 \\1 .*\" from your chat list."));
    // Filling a first turns "@a @b" into "@b @b", and filling b then replaces both. With b first
    // the result would be "@b B", so the order of the steps shows.
    QCOMPARE(TranslationLookup::fillParameters("@a @b", {{"a", "@b"}, {"b", "B"}}), QStringLiteral("B B"));

    AppTranslations::setCurrentLocale(locale("de"));
    QCOMPARE(AppTranslations::text("time_days_ago", {{"count", "4"}}), QStringLiteral("vor 4 Tagen"));
}

void TestAppTranslations::switchingLocaleRebuildsTranslatesQtAndSetsDirection() {
    // The spy only counts signals sent after it is created, so it has to exist before the first
    // switch.
    QSignalSpy changed(&TranslationLookup::instance(), &TranslationLookup::currentLocaleChanged);

    AppTranslations::setCurrentLocale(locale("ar"));
    QCOMPARE(changed.size(), 1);
    QCOMPARE(QGuiApplication::layoutDirection(), Qt::RightToLeft);
    QVERIFY(qtCancelText() != QLatin1String("Cancel"));

    // Going from Arabic to German shows that the right-to-left direction is taken back, not only
    // set.
    AppTranslations::setCurrentLocale(locale("de"));
    QCOMPARE(changed.size(), 2);
    QCOMPARE(QGuiApplication::layoutDirection(), Qt::LeftToRight);
    QCOMPARE(qtCancelText(), QStringLiteral("Abbrechen"));

    // No Qt translation for Greek: the German one must be gone, not left behind.
    AppTranslations::setCurrentLocale(locale("el"));
    QCOMPARE(qtCancelText(), QStringLiteral("Cancel"));
    QCOMPARE(AppTranslations::text("settings"), QStringLiteral("Ρυθμίσεις"));

    AppTranslations::setCurrentLocale(locale("pt", "BR"));
    QCOMPARE(qtCancelText(), QStringLiteral("Cancelar"));

    // Setting the same locale again changes nothing the screens must react to.
    const qsizetype before = changed.size();
    AppTranslations::setCurrentLocale(locale("pt", "BR"));
    QCOMPARE(changed.size(), before);

    // The direction depends on the locale passed in, not on the current one, which is still pt_BR.
    // Hebrew counts as right-to-left under its old code too, although it is not an offered
    // language.
    QVERIFY(AppTranslations::isRightToLeft(locale("he")));
    QVERIFY(AppTranslations::isRightToLeft(locale("iw")));
    QVERIFY(!AppTranslations::isRightToLeft(locale("ro")));
}

// Qt reads a single "&" in a label as the shortcut marker and "&&" as a literal ampersand. Each
// "&" is doubled without checking for earlier escaping, so "A && B" ends up with four; a text must
// therefore pass through forMnemonic() only once.
void TestAppTranslations::mnemonicsAreEscaped() {
    QCOMPARE(AppTranslations::forMnemonic("Help & Support"), QStringLiteral("Help && Support"));
    QCOMPARE(AppTranslations::forMnemonic("A && B"), QStringLiteral("A &&&& B"));
    QCOMPARE(AppTranslations::forMnemonic("Plain"), QStringLiteral("Plain"));
}

// Creates the application object before running the slots; the layout direction and the Qt
// translators checked above need it.
QTEST_MAIN(TestAppTranslations)
#include "tst_app_translations.moc"
