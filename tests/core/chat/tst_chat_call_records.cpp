/*
 * Feeds small JSON literals to ChatCallSessionSeed and ChatCallSettings, then compares what their
 * getters return, so the literals document the accepted key names, precedence and fallbacks.
 * Control comes from Qt Test: a slot with a matching `_data` slot runs once for each row that slot
 * adds, and QFETCH copies the row's columns into locals. Most literals pass through `parse` and a
 * `fromJson` factory, with `incoming` as the shortcut when direction does not matter. The slots
 * share no state, so they can run in any order or alone.
 */
#include <QTest>

#include "core/chat/chat_call_phase.h"
#include "core/chat/chat_call_session_seed.h"
#include "core/chat/chat_call_settings.h"

// QFETCH and addColumn need a metatype for these enums. The macro specialises a Qt template, so it
// has to stay at global scope, outside the unnamed namespace below.
Q_DECLARE_METATYPE(ChatCallSignalStatus)
Q_DECLARE_METATYPE(ChatCallDirection)

namespace {

Json parse(const QString& text)
{
    return Json::parse(text.toStdString());
}

// `fallback` is the status to report when the payload's own status text is not recognised; leaving
// it out gives `unknown` in that case.
ChatCallSessionSeed incoming(const QString& text, std::optional<ChatCallSignalStatus> fallback = std::nullopt)
{
    return ChatCallSessionSeed::fromJson(parse(text), ChatCallDirection::incoming, fallback);
}

} // namespace

// Qt Test finds the tests through the meta-object, so a test has to be a private slot, and a data
// slot has to carry its test's exact name plus `_data`.
class TstChatCallRecords : public QObject {
    Q_OBJECT

private slots:
    void wrapperMerging()
    {
        // The `call` object overrides the rest: its id 9 replaces the top-level 7, and its channel
        // "c9" wins over "d" from `data`.
        const auto seed = incoming(R"({"id":7,"call":{"id":9,"channel":"c9"},"data":{"channel":"d","token":"t"},
                                       "connection":{"token":"outer"}})");
        QCOMPARE(seed.callId(), QStringLiteral("9"));
        QCOMPARE(seed.channelName(), QStringLiteral("c9"));
        // "connection" is looked up after the first merge, so a top-level one applies too.
        QCOMPARE(seed.rtcToken(), QStringLiteral("outer"));

        // Only a top-level `call` is opened. One that arrives inside `data` stays closed, so
        // neither its id 5 nor its channel reaches the seed.
        const auto nestedCall = incoming(R"({"data":{"call":{"call_id":5,"channel":"inner"}}})");
        QCOMPARE(nestedCall.callId(), QString());
        QCOMPARE(nestedCall.channelName(), QString());

        // Merging `data` first brings its `connection` to the top level, where the next merge
        // finds it. Its app id "b" then replaces "a", and the text uid "3" becomes the number 3.
        const auto connection = incoming(R"({"data":{"app_id":"a","connection":{"app_id":"b","uid":"3"}}})");
        QCOMPARE(connection.agoraAppId(), QStringLiteral("b"));
        QCOMPARE(connection.localAgoraUid(), std::optional<qint64>(3));
        // `raw()` holds the merged map, not the input: the wrapper key stays in it, and `app_id`
        // already has the overriding value.
        QVERIFY(connection.raw().contains("connection"));
        QVERIFY(connection.raw()["app_id"] == "b");

