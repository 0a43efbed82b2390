/*
 * Checks the rules behind the contact panel without a window or a server: platform names and
 * colours, the first address in a text, the shared item made from a message, section counts, and
 * the file names and paths shown for downloads. Most checks come in pairs, where a function ending
 * in _data fills a table and its partner runs once per row, comparing the result with the row's
 * expected column. The others build messages or a page from Json and ask the rules directly. Order
 * matters in the expected values: an image outranks a file, a page outranks messages, and an
 * original name outranks the address. No state is shared between the tests, so a row or a test can
 * be added alone.
 */
#include "core/chat/chat_conversation_details.h"
#include "core/chat/chat_shared_content_page.h"
#include "features/messenger/presentation/contact_info/shared_content_rules.h"
#include "features/messenger/presentation/contact_info/shared_download_names.h"
#include "features/messenger/presentation/contact_info/social_platform.h"
#include "core/theme/app_colors.h"

#include <QFile>
#include <QTest>

// The table in proposedNames_data has a column of this type, and QTest keeps table cells by their
// registered metatype, so addColumn<Json> depends on this line.
Q_DECLARE_METATYPE(Json)

namespace {

// Lets the tests write a short "id" and copies it to the "message_id" key before parsing; without
// an "id" the message gets "1". The parameter is a copy, so the caller's Json is not changed.
ChatMessage message(Json json) {
    json["message_id"] = json.value("id", "1");
    return ChatMessage::fromJson(json);
}

// The conversation id is "7", the same one the pages below carry, so a page and a conversation
// used together belong to each other.
ChatConversationDetails conversationWith(const Json& messages) {
    return ChatConversationDetails::fromJson(Json{{"conversation_id", "7"}, {"name", "Lena"}, {"messages", messages}});
}

ChatSharedItem item(Json json) { return ChatSharedItem::fromJson(json); }

} // namespace

// The pure rules behind the contact panel's sections, its browser and its downloads.
class TestSharedContentRules : public QObject {
    Q_OBJECT

private slots:
    // QTest pairs the slots by name: platformKeys_data runs first, then platformKeys once for each
    // row. Renaming only one of a pair breaks the link, and QFETCH then finds no data.
    void platformKeys_data();
    void platformKeys();
    void platformPicturesAndColours();
    void firstUrl_data();
    void firstUrl();
    void itemFromMessagePrecedence();
    void previewsFromMessagesWithoutAPage();
    void pageCountsAndSeeAll();
    void proposedNames_data();
    void proposedNames();
    void safeNames_data();
    void safeNames();
    void shownPaths_data();
    void shownPaths();
};

// The rows expect padding and case to be ignored, known aliases to share one key, and an unknown
// name to come back in lower case. "VKontakte" gives "vk", while "Tumblr" has no alias and stays
// "tumblr".
void TestSharedContentRules::platformKeys_data() {
    QTest::addColumn<QString>("platform");
    QTest::addColumn<QString>("key");
    QTest::newRow("Twitter") << "Twitter" << "x";
    QTest::newRow("X") << "X" << "x";
    QTest::newRow("LinkedIn_In padded") << "  LinkedIn_In  " << "linkedin";
    QTest::newRow("VKontakte") << "VKontakte" << "vk";
    QTest::newRow("URL") << "URL" << "website";
    QTest::newRow("site") << "site" << "website";
    // Only the underscore changes here. The result is not folded into "website", although "site"
    // and "URL" are.
    QTest::newRow("web_site keeps its dash") << "web_site" << "web-site";
    QTest::newRow("Tumblr") << "Tumblr" << "tumblr";
    QTest::newRow("facebook") << "FACEBOOK" << "facebook";
}

void TestSharedContentRules::platformKeys() {
    QFETCH(QString, platform);
    QTEST(SocialPlatform::normalize(platform), "key");
}

