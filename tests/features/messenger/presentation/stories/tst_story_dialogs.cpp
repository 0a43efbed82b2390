/*
 * Drives the story viewer, its activity dialog and the story composer through clicks, keys and
 * direct calls, and checks what they show and which callbacks they make. Most viewer tests go
 * through a ViewerRig, whose callbacks record each request and hold it at a gate, so a test can
 * look at the pending state before it lets the request succeed or fail. Stories are built by item
 * and group with owner "7", while the rig's viewer is "1"; giving both the same id makes a story
 * the viewer's own. Videos run on fake players and the progress bar on a settable clock, so
 * neither needs real media or real waiting.
 */
#include <QAbstractButton>
#include <QApplication>
#include <QScopeGuard>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSlider>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "translations/app_translations.h"
#include "core/auth/auth_exception.h"
#include "core/theme/circular_progress_indicator.h"
#include "features/messenger/presentation/contact_info/shared_media_viewer.h"
#include "features/messenger/presentation/contact_info/viewer_icon_button.h"
#include "features/messenger/presentation/shared/messenger_button.h"
#include "features/messenger/presentation/shared/modal_scrim.h"
#include "features/messenger/presentation/stories/story_activity_dialog.h"
#include "features/messenger/presentation/stories/story_activity_list.h"
#include "features/messenger/presentation/stories/story_composer_dialog.h"
#include "features/messenger/presentation/stories/story_media_preview.h"
#include "features/messenger/presentation/stories/story_media_surface.h"
#include "features/messenger/presentation/stories/story_progress_bar.h"
#include "features/messenger/presentation/shared/reaction_icon.h"
#include "features/messenger/presentation/stories/story_round_button.h"
#include "features/messenger/presentation/stories/story_video_controls.h"
#include "features/messenger/presentation/stories/story_viewer_dialog.h"
#include "features/messenger/presentation/stories/story_video_player.h"
#include "support/await_task.h"
#include "translations/app_translations.h"
#include "support/fake_media_player.h"
#include "support/markup_probe.h"
#include "support/workspace_fakes.h"
#include "support/patient_waits.h"

namespace {

// mediaId tells the items apart and appears in the caption ("Caption 5"). Passing 0 makes an item
// without a story-media id, which takes neither reactions nor replies.
StoryItem item(qint64 mediaId, QString owner = QStringLiteral("7"), qint64 reactions = 0,
               std::optional<QString> reaction = std::nullopt)
{
    StoryItem::Fields f;
    f.storyId = 40;
    f.storyMediaId = mediaId;
    f.ownerUserId = owner;
    f.reactionsCount = reactions;
    f.currentUserReaction = reaction;
    f.text = QStringLiteral("Caption %1").arg(mediaId);
    return StoryItem(f);
}

// The group's owner is given separately from that of its items; for the viewer's own story pass
// "1" to both.
StoryGroup group(QList<StoryItem> items, QString owner = QStringLiteral("7"))
{
    StoryGroup::Fields f;
    f.ownerUserId = owner;
    f.name = QStringLiteral("Ines");
    f.items = std::move(items);
    return StoryGroup(f);
}

ChatReactionType reactionType(const QString& key)
{
    ChatReactionType::Fields f;
    f.key = key;
    // The title is the key in capitals, so a check can tell which of the two a widget shows:
    // "fire" gives "FIRE".
    f.title = key.toUpper();
    f.enabled = true;
    return ChatReactionType(f);
}

// The order is fixed, so a button's index names its reaction: 0 is like, 1 love, 2 haha. count may
// be nine at most, the number of keys.
QList<ChatReactionType> reactionTypes(int count)
{
    static const QStringList keys = {QStringLiteral("like"), QStringLiteral("love"), QStringLiteral("haha"),
                                     QStringLiteral("wow"),  QStringLiteral("sad"),  QStringLiteral("angry"),
                                     QStringLiteral("fire"), QStringLiteral("clap"), QStringLiteral("star")};
    QList<ChatReactionType> types;
    for (int i = 0; i < count; ++i)
        types << reactionType(keys.at(i));
    return types;
}

// Props for a viewer together with a record of what it asked for. The callbacks capture this, so a
// rig must stay where it was built and outlive the viewer's use of it; declare it before the
// viewer.
struct ViewerRig {
    StoryViewerDialogProps props;
    QList<StoryItem> viewed;
    QList<QPair<qint64, QString>> reacted;
    QStringList replies;
    // Closed at first, so reactions and replies stay pending until a test opens it. Once open it
    // lets later requests straight through.
    Gate gate;
    // Read only after the gate, so a test may still set or clear it while a request is waiting.
    // Empty means the request succeeds.
    std::optional<QString> failWith;

    explicit ViewerRig(StoryGroup shown, QList<ChatReactionType> types = reactionTypes(3))
    {
        props.group = std::move(shown);
        // Differs from the default owner "7", so the stories belong to somebody else unless a test
        // says otherwise.
        props.viewerUserId = QStringLiteral("1");
        props.reactionTypes = std::move(types);
        props.onMarkViewed = [this](StoryItem it) { viewed.append(it); };
        props.onReact = [this](StoryItem it, ChatReactionType type) -> QCoro::Task<void> {
            // Recorded before the gate, so a test can count the request while it is still pending.
            reacted.append({it.storyMediaId(), type.key()});
            co_await gate.pass();
            if (failWith)
                throw AuthException(*failWith);
        };
        props.onReply = [this](StoryItem, QString text) -> QCoro::Task<void> {
            replies.append(text);
            co_await gate.pass();
            if (failWith)
                throw AuthException(*failWith);
        };
    }
};

// The index must be below the number of buttons, since at() does not allow anything beyond the
// list.
StoryRoundButton* buttonFor(StoryViewerDialog& viewer, int index) { return viewer.reactionButtons().at(index); }

// Clicks a quarter in from one side at middle height: in a viewer of 480 by 720 that is x 360 or x
// 120 at y 360. The sides are physical ones, so in a right-to-left viewer the right side goes
// back.
void tap(StoryViewerDialog& viewer, bool right)
{
    const QPoint at(right ? viewer.width() * 3 / 4 : viewer.width() / 4, viewer.height() / 2);
    QTest::mouseClick(&viewer, Qt::LeftButton, {}, at);
}

}  // namespace