        // Input that is not an object still yields an object from `raw()`, so callers can look up
        // keys in it without checking its type.
        QVERIFY(ChatCallSessionSeed::fromJson(Json::array(), ChatCallDirection::outgoing).raw().is_object());
    }

    void status_data()
    {
        // Columns have to be added before the first row, and each row's `<<` values must follow
        // the column order and types.
        QTest::addColumn<QString>("json");
        QTest::addColumn<bool>("withFallback");
        QTest::addColumn<ChatCallSignalStatus>("expected");
        using S = ChatCallSignalStatus;
        // Letter case in the status text is ignored, as "Ringing" here and "REJECTED" below show.
        QTest::newRow("Ringing") << R"({"status":"Ringing"})" << false << S::ringing;
        QTest::newRow("pending") << R"({"status":"pending"})" << false << S::pending;
        QTest::newRow("waiting") << R"({"call_status":"waiting"})" << false << S::pending;
        QTest::newRow("call_ended") << R"({"state":"call_ended"})" << false << S::ended;
        QTest::newRow("missed_call") << R"({"status":"missed_call"})" << false << S::missed;
        QTest::newRow("unanswered") << R"({"status":"unanswered"})" << false << S::answered;
        QTest::newRow("rejected") << R"({"status":"REJECTED"})" << false << S::declined;
        QTest::newRow("cancelled") << R"({"status":"cancelled"})" << false << S::canceled;
        QTest::newRow("finished") << R"({"status":"finished"})" << false << S::ended;
        QTest::newRow("timeout") << R"({"status":"timeout"})" << false << S::timeout;
        QTest::newRow("error") << R"({"response":"error"})" << false << S::failed;
        // The blank `status` is skipped, then "busy" is taken as the text. It matches no status,
        // but the search has already stopped, so "ended" under `state` is not consulted.
        QTest::newRow("first non-blank key only") << R"({"status":" ","call_status":"busy","state":"ended"})" << false
                                                  << S::unknown;
        // The four-letter text "null" counts as missing, so the search goes on to `state`.
        QTest::newRow("null text skipped") << R"({"status":"null","state":"ended"})" << false << S::ended;
        QTest::newRow("busy without fallback") << R"({"status":"busy"})" << false << S::unknown;
        QTest::newRow("busy with fallback") << R"({"status":"busy"})" << true << S::ringing;
        // The boolean flags are consulted once no status text is found; an empty or null `status`
        // leaves the choice to them.
        QTest::newRow("answered flag") << R"({"status":"","answered":"yes"})" << false << S::answered;
        QTest::newRow("declined flag") << R"({"status":null,"declined":1})" << false << S::declined;
        // A flag reading "no" does not settle the status, so the check moves on to `missed`.
        QTest::newRow("missed flag") << R"({"answered":"no","missed":"true"})" << false << S::missed;
        QTest::newRow("text beats flags") << R"({"status":"ringing","answered":true})" << false << S::ringing;
    }
    void status()
    {
        QFETCH(QString, json);
        QFETCH(bool, withFallback);
        QFETCH(ChatCallSignalStatus, expected);
        const auto seed = incoming(json, withFallback ? std::optional(ChatCallSignalStatus::ringing) : std::nullopt);
        // Comparing names rather than enum values makes a failure print both statuses as readable
        // words.
        QCOMPARE(enumName(seed.status()), enumName(expected));
    }

    void videoFlag_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<bool>("fallback");
        QTest::addColumn<bool>("expected");
        // A false flag does not rule out video: the `type` text can still turn the result to true.
        QTest::newRow("false but video type") << R"({"is_video_call":false,"type":"Video"})" << false << true;
        // "maybe" is neither true nor false, so the next key is read, and its "1" means true.
        QTest::newRow("undecided then decided") << R"({"is_video_call":"maybe","video":"1"})" << false << true;
        // A clear false ends the search among the flag keys: `video` is not read, and the true
        // fallback is not used either.
        QTest::newRow("false ends the search") << R"({"is_video_call":false,"video":true})" << true << false;
        QTest::newRow("zero text") << R"({"video_call":"0"})" << true << false;
        QTest::newRow("fallback when undecided") << R"({"is_video_call":null})" << true << true;
        QTest::newRow("audio type") << R"({"call_type":"audio"})" << false << false;
    }
    void videoFlag()
    {
        QFETCH(QString, json);
        QFETCH(bool, fallback);
        QFETCH(bool, expected);
        QCOMPARE(ChatCallSessionSeed::fromJson(parse(json), ChatCallDirection::outgoing, std::nullopt, fallback).isVideoCall(),
                 expected);
    }

    void engineUids_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<qint64>("local"); // -1: absent
        QTest::newRow("text with blanks") << R"({"uid":" 42 "})" << qint64(42);
        QTest::newRow("next key") << R"({"uid":"abc","local_uid":5})" << qint64(5);
        // A JSON real is not taken as an integer, even when its fraction is zero.
        QTest::newRow("real") << R"({"uid":3.0})" << qint64(-1);
        QTest::newRow("hex is not decimal") << R"({"uid":"0x10"})" << qint64(-1);
        QTest::newRow("negative") << R"({"user_uid":"-8"})" << qint64(-8);
        // This is 2^32, one more than an unsigned 32-bit integer can hold, so the uid has to stay
        // 64-bit throughout.
        QTest::newRow("beyond 32 bits") << R"({"localUid":4294967296})" << qint64(4294967296);
    }
    void engineUids()
    {
        QFETCH(QString, json);
        QFETCH(qint64, local);
        // An absent uid becomes -1 here, so a row cannot use -1 as a real uid. Other negatives are
        // valid, as the -8 row shows.
        QCOMPARE(incoming(json).localAgoraUid().value_or(-1), local);
    }

    void remoteParty_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<ChatCallDirection>("direction");
        QTest::addColumn<QString>("userId");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("picture");
        using D = ChatCallDirection;
        // Fields of the party object come before the flat keys: "Ana", trimmed, beats "Top", and
        // user id 4 beats 9.
        QTest::newRow("caller object beats caller_name")
            << R"({"caller":{"name":" Ana ","user_id":4},"caller_name":"Top","from_user_id":9})" << D::incoming << "4"
            << "Ana" << "";
        // Each field falls back separately. The object's name is the text "null", so "Bo" is used,
        // while its id 6 still beats `to_user_id`.
        QTest::newRow("recipient object without a name")
            << R"({"recipient":{"id":6,"name":"null"},"recipient_name":"Bo","to_user_id":2})" << D::outgoing << "6" << "Bo"
            << "";
        // This row and the next share `recipient_name` and `name`. Outgoing calls take "R";
        // incoming calls pass over the recipient key and take "N".
        QTest::newRow("outgoing keys") << R"({"recipient_name":"R","name":"N","to_user_id":2,"recipient_picture":"p"})"
                                       << D::outgoing << "2" << "R" << "p";
        QTest::newRow("incoming keys") << R"({"recipient_name":"R","name":"N","caller_id":3,"caller_picture":"c"})"
                                       << D::incoming << "3" << "N" << "c";
        QTest::newRow("first name only incoming") << R"({"user_firstname":"Fi"})" << D::incoming << "" << "Fi" << "";
        // Precedence between party objects is fixed by the reader: `counterparty` wins although
        // `user` is written first.
        QTest::newRow("party object order") << R"({"user":{"name":"U"},"counterparty":{"name":"C"}})" << D::incoming << ""
                                            << "C" << "";
    }
    void remoteParty()
    {
        QFETCH(QString, json);
        QFETCH(ChatCallDirection, direction);
        QFETCH(QString, userId);
        QFETCH(QString, name);
        QFETCH(QString, picture);
        const auto seed = ChatCallSessionSeed::fromJson(parse(json), direction);
        QCOMPARE(seed.remoteUserId(), userId);
        QCOMPARE(seed.remoteName(), name);
        QCOMPARE(seed.remotePicture(), picture);
        QCOMPARE(seed.direction(), direction);
    }

    void plainIdAndDisplayName()
    {
        // A bare `id` serves as both call id and remote user id. With a blank name, the display
        // name falls back to that user id.
        const auto seed = incoming(R"({"id":"15","conversation_id":" ","name":"  "})");
        QCOMPARE(seed.callId(), QStringLiteral("15"));
        QCOMPARE(seed.remoteUserId(), QStringLiteral("15"));
        QCOMPARE(seed.displayName(), QStringLiteral("15"));
        QCOMPARE(seed.conversationId(), std::nullopt);
        QCOMPARE(incoming(R"({"conversation_id":" 31 "})").conversationId(), std::optional<QString>(QStringLiteral("31")));

        // The same display fallback has to work for a seed built from fields, without `fromJson`.
        const auto named = ChatCallSessionSeed({.remoteUserId = "12", .remoteName = "  "});
        QCOMPARE(named.displayName(), QStringLiteral("12"));
    }

    void connectionInfoAndCopy()
    {
        // Channel and token are present but no app id, so the connection info is still incomplete.
        const auto seed = ChatCallSessionSeed::fromJson(
            parse(R"({"call_id":1,"channel_name":"ch","rtc_token":"tk","conversation_id":4,"uid":2})"),
            ChatCallDirection::outgoing, ChatCallSignalStatus::ringing, true);
        QVERIFY(!seed.hasRtcConnectionInfo());
        // Fields not named in the `copyWith` argument keep their old values, which the checks
        // below confirm one by one.
        const auto withApp = seed.copyWith({.agoraAppId = QStringLiteral("app")});
        QVERIFY(withApp.hasRtcConnectionInfo());
        QCOMPARE(withApp.direction(), ChatCallDirection::outgoing);
        QCOMPARE(withApp.status(), ChatCallSignalStatus::ringing);
        QVERIFY(withApp.isVideoCall());
        QCOMPARE(withApp.conversationId(), std::optional<QString>(QStringLiteral("4")));
        QCOMPARE(withApp.localAgoraUid(), std::optional<qint64>(2));
        // The new app id is not written back to the raw map; it lives only in the typed field.
        QVERIFY(withApp.raw() == seed.raw());
        QCOMPARE(withApp.copyWith({.status = ChatCallSignalStatus::answered}).status(), ChatCallSignalStatus::answered);
    }

    void callSettings()
    {
        // The text "null" does not count as an app id, so the trimmed `appId` inside `data` is
        // used.
        const auto settings = ChatCallSettings::fromJson(parse(R"({"agora_app_id":"null","data":{"appId":" a1 "}})"));
        QCOMPARE(settings.agoraAppId(), QStringLiteral("a1"));
        QVERIFY(settings.hasRtcAppId());
        QVERIFY(!ChatCallSettings::fromJson(parse(R"({"app_id":" "})")).hasRtcAppId());
    }

    void enumerationTexts()
    {
        // `enumText` puts the type name before the value, while `enumName` gives the value alone.
        QCOMPARE(enumText(ChatCallDirection::outgoing), QStringLiteral("ChatCallDirection.outgoing"));
        QCOMPARE(enumName(ChatCallSignalStatus::canceled), QStringLiteral("canceled"));
        QCOMPARE(enumText(ChatCallPhase::incomingRinging), QStringLiteral("ChatCallPhase.incomingRinging"));
        QCOMPARE(enumName(ChatCallPhase::failed), QStringLiteral("failed"));
    }
};

// Supplies `main` with a QCoreApplication, so no display is needed. The moc include must follow
// because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TstChatCallRecords)
#include "tst_chat_call_records.moc"
