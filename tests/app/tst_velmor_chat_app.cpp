/*
 * Runs the whole client against a loopback server and checks what start-up, settings, language,
 * theme, sign-in and an unanswered call leave in the window, the preferences file and the server's
 * records. A test writes a configuration file, hands it to the app on its command line, calls
 * start() and waits for isFinished() before it looks at anything. The preferences file, the
 * default window messenger, the display language and the stored sign-in outlive a single app
 * object, so tests clear or restore them. Tests that need a signed-in member are skipped where
 * signing in reports failure.
 */
#include "app/velmor_chat_app.h"
#include "core/auth/auth_controller.h"
#include "core/chat/chat_call_controller.h"
#include "core/network/api_logger.h"
#include "core/network/api_security_headers.h"
#include "core/platform/desktop_method_channel.h"
#include "core/platform/desktop_method_codec.h"
#include "core/platform/in_process_channel_messenger.h"
#include "core/storage/settings_preferences_store.h"
#include "dev_server_store.h"
#include "features/messenger/presentation/calls/call_session_page.h"
#include "features/messenger/presentation/calls/call_session_screen_host.h"
#include "features/messenger/presentation/settings/audio_settings_page.h"
#include "features/messenger/presentation/settings/language_chip.h"
#include "features/messenger/presentation/shared/snack_bar_host.h"
#include "features/messenger/presentation/shell/messenger_workspace_page.h"
#include "features/messenger/presentation/shell/messenger_workspace_shell.h"
#include "features/messenger/presentation/shell/state/workspace_state.h"
#include "support/await_task.h"
#include "support/loopback_server.h"
#include "translations/app_translations.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMainWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include "support/patient_waits.h"

namespace {

// A host stand-in that answers the window channel and remembers every title.
struct FakeHost {
    InProcessChannelMessenger messenger;
    QStringList titles;
    // The handler captures this, so a FakeHost must stay where it was built. It answers success to
    // whatever method is called and records an empty title when the call carries none, which would
    // show up in the exact title lists compared below.
    FakeHost() {
        messenger.setMessageHandler(QStringLiteral("velmor.desktop/window"),
                                    [this](const QByteArray& bytes, DesktopChannelMessenger::ReplyCallback reply) {
                                        const DesktopMethodCall call = DesktopMethodCodec::decodeMethodCall(bytes);
                                        titles << QString::fromStdString(call.arguments.value("title", ""));
                                        reply(DesktopMethodCodec::encodeReply(DesktopMethodReply::success()));
                                    });
        DesktopMethodChannel::setDefaultMessenger(&messenger);
    }
    // The default messenger is a plain pointer to a member of this object, so it is cleared before
    // that member goes. Tests declare the host ahead of the app, so the app is destroyed while the
    // messenger still exists.
    ~FakeHost() { DesktopMethodChannel::setDefaultMessenger(nullptr); }
};

// The client over the loopback server, in its own window.
struct ClientRig {
    LoopbackServer server;
    FakeHost host;
    QMainWindow window;
    // Declared last and therefore destroyed first, while the window, the messenger and the server
    // it works with are still there.
    std::unique_ptr<VelmorChatApp> app;
};
// failed means that start-up or the sign-in task did not finish within its 15 seconds;
// noCredentialStore means that the task finished with false. START_SIGNED_IN has to be a macro
// because QVERIFY and QSKIP leave the function they are written in: inside a helper function they
// would end the helper and let the test run on.
enum class SignIn { done, failed, noCredentialStore };
// Fails or skips the test where the member could not be signed in.
#define START_SIGNED_IN(rig)                                                               \
    do {                                                                                   \
        const SignIn started = startSignedIn(rig);                                         \
        QVERIFY(started != SignIn::failed);                                                \
        if (started == SignIn::noCredentialStore) QSKIP("no usable credential store");    \
    } while (false)

}  // namespace