class TestStoryDialogs : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // As the application runs: with a display language (English), whose texts the checks read.
    void initTestCase() { AppTranslations::setCurrentLocale(AppLocale{}); }
    void viewerPagesAndHandsOverEachShownItem();
    void singleItemAndLastItem();
    void progressFadesAgainstTheClock();
    void reactionRowGeometry_data();
    void reactionRowGeometry();
    void metaLabel_data();
    void metaLabel();
    void viewerMirrorsInRightToLeft();
    void textStoryAndCaption();
    void othersTextIsShownAsWritten();
    void videoItemsPlayThroughTheirOwnPlayer();
    void videoStoryControlsPauseAndSeek();
    void reactionShowsAtOnceAndIsUndoneOnFailure();
    void reactionCountRules();
    void reactionButtonsAreTheFirstSeven();
    void replyRules();
    void answersAfterClosingChangeNothing();
    void ownStoryOpensItsActivity();
    void activityListsShowTheirRequests();
    void barrierOfTheActivityReturnsToTheViewer();
    void composerValidatesAndKeepsTheChoice();
    void composerPublishes();
    void composerPicksThroughTheFileDialog();
};

// The author's name, the caption and the server's reaction titles never render as markup.
void TestStoryDialogs::othersTextIsShownAsWritten()
{
    MarkupProbe probe;
    // The stories are values built from Fields, so one is changed by taking its fields, editing
    // them and building a new one.
    StoryItem::Fields shown = item(1).fields();
    shown.text = probe.markup(QStringLiteral("caption"));
    StoryGroup::Fields author = group({}).fields();
    author.name = probe.markup(QStringLiteral("Ines"));
    author.items = {StoryItem(shown)};
    QList<ChatReactionType> types = reactionTypes(2);
    ChatReactionType::Fields titled = types.first().fields();
    // Only the title carries markup; the key stays "like", so the type is otherwise an ordinary
    // one.
    titled.title = probe.markup(QStringLiteral("Like"));
    types.first() = ChatReactionType(titled);
    ViewerRig rig(StoryGroup(author), types);
    StoryViewerDialog viewer(rig.props);
    viewer.resize(900, 700);
    viewer.show();
    QVERIFY(QTest::qWaitForWindowExposed(&viewer));
    QCOMPARE(probe.richTextIn({&viewer}), QStringList());
    QVERIFY(!probe.canaryOpened());
}

void TestStoryDialogs::viewerPagesAndHandsOverEachShownItem()
{
    ViewerRig rig(group({item(1), item(2)}));
    StoryViewerDialog viewer(rig.props);
    viewer.resize(480, 720);
    viewer.show();
    // The first item is handed over for being shown, before any paging.
    QTRY_COMPARE(rig.viewed.size(), 1);
    // The accessors return a more general type; the cast reaches isShown() and shownOpacity(),
    // which tell the intended state from the fade still under way.
    auto* previous = static_cast<StoryRoundButton*>(viewer.previousButton());
    auto* next = static_cast<StoryRoundButton*>(viewer.nextButton());
    QVERIFY(!previous->isVisible());
    QVERIFY(next->isVisible());
    tap(viewer, true);
    QCOMPARE(viewer.currentIndex(), 1);
    // The arrows fade: the one going away lets taps through at once and is gone once faded.
    QVERIFY(!next->isShown() && next->isVisible() && next->testAttribute(Qt::WA_TransparentForMouseEvents));
    QVERIFY(previous->isShown() && previous->isVisible() && previous->shownOpacity() < 1);
    // Only after the fade does isVisible() agree with isShown(), so both ends of it are waited
    // for.
    QTRY_VERIFY(!next->isVisible() && previous->shownOpacity() == 1);
    QCOMPARE(next->shownOpacity(), 0.0);
    tap(viewer, false);
    QCOMPARE(viewer.currentIndex(), 0);
    QList<qint64> ids;
    for (const StoryItem& it : rig.viewed)
        ids << it.storyMediaId();
    // Going back hands over item 1 a second time: the viewer reports each showing, not each item
    // once.
    QCOMPARE(ids, (QList<qint64>{1, 2, 1}));
    QVERIFY(viewer.isVisible());
}

void TestStoryDialogs::singleItemAndLastItem()
{
    {
        // This pair lives in its own block, so the first viewer is gone before the longer story
        // below starts.
        ViewerRig rig(group({item(1)}));
        StoryViewerDialog viewer(rig.props);
        viewer.resize(480, 720);
        viewer.show();
        QVERIFY(!viewer.previousButton()->isVisible());
        QVERIFY(!viewer.nextButton()->isVisible());
        QSignalSpy finished(&viewer, &QDialog::finished);
        tap(viewer, false);
        // Back on the first item does nothing, while forward on the last one closes the viewer;
        // with a single item both rules meet.
        QCOMPARE(finished.count(), 0);
        tap(viewer, true);
        QCOMPARE(finished.count(), 1);
    }
    ViewerRig rig(group({item(1), item(2), item(3)}));
    StoryViewerDialog viewer(rig.props);
    viewer.resize(480, 720);
    viewer.show();
    viewer.showNext();
    viewer.showNext();
    QCOMPARE(viewer.currentIndex(), 2);
    // isShown() and not isVisible(), because the arrow may still be fading out at this moment.
    QVERIFY(!static_cast<StoryRoundButton*>(viewer.nextButton())->isShown());
    QSignalSpy finished(&viewer, &QDialog::finished);
    // Where the hidden arrow was.
    QTest::mouseClick(&viewer, Qt::LeftButton, {}, viewer.nextButton()->geometry().center());
    // The click goes to the viewer at the arrow's centre, so it counts as a forward tap on the
    // last item and closes once. The hidden arrow leaves no dead spot behind.
    QCOMPARE(finished.count(), 1);
}

