/*
 * Checks the method channel in two layers. The codec tests turn calls and replies into bytes and
 * back, and feed in broken bytes that must end in a DesktopChannelException. The invoke tests send
 * a call through a messenger to a handler written in the test, which passes encoded reply bytes to
 * its callback, while awaitTask waits for the task that invokeMethod returned. The channels get
 * their messenger as a constructor argument, except in invokeWithoutAnswer, which goes through the
 * static default messenger and has to set it back to null.
 */
#include <QtTest>

#include "support/await_task.h"
#include "core/platform/desktop_channel_exception.h"
#include "core/platform/desktop_method_channel.h"
#include "core/platform/desktop_method_codec.h"
#include "core/platform/desktop_missing_handler_exception.h"
#include "core/platform/desktop_platform_exception.h"
#include "core/platform/in_process_channel_messenger.h"
#include "support/patient_waits.h"

// Test data columns are stored as QVariant, so both types must be known to the meta-type system
// before addColumn and QFETCH can use them.
Q_DECLARE_METATYPE(Json)
Q_DECLARE_METATYPE(DesktopMethodReply)

namespace {

const QString channelName = QStringLiteral("velmor.test/channel");

Json parse(const char* text) { return Json::parse(text); }

// Answers inside send(), as a messenger of another design might.
class ImmediateMessenger : public DesktopChannelMessenger {
public:
    // Handed out unchanged on each send, so it has to be filled before the channel is invoked.
    QByteArray replyBytes;
    // The callback runs before send() returns, so the reply arrives while invokeMethod may still
    // be on the stack.
    void send(const QString&, const QByteArray&, ReplyCallback reply) override { reply(replyBytes); }
    void setMessageHandler(const QString&, MessageHandler) override {}
};

}  // namespace

class TestDesktopMethodChannel : public QObject {
    Q_OBJECT

private slots:
    void methodCallRoundTrip_data();
    void methodCallRoundTrip();
    void replyRoundTrip_data();
    void replyRoundTrip();
    void malformedMethodCall_data();
    void malformedMethodCall();
    void malformedReply_data();
    void malformedReply();
    void invalidUtf8StaysSendable();

    void invokeDeliversCallAndValue();
    void invokeReportsHostError();
    void invokeWithoutAnswer_data();
    void invokeWithoutAnswer();
    void invokeRejectsUndecodableReply();
    void outstandingCallsGetTheirOwnReplies();
    void secondReplyIsIgnored();
    void replyInsideSendCompletes();
};

void TestDesktopMethodChannel::methodCallRoundTrip_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<Json>("arguments");
    QTest::newRow("map") << "setTitle" << parse(R"({"title": "Velmor Chat"})");
    QTest::newRow("none") << "getCameraPermissionStatus" << Json();
    QTest::newRow("list") << "m" << parse(R"([1, "two", null, true])");
    // The id is the largest signed 64-bit integer; passing through a double would round it up to
    // 9223372036854775808. The escapes in the raw string reach the JSON parser untouched, which
    // joins the surrogate pair into one character, while the one in the method name is resolved by
    // the compiler.
    QTest::newRow("unicode and 64-bit") << QString::fromUtf8("m\u00e9thode")
                                        << parse(R"({"text": "Gr\u00fc\u00dfe \ud83d\udc4b", "id": 9223372036854775807, "x": 1.5})");
}

void TestDesktopMethodChannel::methodCallRoundTrip()
{
    QFETCH(QString, method);
    QFETCH(Json, arguments);
    const DesktopMethodCall call{method, arguments};
    // Equality covers the whole call, so a lost argument or a changed number type shows up here
    // and not only a wrong method name.
    QCOMPARE(DesktopMethodCodec::decodeMethodCall(DesktopMethodCodec::encodeMethodCall(call)), call);
}