// A key without its own picture, such as "tumblr", must get the website picture and the messenger
// accent, so an unknown platform can still be drawn. The colour of "x" depends on the flag: white
// for true and the near-black 0xFF111827 for false, so both values are pinned.
void TestSharedContentRules::platformPicturesAndColours() {
    QCOMPARE(SocialPlatform::assetPath(QStringLiteral("tumblr")), QStringLiteral(":/assets/social/website.svg"));
    QCOMPARE(SocialPlatform::color(QStringLiteral("tumblr"), true), AppColors::messengerAccentFor(true));
    QCOMPARE(SocialPlatform::assetPath(QStringLiteral("vk")), QStringLiteral(":/assets/social/vk.svg"));
    QCOMPARE(SocialPlatform::color(QStringLiteral("x"), true), QColor(Qt::white));
    QCOMPARE(SocialPlatform::color(QStringLiteral("x"), false), QColor(0xFF111827u));
    // Every named picture is bundled.
    for (const char* key : {"facebook", "x", "youtube", "instagram", "twitch", "linkedin", "vk", "website"})
        QVERIFY2(QFile::exists(SocialPlatform::assetPath(QString::fromLatin1(key))), key);
}

void TestSharedContentRules::firstUrl_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("url");
    QTest::newRow("in parentheses") << "see (https://a.example/x?y=1) now" << "https://a.example/x?y=1";
    QTest::newRow("first of two") << "http://one.example and https://two.example" << "http://one.example";
    QTest::newRow("no scheme") << "www.example.org and example.org/path" << "";
    QTest::newRow("upper-case scheme is not matched") << "HTTPS://loud.example" << "";
    QTest::newRow("stops at a quote and angle") << "<a href=\"https://q.example/p\">" << "https://q.example/p";
    // A scheme followed directly by a blank has no address characters after it, so it does not
    // count as a match.
    QTest::newRow("scheme alone") << "https:// nothing" << "";
}

void TestSharedContentRules::firstUrl() {
    QFETCH(QString, text);
    QTEST(SharedContentRules::firstUrl(text), "url");
}

// Each message carries one or two kinds of content, so the resulting type shows which kind wins:
// image before file, video before voice note, voice note before file. A link is looked for in the
// text when the message has no attachment.
void TestSharedContentRules::itemFromMessagePrecedence() {
    // Three different addresses are given on purpose. The document check below expects
    // download_url to win over url and source, which could not be seen if they were equal.
    const Json file{{"source", "uploads/files/b.pdf"}, {"url", "https://cdn.example/b.pdf"},
                    {"download_url", "https://cdn.example/dl/b.pdf"}, {"original_name", "b.pdf"},
                    {"extension", "pdf"}, {"file_size", 2048}};
    // An image and a file: one image item.
    ChatSharedItem both = SharedContentRules::itemFromMessage(
        message({{"id", "9"}, {"image", "https://cdn.example/p.jpg"}, {"file", file}, {"time_ago", "2 min"}}));
    QCOMPARE(both.type(), QStringLiteral("image"));
    QCOMPARE(both.displayUrl(), QStringLiteral("https://cdn.example/p.jpg"));
    QCOMPARE(both.thumbnail(), QStringLiteral("https://cdn.example/p.jpg"));
    QCOMPARE(both.id(), QStringLiteral("9"));
    // The item is an image, yet it keeps the metadata of the file sent with it, so the original
    // name is still there for a download.
    QCOMPARE(both.fileMeta().value("original_name", ""), std::string("b.pdf"));

    const ChatSharedItem video = SharedContentRules::itemFromMessage(
        message({{"video", "https://cdn.example/v.mp4"}, {"voice_note", "https://cdn.example/a.m4a"}}));
    QCOMPARE(video.type(), QStringLiteral("video"));
    const ChatSharedItem voice = SharedContentRules::itemFromMessage(
        message({{"voice_note", "https://cdn.example/a.m4a"}, {"file", file}}));
    QCOMPARE(voice.type(), QStringLiteral("audio"));
    QCOMPARE(voice.mediaUrl(), QStringLiteral("https://cdn.example/a.m4a"));
    // Unlike the image above, whose own address serves as its thumbnail, a voice note has no
    // picture to show and the thumbnail stays empty.
    QCOMPARE(voice.thumbnail(), QString());
    const ChatSharedItem document = SharedContentRules::itemFromMessage(message({{"file", file}}));
    QCOMPARE(document.type(), QStringLiteral("file"));
    QCOMPARE(document.url(), QStringLiteral("https://cdn.example/dl/b.pdf"));
    QCOMPARE(document.mediaUrl(), QString());
    const ChatSharedItem link =
        SharedContentRules::itemFromMessage(message({{"message", "Gallery: https://gallery.example.org/x."}}));
    QCOMPARE(link.type(), QStringLiteral("link"));
    // The full stop that ends the sentence stays in the address, because a dot is not one of the
    // characters that end a match.
    QCOMPARE(link.url(), QStringLiteral("https://gallery.example.org/x."));
}