void TestStoryDialogs::progressFadesAgainstTheClock()
{
    qint64 now = 1000;
    StoryProgressBar bar;
    // The clock reads the local variable by reference, so adding to now moves the fade forward
    // without waiting.
    bar.setClock([&now] { return now; });
    bar.setProgress(3, 0);
    QCOMPARE(bar.segmentColor(0), StoryProgressBar::reached());
    QCOMPARE(bar.segmentColor(1), StoryProgressBar::ahead());
    bar.setProgress(3, 1);
    // Right after the step no time has passed, so the segment still has its old colour; the fade
    // starts from there.
    QCOMPARE(bar.segmentColor(1), StoryProgressBar::ahead());
    now += StoryProgressBar::fadeMs / 2;
    const QColor halfway = bar.segmentColor(1);
    // Halfway the opacity lies strictly between the two end colours. No exact value is asked for,
    // which leaves the curve of the fade open.
    QVERIFY(halfway.alpha() > StoryProgressBar::ahead().alpha() && halfway.alpha() < StoryProgressBar::reached().alpha());
    now += StoryProgressBar::fadeMs / 2;
    QCOMPARE(bar.segmentColor(1), StoryProgressBar::reached());
    QCOMPARE(bar.segmentColor(2), StoryProgressBar::ahead());
    // Back again, from where the fade stands.
    bar.setProgress(3, 0);
    // Going back fades the segment that was left, while segment 0 stays reached throughout.
    now += StoryProgressBar::fadeMs;
    QCOMPARE(bar.segmentColor(1), StoryProgressBar::ahead());
    QCOMPARE(bar.segmentColor(0), StoryProgressBar::reached());

    // The viewer's bar follows its paging.
    ViewerRig rig(group({item(1), item(2), item(3)}));
    StoryViewerDialog viewer(rig.props);
    // The clock is replaced before paging, so the fade that showNext starts is measured on it from
    // its beginning.
    viewer.progressBar()->setClock([&now] { return now; });
    viewer.showNext();
    // A whole fade on the test's clock, after which the second segment must have the full colour;
    // the viewer was not even shown.
    now += StoryProgressBar::fadeMs;
    QCOMPARE(viewer.progressBar()->count(), 3);
    QCOMPARE(viewer.progressBar()->currentIndex(), 1);
    QCOMPARE(viewer.progressBar()->segmentColor(1), StoryProgressBar::reached());
}

// The header starts at the right, the close button ends at the left, a tap on the right goes
// back, and the first segment of the bar is the rightmost.
void TestStoryDialogs::viewerMirrorsInRightToLeft()
{
    ViewerRig rig(group({item(1), item(2), item(3)}));
    // The direction is set for the whole application, so the guard puts it back on every way out,
    // a failed check included.
    QApplication::setLayoutDirection(Qt::RightToLeft);
    const auto reset = qScopeGuard([] { QApplication::setLayoutDirection(Qt::LeftToRight); });
    QWidget window;
    window.resize(900, 800);
    auto* viewer = new StoryViewerDialog(rig.props, &window);
    viewer->resize(480, 720);
    viewer->show();
    QVERIFY(viewer->isRightToLeft());
    // The close button sits at the end of the header, which is the left half when the layout is
    // mirrored.
    QVERIFY(viewer->closeButton()->geometry().right() < viewer->width() / 2);
    QVERIFY(viewer->nextButton()->isHidden() || viewer->nextButton()->geometry().right() < viewer->width() / 2);
    // The arrows point the way they go.
    QCOMPARE(static_cast<StoryRoundButton*>(viewer->nextButton())->glyph(), AppIconGlyph::chevronLeft);
    QCOMPARE(static_cast<StoryRoundButton*>(viewer->previousButton())->glyph(), AppIconGlyph::chevronRight);
    viewer->showNext();
    tap(*viewer, true);
    // From item 1 the tap on the right returned to item 0; in a left-to-right viewer the same tap
    // would have gone on to item 2.
    QCOMPARE(viewer->progressBar()->currentIndex(), 0);
    QImage bar(viewer->progressBar()->size(), QImage::Format_ARGB32_Premultiplied);
    // Starting from a transparent image leaves the bar's own colours alone in it, so their opacity
    // can be compared.
    bar.fill(Qt::transparent);
    viewer->progressBar()->render(&bar);
    // Only the first of three is reached: the bright end is the right one.
    const int y = bar.height() / 2;
    // Compares a pixel near the right end with one near the left. Either more opacity or more
    // lightness counts as brighter, so the check does not depend on how the two colours differ.
    QVERIFY(qAlpha(bar.pixel(bar.width() - 4, y)) > qAlpha(bar.pixel(3, y)) || QColor(bar.pixel(bar.width() - 4, y)).lightness() > QColor(bar.pixel(3, y)).lightness());
    delete viewer;
}

void TestStoryDialogs::reactionRowGeometry_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("rowWidth");
    QTest::addColumn<QRect>("expected");
    // Seven buttons of 44, 8 apart: 356.
    QTest::newRow("fits: centred") << 500 << 356 << QRect(72, 556, 356, 44);
    // The inset of 16 on both sides leaves 360 - 32 = 328, less than the 356 asked for, so the row
    // starts at 16 and takes what there is. Its top is 600 - 44 = 556 in each row.
    QTest::newRow("does not fit: the room between the insets") << 360 << 356 << QRect(16, 556, 328, 44);
    // 20 - 32 would be negative, so the width stops at 0 and the empty row sits in the middle, at
    // 10.
    QTest::newRow("no room") << 20 << 356 << QRect(10, 556, 0, 44);
}

void TestStoryDialogs::reactionRowGeometry() {
    QFETCH(int, width);
    QFETCH(int, rowWidth);
    // The height of 600 and the inset of 16 are the same for each row; centring in the first one
    // is (500 - 356) / 2 = 72.
    QTEST(StoryViewerDialog::reactionRowGeometry(width, rowWidth, 600, 16), "expected");
}

void TestStoryDialogs::metaLabel_data()
{
    QTest::addColumn<QString>("timeAgo");
    QTest::addColumn<qint64>("views");
    QTest::addColumn<QString>("expected");
    // The time is trimmed, and zero views are left out instead of being shown as "0 views".
    QTest::newRow("time only") << QStringLiteral(" 2h ") << qint64(0) << QStringLiteral("2h");
    QTest::newRow("both") << QStringLiteral("2h") << qint64(5) << QStringLiteral("2h  5 views");
    // One view, not "1 views".
    QTest::newRow("views only") << QString() << qint64(1) << QStringLiteral("1 view");
    // Blank time counts as no time, so nothing is left to join and the label is empty.
    QTest::newRow("neither") << QStringLiteral("  ") << qint64(0) << QString();
}

void TestStoryDialogs::metaLabel()
{
    QFETCH(QString, timeAgo);
    QFETCH(qint64, views);
    QFETCH(QString, expected);
    StoryItem::Fields f;
    f.timeAgo = timeAgo;
    f.viewsCount = views;
    QCOMPARE(StoryViewerDialog::metaLabel(StoryItem(f)), expected);
}