class TestVelmorChatApp : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    QStringList logBlocks;

    // Each call writes over the same file, so the latest server's configuration is the one in
    // force. A test that starts the app twice writes it once and passes the same path to both.
    QString writeConfig(LoopbackServer& server) {
        const QString path = dir.filePath(QStringLiteral("deployment.json"));
        server->writeClientConfig(path);
        return path;
    }
    // A missing file makes the removal fail, which is ignored: the state wanted is simply that no
    // file is there.
    static void resetPreferences() {
        QFile::remove(SettingsPreferencesStore::defaultPath());
    }
    // Keeps the event loop running while it waits, so replies and timers of the start get through;
    // false means that 15 seconds passed first.
    static bool runUntilFinished(VelmorChatApp& app) {
        return QTest::qWaitFor([&] { return app.isFinished(); }, 15000);
    }
    // Starts the client, signs the demo member in and shows the window.
    SignIn startSignedIn(ClientRig& rig) {
        rig.app = std::make_unique<VelmorChatApp>(
            &rig.window, QStringList{QStringLiteral("velmor"), QStringLiteral("--config"), writeConfig(rig.server)});
        rig.app->start();
        if (!runUntilFinished(*rig.app)) return SignIn::failed;
        // Signing in comes after the start has finished, so it cannot mix with the start's own
        // work on the sign-in state. The result's value is read only once finished is known to be
        // true.
        auto signIn =
            awaitTask(rig.app->authController()->signIn(QStringLiteral("maya"), QStringLiteral("velmor-demo")), 15000);
        if (!signIn.finished) return SignIn::failed;
        if (!*signIn.value) return SignIn::noCredentialStore;
        rig.window.resize(1200, 800);
        // Tests ask child widgets for isVisible(), which is true only when the window above them
        // is shown as well.
        rig.window.show();
        return SignIn::done;
    }

