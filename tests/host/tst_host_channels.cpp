/*
 * Checks the host's side of the desktop method channels (window title, camera and microphone
 * permissions) and the quit-after option. Most tests call a handler directly with a method name
 * and Json arguments: the window handler returns its reply, while the permissions handler passes
 * it to a callback, which may run only after the user has answered a prompt. Fakes replace the
 * system prompt and the camera, and count what the handler asks of them. Two tests go through
 * InProcessChannelMessenger instead, so that message decoding and channel registration take part
 * as well.
 */
#include <QtTest>
#include <QMainWindow>

#include "support/await_task.h"
#include "core/platform/desktop_channels.h"
#include "core/platform/desktop_method_channel.h"
#include "core/platform/desktop_method_codec.h"
#include "core/platform/desktop_permissions.h"
#include "core/platform/desktop_platform_exception.h"
#include "core/platform/desktop_window.h"
#include "core/platform/in_process_channel_messenger.h"
#include "desktop_host.h"
#include "host_method_channel.h"
#include "permissions_channel_handler.h"
#include "window_channel_handler.h"
#include "support/patient_waits.h"

// QTest::addColumn and QFETCH need both types known to Qt's meta-type system, and the macro has to
// stand outside any namespace.
Q_DECLARE_METATYPE(Json)
Q_DECLARE_METATYPE(MediaAccessGate::Authorization)

namespace {

using Authorization = MediaAccessGate::Authorization;
using MediaType = MediaAccessGate::MediaType;

// A gate with a status the test chooses and a prompt that stays open until the test answers it.
class FakeGate : public MediaAccessGate {
public:
    Authorization status = Authorization::authorized;
    // Every prompt asked for, in order; an empty list proves that the user was not disturbed.
    QList<MediaType> prompts;
    // Holds only the latest callback, so a second request would replace the first. It is empty
    // until requestAccess runs, and calling an empty std::function throws.
    std::function<void(bool)> pendingAnswer;

    // The media type is ignored: camera and microphone share one status.
    Authorization authorizationStatus(MediaType) const override { return status; }
    void requestAccess(MediaType type, std::function<void(bool granted)> done) override
    {
        prompts.append(type);
        pendingAnswer = std::move(done);
    }
};

// Counts the calls instead of touching a camera, so a test sees both a missing and a repeated
// priming.
class CountingPrimer : public CameraPrimer {
public:
    int primed = 0;
    void primeFirstCamera() override { ++primed; }
};

struct Replies {
    QList<DesktopMethodReply> received;
    // The callback keeps a pointer to this object, so Replies must outlive every handler or gate
    // that still holds one. All collectors append to the same list, which makes a double reply
    // show up as an extra entry.
    PermissionsChannelHandler::Reply collector()
    {
        return [this](const DesktopMethodReply& reply) { received.append(reply); };
    }
};

// The one answer expected for every setTitle call without a usable title.
DesktopMethodReply badArgs()
{
    return DesktopMethodReply::error("bad_args", "A non-empty title string is required.");
}

}  // namespace

// QtTest calls a slot ending in _data first, then runs the slot of the same name once for each row
// it added.
class TestHostChannels : public QObject {
    Q_OBJECT

private slots:
    void setTitleTrimsTheTitle();
    void setTitleRefusesBadArguments_data();
    void setTitleRefusesBadArguments();
    void windowChannelImplementsOnlySetTitle_data();
    void windowChannelImplementsOnlySetTitle();
    void setTitleAfterWindowIsGone();

    void desktopWithoutGateGrantsAll();
    void permissionAnswers_data();
    void permissionAnswers();
    void requestWaitsForThePrompt_data();
    void requestWaitsForThePrompt();
    void permissionsChannelImplementsOnlyItsMethods_data();
    void permissionsChannelImplementsOnlyItsMethods();

    void undecodableCallIsAnsweredWithError();
    void applicationReachesRegisteredChannels();
    void quitAfterOption_data();
    void quitAfterOption();
};

void TestHostChannels::setTitleTrimsTheTitle()
{
    QMainWindow window;
    const WindowChannelHandler handler(&window);
    // Only the ends are trimmed: the two spaces between the words survive, while the leading
    // spaces and the trailing tab and line break go.
    const DesktopMethodReply reply = handler.handle({"setTitle", Json{{"title", "  Velmor  Chat \t\r\n"}}});
    QCOMPARE(reply, DesktopMethodReply::success());
    QCOMPARE(window.windowTitle(), QStringLiteral("Velmor  Chat"));
}