void TestStoryDialogs::textStoryAndCaption()
{
    // No url and no media type, which makes this a text story.
    StoryItem::Fields hello;
    hello.storyId = 1;
    hello.storyMediaId = 1;
    hello.text = QStringLiteral("Hello");
    // Has no text either. The surface then shows "Story" in its place, but that fallback does not
    // count as a caption, as the checks after showNext tell.
    StoryItem::Fields blank;
    blank.storyId = 1;
    blank.storyMediaId = 2;
    ViewerRig rig(group({StoryItem(hello), StoryItem(blank)}));
    StoryViewerDialog viewer(rig.props);
    QCOMPARE(viewer.media()->kind(), StoryMediaSurface::Kind::text);
    QCOMPARE(StoryMediaSurface::textOf(viewer.shownItem()), QStringLiteral("Hello"));
    QVERIFY(viewer.hasCaption());
    // A text story's text is the surface's own: no caption node, and the place among the stories is said.
    QVERIFY(viewer.captionNode()->isHidden());
    QCOMPARE(viewer.progressBar()->accessibleName(), QStringLiteral("1 of 2"));
    QVERIFY(viewer.accessibleDescription().startsWith(QStringLiteral("1 of 2")));
    viewer.showNext();
    QCOMPARE(StoryMediaSurface::textOf(viewer.shownItem()), QStringLiteral("Story"));
    QVERIFY(!viewer.hasCaption());
    QCOMPARE(viewer.progressBar()->accessibleName(), QStringLiteral("2 of 2"));

    StoryItem::Fields picture = hello;
    // Any url without a media type makes a picture, whatever its scheme; kindOf only sorts the
    // item and fetches nothing.
    picture.url = QStringLiteral("ftp://example.invalid/a.png");
    QCOMPARE(StoryMediaSurface::kindOf(StoryItem(picture)), StoryMediaSurface::Kind::picture);
    // The media type decides over the url, whose name still ends in .png.
    picture.mediaType = QStringLiteral("video");
    QCOMPARE(StoryMediaSurface::kindOf(StoryItem(picture)), StoryMediaSurface::Kind::video);
}

void TestStoryDialogs::videoStoryControlsPauseAndSeek()
{
    // Set up before the viewer, so that the player the viewer makes for its video is one of these
    // fakes.
    FakeMediaPlayers players;
    StoryItem::Fields f;
    f.storyId = 1;
    f.storyMediaId = 1;
    f.url = QStringLiteral("http://127.0.0.1:9/a.mp4");
    f.mediaType = QStringLiteral("video");
    ViewerRig rig(group({StoryItem(f)}));
    StoryViewerDialog viewer(rig.props);
    viewer.resize(480, 720);
    viewer.show();
    QVERIFY(QTest::qWaitForWindowExposed(&viewer));
    // Ends the preparing by hand, with a length of 8 seconds that the seek further down is
    // measured against.
    players.last()->finishOpening(std::chrono::seconds(8), QSize(720, 1280));
    // No caption, no empty text node for a screen reader to land on.
    QVERIFY(!viewer.captionNode()->isVisible());
    QCOMPARE(viewer.progressBar()->accessibleName(), QStringLiteral("1 of 1"));
    StoryVideoControls* controls = viewer.videoControls();
    // Hidden until the pointer moves over the story.
    QVERIFY(!controls->isVisible());
    QTest::mouseMove(&viewer, QPoint(240, 400));
    QTRY_VERIFY(controls->isVisible());
    QTest::mouseClick(controls->playButton(), Qt::LeftButton);
    // The video plays by itself once it is open, so the first press on the button is a pause.
    QCOMPARE(players.last()->pauses, 1);
    QSlider* slider = controls->slider();
    QTest::mouseClick(slider, Qt::LeftButton, {}, QPoint(slider->width() * 3 / 4, slider->height() / 2));
    QVERIFY(!players.last()->seeks.isEmpty());
    // Three quarters of 8 seconds is 6000 ms. The half second of tolerance covers the way a click
    // position is turned into a slider value.
    QVERIFY(qAbs(players.last()->seeks.last().count() - 6000) <= 500);
    // A press on the bar pages nothing.
    QCOMPARE(viewer.currentIndex(), 0);
    QVERIFY(viewer.isVisible());
    // Full screen: the video over the whole window, from where it stood.
    QCOMPARE(controls->fullScreenButton()->accessibleName(), AppTranslations::text(QStringLiteral("full_screen")));
    // The button shows only an icon, so its tool tip has to say what a screen reader is told.
    QCOMPARE(controls->fullScreenButton()->toolTip(), controls->fullScreenButton()->accessibleName());
    QTest::mouseClick(controls->fullScreenButton(), Qt::LeftButton);
    SharedMediaViewer* full = nullptr;
    // The full screen viewer may take a few turns of the event loop to become the active modal
    // window, so the assignment is repeated inside the wait. The extra parentheses make it one
    // expression whose value is tested.
    QTRY_VERIFY((full = qobject_cast<SharedMediaViewer*>(QApplication::activeModalWidget())));
    QCOMPARE(full->item().type(), QStringLiteral("video"));
    QCOMPARE(full->item().displayUrl(), f.url);
    QVERIFY(full->videoView());
    // Only to watch: a story offers no download and no opening elsewhere.
    QVERIFY(!full->downloadButton()->isVisible());
    QVERIFY(!full->openExternallyButton()->isVisible());
    // Closing the full screen view must end only that window; the story underneath stays open.
    full->reject();
    QTRY_VERIFY(!qobject_cast<SharedMediaViewer*>(QApplication::activeModalWidget()));
    QVERIFY(viewer.isVisible());
}

