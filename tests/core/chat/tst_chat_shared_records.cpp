/*
 * Checks the records for shared content, stickers, reaction types, report categories, blocked
 * users, calls, send and upload results and message changes. JSON literals go through parse() and
 * a fromJson factory, while the tests for merging and views build pages straight from Fields with
 * item() and print them with urls(). Much of the checking concerns imperfect input: which key is
 * tried next, which list entries are dropped, and which wrong shapes raise ChatRecordTypeError
 * instead of reading as empty. initTestCase must have set the base address before the sticker
 * test, which expects full addresses.
 */
#include <QTest>

#include "core/chat/chat_blocked_users_page.h"
#include "core/chat/chat_call_history_item.h"
#include "core/chat/chat_message_changes_page.h"
#include "core/chat/chat_reaction_type.h"
#include "core/chat/chat_record_type_error.h"
#include "core/chat/chat_report_category.h"
#include "core/chat/chat_send_message_result.h"
#include "core/chat/chat_shared_content_page.h"
#include "core/chat/chat_sticker_catalog.h"
#include "core/chat/chat_upload_result.h"
#include "core/config/api_runtime_store.h"

namespace {

// The unnamed namespace gives the helpers internal linkage, so equal names in other sources do not
// collide with them.
Json parse(const QString& text)
{
    return Json::parse(text.toStdString());
}

// Fills the fields directly and skips the clean-up done by fromJson. An id such as " 5 " keeps its
// spaces, which the merge test depends on.
ChatSharedItem item(const QString& id, const QString& type, const QString& url = QString())
{
    return ChatSharedItem({.id = id, .type = type, .url = url});
}

// Writes each item as type, id and address joined by colons, not just the address. An item without
// an address ends in a colon, as in "image:6:", and one without an id gives "link::u".
QStringList urls(const QList<ChatSharedItem>& items)
{
    QStringList result;
    for (const ChatSharedItem& entry : items)
        result.append(entry.type() + u':' + entry.id() + u':' + entry.url());
    return result;
}

} // namespace

// Like the tests themselves, the class keeps no state between slots; only the runtime store
// outlives a test.
class TstChatSharedRecords : public QObject {
    Q_OBJECT

private slots:
    // Sticker images are given as relative paths and are expected back as full addresses under
    // this base.
    void initTestCase()
    {
        DeploymentConfig config;
        config.baseUrl = QStringLiteral("https://site.example");
        ApiRuntimeStore::configure(config);
    }