// The rows cover a title that trims to nothing, arguments that are not an object, and an object
// whose title is absent or not a string.
void TestHostChannels::setTitleRefusesBadArguments_data()
{
    QTest::addColumn<Json>("arguments");
    QTest::newRow("white space only") << Json{{"title", " \n\t "}};
    QTest::newRow("empty") << Json{{"title", ""}};
    QTest::newRow("no arguments") << Json();
    QTest::newRow("list") << Json::parse(R"(["Velmor"])");
    QTest::newRow("text") << Json("Velmor");
    QTest::newRow("no title") << Json{{"name", "Velmor"}};
    QTest::newRow("number title") << Json{{"title", 5}};
    QTest::newRow("null title") << Json{{"title", nullptr}};
}

void TestHostChannels::setTitleRefusesBadArguments()
{
    QFETCH(Json, arguments);
    QMainWindow window;
    // A known title beforehand shows that a refused call leaves the window as it was.
    window.setWindowTitle("Before");
    const WindowChannelHandler handler(&window);
    QCOMPARE(handler.handle({"setTitle", arguments}), badArgs());
    QCOMPARE(window.windowTitle(), QStringLiteral("Before"));
}

void TestHostChannels::windowChannelImplementsOnlySetTitle_data()
{
    QTest::addColumn<QString>("method");
    QTest::newRow("other case") << "SetTitle";
    QTest::newRow("lower case") << "settitle";
    QTest::newRow("other method") << "close";
}

void TestHostChannels::windowChannelImplementsOnlySetTitle()
{
    QFETCH(QString, method);
    QMainWindow window;
    window.setWindowTitle("Before");
    const WindowChannelHandler handler(&window);
    // The arguments are valid, so the method name alone can cause the refusal; names must match in
    // case too.
    QCOMPARE(handler.handle({method, Json{{"title", "Velmor"}}}), DesktopMethodReply::notImplemented());
    QCOMPARE(window.windowTitle(), QStringLiteral("Before"));
}

// The handler has to notice that its window was deleted rather than use a dangling pointer. A
// valid title then still counts as success though nothing is left to set, and the arguments are
// still checked, so a null Json gets bad_args.
void TestHostChannels::setTitleAfterWindowIsGone()
{
    auto* window = new QMainWindow;
    const WindowChannelHandler handler(window);
    delete window;
    QCOMPARE(handler.handle({"setTitle", Json{{"title", "Velmor"}}}), DesktopMethodReply::success());
    QCOMPARE(handler.handle({"setTitle", Json()}), badArgs());
}

// Uses the base MediaAccessGate itself, which stands for a desktop without a permission system.
void TestHostChannels::desktopWithoutGateGrantsAll()
{
    auto primer = std::make_shared<CountingPrimer>();
    const PermissionsChannelHandler handler(std::make_shared<MediaAccessGate>(), primer);
    Replies replies;
    for (const QString& method :
         QStringList{"getCameraPermissionStatus", "getMicrophonePermissionStatus", "requestMicrophonePermission"})
        handler.handle({method, Json()}, replies.collector());
    // Checked before the camera request to show that status queries and the microphone request do
    // not prime the camera.
    QCOMPARE(primer->primed, 0);
    handler.handle({"requestCameraPermission", Json()}, replies.collector());
    QCOMPARE(primer->primed, 1);
    // Four replies: three from the loop and one from the camera request.
    QCOMPARE(replies.received, QList<DesktopMethodReply>(4, DesktopMethodReply::success("granted")));
}