void TestStoryDialogs::videoItemsPlayThroughTheirOwnPlayer()
{
    FakeMediaPlayers players;
    const auto video = [](qint64 id, const QString& url) {
        StoryItem::Fields f;
        f.storyId = 1;
        f.storyMediaId = id;
        f.url = url;
        f.mediaType = QStringLiteral("video");
        return StoryItem(f);
    };
    ViewerRig rig(group({video(1, QStringLiteral("http://127.0.0.1:9/a.mp4")), video(2, QStringLiteral("http://127.0.0.1:9/b.mp4")),
                         item(3)}));
    // On the heap, so the test can delete it itself and then see whether its players went with it.
    auto* viewer = new StoryViewerDialog(rig.props);
    auto* surface = qobject_cast<StoryVideoPlayer*>(viewer->media()->video());
    QVERIFY(surface);
    // Until the player reports that it has opened, the surface stays in preparing and nothing
    // plays.
    QCOMPARE(surface->phase(), StoryVideoPlayer::Phase::preparing);
    FakeMediaPlayer* first = players.last();
    QCOMPARE(first->source, QUrl(QStringLiteral("http://127.0.0.1:9/a.mp4")));
    first->finishOpening(std::chrono::seconds(3), QSize(0, 0));
    QCOMPARE(surface->phase(), StoryVideoPlayer::Phase::playing);
    // Opening alone starts playback; no button was pressed. The size given is 0 by 0, so the video
    // brings no aspect of its own.
    QCOMPARE(first->plays, 1);
    // No aspect from the video: 9:16.
    QCOMPARE(StoryVideoPlayer::frameRect(QRectF(0, 0, 900, 1600), QSize()), QRectF(0, 0, 900, 1600));
    // A wide video is fitted to the width: 400 * 1080 / 1920 = 225.
    QCOMPARE(StoryVideoPlayer::frameRect(QRectF(0, 0, 400, 400), QSize(1920, 1080)).height(), 225.0);
    // Another video gets a player of its own; the first goes at once, before it ends preparing too.
    viewer->showNext();
    // The entries in made turn null once their player is deleted, so this waits until the first
    // one is really gone and not merely stopped.
    QTRY_VERIFY(!players.made.first());
    FakeMediaPlayer* second = players.last();
    QVERIFY(second && second != first);
    second->fail();
    // The surface is fetched anew, because the one held above belonged to the first video.
    QCOMPARE(qobject_cast<StoryVideoPlayer*>(viewer->media()->video())->phase(), StoryVideoPlayer::Phase::failed);
    viewer->showNext();
    // The third item has no video, so the surface holds no player at all, not one left from the
    // failed video.
    QVERIFY(!viewer->media()->video());
    delete viewer;
    // Deleting the viewer must leave no player alive; the wait allows for deletion that happens in
    // a later turn of the event loop.
    QTRY_COMPARE(players.alive(), 0);
}

void TestStoryDialogs::reactionShowsAtOnceAndIsUndoneOnFailure()
{
    ViewerRig rig(group({item(5, QStringLiteral("7"), 3)}));
    rig.failWith = QStringLiteral("Reactions are switched off.");
    StoryViewerDialog viewer(rig.props);
    viewer.show();
    QTest::mouseClick(buttonFor(viewer, 1), Qt::LeftButton);  // love
    // The gate is still closed here, so the reaction and the count changed before any answer came.
    QCOMPARE(viewer.shownItem().currentUserReaction(), std::optional<QString>(QStringLiteral("love")));
    // The viewer had no reaction on this item, so theirs is a new one and is added to the 3.
    QCOMPARE(viewer.shownItem().reactionsCount(), 3 + 1);
    QVERIFY(buttonFor(viewer, 1)->isBusy());
    QCOMPARE(viewer.pendingReactionKey(), std::optional<QString>(QStringLiteral("love")));
    // Another tap while one is pending does nothing, also on another button.
    QTest::mouseClick(buttonFor(viewer, 2), Qt::LeftButton);
    QTest::mouseClick(buttonFor(viewer, 1), Qt::LeftButton);
    // The record was made before the gate, so a second request would already show up here.
    QCOMPARE(rig.reacted.size(), 1);
    rig.gate.open();
    QTRY_VERIFY(!viewer.pendingReactionKey());
    // The failure puts back both the reaction and the count, not just one of them.
    QCOMPARE(viewer.shownItem().currentUserReaction(), std::nullopt);
    QCOMPARE(viewer.shownItem().reactionsCount(), 3);
    QCOMPARE(viewer.errorText(), std::optional<QString>(QStringLiteral("Reactions are switched off.")));
    QVERIFY(viewer.errorLabel()->isVisible());
    QVERIFY(!buttonFor(viewer, 1)->isBusy());
    // The next reaction clears the line.
    rig.failWith.reset();
    // The gate stayed open, so this request runs through without another open().
    QTest::mouseClick(buttonFor(viewer, 0), Qt::LeftButton);
    QTRY_VERIFY(!viewer.pendingReactionKey());
    QCOMPARE(viewer.errorText(), std::nullopt);
    QCOMPARE(viewer.shownItem().currentUserReaction(), std::optional<QString>(QStringLiteral("like")));
}

void TestStoryDialogs::reactionCountRules()
{
    ViewerRig rig(group({item(5, QStringLiteral("7"), 2, QStringLiteral("love")), item(0)}));
    // Opened before anything is sent, so each awaited reaction runs to its end.
    rig.gate.open();
    StoryViewerDialog viewer(rig.props);
    // From love to wow, and love again on love: the count stays; the same reaction is sent again.
    QVERIFY(awaitTask(viewer.react(reactionType(QStringLiteral("wow")))).succeeded());
    // The viewer was already counted among the 2 with love, so changing the reaction adds nobody.
    QCOMPARE(viewer.shownItem().reactionsCount(), 2);
    QVERIFY(awaitTask(viewer.react(reactionType(QStringLiteral("wow")))).succeeded());
    QCOMPARE(viewer.shownItem().reactionsCount(), 2);
    QCOMPARE(rig.reacted.size(), 2);
    // An item without a story-media id takes no reaction.
    viewer.showNext();
    QVERIFY(awaitTask(viewer.react(reactionType(QStringLiteral("wow")))).succeeded());
    // The task succeeds but the callback was not called: the count of requests is still that of
    // the first item.
    QCOMPARE(rig.reacted.size(), 2);
}

void TestStoryDialogs::reactionButtonsAreTheFirstSeven()
{
    ViewerRig many(group({item(1)}), reactionTypes(9));
    StoryViewerDialog viewer(many.props);
    QCOMPARE(viewer.reactionButtons().size(), 7);
    // The seventh of the nine keys is "fire", so "FIRE" as the last tool tip shows that the first
    // seven are taken, in their order.
    QCOMPARE(viewer.reactionButtons().last()->toolTip(), QStringLiteral("FIRE"));
    // Without reaction types the row is empty, but the story can still be answered.
    ViewerRig none(group({item(1)}), {});
    StoryViewerDialog bare(none.props);
    QVERIFY(bare.reactionButtons().isEmpty());
    QVERIFY(bare.replyField());
}

