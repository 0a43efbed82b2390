/*
 * Checks the headers built for each API call: their order, the signature over the timestamp, and
 * the language code. ApiSecurityHeaders::build() draws on state shared by the whole process: the
 * key and secret in ApiRuntimeStore, a clock that tests can replace, the stored language and the
 * display locale. initTestCase() sets the key and secret once for all tests, and cleanup() puts
 * the other three back after each test.
 */
#include "core/config/api_runtime_store.h"
#include "core/network/api_security_headers.h"
#include "translations/app_translations.h"
#include "translations/translation_lookup.h"

#include <QTest>

namespace {
QStringList names(const ApiHeaders& headers) {
    QStringList out;
    for (const auto& header : headers) out << header.first;
    return out;
}
// Takes the first header with exactly this spelling. A missing header and an empty one both give
// an empty string, so absence is checked with names() instead.
QString value(const ApiHeaders& headers, const QString& name) {
    for (const auto& header : headers)
        if (header.first == name) return header.second;
    return {};
}
}  // namespace

class TestApiSecurityHeaders : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        ApiRuntimeStore::configure({QStringLiteral("https://site.test"), QStringLiteral("the-key"),
                                    QStringLiteral("Jefe"), {}});
    }
    void cleanup() {
        ApiSecurityHeaders::setClockForTesting({});
        TranslationLookup::instance().clearCurrentLocale();
        ApiSecurityHeaders::setLanguageCode(QStringLiteral("en"));
    }

    void knownVector() {
        // RFC 4231 test case 2.
        QCOMPARE(ApiSecurityHeaders::signature(QStringLiteral("what do ya want for nothing?"), QStringLiteral("Jefe")),
                 QStringLiteral("5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"));
    }

    void order() {
        QCOMPARE(names(ApiSecurityHeaders::build()),
                 QStringList({"Accept", "x-lang", "x-api-key", "x-timestamp", "x-signature"}));
        // The token is trimmed before it is sent, and the true adds Content-Type, which goes ahead
        // of the token.
        const ApiHeaders full = ApiSecurityHeaders::build(QStringLiteral("  tok \n"), true);
        QCOMPARE(names(full), QStringList({"Accept", "x-lang", "x-api-key", "x-timestamp", "x-signature",
                                           "Content-Type", "x-auth-token"}));
        QCOMPARE(value(full, "x-auth-token"), QStringLiteral("tok"));
        QCOMPARE(value(full, "x-api-key"), QStringLiteral("the-key"));
        // A token of blanks only counts as none, so the header is left out and not sent empty.
        QVERIFY(!names(ApiSecurityHeaders::build(QStringLiteral("   "))).contains("x-auth-token"));
    }

    void clock() {
        // The clock counts microseconds and the header whole seconds, rounded down:
        // 1700000000999999 gives 1700000000, one microsecond short of the next second.
        ApiSecurityHeaders::setClockForTesting([] { return qint64(1'700'000'000'999'999); });
        const ApiHeaders a = ApiSecurityHeaders::build();
        QCOMPARE(value(a, "x-timestamp"), QStringLiteral("1700000000"));
        QCOMPARE(value(a, "x-signature"), ApiSecurityHeaders::signature(QStringLiteral("1700000000"), QStringLiteral("Jefe")));
        ApiSecurityHeaders::setClockForTesting([] { return qint64(1'700'000'000'000'000); });
        // The same second gives the same signature, whatever the microseconds.
        QCOMPARE(value(ApiSecurityHeaders::build(), "x-signature"), value(a, "x-signature"));
        ApiSecurityHeaders::setClockForTesting([] { return qint64(1'700'000'001'000'000); });
        QVERIFY(value(ApiSecurityHeaders::build(), "x-signature") != value(a, "x-signature"));
        // Another secret within the same second signs with that secret.
        ApiRuntimeStore::configure({QStringLiteral("https://site.test"), QStringLiteral("the-key"),
                                    QStringLiteral("Other"), {}});
        QCOMPARE(value(ApiSecurityHeaders::build(), "x-signature"),
                 ApiSecurityHeaders::signature(QStringLiteral("1700000001"), QStringLiteral("Other")));
        // Puts the first secret back, as cleanup() does not touch the runtime store. The signature
        // has to follow this change as well.
        initTestCase();
        QCOMPARE(value(ApiSecurityHeaders::build(), "x-signature"),
                 ApiSecurityHeaders::signature(QStringLiteral("1700000001"), QStringLiteral("Jefe")));
    }

    void language_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("display");  // empty: no display locale
        QTest::addColumn<QString>("expected");
        // The code is sent in lower case.
        QTest::newRow("stored pt_BR") << "pt_BR" << "" << "pt_br";
        // A language that is not known falls back to en_us.
        QTest::newRow("unknown") << "xx" << "" << "en_us";
        // The display locale goes before the stored language, and a bare "ar" gains its region:
        // ar_sa.
        QTest::newRow("display wins") << "fr" << "ar" << "ar_sa";
    }
    void language() {
        QFETCH(QString, stored);
        QFETCH(QString, display);
        QFETCH(QString, expected);
        ApiSecurityHeaders::setLanguageCode(stored);
        if (!display.isEmpty()) AppTranslations::setCurrentLocale(AppLocale::fromName(display));
        QCOMPARE(value(ApiSecurityHeaders::build(), "x-lang"), expected);
    }
};

QTEST_GUILESS_MAIN(TestApiSecurityHeaders)
#include "tst_api_security_headers.moc"
