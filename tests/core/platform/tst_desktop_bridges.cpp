/*
 * Checks how the window title and the camera and microphone permissions travel over method
 * channels to a host and back. Calls go through the default messenger, here an in-process one, to
 * a FakeHostChannel that decodes and records each call and sends back one prepared answer. A test
 * sets that answer first, installs the fake on a channel and then awaits the call. init() and
 * cleanup() replace the messenger and the fake around each test, so recorded calls do not carry
 * over.
 */
#include <QtTest>

#include "support/await_task.h"
#include "core/platform/desktop_channel_exception.h"
#include "core/platform/desktop_channels.h"
#include "core/platform/desktop_method_channel.h"
#include "core/platform/desktop_method_codec.h"
#include "core/platform/desktop_permissions.h"
#include "core/platform/desktop_window.h"
#include "core/platform/in_process_channel_messenger.h"

// Lets Qt Test carry Json in a data column. The macro specialises a Qt template, so it has to
// stand outside any namespace.
Q_DECLARE_METATYPE(Json)

namespace {

// noHandler means that nothing is installed on the channel; garbage is a reply that arrives but
// cannot be decoded.
enum class HostAnswer { value, error, notImplemented, noHandler, garbage };

// A host channel that records the calls it receives and answers each with one fixed answer.
struct FakeHostChannel {
    QList<DesktopMethodCall> calls;
    HostAnswer answer = HostAnswer::value;
    Json value;

    // The handler keeps a pointer to this object, so the fake must stay where it is while the
    // handler is installed. Set answer before calling this: noHandler is decided here, while the
    // other answers and the value are read when a call arrives.
    void install(InProcessChannelMessenger& messenger, const QString& channel)
    {
        if (answer == HostAnswer::noHandler)
            return;
        messenger.setMessageHandler(channel, [this](const QByteArray& message, DesktopChannelMessenger::ReplyCallback reply) {
            // Recorded before the answer is chosen, so calls that are refused count too.
            calls.append(DesktopMethodCodec::decodeMethodCall(message));
            switch (answer) {
            case HostAnswer::value:
                reply(DesktopMethodCodec::encodeReply(DesktopMethodReply::success(value)));
                break;
            case HostAnswer::error:
                reply(DesktopMethodCodec::encodeReply(DesktopMethodReply::error("bad_args", "refused")));
                break;
            case HostAnswer::notImplemented:
                reply(DesktopMethodCodec::encodeReply(DesktopMethodReply::notImplemented()));
                break;
            // install() has already returned for this answer; the case keeps the switch complete.
            case HostAnswer::noHandler:
                break;
            case HostAnswer::garbage:
                // An object that is opened and never closed, so it cannot be parsed.
                reply(QByteArray("{"));
                break;
            }
        });
    }
};

// Runs all four permission operations; the enumerations share their values, so ints compare them.
QList<int> allStatuses(QStringList* failures)
{
    QList<int> statuses;
    // Generic because camera and microphone outcomes have different types. A success adds a status
    // and a failure adds its kind, so the two lists together account for all four calls.
    auto record = [&](auto outcome) {
        if (outcome.succeeded())
            statuses.append(int(*outcome.value));
        else
            failures->append(outcome.template failureAs<DesktopChannelException>() ? "channel" : "other");
    };
    // Run one after another, in the order that permissionMethods lists.
    record(awaitTask(DesktopPermissions::getCameraPermissionStatus()));
    record(awaitTask(DesktopPermissions::requestCameraPermission()));
    record(awaitTask(DesktopPermissions::getMicrophonePermissionStatus()));
    record(awaitTask(DesktopPermissions::requestMicrophonePermission()));
    return statuses;
}

const QStringList permissionMethods{"getCameraPermissionStatus", "requestCameraPermission",
                                    "getMicrophonePermissionStatus", "requestMicrophonePermission"};

}  // namespace

// Stands below the namespace because the enumeration has to be declared first and the macro has to
// be at global scope.
Q_DECLARE_METATYPE(HostAnswer)

