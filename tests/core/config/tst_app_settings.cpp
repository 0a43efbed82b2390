/*
 * Checks how JSON from the API becomes AppSettings and AppColorSettings, how those are cached, and
 * how the preferences file below them is kept. Parsing is lenient: a value that cannot be read
 * gives way to a default. AppSettingsStorage keeps the settings as one JSON text under the
 * "app_settings" key of a SettingsPreferencesStore, which is why the round trip can plant damaged
 * values through the store and read them back through the storage. Tests that touch the disk work
 * in a temporary folder of their own.
 */
#include "core/config/app_settings.h"
#include "core/config/app_settings_storage.h"
#include "core/storage/settings_preferences_store.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

namespace {
Json parse(const char* text) { return Json::parse(text); }
}

class TestAppSettings : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The interval falls back to 3 and the flag to false when a value is absent or cannot be used.
    void flagsAndIntegers_data() {
        QTest::addColumn<QString>("settings");
        QTest::addColumn<bool>("debug");
        QTest::addColumn<qint64>("interval");
        QTest::newRow("yes") << R"({"debug": "yes", "chatPollingIntervalSeconds": "10"})" << true << qint64(10);
        // Text flags are trimmed and compared without regard to case. The number 10.5 is not
        // whole, so it is refused and gives 3, not a rounded 10.
        QTest::newRow("On") << R"({"debug": " On ", "chatPollingIntervalSeconds": 10.5})" << true << qint64(3);
        QTest::newRow("one") << R"({"debug": 1, "chatPollingIntervalSeconds": "  "})" << true << qint64(3);
        // Only one counts as true among numbers, so "2" is false. Text starting with 0x is read as
        // hexadecimal: "0x10" is 16.
        QTest::newRow("two") << R"({"debug": "2", "chatPollingIntervalSeconds": "0x10"})" << false << qint64(16);
        // A negative interval comes through as it is; parsing sets no lower limit.
        QTest::newRow("two point zero") << R"({"debug": 2.0, "chatPollingIntervalSeconds": "-5"})" << false << qint64(-5);
        QTest::newRow("octal-looking text stays decimal") << R"({"chatPollingIntervalSeconds": "010"})" << false << qint64(10);
        // This is beyond the qint64 maximum of 9223372036854775807 and gives the default, neither
        // wrapped nor clamped.
        QTest::newRow("out of range") << R"({"chatPollingIntervalSeconds": "99999999999999999999"})" << false << qint64(3);
    }
    void flagsAndIntegers() {
        QFETCH(QString, settings);
        QFETCH(bool, debug);
        QFETCH(qint64, interval);
        const AppSettings s = AppSettings::fromApiJson(Json::parse(settings.toStdString()));
        QCOMPARE(s.isDebugMode, debug);
        // The single "debug" key drives both flags in these rows.
        QCOMPARE(s.showDebugBanner, debug);
        QCOMPARE(s.chatPollingIntervalSeconds, interval);
    }

    void defaultsAndNames() {
        // A name made of blanks counts as missing, so the default name replaces it.
        const AppSettings s = AppSettings::fromApiJson(parse(R"({"appName": "   ", "chatPollingEnabled": "off"})"));
        QCOMPARE(s.appName, QStringLiteral("Velmor Chat"));
        QCOMPARE(s.desktopDeviceName, QStringLiteral("Velmor Messenger Desktop"));
        QVERIFY(!s.chatPollingEnabled);
        // Polling is on unless it is switched off, so the "off" above proves that the value is
        // really read.
        QCOMPARE(AppSettings::fromApiJson(Json::object()).chatPollingEnabled, true);
    }

    void colors_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QRgb>("expected");
        // The default for primary, written as alpha, red, green, blue. Unreadable colours must end
        // here.
        const QRgb fallback = 0xFF6C63FF;
        QTest::newRow("hash lower") << "#ff0000" << QRgb(0xFFFF0000);
        QTest::newRow("hash upper") << "#FF0000" << QRgb(0xFFFF0000);
        QTest::newRow("bare") << "ff0000" << QRgb(0xFFFF0000);
        QTest::newRow("0x") << "0xFF0000" << QRgb(0xFFFF0000);
        QTest::newRow("with alpha") << "FFff0000" << QRgb(0xFFFF0000);
        // Eight digits put alpha first: 80 is the opacity and ff0000 the red. Six digits are taken
        // as fully opaque.
        QTest::newRow("half opacity") << "#80ff0000" << QRgb(0x80FF0000);
        // The short form is not widened to ff0000; it counts as unreadable.
        QTest::newRow("three digits") << "#f00" << fallback;
        QTest::newRow("functional") << "rgb(255,0,0)" << fallback;
    }
    void colors() {
        QFETCH(QString, value);
        QFETCH(QRgb, expected);
        Json settings = Json::object();
        settings["colors"] = {{"primary", value.toStdString()}};
        QCOMPARE(AppColorSettings::fromApiJson(settings).primary.rgba(), expected);
    }

    void nestedColourWinsOverFlatEvenWhenUnreadable() {
        // A nested entry that is present decides alone. When no colour can be read from it the
        // default is used, not the black of colorPrimary, which counts only without a nested
        // entry.
        QCOMPARE(AppColorSettings::fromApiJson(parse(R"({"colors": {"primary": ""}, "colorPrimary": "#000000"})")).primary.rgba(),
                 QRgb(0xFF6C63FF));
        QCOMPARE(AppColorSettings::fromApiJson(parse(R"({"colorPrimary": "#000000"})")).primary.rgba(), QRgb(0xFF000000));
    }

    void storageRoundTrip() {
        QTemporaryDir dir;
        SettingsPreferencesStore store(dir.filePath(QStringLiteral("prefs.conf")));
        AppSettingsStorage storage(store);
        QVERIFY(!storage.read());

        AppSettings settings;
        settings.appName = QStringLiteral("Demo");
        // Half opacity is set to show that the cache drops it: the colour is written as "#FFFFFF"
        // and comes back as 0xFFFFFFFF.
        settings.colors.white = QColor::fromRgba(0x80FFFFFF);
        storage.save(settings);
        const QString stored = *store.getString(QStringLiteral("app_settings"));
        // The start of the text is compared literally, so the order of the first two fields and
        // the spacing are fixed by this check.
        QVERIFY2(stored.startsWith(QLatin1String(R"({"appName":"Demo","desktopDeviceName")")), qPrintable(stored));
        QVERIFY(stored.contains(QLatin1String(R"("white":"#FFFFFF")")));
        const AppSettings back = *storage.read();
        QCOMPARE(back.appName, QStringLiteral("Demo"));
        QCOMPARE(back.colors.white.rgba(), QRgb(0xFFFFFFFF));

        // An object that lacks fields is still a cached value; the missing colours come back as
        // defaults.
        store.setString(QStringLiteral("app_settings"), QStringLiteral(R"({"colors": {}})"));
        QCOMPARE(storage.read()->colors, AppColorSettings());
        // A cached value that is not an object counts as nothing cached.
        store.setString(QStringLiteral("app_settings"), QStringLiteral("[1]"));
        QVERIFY(!storage.read());
        // Text that does not parse is treated like an empty cache, and read() must not throw.
        store.setString(QStringLiteral("app_settings"), QStringLiteral("{broken"));
        QVERIFY(!storage.read());
    }

    // The preferences hold the session record: the folder and the file are the owner's alone.
    void preferencesArePrivate() {
        QTemporaryDir dir;
        // This folder does not exist yet, so the store has to create it and set its permissions as
        // well as the file's.
        const QString folder = dir.filePath(QStringLiteral("velmor"));
        const QString path = folder + QStringLiteral("/preferences.conf");
        SettingsPreferencesStore store(path);
        store.setString(QStringLiteral("theme_mode"), QStringLiteral("dark"));
        // The mask keeps the owner (0x7000), group (0x0070) and other (0x0007) bits and drops Qt's
        // separate bits for the current user. The folder must come to 0x7000 and the file to
        // 0x6000.
        QCOMPARE(QFileInfo(folder).permissions() & 0x7077,
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QCOMPARE(QFileInfo(path).permissions() & 0x7077, QFileDevice::ReadOwner | QFileDevice::WriteOwner);

        // A file made readable by others is tightened again.
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
        // A new store on the same path does the writing, so the tightening does not rest on
        // anything the first one remembered.
        SettingsPreferencesStore(path).setString(QStringLiteral("theme_mode"), QStringLiteral("light"));
        QCOMPARE(QFileInfo(path).permissions() & 0x7077, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }

    void unreadablePreferencesFileIsKeptAside() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("prefs.conf"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[General\nkey=\"unterminated\n\x01\x02");
        file.close();
        SettingsPreferencesStore store(path);
        // Whatever Qt makes of the file, reading never fails and writing works.
        store.setString(QStringLiteral("theme_mode"), QStringLiteral("dark"));
        QCOMPARE(store.getString(QStringLiteral("theme_mode")), std::optional<QString>(QStringLiteral("dark")));
        // recoveredFrom() is empty if Qt could read the file after all. Otherwise it names the
        // copy set aside, which must exist.
        if (!store.recoveredFrom().isEmpty()) QVERIFY(QFile::exists(store.recoveredFrom()));
    }
};

QTEST_GUILESS_MAIN(TestAppSettings)
#include "tst_app_settings.moc"