void TestStoryDialogs::replyRules()
{
    ViewerRig rig(group({item(5), item(0)}));
    StoryViewerDialog viewer(rig.props);
    viewer.show();
    QSignalSpy sent(&viewer, &StoryViewerDialog::replySent);
    viewer.replyField()->setText(QStringLiteral("   "));
    QTest::keyClick(viewer.replyField(), Qt::Key_Return);
    // A reply of blanks is dropped before the callback, so nothing is recorded.
    QVERIFY(rig.replies.isEmpty());

    rig.failWith = QStringLiteral("You cannot reply to this story.");
    viewer.replyField()->setText(QStringLiteral("  Lovely  "));
    QTest::mouseClick(viewer.sendButton(), Qt::LeftButton);
    // The text is trimmed on its way out, while the field keeps what was typed, as the check after
    // the failure shows.
    QCOMPARE(rig.replies, QStringList{QStringLiteral("Lovely")});
    QVERIFY(viewer.isSendingReply());
    // Locked while the reply is on its way, so the text that a failure has to keep cannot change
    // meanwhile.
    QVERIFY(!viewer.replyField()->isEnabled());
    rig.gate.open();
    QTRY_VERIFY(!viewer.isSendingReply());
    QCOMPARE(viewer.errorText(), std::optional<QString>(QStringLiteral("You cannot reply to this story.")));
    // After a failure the text stays as typed, blanks included, so it can be sent again without
    // retyping.
    QCOMPARE(viewer.replyField()->text(), QStringLiteral("  Lovely  "));
    QCOMPARE(sent.count(), 0);

    rig.failWith.reset();
    // The same text goes out a second time, now without failure. Only this success empties the
    // field, clears the error and emits replySent.
    QVERIFY(awaitTask(viewer.sendReply()).succeeded());
    QCOMPARE(viewer.replyField()->text(), QString());
    QCOMPARE(viewer.errorText(), std::nullopt);
    QCOMPARE(sent.count(), 1);

    // An item without a story-media id takes no reply.
    viewer.showNext();
    viewer.replyField()->setText(QStringLiteral("Hi"));
    QVERIFY(awaitTask(viewer.sendReply()).succeeded());
    // Still the failed attempt and its retry; the item with media id 0 added nothing.
    QCOMPARE(rig.replies.size(), 2);
}

void TestStoryDialogs::answersAfterClosingChangeNothing()
{
    ViewerRig rig(group({item(5, QStringLiteral("7"), 1)}));
    rig.failWith = QStringLiteral("late");
    // The viewer has to outlive its closing here, because the late answers are checked on it after
    // reject().
    auto* viewer = new StoryViewerDialog(rig.props);
    viewer->show();
    // The returned tasks are not awaited: both requests are left waiting at the gate when the
    // viewer is closed.
    viewer->react(reactionType(QStringLiteral("love")));
    viewer->replyField()->setText(QStringLiteral("Hi"));
    viewer->sendReply();
    viewer->reject();
    rig.gate.open();
    // Gives the event loop time to deliver both failures to the closed viewer before it is looked
    // at.
    QTest::qWait(10);
    QCOMPARE(viewer->errorText(), std::nullopt);
    // The 1 from the item plus the reaction shown at once. The failure came after closing, so it
    // is neither undone nor turned into an error.
    QCOMPARE(viewer->shownItem().reactionsCount(), 2);
    delete viewer;
}

void TestStoryDialogs::ownStoryOpensItsActivity()
{
    StoryItem::Fields own;
    own.storyId = 1;
    own.storyMediaId = 11;
    // The same id as the rig's viewerUserId, which is what makes the story the viewer's own.
    own.ownerUserId = QStringLiteral("1");
    own.viewsCount = 12;
    own.reactionsCount = 4;
    ViewerRig rig(group({StoryItem(own)}, QStringLiteral("1")));
    // Count how often each list is loaded, to show that moving between the tabs does not ask
    // again.
    int viewerRequests = 0, reactionRequests = 0;
    rig.props.loadViewers = [&viewerRequests](StoryItem it) -> QCoro::Task<StoryViewersPage> {
        ++viewerRequests;
        StoryViewEntry::Fields entry;
        entry.timeAgo = QStringLiteral("5m");
        // Only the first field is filled, and it is what the row is named after.
        entry.user = StoryActivityUser({QStringLiteral("lena"), QString(), QString(), QString()});
        co_return StoryViewersPage({StoryViewEntry(entry)});
        Q_UNUSED(it);
    };
    rig.props.loadReactions = [&reactionRequests](StoryItem) -> QCoro::Task<StoryReactionsPage> {
        ++reactionRequests;
        co_return StoryReactionsPage();
    };
    StoryViewerDialog viewer(rig.props);
    viewer.resize(480, 720);
    viewer.show();
    QVERIFY(viewer.isOwn());
    // On an own story the activity button takes the place of the reactions and the reply field, so
    // the accessor for the field returns null.
    QVERIFY(viewer.reactionButtons().isEmpty());
    QVERIFY(!viewer.replyField());
    QVERIFY(viewer.activityButton()->accessibleDescription().contains(QStringLiteral("12 views")));
    QTest::mouseClick(viewer.activityButton(), Qt::LeftButton);
    StoryActivityDialog* activity = viewer.activityDialog();
    QVERIFY(activity);
    // The numbers come from the story's own counts, not from the loaded lists: the viewers page
    // below has a single entry.
    QCOMPARE(activity->tabButton(0)->text(), QStringLiteral("Viewers 12"));
    QCOMPARE(activity->tabButton(1)->text(), QStringLiteral("Reactions 4"));
    QTRY_COMPARE(activity->viewersList()->phase(), StoryActivityList::Phase::entries);
    QCOMPARE(activity->viewersList()->rowNames(), QStringList{QStringLiteral("lena")});
    // A page that loads without entries is told as a message, not left as an empty list.
    QCOMPARE(activity->reactionsList()->messageText(), QStringLiteral("No reactions yet."));
    activity->selectTab(1);
    activity->selectTab(0);
    // Both lists were loaded once when the dialog opened, and going to the second tab and back
    // started no new request.
    QCOMPARE(viewerRequests, 1);
    QCOMPARE(reactionRequests, 1);
    QTest::mouseClick(activity->closeButton(), Qt::LeftButton);
    QTRY_VERIFY(!viewer.activityDialog());
    QVERIFY(viewer.isVisible());
}