// Statuses that can be answered at once. A request while the status is notDetermined has to wait
// for the prompt, so requestWaitsForThePrompt covers it.
void TestHostChannels::permissionAnswers_data()
{
    QTest::addColumn<Authorization>("status");
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("primed");
    // Three statuses are answered under their own name; authorized becomes "granted" and unknown
    // becomes "unsupported".
    const QList<std::pair<Authorization, QString>> statuses{{Authorization::notDetermined, "notDetermined"},
                                                            {Authorization::restricted, "restricted"},
                                                            {Authorization::denied, "denied"},
                                                            {Authorization::authorized, "granted"},
                                                            {Authorization::unknown, "unsupported"}};
    // Five statuses by two methods give ten rows, all with 0 primed: asking for the status never
    // starts the camera, even when access is authorized.
    for (const auto& [status, text] : statuses) {
        for (const QString& method : QStringList{"getCameraPermissionStatus", "getMicrophonePermissionStatus"})
            QTest::addRow("%s %s", qPrintable(method), qPrintable(text)) << status << method << text << 0;
    }
    QTest::newRow("camera request restricted") << Authorization::restricted << "requestCameraPermission" << "restricted" << 0;
    QTest::newRow("camera request denied") << Authorization::denied << "requestCameraPermission" << "denied" << 0;
    // The only row here that primes: it takes both a camera request and existing access.
    QTest::newRow("camera request authorized") << Authorization::authorized << "requestCameraPermission" << "granted" << 1;
    QTest::newRow("camera request unknown") << Authorization::unknown << "requestCameraPermission" << "unsupported" << 0;
    QTest::newRow("microphone request restricted")
        << Authorization::restricted << "requestMicrophonePermission" << "restricted" << 0;
    QTest::newRow("microphone request authorized")
        << Authorization::authorized << "requestMicrophonePermission" << "granted" << 0;
}

void TestHostChannels::permissionAnswers()
{
    QFETCH(Authorization, status);
    QFETCH(QString, method);
    QFETCH(QString, answer);
    QFETCH(int, primed);
    auto gate = std::make_shared<FakeGate>();
    gate->status = status;
    auto primer = std::make_shared<CountingPrimer>();
    Replies replies;

    // The reply is expected by the time handle returns, since nothing here runs an event loop.
    PermissionsChannelHandler(gate, primer).handle({method, Json()}, replies.collector());

    QCOMPARE(replies.received, QList<DesktopMethodReply>{DesktopMethodReply::success(answer.toStdString())});
    QCOMPARE(primer->primed, primed);
    QVERIFY(gate->prompts.isEmpty());
}

// Priming follows the answer, not the request: of the four rows, only the allowed camera reaches
// 1.
void TestHostChannels::requestWaitsForThePrompt_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<bool>("granted");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("primed");
    QTest::newRow("camera allowed") << "requestCameraPermission" << true << "granted" << 1;
    QTest::newRow("camera refused") << "requestCameraPermission" << false << "denied" << 0;
    QTest::newRow("microphone allowed") << "requestMicrophonePermission" << true << "granted" << 0;
    QTest::newRow("microphone refused") << "requestMicrophonePermission" << false << "denied" << 0;
}

void TestHostChannels::requestWaitsForThePrompt()
{
    QFETCH(QString, method);
    QFETCH(bool, granted);
    QFETCH(QString, answer);
    QFETCH(int, primed);
    auto gate = std::make_shared<FakeGate>();
    gate->status = Authorization::notDetermined;
    auto primer = std::make_shared<CountingPrimer>();
    Replies replies;
    {
        // The handler may be gone by the time the user answers.
        PermissionsChannelHandler(gate, primer).handle({method, Json()}, replies.collector());
    }
    QCOMPARE(gate->prompts.size(), 1);
    // The match is case-sensitive and works because the method names spell "Camera" with a
    // capital; any other name is taken as audio.
    QCOMPARE(gate->prompts[0], method.contains("Camera") ? MediaType::video : MediaType::audio);
    QVERIFY(replies.received.isEmpty());

    // Plays the user's answer. The temporary handler is already destroyed, so the stored callback
    // must itself keep alive whatever it needs to prime the camera and reply.
    gate->pendingAnswer(granted);

    QCOMPARE(replies.received, QList<DesktopMethodReply>{DesktopMethodReply::success(answer.toStdString())});
    QCOMPARE(primer->primed, primed);
}

void TestHostChannels::permissionsChannelImplementsOnlyItsMethods_data()
{
    QTest::addColumn<QString>("method");
    QTest::newRow("lower case camera request") << "requestcamerapermission";
    QTest::newRow("other method") << "openSettings";
    QTest::newRow("window method") << "setTitle";
}

void TestHostChannels::permissionsChannelImplementsOnlyItsMethods()
{
    QFETCH(QString, method);
    auto gate = std::make_shared<FakeGate>();
    // With this status a wrongly accepted camera request would open a prompt, which the check on
    // prompts would catch.
    gate->status = Authorization::notDetermined;
    auto primer = std::make_shared<CountingPrimer>();
    Replies replies;
    PermissionsChannelHandler(gate, primer).handle({method, Json()}, replies.collector());
    QCOMPARE(replies.received, QList<DesktopMethodReply>{DesktopMethodReply::notImplemented()});
    QVERIFY(gate->prompts.isEmpty());
    QCOMPARE(primer->primed, 0);
}

