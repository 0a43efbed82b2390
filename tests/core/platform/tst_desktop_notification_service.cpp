/*
 * Tests the notification service against a fake server that is reached over a real session bus.
 * The fake is registered under the standard name on the shared connection, while the services
 * under test use a second connection. Each call therefore crosses the bus to be recorded by the
 * fake, and each click comes back as a signal that ends in selected_ through the callback given to
 * initialize. A service has to be initialized before it shows anything. Signals arrive later than
 * they are emitted, so tests that expect no effect use clickSentinel to know when to look.
 */
#include <QtTest>
#include <QDBusConnection>

#include <stdexcept>

#include "support/await_task.h"
#include "core/platform/desktop_notification_service.h"
#include "translations/app_translations.h"
#include "support/patient_waits.h"

namespace {

// Name and path are those of the freedesktop notification standard, so a server already running on
// the same bus competes for them.
const QString serviceName = QStringLiteral("org.freedesktop.Notifications");
const QString objectPath = QStringLiteral("/org/freedesktop/Notifications");

// The fields are not in the order of the Notify arguments: appIcon stands before replacesId here.
// The braced append in Notify follows this order.
struct NotifyCall {
    QString appName;
    QString appIcon;
    uint replacesId = 0;
    QString summary;
    QString body;
    QStringList actions;
    QVariantMap hints;
    int expireTimeout = 0;
};

}  // namespace

// A notification server with just enough behaviour to be talked to over the bus.
class FakeNotifications : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    QList<NotifyCall> notifyCalls;
    // Grows together with notifyCalls, so entry i is the id given out for call i.
    QList<uint> returnedIds;
    QStringList capabilities{"actions", "body", "body-markup", "persistence"};
    // Lets a test prove that a later initialize did not ask the server again.
    int capabilityQueries = 0;

public slots:
    // QtDBus derives the wire signature from these parameter types. With int in place of uint, for
    // example, a call that sends an unsigned replaces id would no longer match.
    uint Notify(const QString& appName, uint replacesId, const QString& appIcon, const QString& summary,
                const QString& body, const QStringList& actions, const QVariantMap& hints, int expireTimeout)
    {
        notifyCalls.append({appName, appIcon, replacesId, summary, body, actions, hints, expireTimeout});
        // A replacement keeps its id and a new notification takes the next one: three calls with
        // replacesId 0, 0 and 1 on a fresh fake return 1, 2 and 1. Counting starts at 1, which
        // leaves 0 free to mean "replaces nothing".
        returnedIds.append(replacesId != 0 ? replacesId : ++lastId_);
        return returnedIds.last();
    }
    // Reports any id as closed at once, even one that was never given out.
    void CloseNotification(uint id) { emit NotificationClosed(id, 3); }
    QStringList GetCapabilities()
    {
        ++capabilityQueries;
        return capabilities;
    }
    // QtDBus sends the return value first and then the three non-const references as further
    // output arguments.
    QString GetServerInformation(QString& vendor, QString& version, QString& specVersion)
    {
        vendor = "Velmor tests";
        version = "1";
        specVersion = "1.2";
        return "fake-notifications";
    }

signals:
    void NotificationClosed(uint id, uint reason);
    void ActionInvoked(uint id, const QString& actionKey);

private:
    // init() does not reset it, so an id from an earlier test is not handed out again in a later
    // one.
    uint lastId_ = 0;
};

class TestDesktopNotificationService : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void showBeforeInitializeShowsNothing();
    void showMessageSendsNotification_data();
    void showMessageSendsNotification();
    void blankTitleAndBodyGetDefaults();
    void sameMessageReplacesItsNotification();
    void clickOpensConversation_data();
    void clickOpensConversation();
    void clicksOnOtherNotificationsAreIgnored();
    void laterInitializeTakesClicksOver();
    void withoutServer();
    void openNotificationSettings_data();
    void openNotificationSettings();

private:
    // Returns null when the service did not become ready, so callers check the pointer first.
    std::unique_ptr<DesktopNotificationService> makeInitializedService();
    // Returns the id the fake gave out, or 0 if the show failed or did not lead to exactly one
    // Notify call.
    uint showAndGetServerId(DesktopNotificationService& service, const QString& conversationId,
                            const QString& messageId);
    // Signals arrive in order: once a later click has come through, an earlier one was dropped.
    void clickSentinel(DesktopNotificationService& service);

    FakeNotifications fake_;
    // Gets the opened connection in initTestCase, before the first test builds a service on it.
    QDBusConnection client_{QString()};
    // Conversation ids passed to the callback, in the order of the clicks.
    QStringList selected_;
};

