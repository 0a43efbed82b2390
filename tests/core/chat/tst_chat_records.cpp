/*
 * Checks how chat JSON becomes message, conversation and contact records, and what those records
 * derive from it, such as display text, presence, story actions and file attachments. A typical
 * test turns a literal into JSON with parse(), hands it to a fromJson factory and compares the
 * getters. Qt Test calls a slot ending in _data first and then runs the slot of the same name
 * without the suffix once per row. initTestCase runs before the tests, because sticker paths are
 * resolved against the base address it stores. Later tests treat the records as values and check
 * copyWith, equality and storage shared between copies.
 */
#include <QTest>

#include "core/chat/chat_contact.h"
#include "core/chat/chat_conversation_details.h"
#include "core/chat/chat_conversation_summary.h"
#include "core/chat/chat_message.h"
#include "core/chat/chat_message_snippet.h"
#include "core/chat/chat_record_type_error.h"
#include "core/config/api_runtime_store.h"

namespace {

// Goes through UTF-8, the encoding JSON text is parsed in, so non-ASCII characters in a row reach
// the parser intact.
Json parse(const QString& text)
{
    return Json::parse(text.toStdString());
}

// Two code units: the heart character and the variation selector that asks for its emoji form.
// QString compares unit by unit, so a heart without the selector would not match.
const QString heart = QString::fromUtf16(u"\u2764\uFE0F");

} // namespace