void TestDesktopMethodChannel::replyRoundTrip_data()
{
    QTest::addColumn<DesktopMethodReply>("reply");
    QTest::newRow("no value") << DesktopMethodReply::success();
    QTest::newRow("text") << DesktopMethodReply::success("granted");
    QTest::newRow("object") << DesktopMethodReply::success(parse(R"({"a": [1, 2], "b": {"c": null}})"));
    QTest::newRow("error") << DesktopMethodReply::error("bad_args", "A non-empty title string is required.");
    QTest::newRow("error with details")
        << DesktopMethodReply::error("failed", QString::fromUtf8("f\u00fcr"), parse(R"({"reason": 3})"));
    QTest::newRow("not implemented") << DesktopMethodReply::notImplemented();
}

void TestDesktopMethodChannel::replyRoundTrip()
{
    QFETCH(DesktopMethodReply, reply);
    QCOMPARE(DesktopMethodCodec::decodeReply(DesktopMethodCodec::encodeReply(reply)), reply);
}

void TestDesktopMethodChannel::malformedMethodCall_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("not JSON") << QByteArray("setTitle");
    // The raw string ends before the closing brace of the object, so the method name is complete
    // but the JSON is not.
    QTest::newRow("cut short") << QByteArray(R"({"method": "setTitle")");
    QTest::newRow("list") << QByteArray(R"(["setTitle"])");
    QTest::newRow("no method") << QByteArray(R"({"arguments": {}})");
    QTest::newRow("method not text") << QByteArray(R"({"method": 5})");
    // An ordinary literal, because a raw one would keep the backslash as text. The byte ff cannot
    // occur in UTF-8, so the message must be refused although its JSON structure is complete.
    QTest::newRow("invalid UTF-8") << QByteArray("{\"method\": \"set\xff\"}");
}

void TestDesktopMethodChannel::malformedMethodCall()
{
    QFETCH(QByteArray, bytes);
    try {
        DesktopMethodCodec::decodeMethodCall(bytes);
        // QFAIL returns from the test and does not throw, so it cannot land in the catch below. An
        // exception of another type is not caught here and fails the test as well.
        QFAIL("decoded a malformed call");
    } catch (const DesktopChannelException& error) {
        QVERIFY2(error.message().startsWith("Malformed method call"), qPrintable(error.message()));
    }
}

void TestDesktopMethodChannel::malformedReply_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("not JSON") << QByteArray("\x01\x02");
    // Valid JSON, but a bare string where an object with a kind is expected.
    QTest::newRow("text") << QByteArray(R"("granted")");
    QTest::newRow("no kind") << QByteArray(R"({"value": "granted"})");
    QTest::newRow("kind not text") << QByteArray(R"({"kind": 0})");
    QTest::newRow("unknown kind") << QByteArray(R"({"kind": "maybe"})");
    // The message is present, so the missing code alone must be enough to refuse the reply.
    QTest::newRow("error without code") << QByteArray(R"({"kind": "error", "message": "m"})");
    QTest::newRow("error message not text") << QByteArray(R"({"kind": "error", "code": "c", "message": 5})");
}

void TestDesktopMethodChannel::malformedReply()
{
    QFETCH(QByteArray, bytes);
    try {
        DesktopMethodCodec::decodeReply(bytes);
        QFAIL("decoded a malformed reply");
    } catch (const DesktopChannelException& error) {
        QVERIFY2(error.message().startsWith("Malformed method reply"), qPrintable(error.message()));
    }
}

void TestDesktopMethodChannel::invalidUtf8StaysSendable()
{
    // The text holds a byte that is not UTF-8. Encoding must not throw on it; the bytes ef bf bd
    // expected below are U+FFFD, so the "a" survives and the one bad byte becomes one replacement
    // character.
    const DesktopMethodCall call{"m", Json{{"text", std::string("a\xff")}}};
    const DesktopMethodCall decoded = DesktopMethodCodec::decodeMethodCall(DesktopMethodCodec::encodeMethodCall(call));
    QCOMPARE(decoded.arguments["text"].get<std::string>(), std::string("a\xef\xbf\xbd"));
}