void TestDesktopNotificationService::initTestCase()
{
    // As the application runs: in a language, whose words the defaults are.
    AppTranslations::setCurrentLocale(AppTranslations::english().locale);
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        QSKIP("No session bus: run under dbus-run-session.");
    // The object is exported before the name is claimed, so whoever finds the name also finds an
    // object that answers.
    QVERIFY(bus.registerObject(objectPath, &fake_,
                               QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals));
    QVERIFY2(bus.registerService(serviceName), "another notification server owns the name");
    // A second connection, so that every call really crosses the bus.
    client_ = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("velmor-notifications-client"));
    QVERIFY(client_.isConnected());
}

void TestDesktopNotificationService::init()
{
    fake_.notifyCalls.clear();
    fake_.returnedIds.clear();
    fake_.capabilityQueries = 0;
    // The plain text row removes an entry from this list, so the full set has to be put back for
    // the next test.
    fake_.capabilities = {"actions", "body", "body-markup", "persistence"};
    selected_.clear();
}

void TestDesktopNotificationService::cleanup()
{
    // withoutServer gives the name up and may fail before it takes it back; claiming it here keeps
    // such a failure out of the tests that follow.
    QDBusConnection::sessionBus().registerService(serviceName);
}

std::unique_ptr<DesktopNotificationService> TestDesktopNotificationService::makeInitializedService()
{
    auto service = std::make_unique<DesktopNotificationService>(client_);
    const auto outcome = awaitTask(service->initialize("Velmor Chat", [this](const QString& id) { selected_.append(id); }));
    // Success alone is not enough: initialize also succeeds when no server answers and then leaves
    // the service uninitialized.
    if (!outcome.succeeded() || !service->isInitialized())
        return nullptr;
    return service;
}

uint TestDesktopNotificationService::showAndGetServerId(DesktopNotificationService& service,
                                                        const QString& conversationId, const QString& messageId)
{
    // The count before the call shows whether this call reached the server; otherwise an id left
    // by an earlier call could be returned as its own.
    const qsizetype before = fake_.returnedIds.size();
    if (!awaitTask(service.showMessage("Ann", "Hello", conversationId, messageId)).succeeded()
        || fake_.returnedIds.size() != before + 1)
        return 0;
    return fake_.returnedIds.last();
}

void TestDesktopNotificationService::clickSentinel(DesktopNotificationService& service)
{
    // Uses a conversation and a message of its own, so it neither replaces a notification of the
    // calling test nor looks like one of its clicks.
    const uint id = showAndGetServerId(service, "sentinel", "sentinel-message");
    QVERIFY(id != 0);
    emit fake_.ActionInvoked(id, "default");
    QTRY_VERIFY(selected_.contains("sentinel"));
    // Takes its own trace away again, so the caller can compare selected_ with just the clicks it
    // made.
    selected_.removeAll("sentinel");
}

void TestDesktopNotificationService::showBeforeInitializeShowsNothing()
{
    DesktopNotificationService service(client_);
    // Showing too early is not an error: the task succeeds, but no call reaches the server.
    QVERIFY(awaitTask(service.showMessage("Ann", "Hello", "1", "2")).succeeded());
    QVERIFY(!service.isInitialized());
    QVERIFY(fake_.notifyCalls.isEmpty());
}

void TestDesktopNotificationService::showMessageSendsNotification_data()
{
    QTest::addColumn<bool>("bodyMarkup");
    QTest::addColumn<QString>("body");
    // The same input is expected escaped here and literal in the next row. Without escaping, a
    // server that understands markup would show "hi" in bold and lose the tags the sender typed.
    QTest::newRow("server with body markup") << true << "Tom &amp; Jerry: &lt;b&gt;hi&lt;/b&gt;";
    QTest::newRow("plain text server") << false << "Tom & Jerry: <b>hi</b>";
}

void TestDesktopNotificationService::showMessageSendsNotification()
{
    QFETCH(bool, bodyMarkup);
    QFETCH(QString, body);
    // Has to happen before the service is initialized, since that is when it asks for the
    // capabilities.
    if (!bodyMarkup)
        fake_.capabilities.removeAll("body-markup");
    auto service = makeInitializedService();
    QVERIFY(service);

    // Blanks and line breaks around both texts must go, while those inside stay: "  Ann & Bo "
    // becomes "Ann & Bo".
    QVERIFY(awaitTask(service->showMessage("  Ann & Bo ", "\n Tom & Jerry: <b>hi</b> ", "42", "m1")).succeeded());

    QCOMPARE(fake_.notifyCalls.size(), 1);
    const NotifyCall& call = fake_.notifyCalls[0];
    // The summary keeps its bare ampersand in both rows; only the body depends on the markup
    // capability.
    QCOMPARE(call.summary, QStringLiteral("Ann & Bo"));
    QCOMPARE(call.body, body);
    QCOMPARE(call.replacesId, 0u);
    // The list alternates between key and label. "default" is the key that comes back in
    // ActionInvoked, and "Open" is the text for the user.
    QCOMPARE(call.actions, QStringList({"default", "Open"}));
    QCOMPARE(call.hints.value("urgency").toInt(), 1);
    QCOMPARE(call.expireTimeout, -1);
    // Shown as the product, with the installed icon and desktop entry.
    QCOMPARE(call.appName, QStringLiteral("Velmor Chat"));
    QCOMPARE(call.appIcon, QStringLiteral("chat.velmor.Velmor"));
    QCOMPARE(call.hints.value("desktop-entry").toString(), QStringLiteral("chat.velmor.Velmor"));
}