class TestDesktopBridges : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void setTitleSendsTrimmedTitle_data();
    void setTitleSendsTrimmedTitle();
    void setTitleIgnoresHostRefusals_data();
    void setTitleIgnoresHostRefusals();
    void setTitlePassesOnUndecodableReply();

    void permissionStatusFromReply_data();
    void permissionStatusFromReply();
    void permissionsWithoutAnswerAreUnsupported_data();
    void permissionsWithoutAnswerAreUnsupported();
    void permissionsWithoutMessengerAreUnsupported();
    void permissionReplyThatIsNotTextFails_data();
    void permissionReplyThatIsNotTextFails();

private:
    std::unique_ptr<InProcessChannelMessenger> messenger_;
    FakeHostChannel host_;
};

void TestDesktopBridges::init()
{
    messenger_ = std::make_unique<InProcessChannelMessenger>();
    // Assigns over the same object, which clears the calls and sets the answer back to value with
    // a null Json.
    host_ = FakeHostChannel();
    DesktopMethodChannel::setDefaultMessenger(messenger_.get());
}

void TestDesktopBridges::cleanup()
{
    // The default messenger is a plain pointer, so it is cleared before the object behind it is
    // destroyed.
    DesktopMethodChannel::setDefaultMessenger(nullptr);
    messenger_.reset();
}

void TestDesktopBridges::setTitleSendsTrimmedTitle_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("sent");  // empty: nothing is sent
    QTest::newRow("blanks around") << " \t Velmor Chat \n" << "Velmor Chat";
    // The trimming covers more than ASCII blanks: U+FEFF in front and the no-break space U+00A0 at
    // the end both go.
    QTest::newRow("byte order mark") << QString::fromUtf8("\ufeffVelmor\u00a0") << "Velmor";
    QTest::newRow("inner blanks kept") << "Velmor  Chat" << "Velmor  Chat";
    QTest::newRow("blanks only") << " \n\t " << "";
    QTest::newRow("empty") << "" << "";
}

void TestDesktopBridges::setTitleSendsTrimmedTitle()
{
    QFETCH(QString, title);
    QFETCH(QString, sent);
    host_.install(*messenger_, DesktopChannels::window);

    QVERIFY(awaitTask(DesktopWindow::setTitle(title)).succeeded());

    if (sent.isEmpty()) {
        // Lets events that are already queued run first, so that a call still on its way would be
        // recorded before the check that there is none.
        QCoreApplication::processEvents();
        QVERIFY(host_.calls.isEmpty());
        return;
    }
    QCOMPARE(host_.calls.size(), 1);
    QCOMPARE(host_.calls[0].method, QStringLiteral("setTitle"));
    // The outer parentheses keep the comma inside the braces from splitting the macro's arguments.
    QCOMPARE(host_.calls[0].arguments, (Json{{"title", sent.toStdString()}}));
}

void TestDesktopBridges::setTitleIgnoresHostRefusals_data()
{
    QTest::addColumn<HostAnswer>("answer");
    QTest::newRow("error reply") << HostAnswer::error;
    QTest::newRow("not implemented") << HostAnswer::notImplemented;
    QTest::newRow("no handler") << HostAnswer::noHandler;
}

void TestDesktopBridges::setTitleIgnoresHostRefusals()
{
    QFETCH(HostAnswer, answer);
    host_.answer = answer;
    host_.install(*messenger_, DesktopChannels::window);
    // The title is a convenience the host may refuse: an error reply, a missing method and a
    // missing handler all end in success.
    QVERIFY(awaitTask(DesktopWindow::setTitle("Velmor Chat")).succeeded());
}

void TestDesktopBridges::setTitlePassesOnUndecodableReply()
{
    // A broken reply is not a refusal, so it does reach the caller, as a DesktopChannelException.
    host_.answer = HostAnswer::garbage;
    host_.install(*messenger_, DesktopChannels::window);
    const auto outcome = awaitTask(DesktopWindow::setTitle("Velmor Chat"));
    QVERIFY(outcome.finished);
    QVERIFY(outcome.failureAs<DesktopChannelException>());
}