// With no page loaded, the sections are filled from the conversation's own messages. The set holds
// nine pictures, one text with an address and one voice note, so each section has a known number
// of items to find.
void TestSharedContentRules::previewsFromMessagesWithoutAPage() {
    Json messages = Json::array();
    for (int i = 1; i <= 9; ++i)
        messages.push_back({{"message_id", std::to_string(i)}, {"image", "https://cdn.example/" + std::to_string(i) + ".jpg"}});
    messages.push_back({{"message_id", "20"}, {"message", "read https://news.example/a"}});
    messages.push_back({{"message_id", "21"}, {"voice_note", "https://cdn.example/v.m4a"}});
    const ChatConversationDetails c = conversationWith(messages);

    const auto media = SharedContentRules::items(SharedContentCategory::media, c, std::nullopt, true);
    // The last argument asks for the preview, which stops at six of the nine pictures and keeps
    // message order, so the first one is message 1. With false, all nine come back.
    QCOMPARE(media.size(), 6);
    QCOMPARE(media.first().id(), QStringLiteral("1"));
    // Without a page the count is the number of items handed in, here the six of the preview and
    // not the nine in the conversation.
    QCOMPARE(SharedContentRules::count(SharedContentCategory::media, media, std::nullopt), 6);
    QCOMPARE(SharedContentRules::items(SharedContentCategory::media, c, std::nullopt, false).size(), 9);
    const auto files = SharedContentRules::items(SharedContentCategory::files, c, std::nullopt, true);
    QCOMPARE(files.size(), 1);
    // A voice note belongs to the files section and keeps its own type there, so code showing that
    // section must expect audio as well as files.
    QCOMPARE(files.first().type(), QStringLiteral("audio"));
    const auto links = SharedContentRules::items(SharedContentCategory::links, c, std::nullopt, true);
    QCOMPARE(links.size(), 1);
    QCOMPARE(links.first().displayUrl(), QStringLiteral("https://news.example/a"));
    // A page, even an empty one, wins over the messages.
    const ChatSharedContentPage empty = ChatSharedContentPage::empty(QStringLiteral("7"));
    QVERIFY(SharedContentRules::items(SharedContentCategory::media, c, empty, true).isEmpty());
}

// The items array is empty while the counts are not, so the numbers can only come from the page's
// counts. Every kind is given a count, which makes a kind added to the wrong section change a sum.
void TestSharedContentRules::pageCountsAndSeeAll() {
    const ChatSharedContentPage page = ChatSharedContentPage::fromJson(
        Json{{"conversation_id", "7"},
             {"category", ""},
             {"items", Json::array()},
             {"counts", {{"images", 3}, {"videos", 2}, {"files", 1}, {"audio", 4}, {"links", 5}, {"locations", 1}, {"contacts", 1}}},
             {"has_more", false}});
    // Media adds images and videos, 3 + 2 = 5. Files adds files and audio, 1 + 4 = 5. Links adds
    // links, locations and contacts, 5 + 1 + 1 = 7.
    QCOMPARE(SharedContentRules::count(SharedContentCategory::media, {}, page), 5);
    QCOMPARE(SharedContentRules::count(SharedContentCategory::files, {}, page), 5);
    QCOMPARE(SharedContentRules::count(SharedContentCategory::links, {}, page), 7);

    const ChatSharedContentPage none = ChatSharedContentPage::empty(QStringLiteral("7"));
    // Starting from a case with nothing to show, each of the next three lines changes one input:
    // the last flag, the page's hasMore, or the count. Any one of them is enough to allow opening.
    QVERIFY(!SharedContentRules::canOpen({}, 0, none, false));
    QVERIFY(SharedContentRules::canOpen({}, 0, none, true));
    QVERIFY(SharedContentRules::canOpen({}, 0, none.copyWith({.hasMore = true}), false));
    QVERIFY(SharedContentRules::canOpen({}, 2, none, false));
    QVERIFY(!SharedContentRules::canOpen({}, 0, std::nullopt, false));
}

