/*
 * Checks what a workspace does with stories: which group the entry point opens, what is sent when
 * an item is viewed, reacted to, answered or published, and how failures come back to the caller.
 * StoriesRig puts its own story client, chat client and UI host into the services; these count
 * calls and replace chosen answers, while the rest goes to the loopback server. A test calls a
 * step, awaits its task and reads the state's fields together with those counters. Gates and
 * server faults have to be in place before the call they are meant for.
 */
#include <QTemporaryDir>
#include <QTest>

#include "core/auth/auth_exception.h"
#include "core/network/api_logger.h"
#include "support/workspace_rig.h"
#include "translations/app_translations.h"
#include "support/patient_waits.h"

namespace {

// The story client over the loopback server, with the operations a test scripts.
class ScriptedStoryClient : public StoryApiClient {
public:
    using StoryApiClient::StoryApiClient;

    // When set, it answers markViewed in place of the server, and it may throw to play a failed
    // request. Left empty, the call goes through.
    std::function<Json()> markViewedData;
    // Raised when a load begins, while answered is raised just before it returns; a load held at
    // the gate has been counted here but not there.
    int fetches = 0;
    int marks = 0;
    // Keys and texts in the order they were sent. The two overrides that fill these lists answer
    // with an empty object themselves, so no reaction or reply made through this client reaches
    // the server.
    QStringList reactions;
    QStringList replies;

    // Holds a strip's answer, taken from the server when asked, until opened.
    Gate* answerGate = nullptr;
    int answered = 0;

    QCoro::Task<StoriesPage> fetchStories(QString token) override
    {
        ++fetches;
        // Copied before the first co_await, because a test clears answerGate right after starting
        // the load it wants to hold. Reading the member after the fetch would find it null and let
        // that load through.
        Gate* gate = answerGate;
        StoriesPage page = co_await StoryApiClient::fetchStories(token);
        if (gate)
            co_await gate->pass();
        ++answered;
        co_return page;
    }
    QCoro::Task<Json> markViewed(qint64 storyId, qint64 storyMediaId, QString token) override
    {
        ++marks;
        if (markViewedData)
            co_return markViewedData();
        co_return co_await StoryApiClient::markViewed(storyId, storyMediaId, token);
    }
    QCoro::Task<Json> reactToStory(QString key, qint64, qint64, QString) override
    {
        reactions << key;
        co_return Json::object();
    }
    QCoro::Task<Json> replyToStory(QString text, qint64, qint64, QString) override
    {
        replies << text;
        co_return Json::object();
    }
};

// Uploads that answer neither a source nor an address.
class EmptyUploadChat : public ScriptedChatClient {
public:
    using ScriptedChatClient::ScriptedChatClient;
    bool emptyUploads = false;

    QCoro::Task<ChatUploadResult> uploadPhoto(QString path, QString token) override
    {
        if (emptyUploads)
            co_return ChatUploadResult();
        // Names ChatApiClient and not the direct base, so the call skips whatever
        // ScriptedChatClient does with uploads.
        co_return co_await ChatApiClient::uploadPhoto(path, token);
    }
};

// Runs each dialog's maker at once and answers as if it was closed.
class MakingUiHost : public RecordingUiHost {
public:
    int dialogs = 0;
    QCoro::Task<int> runDialog(std::function<QDialog*(QWidget*)> make) override
    {
        ++dialogs;
        // The makers set by StoriesRig return null, and deleting a null pointer does nothing; a
        // maker that built a dialog would have it freed here without being shown.
        delete make(nullptr);
        co_return 0;
    }
};

// All items belong to story 90 and are told apart by their media id. The defaults describe an
// unseen item with 2 views and no reactions.
StoryItem item(qint64 mediaId, QString owner, bool viewed = false, qint64 views = 2, qint64 reactions = 0)
{
    StoryItem::Fields f;
    f.storyId = 90;
    f.storyMediaId = mediaId;
    f.ownerUserId = owner;
    f.viewerHasViewed = viewed;
    f.viewsCount = views;
    f.reactionsCount = reactions;
    return StoryItem(f);
}

// Fills in only the owner and the items; a total of views for the group is left to the code under
// test.
StoryGroup group(QString owner, QList<StoryItem> items)
{
    StoryGroup::Fields f;
    f.ownerUserId = owner;
    f.items = std::move(items);
    return StoryGroup(f);
}

// A started workspace over the loopback server, signed in as Maya (user 1).
struct StoriesRig {
    // The other members depend on this one: the clients point at its HTTP objects and the state is
    // built from its services, so it has to be declared first and destroyed last.
    WorkspaceRig rig{QStringLiteral("maya"), {}, false};
    ScriptedStoryClient stories{&rig.storyHttp};
    EmptyUploadChat chat{&rig.chatHttp};
    MakingUiHost ui;
    std::unique_ptr<WorkspaceState> state;
    QList<StoryGroup> viewersOpened;
    int composersOpened = 0;