// The class has no data members, so the tests share nothing but the configured base address and
// can be run singly by name.
class TstChatRecords : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this slot once, ahead of the first test. The base has no trailing slash, and
    // messageFields expects exactly one slash between it and a relative path.
    void initTestCase()
    {
        DeploymentConfig config;
        config.baseUrl = QStringLiteral("https://site.example");
        ApiRuntimeStore::configure(config);
    }

    // The JSON mixes types on purpose: ids as numbers and as text, counts as text, flags as words.
    // The checks below fix which of these forms each getter accepts.
    void messageFields()
    {
        const ChatMessage message = ChatMessage::fromJson(parse(R"({
            "message_id": 9007199254740993, "conversation_id": "77", "user_id": 5,
            "message": "hi", "sticker": "stickers/a.png", "sticker_preview": "null",
            "story_id": "12", "story_media_id": 2.0,
            "reactions": {"wow": 1, "love": "2"}, "reactions_total_count": "3",
            "i_react": "yes", "i_reaction": " love ", "edited": "0", "is_edited": "yes"})"));
        // The number is 2^53 + 1, which a double cannot hold: read as floating point it would come
        // out ending in 992. The id therefore has to stay an integer until it becomes text.
        QCOMPARE(message.id(), QStringLiteral("9007199254740993"));
        QCOMPARE(message.conversationId(), QStringLiteral("77"));
        QCOMPARE(message.userId(), QStringLiteral("5"));
        QCOMPARE(message.sticker(), std::optional<QString>(QStringLiteral("https://site.example/stickers/a.png")));
        // The text "null" counts as absent, just like the image key that is missing altogether.
        QCOMPARE(message.stickerPreview(), std::nullopt);
        QCOMPARE(message.image(), std::nullopt);
        // Integer text is accepted, so "12" gives 12, but the real number 2.0 on the next line
        // gives no value even though it is whole.
        QCOMPARE(message.storyId(), std::optional<qint64>(12));
        QCOMPARE(message.storyMediaId(), std::nullopt);
        // Reactions keep the order of the JSON. A map sorted by key would list love before wow and
        // fail here.
        QCOMPARE(message.reactions().keys(), (QStringList{"wow", "love"}));
        QCOMPARE(message.reactions().value("love"), qint64(2));
        QCOMPARE(message.reactionsTotalCount(), qint64(3));
        QVERIFY(message.iReact());
        // The user's own reaction is stored as received, spaces included; no trimming happens at
        // this level.
        QCOMPARE(message.iReaction(), std::optional<QString>(QStringLiteral(" love ")));
        // The two edit flags disagree here, "0" against "yes", and the true one decides: a false
        // edited does not hide a true is_edited.
        QVERIFY(message.isEdited());
        // An empty object is valid input and gives a message with an empty id, not an exception.
        QCOMPARE(ChatMessage::fromJson(parse("{}")).id(), QString());
    }

    // A full name that is present and not null is used even when empty. Otherwise first and last
    // name are joined with one space, and a null or blank part is left out together with its
    // space.
    void messageFullName_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("expected");
        QTest::newRow("present but empty wins") << R"({"user_fullname":"","user_firstname":"Ana","user_lastname":"Lee"})"
                                                << "";
        QTest::newRow("first name alone") << R"({"user_firstname":"Ana","user_lastname":null})" << "Ana";
        QTest::newRow("blank first name dropped") << R"({"user_firstname":"  ","user_lastname":"Lee"})" << "Lee";
        // Joining does not trim the parts: "Ana " plus the separator plus " Lee" leaves three
        // spaces in the middle.
        QTest::newRow("kept untrimmed") << R"({"user_firstname":"Ana ","user_lastname":" Lee"})" << "Ana   Lee";
        QTest::newRow("null full name falls back") << R"({"user_fullname":null,"user_firstname":"Ana"})" << "Ana";
    }
    // QFETCH looks a column up by the variable's name and type, so both must match the addColumn
    // calls of the _data slot.
    void messageFullName()
    {
        QFETCH(QString, json);
        QFETCH(QString, expected);
        QCOMPARE(ChatMessage::fromJson(parse(json)).userFullname(), expected);
    }

    // One JSON object is read by two types, and the last two columns hold the text expected from
    // each. They agree in many rows; the rows where they differ show that the list preview follows
    // rules of its own.
    void displayAndPreviewText_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("display");
        QTest::addColumn<QString>("preview");
        QTest::newRow("text") << R"({"message":" hi "})" << "hi" << "hi";
        QTest::newRow("sticker with blank title") << R"({"sticker":"s.png","sticker_title":"  "})" << "Sticker" << "Sticker";
        QTest::newRow("sticker title trimmed") << R"({"sticker":"s.png","sticker_title":" Cat "})" << "Cat" << "Cat";
        // The message type alone is enough for the preview to say Sticker, and its case does not
        // matter. The message itself needs the sticker field and otherwise says Attachment.
        QTest::newRow("sticker type only") << R"({"message_type":"STICKER"})" << "Attachment" << "Sticker";
        QTest::newRow("nothing") << R"({})" << "Attachment" << "Attachment";
        QTest::newRow("image before video") << R"({"image":"a.jpg","video":"b.mp4"})" << "Photo" << "Photo";
        // An empty image address counts as no image, so the search moves on to the voice note.
        QTest::newRow("empty image ignored") << R"({"image":"","voice_note":"v.m4a"})" << "Voice note" << "Voice note";
        // Unlike the sticker type above, a bare file type is enough for both texts, while the gif
        // type in the next row is enough for neither.
        QTest::newRow("file type without fields") << R"({"message_type":"File"})" << "File" << "File";
        QTest::newRow("other type without fields") << R"({"message_type":"gif"})" << "Attachment" << "Attachment";
        QTest::newRow("file with name") << R"({"file":{"original_name":"cv.pdf"}})" << "cv.pdf" << "cv.pdf";
        // The message shows a blank file name as it is, two spaces, whereas the preview treats it
        // as missing and falls back to File.
        QTest::newRow("file with blank name") << R"({"file":{"original_name":"  "}})" << "  " << "File";
        // Only the preview says that the text answers a story; the message shows the bare text.
        QTest::newRow("story reply") << R"({"message_type":"story_reply","message":"hi"})" << "hi"
                                     << "Replied to a story: hi";
        // No message type is given: the story id together with a reaction is enough. The +
        // operator binds tighter than <<, so each sum fills one cell.
        QTest::newRow("story reaction") << R"({"story_id":12,"reaction":"love"})"
                                        << "Reacted " + heart + " to a story" << "Reacted " + heart + " to a story";
    }
    // Both records are built from the same parsed object, so a difference between the two texts
    // comes from the types and not from the input.
    void displayAndPreviewText()
    {
        QFETCH(QString, json);
        QFETCH(QString, display);
        QFETCH(QString, preview);
        const Json object = parse(json);
        QCOMPARE(ChatMessage::fromJson(object).displayMessage(), display);
        QCOMPARE(ChatMessageSnippet::fromJson(object).previewText(), preview);
    }

    // Fields named in the argument replace the old values and the others are carried over. The
    // source message is const and stays as it was.
    void messageCopyWith()
    {
        const ChatMessage message = ChatMessage::fromJson(
            parse(R"({"message_id":"4","message":"hi","i_reaction":"love","reactions":{"love":1}})"));
        // Designated initializers must follow the declaration order of the fields. The reactions
        // are replaced as a whole, not merged, so love has to be listed again to survive.
        const ChatMessage next = message.copyWith({
            .reactions = ChatReactionCounts{{"love", 1}, {"haha", 1}},
            .reactionsTotalCount = 2,
            .iReaction = QString(),
        });
        QCOMPARE(next.id(), QStringLiteral("4"));
        QCOMPARE(next.message(), QStringLiteral("hi"));
        // New reactions are appended in insertion order; sorting by key would put haha first.
        QCOMPARE(next.reactions().keys(), (QStringList{"love", "haha"}));
        QCOMPARE(next.reactionsTotalCount(), qint64(2));
        // An empty string is a value in its own right. It replaces love and leaves the reaction
        // present but empty, which is how a reaction is cleared.
        QCOMPARE(next.iReaction(), std::optional<QString>(QString()));
        // Leaving a value out keeps it; none can be set back.
        QCOMPARE(next.copyWith({.iReaction = std::nullopt}).iReaction(), std::optional<QString>(QString()));
        // An empty set of changes gives a message equal to its source.
        QCOMPARE(message.copyWith({}), message);
    }

    // A flag is looked up under its own key, then under a second key where there is one, then
    // inside preferences. Null counts as missing and lets the search go on, while a false value
    // ends it.
    void conversationSummary_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<bool>("pinned");
        QTest::addColumn<bool>("muted");
        QTest::addColumn<bool>("archived");
        QTest::newRow("preferences object") << R"({"preferences":{"is_pinned":"1","is_muted":true}})" << true << true << false;
        QTest::newRow("archived second key") << R"({"is_archived":null,"archived":true})" << false << false << true;
        // Both places carry the flag and they disagree. The false at the top level is an answer,
        // so the true inside preferences is not reached.
        QTest::newRow("own key wins") << R"({"is_pinned":false,"preferences":{"is_pinned":true}})" << false << false << false;
        // The word "no" reads as false and ends the search, even though preferences would have
        // said true.
        QTest::newRow("second key before preferences")
            << R"({"archived":"no","preferences":{"is_archived":true}})" << false << false << false;
        // Preferences of the wrong type are ignored, not rejected, and the flags stay false.
        QTest::newRow("preferences not an object") << R"({"preferences":"is_pinned"})" << false << false << false;
    }
    // No row has a last message, so each must also give the placeholder preview text.
    void conversationSummary()
    {
        QFETCH(QString, json);
        QFETCH(bool, pinned);
        QFETCH(bool, muted);
        QFETCH(bool, archived);
        const ChatConversationSummary summary = ChatConversationSummary::fromJson(parse(json));
        QCOMPARE(summary.isPinned(), pinned);
        QCOMPARE(summary.isMuted(), muted);
        QCOMPARE(summary.isArchived(), archived);
        QCOMPARE(summary.previewText(), QStringLiteral("No messages yet"));
        // Flipping only the pin shows that the flag can be changed in both directions and that the
        // archived state is carried over untouched.
        const ChatConversationSummary toggled = summary.copyWith({.isPinned = !pinned});
        QCOMPARE(toggled.isPinned(), !pinned);
        QCOMPARE(toggled.isArchived(), archived);
    }

    // The last message is read as a snippet, whose own preview text becomes that of the row: an
    // image without text gives Photo.
    void conversationSummaryLastMessage()
    {
        const auto summary = ChatConversationSummary::fromJson(
            parse(R"({"conversation_id":3,"seen":"true","last_message":{"message_id":1,"image":"a.jpg"}})"));
        QCOMPARE(summary.conversationId(), QStringLiteral("3"));
        QVERIFY(summary.seen());
        QCOMPARE(summary.previewText(), QStringLiteral("Photo"));
        // A last message that is not an object is dropped without an exception, leaving the row
        // with none.
        QVERIFY(!ChatConversationSummary::fromJson(parse(R"({"last_message":"hi"})")).lastMessage());
    }

    // Without can_send_messages, the answer is the opposite of is_blocked. Once the key exists its
    // value decides. The presence text prefers a group label, then Online, then the trimmed
    // last-seen texts, and ends at Offline.
    void conversationDetails_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<bool>("canSend");
        QTest::addColumn<QString>("presence");
        QTest::newRow("no key and blocked") << R"({"user_id":"5","is_blocked":true})" << false << "Offline";
        QTest::newRow("no key, not blocked") << R"({"user_id":"5","user_is_online":1})" << true << "Online";
        // A key holding null is not the same as a missing key: it reads as false and does not fall
        // back to is_blocked.
        QTest::newRow("null key") << R"({"user_id":"5","can_send_messages":null,"user_last_seen_ago":" 5 min ago "})" << false
                                  << "5 min ago";
        QTest::newRow("text key") << R"({"user_id":"5","can_send_messages":"1","user_last_seen":" yesterday "})" << true
                                  << "yesterday";
        // The group label takes precedence over the online flag, which is set here as well.
        QTest::newRow("group") << R"({"multiple_recipients":true,"user_is_online":true})" << true << "Group conversation";
    }
    // The online indicator has no column of its own. It is checked against the two getters it must
    // agree with, so the rule holds for each row.
    void conversationDetails()
    {
        QFETCH(QString, json);
        QFETCH(bool, canSend);
        QFETCH(QString, presence);
        const ChatConversationDetails details = ChatConversationDetails::fromJson(parse(json));
        QCOMPARE(details.canSendMessages(), canSend);
        QCOMPARE(details.presenceLabel(), presence);
        QCOMPARE(details.showOnlineIndicator(), details.hasPresence() && details.userIsOnline());
    }

    // Lists inside the details drop elements they cannot use, but the lists themselves differ in
    // how strictly they treat a value that is not an array.
    void conversationDetailsNesting()
    {
        // Of the four links, the one with a blank address and the bare string are dropped, which
        // leaves two. Of the three messages, the bare string is dropped and the others keep their
        // order, 2 before 1.
        const auto details = ChatConversationDetails::fromJson(parse(R"({
            "conversation_id": "8", "user_biography": "bio",
            "social_links": [{"platform":"x","url":"x.example/a"}, {"platform":"x","url":" "},
                             {"platform":"gh","label":"Code","url":"u"}, "junk"],
            "messages": [{"message_id":2},{"message_id":1},"junk"]})"));
        QCOMPARE(details.about(), QStringLiteral("bio"));
        QCOMPARE(details.socialLinks().size(), 2);
        // Without a label of its own, a link shows its platform name.
        QCOMPARE(details.socialLinks()[0].label(), QStringLiteral("x"));
        QCOMPARE(details.socialLinks()[1].label(), QStringLiteral("Code"));
        QCOMPARE(details.messages().size(), 2);
        QCOMPARE(details.messages()[0].id(), QStringLiteral("2"));
        QVERIFY(!details.isDraft());
        // An object where the message array belongs raises a type error, while the same mistake in
        // social_links, checked next, gives an empty list.
        QVERIFY_THROWS_EXCEPTION(ChatRecordTypeError,
                                 ChatConversationDetails::fromJson(parse(R"({"messages":{"message_id":1}})")));
        QVERIFY(ChatConversationDetails::fromJson(parse(R"({"social_links":{"platform":"x"}})")).socialLinks().isEmpty());

        // An empty list and a zero are given values, so the two messages are replaced by none; the
        // biography is not named and is carried over.
        const auto updated = details.copyWith({.messagesCount = 0, .isPinned = true, .messages = QList<ChatMessage>{}});
        QVERIFY(updated.isPinned());
        QVERIFY(updated.messages().isEmpty());
        QCOMPARE(updated.about(), QStringLiteral("bio"));
    }

    // A draft stands for a conversation that does not exist yet and is built from a contact alone,
    // so its name, presence and blocked state have to come from there.
    void draftFromContact()
    {
        const ChatContact contact = ChatContact::fromJson(parse(
            R"({"user_id":5,"user_name":"ana","user_fullname":"  ","user_is_online":true,"user_last_seen_ago":"now"})"));
        // The full name is blank, so the display name falls back to the user name.
        QCOMPARE(contact.displayName(), QStringLiteral("ana"));
        // For a contact, a missing can_send_messages means no. Conversation details differ: there
        // a missing key allows sending unless the user is blocked.
        QVERIFY(!contact.canSendMessages());
        QCOMPARE(contact.conversationId(), std::nullopt);

        const ChatConversationDetails draft = ChatConversationDetails::draftFromContact(contact);
        QVERIFY(draft.isDraft());
        QCOMPARE(draft.name(), QStringLiteral("ana"));
        QCOMPARE(draft.userId(), QStringLiteral("5"));
        // The contact carries no blocked flag. Here, not being able to send turns into a block set
        // by this user, which is why blockedByMe is true and blockedMe is not.
        QVERIFY(draft.isBlocked());
        QVERIFY(draft.blockedByMe());
        QVERIFY(!draft.blockedMe());
        QVERIFY(!draft.canSendMessages());
        // Being online outranks the last-seen text, which is still carried over and can be read
        // separately.
        QCOMPARE(draft.presenceLabel(), QStringLiteral("Online"));
        QCOMPARE(draft.userLastSeenAgo(), QStringLiteral("now"));
    }

    // An action comes from a nested story_action type, from the message type, or from a story
    // reference joined with a reaction or a text. A reference alone is not enough.
    void storyActions_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("type"); // empty: no story action
        QTest::addColumn<QString>("reaction");
        // The type is trimmed and lowercased before it is compared and stored, so "Story_Reply "
        // becomes story_reply.
        QTest::newRow("reply by type") << R"({"message_type":"Story_Reply ","message":"hi"})" << "story_reply" << "";
        QTest::newRow("reaction by story id") << R"({"story_id":12,"reaction":"love"})" << "story_reaction" << "love";
        QTest::newRow("camel story id") << R"({"storyId":"12","reaction_type":" wow "})" << "story_reaction" << "wow";
        QTest::newRow("nested story id") << R"({"story":{"story_id":12},"action_reaction":"sad"})" << "story_reaction"
                                         << "sad";
        QTest::newRow("media id alone") << R"({"media_id":3,"message":"nice"})" << "story_reply" << "";
        // Zero is not a valid reference. Although a reaction and a text are both present, no
        // action results.
        QTest::newRow("media id zero") << R"({"story_media_id":0,"reaction":"love","message":"x"})" << "" << "";
        QTest::newRow("reference without text") << R"({"story_id":12})" << "" << "";
        // A blank nested type is treated as not given, so the type is worked out from the story id
        // and the text instead.
        QTest::newRow("empty nested type ignored")
            << R"({"story_action":{"action_type":" "},"story_id":1,"message":"yo"})" << "story_reply" << "";
        // A nested type outside the reply and reaction pair is kept in lower case, not discarded.
        QTest::newRow("nested type kept") << R"({"story_action":{"action_type":"Story_Mention","story_reaction":"haha"}})"
                                          << "story_mention" << "haha";
        // The nested object has no reaction of its own, so the one on the message fills the gap.
        QTest::newRow("nested takes message reaction")
            << R"({"story_action":{"action_type":"story_reaction"},"reaction":"yay"})" << "story_reaction" << "yay";
    }
    // Presence is compared first, and a row without an action ends there, because an empty result
    // must not be dereferenced.
    void storyActions()
    {
        QFETCH(QString, json);
        QFETCH(QString, type);
        QFETCH(QString, reaction);
        const std::optional<ChatStoryAction> action = ChatMessage::fromJson(parse(json)).storyAction();
        QCOMPARE(action.has_value(), !type.isEmpty());
        if (!action)
            return;
        QCOMPARE(action->actionType(), type);
        // A missing reaction and an empty one look the same in this comparison, which is why reply
        // rows simply expect "".
        QCOMPARE(action->reaction().value_or(QString()), reaction);
    }

    // Story data may also lie flat on the message. The first part builds a story from such keys,
    // the second reads a nested story object.
    void storyFromFlatKeys()
    {
        const auto action = ChatMessage::fromJson(parse(R"({
            "story_action": {"action_type": "story_reply"}, "story_video": "v.mp4", "thumbnail": " t.jpg ",
            "story_caption": "cap"})")).storyAction();
        QVERIFY(action);
        const ChatStoryActionMedia& media = action->story().media();
        // The media type follows from the key that held the address: story_video gives video. The
        // same address fills both src and url.
        QCOMPARE(media.type(), QStringLiteral("video"));
        QCOMPARE(media.src(), QStringLiteral("v.mp4"));
        QCOMPARE(media.url(), QStringLiteral("v.mp4"));
        QCOMPARE(media.thumbnailUrl(), QStringLiteral("t.jpg"));
        QVERIFY(media.isVideo());
        QCOMPARE(action->story().text(), QStringLiteral("cap"));
        // Without author data, the author's display name is a fixed word and not an empty string.
        QCOMPARE(action->story().author().displayName(), QStringLiteral("Story"));

        const auto nested = ChatMessage::fromJson(parse(R"({"message_type":"story_reply","story":{
            "author":{"user_name":"ana","user_fullname":" "},"media":{"src":"s.jpg","mime_type":"Video/mp4"}}})"));
        QCOMPARE(nested.storyAction()->story().author().displayName(), QStringLiteral("ana"));
        QCOMPARE(nested.storyAction()->story().media().mediaUrl(), QStringLiteral("s.jpg"));
        // Video is recognised from the MIME type regardless of case; the file ending .jpg does not
        // count against it.
        QVERIFY(nested.storyAction()->story().media().isVideo());

        // A story author that is not an object raises a type error and is not replaced by the
        // default author.
        QVERIFY_THROWS_EXCEPTION(ChatRecordTypeError,
                                 ChatMessage::fromJson(parse(R"({"message_type":"story_reply","story":{"author":"ana"}})")));
    }

    // Keys are matched after trimming and lowercasing. Unknown and empty keys share the thumbs-up,
    // so a reaction always has something to show.
    void reactionEmoji_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("emoji");
        QTest::newRow("love") << " Love " << heart;
        QTest::newRow("haha") << "haha" << QString::fromUtf16(u"\U0001F602");
        QTest::newRow("yay") << "YAY" << QString::fromUtf16(u"\U0001F389");
        QTest::newRow("wow") << "wow" << QString::fromUtf16(u"\U0001F62E");
        QTest::newRow("sad") << "sad" << QString::fromUtf16(u"\U0001F622");
        QTest::newRow("angry") << "angry" << QString::fromUtf16(u"\U0001F621");
        QTest::newRow("unknown") << "like" << QString::fromUtf16(u"\U0001F44D");
        QTest::newRow("empty") << "" << QString::fromUtf16(u"\U0001F44D");
    }
    // The lookup is static and needs no message or action.
    void reactionEmoji()
    {
        QFETCH(QString, key);
        QFETCH(QString, emoji);
        QCOMPARE(ChatStoryAction::emojiForReactionKey(key), emoji);
    }

    // A file exists when something points to one: the message type, an address, a name or a size
    // above zero. A MIME type alone or a size of zero does not count.
    void fileAttachments_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<bool>("present");
        QTest::addColumn<QString>("downloadUrl");
        // Qt Test checks the type of each cell against its column, hence the qint64(0) in the
        // rows; a plain 0 would be an int and fail.
        QTest::addColumn<qint64>("size");
        QTest::newRow("mime type alone") << R"({"mime_type":"image/png"})" << false << "" << qint64(0);
        QTest::newRow("file type alone") << R"({"message_type":"file"})" << true << "" << qint64(0);
        // For messages of type file the media address is preferred for download, so m wins over u.
        // The image row further down has the same two addresses and gives u.
        QTest::newRow("file kind uses media url") << R"({"message_type":"file","file_url":"u","media_url":"m"})" << true
                                                  << "m" << qint64(0);
        QTest::newRow("file kind without media url") << R"({"message_type":"file","file_url":"u"})" << true << "u"
                                                     << qint64(0);
        QTest::newRow("other kind uses url") << R"({"message_type":"image","file_url":"u","media_url":"m"})" << true
                                             << "u" << qint64(0);
        QTest::newRow("download url kept") << R"({"file_url":"u","download_url":"d"})" << true << "d" << qint64(0);
        QTest::newRow("size text") << R"({"file_size":"2048"})" << true << "" << qint64(2048);
        // The text "2.5" is not an integer and reads as 0. The file name is what makes the
        // attachment exist in this row.
        QTest::newRow("size fraction") << R"({"file_size":"2.5","file_name":"a"})" << true << "" << qint64(0);
        QTest::newRow("size zero alone") << R"({"file_size":0})" << false << "" << qint64(0);
        // The nested file object supplies its own download address, which wins over the flat
        // file_url.
        QTest::newRow("nested object") << R"({"file":{"download_url":"d","file_size":7},"file_url":"u"})" << true << "d"
                                       << qint64(7);
    }
    void fileAttachments()
    {
        QFETCH(QString, json);
        QFETCH(bool, present);
        QFETCH(QString, downloadUrl);
        QFETCH(qint64, size);
        const std::optional<ChatFileAttachment> file = ChatMessage::fromJson(parse(json)).fileAttachment();
        QCOMPARE(file.has_value(), present);
        if (!file)
            return;
        QCOMPARE(file->downloadUrl(), downloadUrl);
        QCOMPARE(file->fileSize(), size);
    }

    // A message's story action and file are shared by its copies: copies, edits and a message
    // parsed again keep them and compare by value; a message without them stays without.
    void sharedPartsKeepTheirValues()
    {
        // Carries both shared parts, a story reply and a file, so each check below can look at
        // either of them.
        const Json json = parse(R"({"message_id":"7","message":"hi","message_type":"story_reply",
            "story":{"author":{"user_name":"ana"},"media":{"src":"s.jpg"}},"file_url":"u","file_name":"a.pdf",
            "file_size":12})");
        const ChatMessage original = ChatMessage::fromJson(json);
        QVERIFY(original.storyAction());
        QVERIFY(original.fileAttachment());
        const ChatMessage edited = original.copyWith({.message = QStringLiteral("edited"), .isEdited = true});
        QCOMPARE(edited.fileAttachment()->originalName(), QStringLiteral("a.pdf"));
        QCOMPARE(edited.fileAttachment()->fileSize(), qint64(12));
        QCOMPARE(edited.storyAction()->story().author().displayName(), QStringLiteral("ana"));
        // The edit changes the message as a whole, yet its file still equals the original's: a
        // difference in text does not reach the shared parts.
        QVERIFY(!(edited == original));
        QVERIFY(edited.fileAttachment() == original.fileAttachment());
        // Parsed twice: two records of equal values.
        const ChatMessage again = ChatMessage::fromJson(json);
        // isSameAs is false while == is true, so equality looks at the values and not at where
        // they are stored.
        QVERIFY(!again.isSameAs(original));
        QVERIFY(again == original);
        // Another file, or none, is a different message.
        ChatMessage::Fields fields = original.fields();
        // copyWith on the file returns a new file. The original message must keep a.pdf, as
        // checked below, although its parts may be shared with other copies.
        fields.fileAttachment = original.fileAttachment()->copyWith({.originalName = QStringLiteral("b.pdf")});
        const ChatMessage otherFile(fields);
        QVERIFY(!(otherFile == original));
        QCOMPARE(original.fileAttachment()->originalName(), QStringLiteral("a.pdf"));
        // Assigning nullopt and calling reset both have to clear a part, as they would with
        // std::optional.
        fields.fileAttachment = std::nullopt;
        fields.storyAction.reset();
        const ChatMessage plain(fields);
        QVERIFY(!plain.fileAttachment() && !plain.storyAction());
        QVERIFY(!(plain == original));
        // The holder follows std::optional here too: value() on an empty one throws the standard
        // exception.
        QVERIFY_THROWS_EXCEPTION(std::bad_optional_access, plain.fileAttachment().value());
        QCOMPARE(std::optional<ChatFileAttachment>(otherFile.fileAttachment())->originalName(), QStringLiteral("b.pdf"));
    }

    // Rows of the conversation list share their fields between copies; each still reads as its
    // own value, and a row moved from is not emptied.
    void conversationRowsShareTheirFields()
    {
        const Json json = parse(R"({"conversation_id":5,"name":"Lena","is_pinned":true,
            "last_message":{"message_id":"9","message":"hi"}})");
        const ChatConversationSummary row = ChatConversationSummary::fromJson(json);
        ChatConversationSummary copy = row;
        // Compares addresses, not contents: copying a row must not duplicate its fields.
        QCOMPARE(&copy.fields(), &row.fields());
        // Since copy and row share one set of fields, the change has to go into a new set. Writing
        // in place would unpin all three rows.
        const ChatConversationSummary unpinned = copy.copyWith({.isPinned = false});
        QVERIFY(row.isPinned() && copy.isPinned() && !unpinned.isPinned());
        QCOMPARE(unpinned.name(), QStringLiteral("Lena"));
        QVERIFY(!(unpinned == row));
        QVERIFY(ChatConversationSummary::fromJson(json) == row);
        ChatConversationSummary moved = std::move(copy);
        // Reading the source after the move is intended. Standard library types in general leave
        // its value unspecified, but this type has to go on reading 5.
        QCOMPARE(copy.conversationId(), QStringLiteral("5"));
        QCOMPARE(moved.lastMessage()->id(), QStringLiteral("9"));
        // A default row equals one built from default fields and can be read at once, without
        // being filled first.
        QVERIFY(ChatConversationSummary() == ChatConversationSummary(ChatConversationSummary::Fields{}));
        QVERIFY(ChatConversationSummary().conversationId().isEmpty());
    }

    void fileAttachmentPayload()
    {
        // A null file_mime_type falls through to mime_type. The size is given as text and exceeds
        // 32 bits, so it has to be read as a 64-bit integer.
        const auto file = ChatFileAttachment::readChatFileAttachment(parse(
            R"({"file_source":"s","file_url":"u","file_name":"a.pdf","file_mime_type":null,"mime_type":"application/pdf",
                "file_extension":"pdf","file_size":"9000000000"})"));
        QVERIFY(file);
        // Comparing the dumped text also fixes the key order and the size being written as a
        // number. No download address was given, so the file's own address is repeated there.
        QCOMPARE(QString::fromStdString(file->toMessagePayload().dump()),
                 QStringLiteral(R"({"source":"s","url":"u","download_url":"u","original_name":"a.pdf",)"
                                R"("mime_type":"application/pdf","extension":"pdf","file_size":9000000000})"));
    }
};

QTEST_GUILESS_MAIN(TstChatRecords)
#include "tst_chat_records.moc"