// The rows fix which source names the file: the original name first, then the last part of the
// address path, then the message text, and last a made-up name. Each row leaves out or spoils the
// earlier sources to reach the one it is about.
void TestSharedContentRules::proposedNames_data() {
    QTest::addColumn<Json>("json");
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("name");
    QTest::newRow("image attachment, path ends in a slash")
        << Json{{"type", "image"}} << "https://cdn.example/" << "velmor-image.jpg";
    QTest::newRow("video without a name") << Json{{"type", "video"}} << "https://cdn.example/" << "velmor-video.mp4";
    QTest::newRow("original name with dots")
        << Json{{"type", "file"}, {"file_meta", {{"original_name", "report.final.PDF"}}}}
        << "https://cdn.example/x/abc.bin" << "report.final.PDF";
    QTest::newRow("decoded path name, encoded extension")
        << Json{{"type", "file"}} << "https://cdn.example/files/Trip%20plan.csv" << "Trip plan.csv";
    // The leading dot is removed and what follows is taken as the name, so ".env" becomes "env".
    // The "q" in the address is not used, because an original name is present.
    QTest::newRow("dot file has no extension")
        << Json{{"type", "file"}, {"file_meta", {{"original_name", ".env"}}}} << "https://cdn.example/q" << "env";
    // Nothing is left of "..." once its dots are gone, so the name is built from the time passed
    // to suggested, 1234 in these tests.
    QTest::newRow("dots only fall back to the time")
        << Json{{"type", "file"}, {"file_meta", {{"original_name", "..."}}}} << "https://cdn.example/" << "velmor-1234";
    // A run gives one dash, not one per character: "<>|" becomes the first dash and ":*?" the
    // second, which leaves "a-b-.txt".
    QTest::newRow("forbidden characters become a dash")
        << Json{{"type", "file"}, {"file_meta", {{"original_name", "a<>|b:*?.txt"}}}} << "https://cdn.example/"
        << "a-b-.txt";
    // The C++ text stands for ..\a\b.txt. Each backslash becomes a dash, giving "..-a-b.txt", and
    // dropping the leading dots leaves "-a-b.txt".
    QTest::newRow("separators in the name never reach the dialog")
        << Json{{"type", "file"}, {"file_meta", {{"original_name", "..\\a\\b.txt"}}}} << "https://cdn.example/"
        << "-a-b.txt";
    QTest::newRow("extension with a separator is made safe")
        << Json{{"type", "file"}, {"file_meta", {{"original_name", "x.a\\b"}}}} << "https://cdn.example/" << "x.a-b";
    // The bell character disappears without a trace, while the tab counts as white space and turns
    // into a blank.
    QTest::newRow("control characters are dropped")
        << Json{{"type", "file"}, {"file_meta", {{"original_name", "note\x07s\tv1.txt"}}}} << "https://cdn.example/"
        << "notes v1.txt";
    QTest::newRow("title when the path has no name")
        << Json{{"type", "link"}, {"message", "Weekly notes"}} << "https://cdn.example/" << "Weekly notes";
    // An extension taken from the metadata is put in lower case, "ODS" to ".ods", whereas one
    // already part of the original name keeps its case, as "report.final.PDF" shows.
    QTest::newRow("item extension when it is not the type")
        << Json{{"type", "file"}, {"message", "Budget"}, {"file_meta", {{"extension", "ODS"}}}} << "https://cdn.example/"
        << "Budget.ods";
    QTest::newRow("type as extension is ignored")
        << Json{{"type", "audio"}, {"message", "Voice"}} << "https://cdn.example/" << "Voice";
    // For audio the inner extension is the one kept, so the outer ".mp4" goes. The video row after
    // this one expects the opposite, and a plain file keeps both, so the item's type decides.
    QTest::newRow("a voice note recorded as .m4a and stored as .mp4")
        << Json{{"type", "audio"}} << "https://cdn.example/uploads/voice-notes/4-voice_note_9.m4a.mp4"
        << "4-voice_note_9.m4a";
    QTest::newRow("a video with two container extensions keeps the outer")
        << Json{{"type", "video"}} << "https://cdn.example/v/clip.mov.mp4" << "clip.mp4";
    QTest::newRow("a file with a media word inside keeps it")
        << Json{{"type", "file"}, {"file_meta", {{"original_name", "notes.mp4.txt"}}}} << "https://cdn.example/"
        << "notes.mp4.txt";
    QTest::newRow("a file without an extension keeps its name")
        << Json{{"type", "file"}} << "https://cdn.example/etc/passwd" << "passwd";
    // Decoding turns %2F into slashes, giving "../../etc/passwd.txt", and only the part after the
    // last slash may remain. Cutting at slashes before decoding alone would leave the folders in
    // the name.
    QTest::newRow("escapes are no part of the extension")
        << Json{{"type", "file"}} << "https://cdn.example/..%2F..%2Fetc%2Fpasswd.txt" << "passwd.txt";
    // The limit covers the whole name, so the four bytes of ".pdf" are taken off first and the
    // letters fill the rest.
    const std::string latin(300, 'a');
    QTest::newRow("long name cut by bytes, extension kept")
        << Json{{"type", "file"}, {"file_meta", {{"original_name", latin + ".pdf"}}}} << "https://cdn.example/"
        << QString(SharedDownloadNames::maxNameBytes - 4, QLatin1Char('a')) + QStringLiteral(".pdf");
    // This letter takes three bytes in UTF-8, so 100 of them make 300 bytes. The division rounds
    // down: were the limit 200, the remaining 196 bytes would hold 65 letters and one byte would
    // stay unused rather than split a letter.
    std::string cjk;
    for (int i = 0; i < 100; ++i) cjk += "\u6587";
    QTest::newRow("long name in three-byte letters cut between letters")
        << Json{{"type", "file"}, {"file_meta", {{"original_name", cjk + ".txt"}}}} << "https://cdn.example/"
        << QString((SharedDownloadNames::maxNameBytes - 4) / 3, QChar(0x6587)) + QStringLiteral(".txt");
}