void TestStoryDialogs::barrierOfTheActivityReturnsToTheViewer()
{
    ViewerRig rig(group({item(9, QStringLiteral("1"))}, QStringLiteral("1")));
    // Both lists answer at once with empty pages; this test is about the barrier, not the entries.
    rig.props.loadViewers = [](StoryItem) -> QCoro::Task<StoryViewersPage> { co_return StoryViewersPage(); };
    rig.props.loadReactions = [](StoryItem) -> QCoro::Task<StoryReactionsPage> { co_return StoryReactionsPage(); };
    // As the workspace opens it: over the window, behind a barrier that closes it.
    QWidget window;
    window.setGeometry(0, 0, 1280, 800);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto* viewer = new StoryViewerDialog(rig.props, &window);
    // The barrier is tied to the viewer before it opens, so it covers the window from the first
    // moment.
    ModalScrim::coverWhileOpen(&window, viewer);
    viewer->open();
    QTest::mouseClick(viewer->activityButton(), Qt::LeftButton);
    // Closing may delete the dialog, and a QPointer then turns null instead of dangling. The wait
    // below accepts either a deleted or a hidden one.
    QPointer<StoryActivityDialog> activity = viewer->activityDialog();
    QVERIFY(activity);
    // Sized against the window, not the 500-pixel viewer.
    QCOMPARE(activity->size(), QSize(460, 560));
    // A press on the dimmed window outside both.
    QWidget* barrier = window.childAt(20, 20);
    QVERIFY(barrier);
    // The point is chosen in the window's coordinates, but the click is sent to the barrier, so it
    // is mapped into the barrier's own.
    QTest::mouseClick(barrier, Qt::LeftButton, {}, barrier->mapFrom(&window, QPoint(20, 20)));
    QTRY_VERIFY(!activity || !activity->isVisible());
    // One press closes only the topmost layer, so the viewer underneath is still open.
    QVERIFY(viewer->isVisible());
    // Deleted while its parent window still exists, so the window has no viewer left to delete.
    delete viewer;
}

void TestStoryDialogs::activityListsShowTheirRequests()
{
    // Both loaders wait at the same gate, so the two lists can be seen loading together and are
    // released by one open().
    Gate gate;
    StoryActivityDialog::Values values;
    values.item = item(3);
    values.reactionTypes = {reactionType(QStringLiteral("love"))};
    values.onLoadViewers = [&gate]() -> QCoro::Task<StoryViewersPage> {
        co_await gate.pass();
        // Thrown after the gate; the exception's text is what the viewers list shows in place of
        // entries.
        throw AuthException(QStringLiteral("Only the story's owner can see this."));
    };
    values.onLoadReactions = [&gate]() -> QCoro::Task<StoryReactionsPage> {
        co_await gate.pass();
        StoryReactionEntry::Fields known;
        known.reaction = QStringLiteral("love");
        // A user whose fields are empty or blank still gets a row, named "User".
        known.user = StoryActivityUser({QString(), QString(), QString(), QStringLiteral("  ")});
        StoryReactionEntry::Fields unknown;
        // A key that is not among the dialog's reaction types, for the fallback badge checked at
        // the end.
        unknown.reaction = QStringLiteral("sparkle");
        unknown.timeAgo = QStringLiteral("1h");
        unknown.user = StoryActivityUser({QStringLiteral("sam"), QString(), QString(), QString()});
        co_return StoryReactionsPage({StoryReactionEntry(known), StoryReactionEntry(unknown)});
    };
    StoryActivityDialog dialog(values);
    // The dialog was not shown, so both requests were started by building it.
    QCOMPARE(dialog.viewersList()->phase(), StoryActivityList::Phase::loading);
    QCOMPARE(dialog.reactionsList()->phase(), StoryActivityList::Phase::loading);
    gate.open();
    QTRY_COMPARE(dialog.viewersList()->phase(), StoryActivityList::Phase::message);
    QCOMPARE(dialog.viewersList()->messageText(), QStringLiteral("Only the story's owner can see this."));
    QTRY_COMPARE(dialog.reactionsList()->phase(), StoryActivityList::Phase::entries);
    QCOMPARE(dialog.reactionsList()->rowNames(), (QStringList{QStringLiteral("User"), QStringLiteral("sam")}));
    // An unknown key still has a badge: the emoji for it (a thumbs up).
    QCOMPARE(ReactionIcon::find(values.reactionTypes, QStringLiteral("sparkle")), std::nullopt);
    QCOMPARE(ReactionIcon::fallbackEmoji(std::nullopt, QStringLiteral("sparkle")),
             ReactionIcon::fallbackEmoji(std::nullopt, QStringLiteral("like")));
    // Keys are compared with their case: "Love" is not found where "love" is.
    QVERIFY(ReactionIcon::find(values.reactionTypes, QStringLiteral("Love")) == std::nullopt);
    QVERIFY(ReactionIcon::find(values.reactionTypes, QStringLiteral("love")).has_value());
}