    StoriesRig()
    {
        // Starts from the inner rig's services and swaps three of them, so that auth and the rest
        // stay shared with that rig.
        WorkspaceServices services = rig.services();
        services.storyClient = &stories;
        services.chatClient = &chat;
        services.uiHost = &ui;
        state = std::make_unique<WorkspaceState>(services, WorkspaceInputs{});
        // The makers note what would have been opened and return null, so no dialog is built and
        // MakingUiHost reports it closed at once. They capture this, so the rig must stay where it
        // was constructed.
        steps().setDialogMakers(
            [this](QWidget*, StoryViewerDialogProps props) -> QDialog* {
                viewersOpened << props.group;
                return nullptr;
            },
            [this](QWidget*, StoryComposerDialogProps) -> QDialog* {
                ++composersOpened;
                return nullptr;
            });
        state->start();
        // Every test therefore begins with the first strip load done, which is why a later check
        // for a reload waits for at least 2 fetches.
        WorkspaceRig::settle(*state);
    }
    // The state is declared before viewersOpened and composersOpened, so by default it would
    // outlive them while its dialog makers still refer to both. Resetting it here reverses that.
    ~StoriesRig() { state.reset(); }
    WorkspaceStorySteps& steps() { return state->stories(); }
    const WorkspaceFields& fields() const { return state->fields(); }
    // Writes the strip straight into the fields without asking the server. Leaving out the error
    // clears any earlier one.
    void setGroups(QList<StoryGroup> groups, std::optional<QString> error = std::nullopt)
    {
        state->quietFields().storyGroups = std::move(groups);
        state->quietFields().storiesErrorMessage = std::move(error);
    }
    // Gives an empty list when the viewer has no group, so counts can start from 0.
    QList<StoryItem> ownItems() const
    {
        for (const StoryGroup& g : fields().storyGroups) {
            if (g.isMine(state->viewerUserId()))
                return g.items();
        }
        return {};
    }
    // Returns a copy of the item as it is now, so a test has to call it again after a step to see
    // new counts.
    StoryItem itemIn(int groupIndex, int itemIndex) const
    {
        return fields().storyGroups.at(groupIndex).items().at(itemIndex);
    }
};

// The file lives only as long as dir, since QTemporaryDir removes its folder when it is destroyed.
QString writePicture(const QTemporaryDir& dir)
{
    const QString path = dir.filePath(QStringLiteral("garden.png"));
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    picture.save(path);
    return path;
}

}  // namespace