void TestDesktopNotificationService::blankTitleAndBodyGetDefaults()
{
    auto service = makeInitializedService();
    QVERIFY(service);
    // A no-break space counts as blank too, so neither text has anything left after trimming.
    QVERIFY(awaitTask(service->showMessage(" \t", QString::fromUtf8("\u00a0\n"), "42", "m1")).succeeded());
    QCOMPARE(fake_.notifyCalls.size(), 1);
    // The expected words are the English ones, which hold because initTestCase sets that locale.
    QCOMPARE(fake_.notifyCalls[0].summary, QStringLiteral("New message"));
    QCOMPARE(fake_.notifyCalls[0].body, QStringLiteral("You have a new message"));
}

void TestDesktopNotificationService::sameMessageReplacesItsNotification()
{
    auto service = makeInitializedService();
    QVERIFY(service);
    const uint first = showAndGetServerId(*service, "42", "m1");
    QVERIFY(first != 0);
    showAndGetServerId(*service, "42", " m1 ");
    showAndGetServerId(*service, "42", "m2");
    showAndGetServerId(*service, "42", "");
    showAndGetServerId(*service, "42", " ");
    QList<uint> replaced;
    for (const NotifyCall& call : fake_.notifyCalls)
        replaced.append(call.replacesId);
    // Only the second call replaces something, since " m1 " is trimmed to the id of the first.
    // "m2" is another message, and a blank id never matches, so the last call does not replace the
    // one before it.
    QCOMPARE(replaced, QList<uint>({0, first, 0, 0, 0}));

    // Once the server has closed it, the message's next notification is a new one.
    emit fake_.NotificationClosed(first, 2);
    // Waits until the service has handled the close signal, which was emitted before the
    // sentinel's click.
    clickSentinel(*service);
    QVERIFY(showAndGetServerId(*service, "42", "m1") != 0);
    QCOMPARE(fake_.notifyCalls.last().replacesId, 0u);
}

void TestDesktopNotificationService::clickOpensConversation_data()
{
    QTest::addColumn<QString>("conversationId");
    QTest::addColumn<QStringList>("selected");
    QTest::newRow("id") << "42" << QStringList{"42"};
    QTest::newRow("blanks around the id") << " 42 \n" << QStringList{"42"};
    // The notification itself is still shown, as the test demands an id for it, but a click on it
    // has no conversation to open.
    QTest::newRow("blanks only") << "   " << QStringList{};
    QTest::newRow("empty") << "" << QStringList{};
}

void TestDesktopNotificationService::clickOpensConversation()
{
    QFETCH(QString, conversationId);
    QFETCH(QStringList, selected);
    auto service = makeInitializedService();
    QVERIFY(service);
    const uint id = showAndGetServerId(*service, conversationId, "m1");
    QVERIFY(id != 0);

    emit fake_.ActionInvoked(id, "default");
    // For the blank rows there is no event to wait for, so the sentinel marks the moment when the
    // first click must have been handled.
    clickSentinel(*service);

    QCOMPARE(selected_, selected);
}

void TestDesktopNotificationService::clicksOnOtherNotificationsAreIgnored()
{
    auto service = makeInitializedService();
    QVERIFY(service);
    const uint shown = showAndGetServerId(*service, "42", "m1");
    const uint closed = showAndGetServerId(*service, "43", "m2");
    QVERIFY(shown != 0 && closed != 0);
    emit fake_.NotificationClosed(closed, 2);

    // Another program's notification, an action this service never offered, a closed notification.
    emit fake_.ActionInvoked(closed + 100, "default");
    // The id is right, but "default" is the one action the service offers.
    emit fake_.ActionInvoked(shown, "reply");
    emit fake_.ActionInvoked(closed, "default");
    // The same signal from a connection that does not own the server's name.
    QDBusConnection impostor = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "velmor-impostor");
    FakeNotifications impostorServer;
    // Without the export the signal would stay inside the process and the check would prove
    // nothing.
    QVERIFY(impostor.registerObject(objectPath, &impostorServer, QDBusConnection::ExportAllSignals));
    emit impostorServer.ActionInvoked(shown, "default");

    clickSentinel(*service);
    impostor.unregisterObject(objectPath);
    QDBusConnection::disconnectFromBus("velmor-impostor");
    QCOMPARE(selected_, QStringList());
}