private Q_SLOTS:
    void initTestCase() {
        // The program's files live in this run's own folder: runs side by side (ctest -j, other
        // checkouts) must not share one preferences file, nor touch the member's own.
        for (const char* variable : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
            qputenv(variable, dir.filePath(QString::fromLatin1(variable)).toLocal8Bit());
        // Proves that the preferences path follows the variables set above before init() deletes
        // the file at that path; if it did not, the member's own preferences would be removed. A
        // failure here stops the run before any test. The variable's name doubles as the folder's
        // name, hence XDG_CONFIG_HOME in the expected path.
        QCOMPARE(QFileInfo(SettingsPreferencesStore::defaultPath()).absolutePath(),
                 dir.filePath(QStringLiteral("XDG_CONFIG_HOME/velmor")));
        ApiLogger::setSink([this](const QString& block) { logBlocks << block; });
    }
    // Runs before every test and every data row, so no cached settings, theme or language reach
    // the next one through the preferences. It does not touch the credential store or the language
    // set in the process; tests that change those put them back themselves.
    void init() {
        resetPreferences();
        logBlocks.clear();
    }

    void firstStartTakesServerSettings() {
        LoopbackServer server;
        FakeHost host;
        QMainWindow window;
        VelmorChatApp app(&window, {QStringLiteral("velmor"), QStringLiteral("--config"), writeConfig(server)});
        app.start();
        QVERIFY(runUntilFinished(app));
        // The list is compared whole: one title from before the server's settings arrive, one from
        // after, and no repeats.
        QCOMPARE(host.titles, QStringList({"Velmor Chat", "Velmor Chat Demo"}));
        QCOMPARE(app.settings().appName, QStringLiteral("Velmor Chat Demo"));
        QCOMPARE(app.authController()->status(), AuthStatus::signedOut);
        QCOMPARE(app.currentView()->objectName(), QStringLiteral("loginPreviewPage"));
        QCOMPARE(app.themeMode(), AppThemeMode::system);

        // The settings request was signed and carried no token.
        const auto requests = server->requestsFor("appSettings");
        QCOMPARE(requests.size(), size_t(1));
        QVERIFY(requests.front().header("x-auth-token").isEmpty());
        QCOMPARE(requests.front().header("x-lang"), QByteArray("en_us"));

        // The fetched copy is cached for the next start.
        SettingsPreferencesStore store;
        QVERIFY(store.getString(QStringLiteral("app_settings"))->contains(QLatin1String("Velmor Chat Demo")));
    }

    // A reply the settings cannot be read from leaves the cached copy in force and in store.
    void unusableSettingsReplyKeepsTheCache_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("no settings object") << QByteArray("{\"status\": \"success\", \"data\": {}}");
        QTest::newRow("no data") << QByteArray("{\"status\": \"success\"}");
        // 102400 opening brackets and as many closing ones, 204800 bytes of them, stand where the
        // name belongs. They balance, so the reader meets extreme depth rather than a simple
        // syntax error.
        QTest::newRow("200 KB of nesting") << "{\"data\": {\"settings\": {\"appName\": " + QByteArray(100 * 1024, '[') +
                                                  QByteArray(100 * 1024, ']') + "}}}";
    }
    void unusableSettingsReplyKeepsTheCache() {
        QFETCH(QByteArray, body);
        LoopbackServer server;
        // Status 200 makes the request itself succeed, so what the app has to turn down is the
        // body alone.
        server->setFault("appSettings", DevServerFault::httpStatus(200, body));
        const QString cached = QStringLiteral("{\"appName\":\"Cached Name\"}");
        // Stored before the app is built, so that its start finds a cached copy to fall back on.
        SettingsPreferencesStore(QString()).setString(QStringLiteral("app_settings"), cached);
        FakeHost host;
        QMainWindow window;
        VelmorChatApp app(&window, {QStringLiteral("velmor"), QStringLiteral("--config"), writeConfig(server)});
        app.start();
        QVERIFY(runUntilFinished(app));
        QCOMPARE(app.settings().appName, QStringLiteral("Cached Name"));
        // Compares the stored text character by character: writing the same settings back in
        // another layout would fail here too.
        QCOMPARE(SettingsPreferencesStore().getString(QStringLiteral("app_settings")), std::optional<QString>(cached));
        QCOMPARE(app.currentView()->objectName(), QStringLiteral("loginPreviewPage"));
    }

    void unreachableServerStillReachesSignIn() {
        LoopbackServer server;
        const QString config = writeConfig(server);
        // The configuration is written while the server is up and the server is closed afterwards,
        // so the app gets a well-formed configuration whose server no longer answers.
        server->close();
        {
            // The inner block ends this store's life before the app reads the preferences.
            SettingsPreferencesStore store;
            store.setString(QStringLiteral("app_settings"), QStringLiteral(R"({"appName": "Cached Name"})"));
            store.setString(QStringLiteral("theme_mode"), QStringLiteral("Dark"));
            store.setString(QStringLiteral("language_code"), QStringLiteral("fr"));
        }
        FakeHost host;
        QMainWindow window;
        VelmorChatApp app(&window, {QStringLiteral("velmor"), QStringLiteral("--config"), config});
        app.start();
        QVERIFY(runUntilFinished(app));
        QCOMPARE(app.authController()->status(), AuthStatus::signedOut);
        QCOMPARE(app.settings().appName, QStringLiteral("Cached Name"));
        // A single title, because no server settings follow to replace the cached name.
        QCOMPARE(host.titles, QStringList({"Cached Name"}));
        QCOMPARE(app.themeMode(), AppThemeMode::system);  // "Dark" is not a stored mode
        QCOMPARE(app.locale().languageCode, QStringLiteral("fr"));
        QVERIFY(!ApiLogger::isEnabled());
    }

    void missingConfigurationShowsWhy() {
        FakeHost host;
        QMainWindow window;
        VelmorChatApp app(&window, {QStringLiteral("velmor"), QStringLiteral("--config"), dir.filePath("absent.json")});
        app.start();
        // A start that fails on its configuration must also reach isFinished(), or this wait would
        // time out.
        QVERIFY(runUntilFinished(app));
        QCOMPARE(app.currentView()->objectName(), QStringLiteral("appConfigurationErrorView"));
        // The start ends before any title is sent, so the window keeps whatever title it had.
        QVERIFY(host.titles.isEmpty());
    }

    void languageChangeIsStoredAndSent() {
        LoopbackServer server;
        FakeHost host;
        QMainWindow window;
        const QString config = writeConfig(server);
        {
            // The block destroys the first app before the second is built, which stands for
            // closing and restarting the program: what the second one knows has to come from
            // storage.
            VelmorChatApp app(&window, {QStringLiteral("velmor"), QStringLiteral("--config"), config});
            app.start();
            QVERIFY(runUntilFinished(app));
            QVERIFY(awaitTask(app.setLocale(AppLocale{QStringLiteral("fr"), std::nullopt})).succeeded());
            QVERIFY(awaitTask(app.setThemeMode(AppThemeMode::dark)).succeeded());
            // Reads the header by its place in the list, so a new header put in front of it in
            // build() breaks this line. The locale has no country, yet the value carries one: "fr"
            // is sent as "fr_fr".
            QCOMPARE(ApiSecurityHeaders::build()[1].second, QStringLiteral("fr_fr"));
        }
        SettingsPreferencesStore store;
        QCOMPARE(store.getString(QStringLiteral("language_code")), std::optional<QString>(QStringLiteral("fr")));
        QCOMPARE(store.getString(QStringLiteral("theme_mode")), std::optional<QString>(QStringLiteral("dark")));

        // Without this, front() below would be the first start's request, sent before the language
        // was changed.
        server->clearRequests();
        VelmorChatApp again(&window, {QStringLiteral("velmor"), QStringLiteral("--config"), config});
        again.start();
        QVERIFY(runUntilFinished(again));
        QCOMPARE(again.themeMode(), AppThemeMode::dark);
        // The very first request of the second start carries French, so the stored language has to
        // be in force before anything is sent.
        QCOMPARE(server->requests().front().header("x-lang"), QByteArray("fr_fr"));
        // The language also lives outside the app object, where init() does not reset it, so the
        // test leaves English behind for those that follow.
        QVERIFY(awaitTask(again.setLocale(AppLocale{QStringLiteral("en"), std::nullopt})).succeeded());
    }

    // Needs the Secret Service (the test script provides an unlocked keyring).
    void signInSurvivesRestartAndTokenStaysOutOfPreferences() {
        LoopbackServer server;
        FakeHost host;
        QMainWindow window;
        const QString config = writeConfig(server);
        QString token;
        {
            // Destroyed at the end of the block without signing out, so the session is left in
            // storage for the second app to find.
            VelmorChatApp app(&window, {QStringLiteral("velmor"), QStringLiteral("--config"), config});
            app.start();
            QVERIFY(runUntilFinished(app));
            auto signIn = awaitTask(app.authController()->signIn(QStringLiteral("maya"), QStringLiteral("velmor-demo")), 15000);
            QVERIFY(signIn.finished);
            if (!*signIn.value) QSKIP(qPrintable(QStringLiteral("no usable credential store: ") +
                                                 app.authController()->errorMessage().value_or(QString())));
            QCOMPARE(app.currentView()->objectName(), QStringLiteral("messengerWorkspacePage"));
            token = app.authController()->token();
            // The root hands the workspace its inputs again at every change.
            auto* page = qobject_cast<MessengerWorkspacePage*>(app.currentView());
            QVERIFY(page && page->state()->isShown());
            QCOMPARE(page->state()->token(), token);
            QVERIFY(awaitTask(app.setThemeMode(AppThemeMode::dark)).succeeded());
            // Uses the page pointer taken before the theme change, so the root has to update the
            // same page rather than replace it.
            QCOMPARE(page->state()->inputs().themeMode, AppThemeMode::dark);
        }
        QFile prefs(SettingsPreferencesStore::defaultPath());
        QVERIFY(prefs.open(QIODevice::ReadOnly));
        // Searches the raw bytes of the whole file, so the token is found under whatever key it
        // might stand. An empty token would fail as well, since every byte array contains the
        // empty one.
        QVERIFY(!prefs.readAll().contains(token.toUtf8()));

        VelmorChatApp again(&window, {QStringLiteral("velmor"), QStringLiteral("--config"), config});
        again.start();
        QVERIFY(runUntilFinished(again));
        // signIn() is not called on this app: being authenticated with the same token shows that
        // the session was restored from storage.
        QCOMPARE(again.authController()->status(), AuthStatus::authenticated);
        QCOMPARE(again.authController()->token(), token);
        // Ends the stored session too; init() clears just the preferences, so a later test's start
        // could otherwise come up signed in.
        QVERIFY(awaitTask(again.authController()->signOut()).succeeded());
        QCOMPARE(again.currentView()->objectName(), QStringLiteral("loginPreviewPage"));
    }

    // Building the window again with the same theme (as each change of the sign-in state does)
    // restyles nothing; another theme restyles it.
    void anUnchangedThemeRestylesNothing() {
        ClientRig rig;
        START_SIGNED_IN(rig);
        VelmorChatApp& app = *rig.app;
        QVERIFY(QTest::qWaitForWindowExposed(&rig.window));
        // Lets the style and palette events of first showing the window run out before the counter
        // is installed.
        QTest::qWait(200);
        struct Restyles : QObject {
            int count = 0;
            // Counts events sent to widgets and leaves out other objects that the application-wide
            // filter sees. Returning false passes each event on, so counting does not change how
            // the window behaves.
            bool eventFilter(QObject* watched, QEvent* event) override {
                if ((event->type() == QEvent::StyleChange || event->type() == QEvent::PaletteChange) &&
                    watched->isWidgetType())
                    ++count;
                return false;
            }
        } restyles;
        qApp->installEventFilter(&restyles);
        const AppThemeMode light = AppThemeMode::light;
        // Puts the app into a known mode first. This switch may restyle, so the counter goes back
        // to 0 after it and the repeat of the same mode is what gets measured.
        QVERIFY(awaitTask(app.setThemeMode(light)).succeeded());
        const QPalette lightPalette = QApplication::palette();
        const QString lightSheet = qApp->styleSheet();
        restyles.count = 0;
        QVERIFY(awaitTask(app.setThemeMode(light)).succeeded());
        QCOMPARE(restyles.count, 0);
        QVERIFY(awaitTask(app.setThemeMode(AppThemeMode::dark)).succeeded());
        QVERIFY(restyles.count > 0);
        // Shows that the events came with a real change of looks; a new palette or a new style
        // sheet is enough, whichever the theme uses.
        QVERIFY(QApplication::palette() != lightPalette || qApp->styleSheet() != lightSheet);
        qApp->removeEventFilter(&restyles);
        QVERIFY(awaitTask(app.authController()->signOut()).succeeded());
    }

    // A language chip of the settings section changes the whole window, its direction too.
    void settingsLanguageChipChangesTheWindow() {
        ClientRig rig;
        START_SIGNED_IN(rig);
        VelmorChatApp& app = *rig.app;
        auto* page = qobject_cast<MessengerWorkspacePage*>(app.currentView());
        QVERIFY(page);
        page->state()->selectSection(3);
        AudioSettingsPage* settings = page->shell()->settingsPage();
        // The page has to be on screen before its section is chosen and its chips are looked up.
        QVERIFY(QTest::qWaitFor([&] { return settings->isVisible(); }, VelmorTest::patienceMs));
        settings->selectSection(AudioSettingsPage::Section::language);
        // Searches anew on every call instead of keeping a pointer, since a language change may
        // rebuild the section and replace its chips. It gives null when there is no such chip, so
        // its presence is checked before the first click.
        const auto chip = [&](const QString& code) {
            return settings->sectionContent()->findChild<LanguageChip*>(QStringLiteral("language:") + code);
        };
        QVERIFY(chip(QStringLiteral("ar")));
        chip(QStringLiteral("ar"))->click();
        // The click only sets the change going; the checks below hold once the app's locale has
        // followed.
        QVERIFY(QTest::qWaitFor([&] { return app.locale().languageCode == QStringLiteral("ar"); }, VelmorTest::patienceMs));
        QCOMPARE(QGuiApplication::layoutDirection(), Qt::RightToLeft);
        QCOMPARE(page->state()->inputs().locale.languageCode, QStringLiteral("ar"));
        // The change of language must not throw the member back to another settings section.
        QCOMPARE(settings->currentSection(), AudioSettingsPage::Section::language);
        QVERIFY(chip(QStringLiteral("ar"))->isSelected());
        const QString arabicSettings = AppTranslations::text(QStringLiteral("settings"));
        // Guards the heading check below: if the key had no Arabic text and read as English, an
        // untranslated heading would pass.
        QVERIFY(arabicSettings != QStringLiteral("Settings"));
        QVERIFY(!settings->findChildren<QLabel*>().isEmpty());
        bool headingTranslated = false;
        // One label with the Arabic word is enough, so the matches are gathered over all labels
        // and checked once after the loop.
        for (QLabel* label : settings->findChildren<QLabel*>()) headingTranslated |= label->text() == arabicSettings;
        QVERIFY(headingTranslated);
        QVERIFY(settings->isRightToLeft());

        // Besides testing the way back, this returns the language and the layout direction, which
        // belong to the whole process, to English for later tests.
        chip(QStringLiteral("en"))->click();
        QVERIFY(QTest::qWaitFor([&] { return app.locale().languageCode == QStringLiteral("en"); }, VelmorTest::patienceMs));
        QCOMPARE(QGuiApplication::layoutDirection(), Qt::LeftToRight);
        QVERIFY(awaitTask(app.authController()->signOut()).succeeded());
    }
    // A call still ringing when the member signs out is declined at the server, even when the
    // tries outlast the workspace that made them (its chat connection goes a little after
    // it): the account's next sign-in declines it, or says it could not, and never rings it
    // again meanwhile.
    void callLeftRingingBySignOutIsDeclinedAtTheNextSignIn_data() {
        QTest::addColumn<bool>("serverKeepsRefusing");
        QTest::newRow("the next sign-in declines it") << false;
        QTest::newRow("the next sign-in says it could not") << true;
    }
    void callLeftRingingBySignOutIsDeclinedAtTheNextSignIn() {
        QFETCH(bool, serverKeepsRefusing);
        ClientRig rig;
        START_SIGNED_IN(rig);
        DevServer& dev = rig.server.server();
        const QString callId = dev.simulateIncomingCall(dev.memberId(QStringLiteral("lena")),
                                                        dev.memberId(QStringLiteral("maya")), false);
        QVERIFY(!callId.isEmpty());
        // Looks inside the current view each time, because signing out and in again replaces that
        // view. Null means that no call screen exists, which is what the second sign-in is watched
        // for.
        const auto screenOf = [&rig]() -> CallSessionPage* {
            QWidget* view = rig.app->currentView();
            return view ? view->findChild<CallSessionPage*>() : nullptr;
        };
        QTRY_VERIFY(screenOf() && screenOf()->isVisible());
        QCOMPARE(screenOf()->controller()->seed().callId(), callId);
        // Counts the decline requests that reached the server, the refused ones included.
        const auto declines = [&dev] { return dev.requestsFor(QStringLiteral("chatCallDecline")).size(); };
        // Reads the call from the server's store on each use; an unknown call gives an empty
        // string, which equals none of the states compared below.
        const auto status = [&dev, &callId] {
            const DevCall* call = dev.store().call(callId.toLongLong());
            return call ? call->status : QString();
        };
        // The last try comes after the connection went, whatever the machine's speed; one or two
        // reach the server before, and both are refused.
        static_assert(ChatCallController::hangUpRetryDelay * 3 > CallSessionScreenHost::exitHangUpLimit);
        // The last argument is the number of requests to refuse: 2 lets the third decline through,
        // while 1000 is more than the tries made here, so no decline succeeds.
        dev.setFault(QStringLiteral("chatCallDecline"), DevServerFault::httpStatus(500, {}, serverKeepsRefusing ? 1000 : 2));
        QVERIFY(awaitTask(rig.app->authController()->signOut()).succeeded());
        // Signing out is over while the server still has the call ringing, so its end is left to
        // the next sign-in.
        QCOMPARE(status(), QStringLiteral("ringing"));

        // Signs in on the same app object, not a restarted one, so tries begun before the sign-out
        // can still be under way.
        auto signIn = awaitTask(rig.app->authController()->signIn(QStringLiteral("maya"), QStringLiteral("velmor-demo")), 15000);
        QVERIFY(signIn.finished && *signIn.value);
        auto* page = qobject_cast<MessengerWorkspacePage*>(rig.app->currentView());
        QVERIFY(page);
        bool rangAgain = false;
        // The result sticks: once a call screen has been seen, rangAgain stays true even if the
        // screen closes again. The comma expressions below run this at every poll of the wait, so
        // a screen that shows up for a while during the wait can be noticed, not just one still
        // there at the end.
        const auto watchForRing = [&] { rangAgain |= screenOf() != nullptr; return rangAgain; };
        if (serverKeepsRefusing) {
            SnackBarHost* bars = page->shell()->snackBars();
            const QString notEnded = AppTranslations::text(QStringLiteral("earlier_call_not_ended"));
            QTRY_VERIFY((watchForRing(), bars->isShowing() && bars->message() == notEnded));
            // The message must be true: the call it speaks of is still ringing at the server.
            QCOMPARE(status(), QStringLiteral("ringing"));
        } else {
            QTRY_VERIFY((watchForRing(), status() == QStringLiteral("declined")));
            // The next sign-in waited for the first tries' end: one decline went through.
            QCOMPARE(declines(), size_t(3));
        }
        QVERIFY(!rangAgain);
        QVERIFY(awaitTask(rig.app->authController()->signOut()).succeeded());
    }
};

// Creates the QApplication that the widgets need and runs the slots. The class is declared in this
// source file, so its generated moc code has to be included after it.
QTEST_MAIN(TestVelmorChatApp)
#include "tst_velmor_chat_app.moc"