    // Numbers and flags may arrive as text. The total comes from total_count and falls back to
    // count when that key is missing or null.
    void sharedPagePaging_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<bool>("hasMore");
        QTest::addColumn<qint64>("nextOffset"); // -1: none
        QTest::addColumn<qint64>("total");
        // An offset does not imply that there is more: has_more is read on its own and stays false
        // here. The blocked users page further down does draw that conclusion.
        QTest::newRow("next offset alone") << R"({"next_offset":40})" << false << qint64(40) << qint64(0);
        QTest::newRow("text offset and flag") << R"({"next_offset":" 40 ","has_more":"1"})" << true << qint64(40) << qint64(0);
        // Text that is not a number gives no offset, and the flag is still honoured.
        QTest::newRow("offset not a number") << R"({"next_offset":"abc","has_more":true})" << true << qint64(-1) << qint64(0);
        QTest::newRow("count fallback") << R"({"count":"7"})" << false << qint64(-1) << qint64(7);
        QTest::newRow("total wins") << R"({"total_count":3,"count":7})" << false << qint64(-1) << qint64(3);
        QTest::newRow("null total falls back") << R"({"total_count":null,"count":7})" << false << qint64(-1) << qint64(7);
    }
    // An absent offset is mapped to -1, a value no row uses as a real offset, so a single integer
    // column can cover both cases.
    void sharedPagePaging()
    {
        QFETCH(QString, json);
        QFETCH(bool, hasMore);
        QFETCH(qint64, nextOffset);
        QFETCH(qint64, total);
        const ChatSharedContentPage page = ChatSharedContentPage::fromJson(parse(json));
        QCOMPARE(page.hasMore(), hasMore);
        QCOMPARE(page.nextOffset().value_or(-1), nextOffset);
        QCOMPARE(page.totalCount(), total);
    }

    // Category and item types are trimmed and lowercased while parsing. The bare "x" among the
    // items is skipped, and a null group reads as an empty one.
    void sharedPageNesting()
    {
        const auto page = ChatSharedContentPage::fromJson(parse(
            R"({"conversation_id":12,"category":" Images ","items":[{"id":1,"type":" IMAGE "},"x"],
                "grouped":{"files":[{"id":2,"type":"file"}],"links":null},"counts":{"images":"4","files":1}})"));
        QCOMPARE(page.conversationId(), QStringLiteral("12"));
        QCOMPARE(page.category(), QStringLiteral("images"));
        QCOMPARE(page.items().size(), 1);
        QCOMPARE(page.items()[0].type(), QStringLiteral("image"));
        QCOMPARE(page.files().size(), 1);
        QVERIFY(page.links().isEmpty());
        QCOMPARE(page.counts().images(), qint64(4));

        // These shapes are rejected: a string for the groups, an object for one group, a string
        // for the items, an array for the counts, and a string for an item's file_meta.
        for (const char* bad : {R"({"grouped":"images"})", R"({"grouped":{"images":{}}})", R"({"items":"x"})",
                                R"({"counts":[1]})", R"({"items":[{"file_meta":"x"}]})"}) {
            QVERIFY_THROWS_EXCEPTION(ChatRecordTypeError, ChatSharedContentPage::fromJson(Json::parse(bad)));
        }
    }

    // The page that merge is called on is the older one and the argument the newer. Items are
    // matched one by one, while scalar fields come from the newer page unless it leaves them blank
    // or unset.
    void sharedPageMerge()
    {
        ChatSharedContentPage::Fields first;
        // The older page has two items but claims a total of 1, to show that the total is raised
        // when more items are held.
        first.conversationId = QStringLiteral("9");
        first.category = QStringLiteral("images");
        first.items = {item("5", "image", "old"), item("6", "image")};
        first.counts = ChatSharedCounts({.images = 30});
        first.totalCount = 1;
        ChatSharedContentPage::Fields second;
        // A blank id and the missing category must not overwrite the values of the first page.
        second.conversationId = QStringLiteral(" ");
        second.items = {item(" 5 ", "image", "new"), item("5", "video"), item("", "link", "u")};
        second.offset = 20;
        second.nextOffset = 40;
        second.hasMore = true;

        const ChatSharedContentPage merged = ChatSharedContentPage(first).merge(ChatSharedContentPage(second));
        // Items match by type and trimmed id. " 5 " replaces "5" at its old position with the
        // newer data, the video with id 5 is another item because its type differs, and unmatched
        // items are appended.
        QCOMPARE(urls(merged.items()), (QStringList{"image: 5 :new", "image:6:", "video:5:", "link::u"}));
        QCOMPARE(merged.conversationId(), QStringLiteral("9"));
        QCOMPARE(merged.category(), QStringLiteral("images"));
        // The newer page has no counts, and the larger known count of 30 survives.
        QCOMPARE(merged.counts().images(), qint64(30));
        // The merged list holds four items, so the stated total of 1 is raised to 4.
        QCOMPARE(merged.totalCount(), qint64(4));
        // Paging moves on with the newer page, so the next request continues from its offset.
        QCOMPARE(merged.offset(), qint64(20));
        QCOMPARE(merged.nextOffset(), std::optional<qint64>(40));
        QVERIFY(merged.hasMore());

        // Items without an id are told apart by type, message, address and time.
        ChatSharedContentPage::Fields more;
        more.images = {ChatSharedItem({.messageId = "1", .type = "image", .url = "a"}),
                       ChatSharedItem({.messageId = "1", .type = "image", .url = "b"})};
        ChatSharedContentPage::Fields again;
        // The address matches "a" after trimming, so this replaces the first item. timeAgo differs
        // and does not take part in the match; the newer text is kept.
        again.images = {ChatSharedItem({.messageId = "1", .type = "image", .url = " a ", .timeAgo = "x"})};
        const auto grouped = ChatSharedContentPage(more).merge(ChatSharedContentPage(again));
        QCOMPARE(grouped.images().size(), 2);
        QCOMPARE(grouped.images()[0].timeAgo(), QStringLiteral("x"));
        QCOMPARE(grouped.counts().images(), qint64(2));

        // A count grows to the merged length.
        ChatSharedContentPage::Fields counted;
        counted.images = {item("1", "image")};
        counted.counts = ChatSharedCounts({.images = 0});
        // The stated count of 0 is below the one image held, so the result is 1.
        QCOMPARE(ChatSharedContentPage::empty("3").merge(ChatSharedContentPage(counted)).counts().images(), qint64(1));
    }

    // The views take their entries from the flat item list when it has any, and from the groups
    // only when it is empty.
    void sharedPageViews()
    {
        ChatSharedContentPage::Fields linksOnly;
        linksOnly.items = {item("1", "link")};
        linksOnly.images = {item("2", "image")};
        // The item list is not empty, so the image in the group is ignored and there is no media
        // at all.
        QVERIFY(ChatSharedContentPage(linksOnly).media().isEmpty());
        QCOMPARE(ChatSharedContentPage(linksOnly).sharedLinks().size(), 1);

        ChatSharedContentPage::Fields grouped;
        grouped.images = {item("2", "image")};
        grouped.videos = {item("3", "video")};
        grouped.audio = {item("4", "audio")};
        grouped.contacts = {item("5", "contact")};
        grouped.links = {item("6", "link")};
        const ChatSharedContentPage page(grouped);
        // Each view joins groups in a fixed order: images before videos, and further down links
        // before contacts.
        QCOMPARE(urls(page.media()), (QStringList{"image:2:", "video:3:"}));
        QCOMPARE(urls(page.sharedFiles()), (QStringList{"audio:4:"}));
        QCOMPARE(urls(page.sharedLinks()), (QStringList{"link:6:", "contact:5:"}));

        ChatSharedContentPage::Fields mixed;
        // Types that are neither media nor file-like end up among the links, including unknown
        // ones such as weird.
        mixed.items = {item("1", "file"), item("2", "weird"), item("3", "audio"), item("4", "location")};
        QCOMPARE(urls(ChatSharedContentPage(mixed).sharedFiles()), (QStringList{"file:1:", "audio:3:"}));
        QCOMPARE(urls(ChatSharedContentPage(mixed).sharedLinks()), (QStringList{"weird:2:", "location:4:"}));
    }

    // The extension comes from the file metadata, then from the address, and finally from the type
    // in capitals. The title depends on the type and ends in a generic text for it.
    void sharedItemGetters_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("extension");
        QTest::addColumn<QString>("title");
        QTest::newRow("meta wins") << R"({"type":"file","file_meta":{"extension":" pdf ","original_name":" cv.pdf "}})"
                                   << "PDF" << "cv.pdf";
        // The extension is taken from the path alone: the query also contains a dot, and "1.5"
        // must not turn into an extension of 5.
        QTest::newRow("from url path") << R"({"type":"image","url":"https://cdn.example/a/photo.jpeg?x=1.5"})" << "JPEG"
                                       << "Image attachment";
        // The dots in the host name do not count. The path has none, so the type is used.
        QTest::newRow("url without dot") << R"({"type":"video","media_url":"https://cdn.example/clip"})" << "VIDEO"
                                         << "Video attachment";
        // A dot with nothing after it gives no extension either.
        QTest::newRow("trailing dot") << R"({"type":"file","file":"name."})" << "FILE" << "File attachment";
        // An empty name still counts as present. It stops the search before display_name and leads
        // to the generic title, while a missing name, as in the next row, lets display_name
        // through.
        QTest::newRow("empty contact name falls through")
            << R"({"type":"contact","contact":{"name":"","display_name":"Ana"}})" << "CONTACT" << "Shared contact";
        QTest::newRow("contact display name") << R"({"type":"contact","contact":{"display_name":" Ana "}})" << "CONTACT"
                                              << "Ana";
        // A null title is skipped in favour of the address.
        QTest::newRow("location address") << R"({"type":"location","location":{"title":null,"address":"Main St"}})"
                                          << "LOCATION" << "Main St";
        // The host of the address is preferred over the message text.
        QTest::newRow("link host") << R"({"type":"link","url":" https://news.example/a ","message":"read"})" << "LINK"
                                   << "news.example";
        QTest::newRow("other type host") << R"({"type":"gif","source":"https://gifs.example/x"})" << "GIF"
                                         << "gifs.example";
        // "plain" has no host, so the message is used. The zero-width space is removed along with
        // the outer blanks, leaving "hey".
        QTest::newRow("link without host") << R"({"type":"link","url":"plain","message":" hey\u200B "})" << "LINK"
                                           << "hey";
        QTest::newRow("unknown type") << R"({"type":"weird"})" << "WEIRD" << "Shared link";
        QTest::newRow("audio") << R"({"type":"audio"})" << "AUDIO" << "Voice note";
    }
    // Both getters are computed from the parsed item, so one row can check them together.
    void sharedItemGetters()
    {
        QFETCH(QString, json);
        QFETCH(QString, extension);
        QFETCH(QString, title);
        const ChatSharedItem shared = ChatSharedItem::fromJson(parse(json));
        QCOMPARE(shared.extension(), extension);
        QCOMPARE(shared.displayTitle(), title);
    }

    // The display address is the first candidate that is not blank. url and media_url are blank
    // here, and file is taken ahead of source, giving f.
    void sharedItemAddresses()
    {
        const auto shared = ChatSharedItem::fromJson(parse(
            R"({"source":"s","url":" ","file":"f","thumbnail":" t ","media_url":"","file_meta":{"file_size":"2048"}})"));
        QCOMPARE(shared.displayUrl(), QStringLiteral("f"));
        QCOMPARE(shared.previewUrl(), QStringLiteral("t"));
        QCOMPARE(shared.fileSize(), qint64(2048));
        QVERIFY(ChatSharedItem().displayUrl().isEmpty());
    }

    // The catalogue drops stickers without an image. Its packs come from the summaries when these
    // are sent and are otherwise derived from the stickers.
    void stickerCatalog()
    {
        const auto catalog = ChatStickerCatalog::fromJson(parse(
            R"({"items":[{"id":"1","image":"s/1.png","pack_slug":"cats","pack_name":"Cats"},{"id":2,"image":" "},
                         {"id":3.5,"image":"s/3.png","preview":"p/3.png"},{"id":4,"image":"s/4.png","pack_slug":"cats"}]})"));
        // The second sticker has a blank image and is dropped, so index 1 below is the third one
        // in the JSON.
        QCOMPARE(catalog.items().size(), 3);
        QCOMPARE(catalog.items()[0].id(), std::optional<qint64>(1));
        QCOMPARE(catalog.items()[0].imageUrl(), QStringLiteral("https://site.example/s/1.png"));
        // Without a preview of its own, a sticker uses its image.
        QCOMPARE(catalog.items()[0].previewUrl(), catalog.items()[0].imageUrl());
        // The id 3.5 is not an integer and gives no id, but the sticker itself stays.
        QCOMPARE(catalog.items()[1].id(), std::nullopt);
        QCOMPARE(catalog.items()[1].previewUrl(), QStringLiteral("https://site.example/p/3.png"));
        // Stickers are grouped by slug in order of first appearance: two share cats, and the one
        // without a slug forms a pack with an empty slug.
        QCOMPARE(catalog.packs().size(), 2);
        QCOMPARE(catalog.packs()[0].slug(), QStringLiteral("cats"));
        QCOMPARE(catalog.packs()[0].title(), QStringLiteral("Cats"));
        QCOMPARE(catalog.packs()[1].slug(), QString());
        QCOMPARE(catalog.packs()[1].previewUrl(), QStringLiteral("https://site.example/p/3.png"));

        const auto summaries = ChatStickerCatalog::fromJson(parse(
            R"({"items":[{"image":"a.png","pack_slug":"x"}],"pack_summaries":[{"pack_slug":" "},{"pack_slug":"dogs",
                "pack_name":"Dogs"},{"pack_slug":"b","title":""},{"pack_slug":"c","title":null,"pack_name":null}]})"));
        // With summaries present, slug x from the sticker adds no pack. The blank slug is dropped,
        // which leaves dogs, b and c.
        QCOMPARE(summaries.packs().size(), 3);
        QCOMPARE(summaries.packs()[0].title(), QStringLiteral("Dogs"));
        // An empty title is kept as given, whereas the null title and name of the next pack fall
        // back to its slug.
        QCOMPARE(summaries.packs()[1].title(), QString());
        QCOMPARE(summaries.packs()[2].title(), QStringLiteral("c"));
        // With neither title nor slug to use, the title is a fixed word.
        QCOMPARE(ChatStickerPack::fromJson(Json::object()).title(), QStringLiteral("Stickers"));
        QVERIFY_THROWS_EXCEPTION(ChatRecordTypeError, ChatStickerCatalog::fromJson(parse(R"({"pack_summaries":{}})")));
    }

    // An integer or integer text is accepted. Real numbers give no order, not even 3.0.
    void reactionTypeOrder_data()
    {
        QTest::addColumn<QString>("order");
        QTest::addColumn<qint64>("expected"); // -1: none
        // The escaped quotes belong to the JSON, so the order arrives as a string in this row.
        QTest::newRow("text") << "\"3\"" << qint64(3);
        QTest::newRow("number") << "3" << qint64(3);
        QTest::newRow("fraction") << "2.5" << qint64(-1);
        QTest::newRow("real integral") << "3.0" << qint64(-1);
        QTest::newRow("null") << "null" << qint64(-1);
    }
    // The row's text replaces %1 without added quotes, which is what lets one template produce
    // strings, numbers and null.
    void reactionTypeOrder()
    {
        QFETCH(QString, order);
        QFETCH(qint64, expected);
        const auto type = ChatReactionType::fromJson(
            parse(QStringLiteral(R"({"key":"love","image_url":"r/love.svg","enabled":"yes","order":%1})").arg(order)));
        QCOMPARE(type.order().value_or(-1), expected);
        // Unlike sticker images, this path is handed on as received, without the base address.
        QCOMPARE(type.imageUrl(), std::optional<QString>(QStringLiteral("r/love.svg")));
        QVERIFY(type.enabled());
    }

    // Each long key has a short fallback that is used when the long one is missing or null, so the
    // id becomes 4 and the description d.
    void reportCategories()
    {
        const auto category = ChatReportCategory::fromJson(parse(
            R"({"category_id":null,"id":"4","name":"Spam","category_description":null,"description":"d",
                "category_order":"2","sub_categories":[{"category_id":"0","category_name":"x"},
                {"category_id":5,"category_name":" "},{"category_id":6,"category_name":" Ads "},"junk"]})"));
        QCOMPARE(category.id(), qint64(4));
        QCOMPARE(category.name(), QStringLiteral("Spam"));
        QCOMPARE(category.description(), QStringLiteral("d"));
        QCOMPARE(category.order(), qint64(2));
        QVERIFY(category.isValid());
        // Of the four entries, one has an id of zero, one a blank name and one is not an object.
        // Only Ads remains.
        QCOMPARE(category.subCategories().size(), 1);
        QCOMPARE(category.subCategories()[0].displayName(), QStringLiteral("Ads"));
        // A category without a name can still be parsed on its own and shows a generic word.
        QCOMPARE(ChatReportCategory::fromJson(parse(R"({"category_id":3})")).displayName(), QStringLiteral("Report"));
        QVERIFY_THROWS_EXCEPTION(ChatRecordTypeError, ChatReportCategory::fromJson(parse(R"({"sub_categories":"x"})")));
    }

    // displayName and title differ: the first keeps the received text, the second trims it and
    // falls back to other texts, so it is never empty in these cases.
    void blockedUsers()
    {
        const auto page = ChatBlockedUsersPage::fromJson(parse(
            R"({"items":[{"user_id":7,"display_name":"   ","user_firstname":"Ana","user_lastname":null},
                         {"user_id":8,"user_name":"bob"},{"user_id":9,"display_name":" Cy "}, 3],"next_offset":"20"})"));
        QCOMPARE(page.items().size(), 3);
        // A blank display name is replaced by first and last name; the null last name is left out
        // without a trailing space.
        QCOMPARE(page.items()[0].displayName(), QStringLiteral("Ana"));
        QCOMPARE(page.items()[0].userId(), QStringLiteral("7"));
        QCOMPARE(page.items()[1].title(), QStringLiteral("bob"));
        QCOMPARE(page.items()[2].displayName(), QStringLiteral(" Cy "));
        QCOMPARE(page.items()[2].title(), QStringLiteral("Cy"));
        QCOMPARE(ChatBlockedUser().title(), QStringLiteral("Unknown user"));
        // has_more is not sent. The presence of a next offset is enough to say that more follows.
        QVERIFY(page.hasMore());
        QCOMPARE(page.nextOffset(), std::optional<qint64>(20));
        // An object in place of the list reads as no users, where shared content and sticker
        // summaries raise an error.
        QVERIFY(ChatBlockedUsersPage::fromJson(parse(R"({"items":{"a":1}})")).items().isEmpty());
    }

    // Flags come as text, number, word and boolean and are read alike. The incoming flag is stored
    // under the key is_ingoing, which has to be matched exactly.
    void callHistory()
    {
        const auto entry = ChatCallHistoryItem::fromJson(parse(
            R"({"is_video_call":"1","is_missed_call":0,"is_ingoing":"yes","answered":true,"declined":"no",
                "time":"10:00","counterparty":{"user_id":3,"user_name":"ana","user_fullname":" "}})"));
        QVERIFY(entry.isVideoCall());
        QVERIFY(!entry.isMissedCall());
        QVERIFY(entry.isIncoming());
        QVERIFY(entry.answered());
        QVERIFY(!entry.declined());
        QCOMPARE(entry.counterparty().userId(), QStringLiteral("3"));
        QCOMPARE(entry.counterparty().displayName(), QStringLiteral("ana"));
        // The other party must be an object; a bare name raises a type error.
        QVERIFY_THROWS_EXCEPTION(ChatRecordTypeError, ChatCallHistoryItem::fromJson(parse(R"({"counterparty":"ana"})")));
    }

    // In both results the nested object is optional. A value of the wrong type reads as none and
    // does not fail, so a message that was sent is not reported as an error over a detail.
    void sendAndUploadResults()
    {
        const auto sent = ChatSendMessageResult::fromJson(parse(R"({"conversation_id":31,"last_message":{"message_id":2}})"));
        QCOMPARE(sent.conversationId(), QStringLiteral("31"));
        QCOMPARE(sent.lastMessage()->id(), QStringLiteral("2"));
        QVERIFY(!ChatSendMessageResult::fromJson(parse(R"({"last_message":[]})")).lastMessage());

        const auto upload = ChatUploadResult::fromJson(parse(R"({"source":"u/1.png","file":{"original_name":"1.png"}})"));
        QCOMPARE(upload.source(), QStringLiteral("u/1.png"));
        QCOMPARE(upload.file()->originalName(), QStringLiteral("1.png"));
        QVERIFY(!ChatUploadResult::fromJson(parse(R"({"file":"1.png"})")).file());
    }

    // The changes lie under data, inside the response envelope. Lists that are left out are empty
    // and a missing cursor is 0.
    void messageChanges()
    {
        const auto changes = ChatMessageChangesPage::fromJson(parse(
            R"({"status":"success","data":{"has_more":1,"new_messages":[{"message_id":3}],
                "deleted_message_ids":[" 12 ","",13,null,"  "]}})"));
        QCOMPARE(changes.nextCursor(), qint64(0));
        QVERIFY(changes.hasMore());
        QCOMPARE(changes.newMessages().size(), 1);
        QVERIFY(changes.updatedMessages().isEmpty());
        // Ids are trimmed and numbers become text. The empty, blank and null entries are dropped,
        // so five entries give two ids.
        QCOMPARE(changes.deletedMessageIds(), (QStringList{"12", "13"}));
        // Null data reads as a page without changes, while data of another wrong type, tried
        // below, raises an error.
        QCOMPARE(ChatMessageChangesPage::fromJson(parse(R"({"data":null})")).nextCursor(), qint64(0));
        for (const char* bad : {R"({"data":"x"})", R"({"data":{"deleted_message_ids":"12"}})",
                                R"({"data":{"updated_messages":{}}})"}) {
            QVERIFY_THROWS_EXCEPTION(ChatRecordTypeError, ChatMessageChangesPage::fromJson(Json::parse(bad)));
        }
    }
};

// Defines main() for these tests, so this source has to be linked into an executable of its own,
// apart from other tests that define one.
QTEST_GUILESS_MAIN(TstChatSharedRecords)
#include "tst_chat_shared_records.moc"
