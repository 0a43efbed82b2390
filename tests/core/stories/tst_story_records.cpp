/*
 * Feeds small JSON texts to the story records and checks how tolerant the reading is. Scalars are
 * read leniently: an unusable flag or number becomes false or 0, and blank text often gives way to
 * another key or a default. Structure is stricter, since a nested object or list of the wrong kind
 * throws JsonTypeError and no page results. The two reader tests cover the scalar rules, and the
 * later ones show them at work in items, groups and whole pages. Nothing here needs a server or
 * shared state, so the tests can run in any order.
 */
#include <QTest>

#include "core/json_type_error.h"
#include "core/stories/stories_page.h"
#include "core/stories/story_activity_page.h"
#include "core/stories/story_json_reader.h"

namespace {

// Malformed text throws here, before a record sees it, so the literals must be valid JSON even
// where a test expects a failure.
Json parse(const char* text)
{
    return Json::parse(text);
}

} // namespace

// Tests with a _data twin run once per row. The column names there must match the QFETCH names,
// and the column types must match as well.
class TstStoryRecords : public QObject {
    Q_OBJECT

private slots:
    void flags_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<bool>("expected");
        QTest::newRow("true") << R"({"v": true})" << true;
        QTest::newRow("two") << R"({"v": 2})" << true;
        // A number is true when it is not zero. Converting 0.5 to an integer first would give 0
        // and turn this row false.
        QTest::newRow("half") << R"({"v": 0.5})" << true;
        QTest::newRow("zero") << R"({"v": 0})" << false;
        // Words are compared after trimming and without regard to case.
        QTest::newRow("On and a space") << R"({"v": "On "})" << true;
        QTest::newRow("YES") << R"({"v": "YES"})" << true;
        QTest::newRow("off") << R"({"v": "off"})" << false;
        QTest::newRow("null") << R"({"v": null})" << false;
        QTest::newRow("missing") << R"({})" << false;
        // A list is no flag, yet it reads as false instead of throwing, even when it has entries.
        QTest::newRow("list") << R"({"v": [1]})" << false;
    }
    void flags()
    {
        QFETCH(QString, json);
        QFETCH(bool, expected);
        QCOMPARE(StoryJsonReader::flag(Json::parse(json.toStdString()), "v"), expected);
    }

    void wholeNumbers_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("integer") << R"({"v": 15})" << qint64(15);
        QTest::newRow("text") << R"({"v": "15"})" << qint64(15);
        // The fraction is cut off, not rounded: 15.9 gives 15, where rounding would give 16.
        QTest::newRow("real truncated") << R"({"v": 15.9})" << qint64(15);
        // The cut goes toward zero, so -3.7 becomes -3 and not -4.
        QTest::newRow("negative real") << R"({"v": -3.7})" << qint64(-3);
        // Text must be a whole number to count. "15.9" is not cut to 15 as the real 15.9 is, but
        // fails to parse and gives 0.
        QTest::newRow("real as text") << R"({"v": "15.9"})" << qint64(0);
        QTest::newRow("word") << R"({"v": "many"})" << qint64(0);
        // A JSON true is not taken as 1.
        QTest::newRow("flag") << R"({"v": true})" << qint64(0);
        // 1e30 lies far beyond the qint64 maximum of about 9.2e18. Casting such a real is
        // undefined in C++, so the reader has to catch it and answer 0.
        QTest::newRow("too large") << R"({"v": 1e30})" << qint64(0);
        QTest::newRow("missing") << R"({})" << qint64(0);
    }
    void wholeNumbers()
    {
        QFETCH(QString, json);
        QFETCH(qint64, expected);
        QCOMPARE(StoryJsonReader::integer(Json::parse(json.toStdString()), "v"), expected);
    }

    // The first present key wins, even when its value says less than the second.
    void viewedFlag_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<bool>("viewed");
        QTest::newRow("On") << R"({"viewer_has_viewed": "On "})" << true;
        // The 0 is present and settles the answer, so the 1 under the second key is not reached.
        QTest::newRow("zero") << R"({"viewer_has_viewed": 0, "current_user_viewed": 1})" << false;
        QTest::newRow("second key") << R"({"current_user_viewed": 1})" << true;
        // Null counts as absent, unlike 0 or false, and lets the second key speak.
        QTest::newRow("null falls through") << R"({"viewer_has_viewed": null, "current_user_viewed": "yes"})" << true;
        QTest::newRow("false wins") << R"({"viewer_has_viewed": false, "current_user_viewed": true})" << false;
    }
    void viewedFlag()
    {
        QFETCH(QString, json);
        QFETCH(bool, viewed);
        QCOMPARE(StoryItem::fromJson(Json::parse(json.toStdString())).viewerHasViewed(), viewed);
    }

    void itemFields()
    {
        // The fields mix types on purpose of the checks below: ids come as number, text and real,
        // and several texts are blank or empty while another key holds a usable value.
        const StoryItem item = StoryItem::fromJson(parse(R"({
            "id": 7, "story_id": "3", "story_media_id": 15.9, "owner_user_id": 12, "type": " video",
            "url": "  ", "src": "media/a.mp4", "preview": "", "preview_url": "",
            "text": "", "linkText": "ignored", "timeAgo": "5m", "views_count": "4",
            "reactions_count": 2, "current_user_reaction": "love"})"));
        // Ids kept as text accept a JSON number, while storyId() and storyMediaId() go the other
        // way and become integers.
        QCOMPARE(item.id(), QStringLiteral("7"));
        QCOMPARE(item.storyId(), qint64(3));
        QCOMPARE(item.storyMediaId(), qint64(15));
        QCOMPARE(item.ownerUserId(), QStringLiteral("12"));
        QCOMPARE(item.text(), QString());  // present, though empty: "linkText" is not read
        QCOMPARE(item.timeAgo(), QStringLiteral("5m"));
        QCOMPARE(item.viewsCount(), qint64(4));
        // The url holds only spaces and is passed over in favour of src. Text behaves differently:
        // its first present key wins even when empty.
        QCOMPARE(item.mediaUrl(), QStringLiteral("media/a.mp4"));
        // Both preview keys are empty, so the thumbnail falls back to the media address.
        QCOMPARE(item.thumbnailUrl(), QStringLiteral("media/a.mp4"));
        QVERIFY(!item.isVideo());  // " video" is not trimmed
        QCOMPARE(item.currentUserReaction(), std::optional<QString>(QStringLiteral("love")));

        // A MIME type is enough to recognise a video, and its case does not matter.
        QVERIFY(StoryItem::fromJson(parse(R"({"mime_type": "Video/MP4"})")).isVideo());
        const StoryItem blank = StoryItem::fromJson(parse(R"({"current_user_reaction": null})"));
        QCOMPARE(blank.mediaUrl(), QString());
        QCOMPARE(blank.thumbnailUrl(), QString());
        // A null reaction means none at all, which is distinct from an empty text.
        QCOMPARE(blank.currentUserReaction(), std::nullopt);

        // A copy never clears the member's reaction.
        const StoryItem copy = item.copyWith({.currentUserReaction = std::nullopt, .viewerHasViewed = true});
        // An empty optional in the changes means "keep", so copyWith() cannot be used to remove a
        // reaction.
        QCOMPARE(copy.currentUserReaction(), item.currentUserReaction());
        QVERIFY(copy.viewerHasViewed());
        // Fields not named in the changes carry over.
        QCOMPARE(copy.reactionsCount(), qint64(2));
    }

    void groupOwnerAndNames()
    {
        const StoryGroup fromAuthor = StoryGroup::fromJson(parse(R"({
            "author": {"user_id": "9", "user_name": "noor"}, "name": "ignored",
            "items": [{"viewer_has_viewed": true}, {"viewer_has_viewed": false}]})"));
        QCOMPARE(fromAuthor.ownerId(), QStringLiteral("9"));
        // The author's name takes precedence over the group's own name.
        QCOMPARE(fromAuthor.displayName(), QStringLiteral("noor"));
        // The viewer id is trimmed before the comparison.
        QVERIFY(fromAuthor.isMine(QStringLiteral(" 9 ")));
        QVERIFY(!fromAuthor.hasUnseenItems(QStringLiteral("9")));  // one's own stories are never unseen
        // One unviewed item out of two is enough for another viewer.
        QVERIFY(fromAuthor.hasUnseenItems(QStringLiteral("1")));

        const StoryGroup anonymous = StoryGroup::fromJson(parse(R"({"name": " ", "photo": "p.png", "items": []})"));
        // A blank name counts as missing and yields the fixed label.
        QCOMPARE(anonymous.displayName(), QStringLiteral("Story"));
        QCOMPARE(anonymous.avatarUrl(), QStringLiteral("p.png"));
        QVERIFY(!anonymous.isMine(QString()));  // a blank viewer owns nothing, not even a blank owner's group

        const StoryGroup owned = StoryGroup::fromJson(parse(R"({"owner_user_id": "4", "user_id": "5", "views_count": 3})"));
        // With both ids present, owner_user_id goes before user_id.
        QCOMPARE(owned.ownerId(), QStringLiteral("4"));
        const StoryGroup recounted = owned.copyWith({StoryItem()}, 8);
        QCOMPARE(recounted.items().size(), 1);
        QCOMPARE(recounted.viewsCount(), qint64(8));
        // Without a count the copy keeps the old 3, although its items are replaced by none.
        QCOMPARE(owned.copyWith({}).viewsCount(), qint64(3));
    }

    void pages()
    {
        // "stories" serves when "items" is missing or null; groups without items are dropped.
        const StoriesPage page = StoriesPage::fromJson(parse(R"({
            "items": null, "has_my_story": "1",
            "stories": [{"id": "a", "items": [{"id": "1"}]}, {"id": "b", "items": []},
                        {"id": "c", "items": ["text", 3]}, "not a group"]})"));
        // Group "b" has no items, the entries of "c" are not objects and leave it empty, and the
        // bare text is no group, so only "a" remains.
        QCOMPARE(page.groups().size(), 1);
        QCOMPARE(page.groups().first().id(), QStringLiteral("a"));
        QVERIFY(page.hasMyStory());
        // An empty "items" list is present and therefore final; the usable group under "stories"
        // is not consulted.
        QCOMPARE(StoriesPage::fromJson(parse(R"({"items": [], "stories": [{"items": [{}]}]})")).groups().size(), 0);

        const StoryViewersPage viewers = StoryViewersPage::fromJson(parse(R"({"items": [
            {"viewed_at_ago": "1h", "user": {"user_fullname": "Lena Park"}}, {"user": null}]})"));
        // A null user does not drop the viewer. The entry stays and shows the default name checked
        // below.
        QCOMPARE(viewers.items().size(), 2);
        QCOMPARE(viewers.items()[0].timeAgo(), QStringLiteral("1h"));
        QCOMPARE(viewers.items()[0].user().displayName(), QStringLiteral("Lena Park"));
        QCOMPARE(viewers.items()[1].user().displayName(), QStringLiteral("User"));
        const StoryReactionsPage reactions =
            StoryReactionsPage::fromJson(parse(R"({"items": [{"reaction": "wow", "created_at_ago": "2m"}]})"));
        QCOMPARE(reactions.items()[0].reaction(), QStringLiteral("wow"));
        QCOMPARE(reactions.items()[0].timeAgo(), QStringLiteral("2m"));
    }

    // A nested object or list of the wrong kind fails the whole read.
    void wrongShapes_data()
    {
        QTest::addColumn<QString>("json");
        QTest::newRow("items text") << R"({"items": "none"})";
        QTest::newRow("group items text") << R"({"items": [{"items": "none"}]})";
        // The group has an item, so it is not merely an empty one to be dropped. The list standing
        // where the author object belongs is what fails.
        QTest::newRow("author list") << R"({"items": [{"author": [], "items": [{}]}]})";
    }
    void wrongShapes()
    {
        QFETCH(QString, json);
        QVERIFY_THROWS_EXCEPTION(JsonTypeError, StoriesPage::fromJson(Json::parse(json.toStdString())));
        // This check does not depend on the row and repeats with each one. A text in place of the
        // user throws, whereas pages() shows that null is accepted.
        QVERIFY_THROWS_EXCEPTION(JsonTypeError, StoryViewersPage::fromJson(parse(R"({"items": [{"user": "x"}]})")));
    }
};

// Reading JSON needs no event loop, so no application object is created.
QTEST_APPLESS_MAIN(TstStoryRecords)
#include "tst_story_records.moc"