void TestDesktopMethodChannel::invokeDeliversCallAndValue()
{
    InProcessChannelMessenger messenger;
    // Empty until the handler has run, which is how the test tells whether the call was delivered
    // too early.
    std::optional<DesktopMethodCall> received;
    messenger.setMessageHandler(channelName, [&](const QByteArray& message, DesktopChannelMessenger::ReplyCallback reply) {
        received = DesktopMethodCodec::decodeMethodCall(message);
        // Sends the arguments back as the value, so one comparison at the end covers both
        // directions.
        reply(DesktopMethodCodec::encodeReply(DesktopMethodReply::success(received->arguments)));
    });
    const DesktopMethodChannel channel(channelName, &messenger);
    const Json arguments = parse(R"({"title": "Velmor", "n": [1, 2]})");

    auto task = channel.invokeMethod("setTitle", arguments);
    // Delivery has to wait until the caller holds its task; a handler run inside invokeMethod
    // would have filled received by now.
    QVERIFY2(!received, "the handler must not run inside invokeMethod");
    const auto outcome = awaitTask(std::move(task));

    QVERIFY(outcome.succeeded());
    QCOMPARE(*outcome.value, arguments);
    QCOMPARE(received->method, QStringLiteral("setTitle"));
}

void TestDesktopMethodChannel::invokeReportsHostError()
{
    InProcessChannelMessenger messenger;
    messenger.setMessageHandler(channelName, [](const QByteArray&, DesktopChannelMessenger::ReplyCallback reply) {
        reply(DesktopMethodCodec::encodeReply(DesktopMethodReply::error("bad_args", "No.", Json{{"field", "title"}})));
    });
    // The channel is a temporary, which lives until the end of the full expression and so through
    // the whole wait in awaitTask.
    const auto outcome = awaitTask(DesktopMethodChannel(channelName, &messenger).invokeMethod("setTitle"));

    const auto error = outcome.failureAs<DesktopPlatformException>();
    QVERIFY(error);
    QCOMPARE(error->code(), QStringLiteral("bad_args"));
    QCOMPARE(error->message(), QStringLiteral("No."));
    // The extra parentheses keep the preprocessor from splitting the macro argument at the comma
    // between the braces.
    QCOMPARE(error->details(), (Json{{"field", "title"}}));
}

void TestDesktopMethodChannel::invokeWithoutAnswer_data()
{
    QTest::addColumn<int>("host");
    QTest::newRow("method not implemented") << 0;
    QTest::newRow("no handler for the channel") << 1;
    QTest::newRow("no messenger installed") << 2;
}

void TestDesktopMethodChannel::invokeWithoutAnswer()
{
    QFETCH(int, host);
    InProcessChannelMessenger messenger;
    // Only host 0 gets a handler. Host 1 uses the same messenger with nothing registered for the
    // channel, and host 2 has no messenger at all.
    if (host == 0)
        messenger.setMessageHandler(channelName, [](const QByteArray&, DesktopChannelMessenger::ReplyCallback reply) {
            reply(DesktopMethodCodec::encodeReply(DesktopMethodReply::notImplemented()));
        });
    // The default is static and shared by every channel built without a messenger, like the one on
    // the next line.
    DesktopMethodChannel::setDefaultMessenger(host == 2 ? nullptr : &messenger);
    const auto outcome = awaitTask(DesktopMethodChannel(channelName).invokeMethod("open"));
    // Reset before the checks: a failing check returns from the test at once and would leave the
    // static pointer aimed at a destroyed local messenger.
    DesktopMethodChannel::setDefaultMessenger(nullptr);

    const auto error = outcome.failureAs<DesktopMissingHandlerException>();
    // The three hosts must look the same to the caller: one exception type that names the channel
    // and the method.
    QVERIFY(error);
    QCOMPARE(error->channel(), channelName);
    QCOMPARE(error->method(), QStringLiteral("open"));
}