void TestStoryDialogs::composerValidatesAndKeepsTheChoice()
{
    int published = 0;
    StoryComposerDialogProps props;
    props.userName = QStringLiteral("maya");
    props.onPublish = [&published](QString, StoryComposerMediaSelection) -> QCoro::Task<void> {
        ++published;
        co_return;
    };
    StoryComposerDialog composer(props);
    QString next;
    // The picker reads next by reference, so the test sets what the following pick returns. Empty
    // or blank text stands for a cancelled dialog, and next starts out empty.
    composer.setFilePicker([&next](QWidget*, StoryComposerMediaType) -> QCoro::Task<QString> { co_return next; });
    QVERIFY(awaitTask(composer.publish()).succeeded());
    QCOMPARE(composer.errorText(), std::optional<QString>(QStringLiteral("Choose a photo or video first.")));
    // The missing choice is caught in the composer itself, so onPublish is not reached.
    QCOMPARE(published, 0);
    // Cancelling the file dialog keeps the error and nothing is chosen.
    QVERIFY(awaitTask(composer.pickMedia(StoryComposerMediaType::image)).succeeded());
    QVERIFY(composer.errorText().has_value());
    QTemporaryDir dir;
    next = dir.filePath(QStringLiteral("meadow.png"));
    QImage picture(80, 60, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    // A real image file is written, because the preview has to load it for hasPicture() to be
    // true.
    QVERIFY(picture.save(next));
    QVERIFY(awaitTask(composer.pickMedia(StoryComposerMediaType::image)).succeeded());
    QCOMPARE(composer.errorText(), std::nullopt);
    QCOMPARE(composer.preview()->fileName(), QStringLiteral("meadow.png"));
    QVERIFY(composer.preview()->hasPicture());
    // A cancelled pick keeps the earlier choice.
    next = QStringLiteral("   ");
    QVERIFY(awaitTask(composer.pickMedia(StoryComposerMediaType::video)).succeeded());
    // The cancelled pick asked for a video, so the type must not change before a path has been
    // chosen.
    QCOMPARE(composer.selection()->type, StoryComposerMediaType::image);
    // Replacing the photo with a video.
    next = QStringLiteral("/home/maya/clips/garden.mp4");
    QVERIFY(awaitTask(composer.pickMedia(StoryComposerMediaType::video)).succeeded());
    QCOMPARE(composer.selection(),
             std::optional(StoryComposerMediaSelection{QStringLiteral("/home/maya/clips/garden.mp4"),
                                                       StoryComposerMediaType::video}));
    QCOMPARE(composer.preview()->fileName(), QStringLiteral("garden.mp4"));
    // The photo's picture must go when a video takes its place, or the preview would show the old
    // photo under the new name.
    QVERIFY(!composer.preview()->hasPicture());
}

void TestStoryDialogs::composerPublishes()
{
    Gate gate;
    // The callback reads this after the gate and through a reference, so clearing it later lets
    // the second attempt succeed.
    std::optional<QString> failWith = QStringLiteral("A story is already being published. Please wait.");
    QStringList captions;
    StoryComposerDialogProps props;
    props.onPublish = [&](QString caption, StoryComposerMediaSelection) -> QCoro::Task<void> {
        captions << caption;
        co_await gate.pass();
        if (failWith)
            throw AuthException(*failWith);
    };
    StoryComposerDialog composer(props);
    composer.setFilePicker([](QWidget*, StoryComposerMediaType) -> QCoro::Task<QString> {
        co_return QStringLiteral("/tmp/clip.mp4");
    });
    QSignalSpy finished(&composer, &QDialog::finished);
    composer.open();
    QVERIFY(awaitTask(composer.pickMedia(StoryComposerMediaType::video)).succeeded());
    composer.captionField()->setPlainText(QStringLiteral("   "));
    QCOMPARE(composer.cancelButton()->variant(), MessengerButton::Variant::outlined);
    QVERIFY(!composer.publishButton()->isWorking());
    QTest::mouseClick(composer.publishButton(), Qt::LeftButton);
    // The closed gate keeps the publishing going, so the checks that follow see the dialog in that
    // state.
    QVERIFY(composer.isPublishing());
    QCOMPARE(composer.publishButton()->label(), QStringLiteral("Publishing..."));
    // The label stays, beside a small spinner.
    QVERIFY(composer.publishButton()->isWorking() && !composer.publishButton()->isBusy());
    auto* spinner = composer.publishButton()->findChild<CircularProgressIndicator*>();
    QVERIFY(spinner && spinner->isVisible());
    for (QWidget* control : {static_cast<QWidget*>(composer.publishButton()), static_cast<QWidget*>(composer.cancelButton()),
                             static_cast<QWidget*>(composer.closeButton()), static_cast<QWidget*>(composer.captionField())})
        QVERIFY(!control->isEnabled());
    QTest::mouseClick(composer.publishButton(), Qt::LeftButton);
    QTest::keyClick(&composer, Qt::Key_Escape);
    // Neither the second click nor Escape has an effect while publishing: the dialog stays open
    // and, as the next check shows, there is still one request.
    QVERIFY(composer.isVisible());
    // A caption of blanks is sent as empty text.
    QCOMPARE(captions, QStringList{QString()});
    // The workspace refuses: the text shows and the choice stays.
    gate.open();
    QTRY_VERIFY(!composer.isPublishing());
    QCOMPARE(composer.errorText(), failWith);
    QVERIFY(composer.errorLabel()->isVisible());
    QVERIFY(composer.selection().has_value());
    // A refusal leaves the dialog open, so the user can try again with the same choice.
    QCOMPARE(finished.count(), 0);
    QVERIFY(composer.publishButton()->isEnabled());
    failWith.reset();
    composer.captionField()->setPlainText(QStringLiteral(" Garden  "));
    // Goes through at once, since the gate is already open and the failure was cleared. The
    // caption is trimmed to "Garden".
    QVERIFY(awaitTask(composer.publish()).succeeded());
    QCOMPARE(captions.last(), QStringLiteral("Garden"));
    QCOMPARE(finished.count(), 1);
    // The first argument of the recorded signal is the dialog's result, which tells a publishing
    // from a cancelling; finished() is emitted for both.
    QCOMPARE(finished.first().first().toInt(), int(QDialog::Accepted));
}

void TestStoryDialogs::composerPicksThroughTheFileDialog()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("pick.png"));
    QImage picture(20, 20, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QVERIFY(picture.save(path));
    // No file picker is set here, so the composer falls back to a real QFileDialog.
    StoryComposerDialog composer(StoryComposerDialogProps{});
    composer.show();
    // Not awaited: the task stays suspended while the file dialog is open, and the test plays the
    // user in the meantime.
    composer.pickMedia(StoryComposerMediaType::image);
    QFileDialog* files = composer.findChild<QFileDialog*>();
    QVERIFY(files);
    QVERIFY(files->isVisible());
    files->selectFile(path);
    // accept() is protected in QFileDialog, so it is called by name through the meta-object.
    QMetaObject::invokeMethod(files, "accept");
    // The suspended pick continues after the dialog has finished, so the choice may arrive a
    // little later.
    QTRY_VERIFY(composer.selection().has_value());
    QCOMPARE(composer.selection()->path, path);
    // Cancelled: nothing changes.
    composer.pickMedia(StoryComposerMediaType::video);
    QTRY_VERIFY(composer.findChild<QFileDialog*>());
    composer.findChild<QFileDialog*>()->reject();
    // Nothing is expected to happen, so there is no condition to wait for; the short pause lets a
    // wrong change show itself.
    QTest::qWait(20);
    // Still the photo, although the cancelled pick was for a video.
    QCOMPARE(composer.selection()->type, StoryComposerMediaType::image);
}

// Supplies main() for the tests; the .moc below carries the meta-object code of the class declared
// in this source file.
QTEST_MAIN(TestStoryDialogs)
#include "tst_story_dialogs.moc"