void TestDesktopBridges::permissionStatusFromReply_data()
{
    QTest::addColumn<Json>("reply");
    QTest::addColumn<int>("status");
    QTest::newRow("granted") << Json("granted") << int(DesktopCameraPermissionStatus::granted);
    // Blanks around the word are trimmed before it is compared.
    QTest::newRow("granted with blanks") << Json(" granted\n") << int(DesktopCameraPermissionStatus::granted);
    QTest::newRow("denied") << Json("denied") << int(DesktopCameraPermissionStatus::denied);
    QTest::newRow("restricted") << Json("restricted") << int(DesktopCameraPermissionStatus::restricted);
    QTest::newRow("notDetermined") << Json("notDetermined") << int(DesktopCameraPermissionStatus::notDetermined);
    QTest::newRow("unsupported") << Json("unsupported") << int(DesktopCameraPermissionStatus::unsupported);
    // The comparison heeds case, and a word outside the known five counts as unsupported, not as
    // an error.
    QTest::newRow("capital letter") << Json("Granted") << int(DesktopCameraPermissionStatus::unsupported);
    QTest::newRow("authorized") << Json("authorized") << int(DesktopCameraPermissionStatus::unsupported);
    QTest::newRow("empty") << Json("") << int(DesktopCameraPermissionStatus::unsupported);
    // A null reply is an answer without a value and also reads as unsupported; other values that
    // are not text fail instead.
    QTest::newRow("no value") << Json() << int(DesktopCameraPermissionStatus::unsupported);
}

void TestDesktopBridges::permissionStatusFromReply()
{
    QFETCH(Json, reply);
    QFETCH(int, status);
    host_.value = reply;
    host_.install(*messenger_, DesktopChannels::permissions);

    QStringList failures;
    // The fake gives every call the same reply, so all four operations must arrive at the same
    // status.
    QCOMPARE(allStatuses(&failures), QList<int>(4, status));
    QVERIFY(failures.isEmpty());
    QStringList methods;
    for (const DesktopMethodCall& call : host_.calls) {
        methods.append(call.method);
        // Permission calls carry no arguments, unlike setTitle, which sends a map.
        QVERIFY(call.arguments.is_null());
    }
    QCOMPARE(methods, permissionMethods);
}

void TestDesktopBridges::permissionsWithoutAnswerAreUnsupported_data()
{
    QTest::addColumn<HostAnswer>("answer");
    QTest::newRow("error reply") << HostAnswer::error;
    QTest::newRow("not implemented") << HostAnswer::notImplemented;
    QTest::newRow("no handler") << HostAnswer::noHandler;
}

void TestDesktopBridges::permissionsWithoutAnswerAreUnsupported()
{
    QFETCH(HostAnswer, answer);
    host_.answer = answer;
    // For the row without a handler this installs nothing, and the calls go to a channel nobody
    // listens on.
    host_.install(*messenger_, DesktopChannels::permissions);
    QStringList failures;
    QCOMPARE(allStatuses(&failures), QList<int>(4, int(DesktopMicrophonePermissionStatus::unsupported)));
    QVERIFY(failures.isEmpty());
}

void TestDesktopBridges::permissionsWithoutMessengerAreUnsupported()
{
    // Takes away the messenger that init() has set. Having no messenger at all is expected to end
    // like having no host: unsupported, with no error.
    DesktopMethodChannel::setDefaultMessenger(nullptr);
    QStringList failures;
    QCOMPARE(allStatuses(&failures), QList<int>(4, int(DesktopMicrophonePermissionStatus::unsupported)));
    QVERIFY(failures.isEmpty());
}

void TestDesktopBridges::permissionReplyThatIsNotTextFails_data()
{
    QTest::addColumn<HostAnswer>("answer");
    QTest::addColumn<Json>("reply");
    // A value of the wrong type is a broken contract and raises an error, unlike an unknown word
    // or a null reply.
    QTest::newRow("number") << HostAnswer::value << Json(3);
    QTest::newRow("map") << HostAnswer::value << Json{{"status", "granted"}};
    QTest::newRow("undecodable") << HostAnswer::garbage << Json();
}

void TestDesktopBridges::permissionReplyThatIsNotTextFails()
{
    QFETCH(HostAnswer, answer);
    QFETCH(Json, reply);
    host_.answer = answer;
    host_.value = reply;
    host_.install(*messenger_, DesktopChannels::permissions);
    QStringList failures;
    // Not one call may yield a status; a reply that cannot be read must not pass for unsupported.
    QVERIFY(allStatuses(&failures).isEmpty());
    // Four times "channel": each operation failed, and each with a DesktopChannelException, not
    // some other error.
    QCOMPARE(failures, QStringList(4, "channel"));
}

QTEST_GUILESS_MAIN(TestDesktopBridges)
#include "tst_desktop_bridges.moc"