void TestDesktopMethodChannel::invokeRejectsUndecodableReply()
{
    InProcessChannelMessenger messenger;
    messenger.setMessageHandler(channelName, [](const QByteArray&, DesktopChannelMessenger::ReplyCallback reply) {
        // Bare text is not JSON, so the channel receives an answer that it cannot decode.
        reply(QByteArray("granted"));
    });
    const auto outcome = awaitTask(DesktopMethodChannel(channelName, &messenger).invokeMethod("m"));

    // Tells a call that failed from one that is still waiting. The checks after it make sure a
    // broken answer is not mistaken for a missing handler or for an error the host reported.
    QVERIFY(outcome.finished);
    QVERIFY(outcome.failureAs<DesktopChannelException>());
    QVERIFY(!outcome.failureAs<DesktopMissingHandlerException>());
    QVERIFY(!outcome.failureAs<DesktopPlatformException>());
}

void TestDesktopMethodChannel::outstandingCallsGetTheirOwnReplies()
{
    InProcessChannelMessenger messenger;
    // Keeps each reply callback beyond the return of its handler, so both calls are open at the
    // same time.
    QList<std::pair<Json, DesktopChannelMessenger::ReplyCallback>> pending;
    messenger.setMessageHandler(channelName, [&](const QByteArray& message, DesktopChannelMessenger::ReplyCallback reply) {
        pending.append({DesktopMethodCodec::decodeMethodCall(message).arguments, std::move(reply)});
    });
    const DesktopMethodChannel channel(channelName, &messenger);
    auto first = channel.invokeMethod("m", 1);
    auto second = channel.invokeMethod("m", 2);
    // Runs the event loop until both messages have arrived; before that there is nothing to
    // answer.
    QTRY_COMPARE(pending.size(), 2);

    // Answered in the opposite order.
    for (auto it = pending.rbegin(); it != pending.rend(); ++it)
        it->second(DesktopMethodCodec::encodeReply(DesktopMethodReply::success(it->first.get<int>() * 10)));

    // Argument 1 must give 10 and argument 2 must give 20. If replies were matched by order of
    // arrival, the two values would be swapped.
    QCOMPARE(*awaitTask(std::move(first)).value, Json(10));
    QCOMPARE(*awaitTask(std::move(second)).value, Json(20));
}

void TestDesktopMethodChannel::secondReplyIsIgnored()
{
    InProcessChannelMessenger messenger;
    messenger.setMessageHandler(channelName, [](const QByteArray&, DesktopChannelMessenger::ReplyCallback reply) {
        reply(DesktopMethodCodec::encodeReply(DesktopMethodReply::success("first")));
        // Comes after the task already has its result; it must neither replace the value nor raise
        // an error.
        reply(DesktopMethodCodec::encodeReply(DesktopMethodReply::success("second")));
    });
    const auto outcome = awaitTask(DesktopMethodChannel(channelName, &messenger).invokeMethod("m"));
    QCOMPARE(*outcome.value, Json("first"));
}

void TestDesktopMethodChannel::replyInsideSendCompletes()
{
    ImmediateMessenger messenger;
    messenger.replyBytes = DesktopMethodCodec::encodeReply(DesktopMethodReply::success("now"));
    // No event loop turn lies between send and reply here, so the channel must be ready to take
    // the result before it calls send().
    const auto outcome = awaitTask(DesktopMethodChannel(channelName, &messenger).invokeMethod("m"));
    QCOMPARE(*outcome.value, Json("now"));
}

// Runs under a QCoreApplication, which gives the tests an event loop without needing a display.
QTEST_GUILESS_MAIN(TestDesktopMethodChannel)
#include "tst_desktop_method_channel.moc"