class TestWorkspaceStories : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // As the application runs: with a display language (English), whose texts the checks read.
        AppTranslations::setCurrentLocale(AppLocale{});
        ApiLogger::setSink([](const QString&) {});
    }

    // The viewer is user 1. In the second row the own group is passed over although its item is
    // unseen, group 3 is fully seen, and group 4 qualifies through a single unseen item, which
    // gives index 2. With nothing unseen from others the first group wins, whoever owns it.
    void entryGroup_data()
    {
        QTest::addColumn<QList<StoryGroup>>("groups");
        QTest::addColumn<int>("expected");  // index, -1 for none
        const StoryGroup own = group(QStringLiteral("1"), {item(1, QStringLiteral("1"))});
        const StoryGroup seen = group(QStringLiteral("3"), {item(2, QStringLiteral("3"), true)});
        const StoryGroup unseen = group(QStringLiteral("4"), {item(3, QStringLiteral("4"), true), item(4, QStringLiteral("4"))});
        QTest::newRow("empty") << QList<StoryGroup>{} << -1;
        QTest::newRow("first unseen of others") << QList<StoryGroup>{own, seen, unseen} << 2;
        QTest::newRow("all seen: the first") << QList<StoryGroup>{seen, own} << 0;
        QTest::newRow("own only") << QList<StoryGroup>{own} << 0;
    }
    void entryGroup()
    {
        QFETCH(QList<StoryGroup>, groups);
        QFETCH(int, expected);
        const auto chosen = WorkspaceStorySteps::entryGroup(groups, QStringLiteral("1"));
        QCOMPARE(chosen.has_value(), expected >= 0);
        if (chosen)
            QCOMPARE(*chosen, groups.at(expected));
    }

    void entryPointOpensViewerComposerOrRetries()
    {
        StoriesRig s;
        QVERIFY(!s.fields().storyGroups.isEmpty());
        // The outcome depends on the strip: groups open the viewer, an empty strip the composer,
        // and an empty strip with an error loads again. The call is not awaited, so the checks
        // poll the event loop.
        s.steps().openStoriesEntryPoint();
        QTRY_COMPARE(s.viewersOpened.size(), 1);
        QVERIFY(s.viewersOpened.first().hasUnseenItems(s.state->viewerUserId()));
        // The viewer's close reloads quietly.
        QTRY_VERIFY(s.stories.fetches >= 2);
        QTRY_VERIFY(!s.fields().isLoadingStories);

        s.setGroups({});
        s.steps().openStoriesEntryPoint();
        QTRY_COMPARE(s.composersOpened, 1);

        // An empty strip with an error is a failed load, so it is retried and the composer count
        // stays at 1. The fetch is counted as soon as it begins, so the comparison needs no
        // waiting.
        s.setGroups({}, QStringLiteral("Unable to load stories."));
        const int fetches = s.stories.fetches;
        s.steps().openStoriesEntryPoint();
        QCOMPARE(s.composersOpened, 1);
        QCOMPARE(s.stories.fetches, fetches + 1);
        QTRY_VERIFY(!s.fields().isLoadingStories);
        QCOMPARE(s.fields().storiesErrorMessage, std::nullopt);
        // A group without items opens nothing.
        QVERIFY(awaitTask(s.steps().showStoryViewer(group(QStringLiteral("5"), {}))).succeeded());
        QCOMPARE(s.viewersOpened.size(), 1);
    }

    void markingViewed()
    {
        StoriesRig s;
        // Group 3 holds a viewed item, one whose owner id has blanks around it and which starts
        // with 4 views and 1 reaction, and one with the default counts. The blanks must not keep
        // the second from being marked.
        s.setGroups({group(QStringLiteral("1"), {item(1, QStringLiteral("1"))}),
                     group(QStringLiteral("3"), {item(2, QStringLiteral("3"), true), item(3, QStringLiteral(" 3 "), false, 4, 1),
                                                 item(4, QStringLiteral("3"))})});
        // Own and already viewed items send nothing.
        QVERIFY(awaitTask(s.steps().markStoryViewed(s.itemIn(0, 0))).succeeded());
        QVERIFY(awaitTask(s.steps().markStoryViewed(s.itemIn(1, 0))).succeeded());
        QCOMPARE(s.stories.marks, 0);
        // Missing counts keep the item's counts; it is viewed all the same.
        s.stories.markViewedData = [] { return Json::object(); };
        QVERIFY(awaitTask(s.steps().markStoryViewed(s.itemIn(1, 1))).succeeded());
        QCOMPARE(s.stories.marks, 1);
        QVERIFY(s.itemIn(1, 1).viewerHasViewed());
        QCOMPARE(s.itemIn(1, 1).viewsCount(), 4);
        QCOMPARE(s.itemIn(1, 1).reactionsCount(), 1);
        // Counts as text or numbers; the group's views are the sum of its items'.
        s.stories.markViewedData = [] { return Json{{"views_count", "9"}, {"reactions_count", 3}}; };
        QVERIFY(awaitTask(s.steps().markStoryViewed(s.itemIn(1, 2))).succeeded());
        QCOMPARE(s.itemIn(1, 2).viewsCount(), 9);
        QCOMPARE(s.itemIn(1, 2).reactionsCount(), 3);
        // The first item keeps its default 2, the second its 4 because the answer had no counts,
        // and the third takes the server's 9, so the group has 15.
        QCOMPARE(s.fields().storyGroups.at(1).viewsCount(), 2 + 4 + 9);
        // A failure is swallowed.
        s.stories.markViewedData = [] () -> Json { throw AuthException(QStringLiteral("gone")); };
        // The exception is thrown inside the client's coroutine and travels through the awaited
        // task, yet the step still has to succeed. Item 7 is also in no group of the strip.
        QVERIFY(awaitTask(s.steps().markStoryViewed(item(7, QStringLiteral("3")))).succeeded());
    }

    void secondReactionAddsNothing()
    {
        StoriesRig s;
        s.setGroups({group(QStringLiteral("3"), {item(5, QStringLiteral("3"), true, 2, 1)})});
        ChatReactionType::Fields love;
        love.key = QStringLiteral("love");
        ChatReactionType::Fields wow;
        wow.key = QStringLiteral("wow");
        // The first reaction raises the count from 1 to 2. The second replaces love with wow for
        // the same viewer, so the count stays at 2, but both are sent.
        QVERIFY(awaitTask(s.steps().reactToStory(s.itemIn(0, 0), ChatReactionType(love))).succeeded());
        QCOMPARE(s.itemIn(0, 0).reactionsCount(), 2);
        QCOMPARE(s.itemIn(0, 0).currentUserReaction(), std::optional<QString>(QStringLiteral("love")));
        QVERIFY(awaitTask(s.steps().reactToStory(s.itemIn(0, 0), ChatReactionType(wow))).succeeded());
        QCOMPARE(s.itemIn(0, 0).reactionsCount(), 2);
        QCOMPARE(s.stories.reactions, (QStringList{QStringLiteral("love"), QStringLiteral("wow")}));
        // The reaction's quiet reload follows.
        QTRY_VERIFY(s.stories.fetches >= 2);
        // Lets the reload finish, so that none is still running when the rig is torn down.
        WorkspaceRig::settle(*s.state);
    }

    void blankReplySendsNothing()
    {
        StoriesRig s;
        // Two replies that are not sent: one with nothing but white space, one for an item whose
        // media id is 0. Both tasks still succeed, since skipping is not a failure.
        QVERIFY(awaitTask(s.steps().replyToStory(item(5, QStringLiteral("3")), QStringLiteral("  \n "))).succeeded());
        QVERIFY(awaitTask(s.steps().replyToStory(item(0, QStringLiteral("3")), QStringLiteral("Hi"))).succeeded());
        QVERIFY(s.stories.replies.isEmpty());
        // The blanks around the text are trimmed before it is sent, and this is the only one of
        // the three that the client sees.
        QVERIFY(awaitTask(s.steps().replyToStory(item(5, QStringLiteral("3")), QStringLiteral(" Hi "))).succeeded());
        QCOMPARE(s.stories.replies, QStringList{QStringLiteral("Hi")});
    }

    void publishingAgainstTheServer()
    {
        StoriesRig s;
        QTemporaryDir dir;
        const QString path = writePicture(dir);
        // Reads the strip anew on each call, because ownItems() returns a copy.
        const auto own = [&s] { return s.ownItems(); };
        const qsizetype before = own().size();
        const auto first = awaitTask(s.steps().publishStoryFromComposer(QStringLiteral("  Picnic "),
                                                                         {path, StoryComposerMediaType::image}));
        QVERIFY(first.succeeded());
        // Holds as soon as the task ends, because publishing reloads the strip before it returns.
        QCOMPARE(own().size(), before + 1);
        QCOMPARE(own().last().text(), QStringLiteral("Picnic"));
        QVERIFY(!own().last().isVideo());
        QVERIFY(!s.fields().isPublishingStory);
        QCOMPARE(s.ui.snackBars.back().message, AppTranslations::text(QStringLiteral("story_published")));
        // The flag is clear: a second story goes out, and the composer opens again.
        QVERIFY(awaitTask(s.steps().publishStoryFromComposer(QString(), {path, StoryComposerMediaType::image})).succeeded());
        // A story without text is accepted and adds one more item.
        QCOMPARE(own().size(), before + 2);
        QCOMPARE(own().last().text(), QString());
        QVERIFY(awaitTask(s.steps().showStoryComposer()).succeeded());
        QCOMPARE(s.composersOpened, 1);
    }

    // A strip load answered after a publish's own reload never hides the new story, and the
    // spinner ends with the newest load.
    void anOlderStripLoadLosesToThePublish_data()
    {
        // The rows differ in the argument given to the older load; either way the newer strip has
        // to win.
        QTest::addColumn<bool>("silent");
        QTest::newRow("the older load silent") << true;
        QTest::newRow("the older load shown") << false;
    }
    void anOlderStripLoadLosesToThePublish()
    {
        QFETCH(bool, silent);
        StoriesRig s;
        QTemporaryDir dir;
        const QString path = writePicture(dir);
        const auto ownCount = [&s] { return s.ownItems().size(); };
        const qsizetype before = ownCount();
        Gate held;
        s.stories.answerGate = &held;
        s.steps().loadStories(silent);
        // Cleared once the older load has started, so that the reload made by the publish is not
        // held as well.
        s.stories.answerGate = nullptr;
        // Taken while the older load still waits. The publish's own reload adds one and the
        // released load another, hence answered + 2 below.
        const int answered = s.stories.answered;
        QVERIFY(awaitTask(s.steps().publishStoryFromComposer(QStringLiteral("Harbour"),
                                                             {path, StoryComposerMediaType::image}))
                    .succeeded());
        QCOMPARE(ownCount(), before + 1);
        // The older load is still held at this point, and even when it was a shown one the spinner
        // already has to be off.
        QVERIFY(!s.fields().isLoadingStories);
        held.open();
        QTRY_COMPARE(s.stories.answered, answered + 2);
        QVERIFY(WorkspaceRig::settle(*s.state));
        // The released page was fetched before Harbour existed; putting it into the fields would
        // take the count back to before.
        QCOMPARE(ownCount(), before + 1);
        QVERIFY(!s.fields().isLoadingStories);
    }

    // Once the server took a reply or a publish, a failing reload after it does not report the
    // action as failed: the viewer or composer would offer a retry that sends it twice.
    void anActionTheServerTookIsReportedOnce_data()
    {
        // Each action is paired with the reload that follows it: the conversations after a reply,
        // the strip after a publish.
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("reload");
        QTest::newRow("reply") << QStringLiteral("storiesReply") << QStringLiteral("chatConversations");
        QTest::newRow("publish") << QStringLiteral("storiesPublish") << QStringLiteral("storiesList");
    }
    void anActionTheServerTookIsReportedOnce()
    {
        QFETCH(QString, action);
        QFETCH(QString, reload);
        // Uses WorkspaceRig directly, because the story client of StoriesRig answers replies
        // itself and the server would have no storiesReply request to count.
        WorkspaceRig rig;
        QVERIFY(rig.startAndSettle());
        QTemporaryDir dir;
        const QString path = writePicture(dir);
        std::optional<StoryItem> othersItem;
        for (const StoryGroup& g : rig.fields().storyGroups) {
            if (!g.isMine(rig.state->viewerUserId()) && !g.items().isEmpty() && !othersItem)
                othersItem = g.items().first();
        }
        QVERIFY(othersItem);
        // Set after settling, so the loads made at the start still succeed and the reload after
        // the action is the one to meet the 503.
        rig.dev().setFault(reload, DevServerFault::httpStatus(503));
        const auto outcome = action == u"storiesReply"
            ? awaitTask(rig.state->stories().replyToStory(*othersItem, QStringLiteral("Lovely!")))
            : awaitTask(rig.state->stories().publishStoryFromComposer(QStringLiteral("Dusk"), {path, StoryComposerMediaType::image}));
        QVERIFY(outcome.succeeded());
        QCOMPARE(rig.dev().requestsFor(action).size(), size_t(1));
        QVERIFY(!rig.fields().isPublishingStory);
    }

    // A publish whose answer was lost is looked for in the strip before it is called failed:
    // found there, it is published, and Publish never sends it twice. When the look fails too,
    // the composer is told, and the next Publish looks again before anything goes.
    void aPublishWhoseAnswerWasLostIsLookedFor_data()
    {
        QTest::addColumn<bool>("lookFails");
        QTest::newRow("the look finds it") << false;
        QTest::newRow("the look fails, then finds it") << true;
    }
    void aPublishWhoseAnswerWasLostIsLookedFor()
    {
        QFETCH(bool, lookFails);
        StoriesRig s;
        QTemporaryDir dir;
        const QString path = writePicture(dir);
        // Counts by text, so a story that was published twice would show up as 2.
        const auto published = [&s] {
            int count = 0;
            for (const StoryItem& item : s.ownItems()) count += item.text() == QStringLiteral("Lost answer") ? 1 : 0;
            return count;
        };
        // The server takes the story but its answer never arrives, so the client cannot tell from
        // the request alone whether it was published.
        s.rig.dev().setFault(QStringLiteral("storiesPublish"), DevServerFault::answerThenDrop());
        if (lookFails) s.rig.dev().setFault(QStringLiteral("storiesList"), DevServerFault::httpStatus(503));
        const auto first = awaitTask(s.steps().publishStoryFromComposer(QStringLiteral("Lost answer"),
                                                                         {path, StoryComposerMediaType::image}));
        // The first call succeeds exactly when the strip could be read: the story is there in both
        // rows, but only one of them lets the step see it.
        QCOMPARE(first.succeeded(), !lookFails);
        QVERIFY(!s.fields().isPublishingStory);
        QCOMPARE(s.rig.dev().requestsFor(QStringLiteral("storiesPublish")).size(), size_t(1));
        if (lookFails) {
            // Lifts only the fault on the strip. The second Publish, with the same text and
            // picture, now has to find the story by looking, so the number of publish requests
            // stays at 1.
            s.rig.dev().clearFault(QStringLiteral("storiesList"));
            const auto again = awaitTask(s.steps().publishStoryFromComposer(QStringLiteral("Lost answer"),
                                                                             {path, StoryComposerMediaType::image}));
            QVERIFY(again.succeeded());
        }
        QTRY_COMPARE_WITH_TIMEOUT(published(), 1, VelmorTest::patienceMs);
        QCOMPARE(s.rig.dev().requestsFor(QStringLiteral("storiesPublish")).size(), size_t(1));
    }

    void publishingFailuresReachTheComposer()
    {
        StoriesRig s;
        QTemporaryDir dir;
        const QString path = writePicture(dir);
        // Another publish under way: refused with a reason, not done.
        s.state->quietFields().isPublishingStory = true;
        auto refused = awaitTask(s.steps().publishStoryFromComposer(QString(), {path, StoryComposerMediaType::image}));
        QCOMPARE(refused.failureAs<AuthException>()->message(), AppTranslations::text(QString::fromLatin1(WorkspaceStorySteps::publishRunningKey)));
        // The flag belongs to the other publish, so a refused call must leave it set, whereas the
        // failures further down clear the flag they raised themselves.
        QVERIFY(s.fields().isPublishingStory);
        // While a publish runs, asking for the composer succeeds without opening it.
        QVERIFY(awaitTask(s.steps().showStoryComposer()).succeeded());
        QCOMPARE(s.composersOpened, 0);
        // Cleared by hand, since no real publish is there to do it; otherwise the calls below
        // would be refused as well.
        s.state->quietFields().isPublishingStory = false;

        s.chat.emptyUploads = true;
        auto empty = awaitTask(s.steps().publishStoryFromComposer(QString(), {path, StoryComposerMediaType::image}));
        QCOMPARE(empty.failureAs<AuthException>()->message(), QStringLiteral("The uploaded story media was not returned."));
        QVERIFY(!s.fields().isPublishingStory);

        s.chat.emptyUploads = false;
        auto missing = awaitTask(s.steps().publishStoryFromComposer(
            QString(), {dir.filePath(QStringLiteral("gone.png")), StoryComposerMediaType::image}));
        // Only asks that the task ended with some error; the kind raised for a missing file is not
        // pinned down.
        QVERIFY(missing.finished && missing.error);
        QVERIFY(!s.fields().isPublishingStory);

        // Without a session.
        QVERIFY(awaitTask(s.rig.auth.signOut()).succeeded());
        auto signedOut = awaitTask(s.steps().publishStoryFromComposer(QString(), {path, StoryComposerMediaType::image}));
        QCOMPARE(signedOut.failureAs<AuthException>()->message(), AppTranslations::text(QString::fromLatin1(WorkspaceStorySteps::notSignedInKey)));
    }
};

// Unlike the guiless form, this creates a GUI application object, as code that deals with widgets
// such as QDialog needs.
QTEST_MAIN(TestWorkspaceStories)
#include "tst_workspace_stories.moc"