void TestDesktopNotificationService::laterInitializeTakesClicksOver()
{
    DesktopNotificationService service(client_);
    QStringList first;
    // On a loaded machine the bus may answer after the call's own bound; the service then stays
    // uninitialized and asks again at the next initialize, as it should.
    for (int tries = 0; !service.isInitialized() && tries < 5; ++tries)
        QVERIFY(awaitTask(service.initialize("Velmor Chat", [&](const QString& id) { first.append(id); })).succeeded());
    QVERIFY(service.isInitialized());
    // Taken after the retries, because each of them may have asked once more.
    const int queried = fake_.capabilityQueries;
    QVERIFY(awaitTask(service.initialize("Velmor", [this](const QString& id) { selected_.append(id); })).succeeded());
    QCOMPARE(fake_.capabilityQueries, queried);

    const uint id = showAndGetServerId(service, "42", "m1");
    emit fake_.ActionInvoked(id, "default");
    // Waiting for the expected click is enough here. That it is missing from first shows that the
    // second callback replaced the first and was not added to it.
    QTRY_COMPARE(selected_, QStringList{"42"});
    QVERIFY(first.isEmpty());
}

void TestDesktopNotificationService::withoutServer()
{
    // The object stays exported and only the name goes, so calls addressed to the name find no
    // owner.
    QDBusConnection::sessionBus().unregisterService(serviceName);
    DesktopNotificationService service(client_);
    // An empty callback is accepted; this test makes no clicks.
    QVERIFY(awaitTask(service.initialize("Velmor Chat", nullptr)).succeeded());
    QVERIFY(!service.isInitialized());
    // Two layers of optional: the outer one says that the task gave a value, and the empty inner
    // one that the answer is unknown, which differs from a plain false.
    QCOMPARE(*awaitTask(service.areNotificationsEnabled()).value, std::optional<bool>());
    QCOMPARE(*awaitTask(service.requestNotificationPermission()).value, std::optional<bool>());

    // A later call tries again.
    QVERIFY(QDBusConnection::sessionBus().registerService(serviceName));
    QVERIFY(awaitTask(service.initialize("Velmor Chat", nullptr)).succeeded());
    QVERIFY(service.isInitialized());
    QCOMPARE(*awaitTask(service.areNotificationsEnabled()).value, std::optional<bool>(true));
    QCOMPARE(*awaitTask(service.requestNotificationPermission()).value, std::optional<bool>(true));

    // No connection was opened under this name, so the service gets one that is not connected and
    // must still answer without failing.
    DesktopNotificationService offline(QDBusConnection(QStringLiteral("velmor-not-connected")));
    QVERIFY(awaitTask(offline.initialize("Velmor Chat", nullptr)).succeeded());
    QVERIFY(!offline.isInitialized());
    QCOMPARE(*awaitTask(offline.areNotificationsEnabled()).value, std::optional<bool>());
}

void TestDesktopNotificationService::openNotificationSettings_data()
{
    QTest::addColumn<QList<bool>>("launches");
    QTest::addColumn<int>("tried");
    QTest::addColumn<bool>("opened");
    QTest::newRow("first opens") << QList<bool>{true, true, true} << 1 << true;
    QTest::newRow("second opens") << QList<bool>{false, true, true} << 2 << true;
    QTest::newRow("none opens") << QList<bool>{false, false, false} << 3 << false;
}

void TestDesktopNotificationService::openNotificationSettings()
{
    QFETCH(QList<bool>, launches);
    QFETCH(int, tried);
    QFETCH(bool, opened);
    DesktopNotificationService service(client_);
    QStringList programs;
    // Takes the place of starting real programs. The service is not initialized here, so opening
    // the settings must not depend on that.
    service.setSettingsLauncher([&](const QString& program, const QStringList&) {
        programs.append(program);
        // The size after the append, less one, is the index of this attempt. In the row "second
        // opens" the first attempt reads false, the second reads true and the search stops with
        // two programs tried. Beyond the end of the list value() gives false.
        return launches.value(programs.size() - 1);
    });

    const auto outcome = awaitTask(service.openNotificationSettings());

    QCOMPARE(programs.size(), tried);
    QCOMPARE(outcome.succeeded(), opened);
    if (!opened) {
        const auto error = outcome.failureAs<std::runtime_error>();
        QVERIFY(error);
        QCOMPARE(QString::fromUtf8(error->what()), QStringLiteral("Unable to open notification settings automatically."));
    }
}

// Needs no display, only a session bus, and the event loop of a QCoreApplication to carry its
// messages.
QTEST_GUILESS_MAIN(TestDesktopNotificationService)
#include "tst_desktop_notification_service.moc"