// The time is passed in as a fixed 1234, so the fallback name is predictable. Two rules are
// checked for every row besides its own result: no separator in the name, and a length within the
// limit counted in UTF-8 bytes, not in characters.
void TestSharedContentRules::proposedNames() {
    QFETCH(Json, json);
    QFETCH(QString, url);
    const QUrl address(url);
    const QString name = SharedDownloadNames::suggested(item(json), address, 1234);
    QTEST(name, "name");
    QVERIFY(!name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')));
    QVERIFY(name.toUtf8().size() <= SharedDownloadNames::maxNameBytes);
}

// The result may be empty, as for a text of dots and blanks, so a caller needs a fallback of its
// own. Forbidden characters alone still leave a dash, and a run collapses even when the same
// character repeats.
void TestSharedContentRules::safeNames_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("safe");
    QTest::newRow("runs of forbidden characters") << "a//b\\\\c::d" << "a-b-c-d";
    QTest::newRow("white space runs") << "  a \t\n b  " << "a b";
    QTest::newRow("leading dots") << "...hidden" << "hidden";
    QTest::newRow("forbidden alone") << "???" << "-";
    QTest::newRow("dots and blanks") << " . . " << "";
}

void TestSharedContentRules::safeNames() {
    QFETCH(QString, text);
    QTEST(SharedDownloadNames::safeFileName(text), "safe");
}


// The home folder is replaced only as a whole path part, with or without its final slash;
// "/home/mayab" merely begins with the same letters. With "/" as home the path stays as it is,
// since otherwise every path would be shortened.
void TestSharedContentRules::shownPaths_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("home");
    QTest::addColumn<QString>("shown");
    QTest::newRow("under home") << "/home/maya/Downloads/plan.csv" << "/home/maya" << "~/Downloads/plan.csv";
    QTest::newRow("home with a slash") << "/home/maya/plan.csv" << "/home/maya/" << "~/plan.csv";
    QTest::newRow("a sibling folder is not home") << "/home/mayab/plan.csv" << "/home/maya" << "/home/mayab/plan.csv";
    QTest::newRow("outside home") << "/tmp/x/plan.csv" << "/home/maya" << "/tmp/x/plan.csv";
    QTest::newRow("root as home") << "/plan.csv" << "/" << "/plan.csv";
}

// Home is an argument rather than read from the environment, so the rows give the same result on
// any machine.
void TestSharedContentRules::shownPaths() {
    QFETCH(QString, path);
    QFETCH(QString, home);
    QTEST(SharedDownloadNames::shownPath(path, home), "shown");
}

// Runs with a core application only, which is enough because no widget is created. The moc file is
// included below since the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestSharedContentRules)
#include "tst_shared_content_rules.moc"