// A method that is a number cannot be decoded into a call, so the channel answers bad_message
// itself and the registered handler never runs.
void TestHostChannels::undecodableCallIsAnsweredWithError()
{
    InProcessChannelMessenger messenger;
    bool handled = false;
    // The channel object is a temporary, so the registration has to live on in the messenger after
    // this statement.
    HostMethodChannel(messenger, "velmor.test/channel")
        .setMethodCallHandler([&](const DesktopMethodCall&, HostMethodChannel::Reply reply) {
            handled = true;
            reply(DesktopMethodReply::success());
        });
    std::optional<QByteArray> answer;
    messenger.send("velmor.test/channel", QByteArray("{\"method\": 3}"), [&](std::optional<QByteArray> bytes) {
        answer = bytes;
    });
    // Runs the event loop until the answer arrives, and must precede the dereference of answer
    // below.
    QTRY_VERIFY(answer.has_value());
    QVERIFY(!handled);
    const DesktopMethodReply reply = DesktopMethodCodec::decodeReply(*answer);
    QCOMPARE(reply.kind, DesktopMethodReply::Kind::error);
    QCOMPARE(reply.errorCode, QStringLiteral("bad_message"));
}

// Follows the whole path: the client classes encode a call, the messenger carries it to the
// handlers that registerChannels installed, and the reply comes back as a task result.
void TestHostChannels::applicationReachesRegisteredChannels()
{
    InProcessChannelMessenger messenger;
    QMainWindow window;
    DesktopHost::registerChannels(messenger, &window);
    QVERIFY(messenger.hasMessageHandler(DesktopChannels::permissions));
    QVERIFY(messenger.hasMessageHandler(DesktopChannels::window));
    // The client classes are given no messenger of their own here, so they depend on this default.
    // It points to a local and is reset after the last awaited call.
    DesktopMethodChannel::setDefaultMessenger(&messenger);

    QVERIFY(awaitTask(DesktopWindow::setTitle("  Velmor Chat\n")).succeeded());
    const auto microphone = awaitTask(DesktopPermissions::getMicrophonePermissionStatus());
    // An empty array has no title, so the host replies with an error, which the client side turns
    // into a failed task.
    const auto refused = awaitTask(DesktopMethodChannel(DesktopChannels::window).invokeMethod("setTitle", Json::array()));
    DesktopMethodChannel::setDefaultMessenger(nullptr);

    QCOMPARE(window.windowTitle(), QStringLiteral("Velmor Chat"));
    QCOMPARE(*microphone.value, DesktopMicrophonePermissionStatus::granted);
    // Gives a null result when the task failed with another type or not at all, hence the check
    // before its fields are read.
    const auto error = refused.failureAs<DesktopPlatformException>();
    QVERIFY(error);
    QCOMPARE(error->code(), QStringLiteral("bad_args"));
    QCOMPARE(error->message(), QStringLiteral("A non-empty title string is required."));
    QVERIFY(error->details().is_null());
}

// Zero is a real delay and differs from no option at all; a missing, non-numeric or negative value
// counts as no option.
void TestHostChannels::quitAfterOption_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("milliseconds");  // -1: none
    QTest::newRow("absent") << QStringList{"velmor"} << -1;
    QTest::newRow("separate value") << QStringList{"velmor", "--quit-after", "250"} << 250;
    QTest::newRow("joined value") << QStringList{"velmor", "--quit-after=0"} << 0;
    QTest::newRow("missing value") << QStringList{"velmor", "--quit-after"} << -1;
    QTest::newRow("not a number") << QStringList{"velmor", "--quit-after", "soon"} << -1;
    QTest::newRow("negative") << QStringList{"velmor", "--quit-after=-5"} << -1;
}

void TestHostChannels::quitAfterOption()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, milliseconds);
    // An empty optional becomes -1 to fit the int column. In the "negative" row a parser that let
    // -5 through would therefore fail the comparison.
    QCOMPARE(DesktopHost::quitAfterMilliseconds(arguments).value_or(-1), milliseconds);
}

// Supplies main with the application object that QMainWindow needs. The moc include follows
// because the Q_OBJECT class is defined in this source file, not in a header.
QTEST_MAIN(TestHostChannels)
#include "tst_host_channels.moc"
