/*
 * Checks the inline video and the voice note of a conversation without real media: fake players
 * stand in, and the tests push them by hand through opening, progress, end and failure.
 * FakeMediaPlayers is created before the media item in each test, so it is there when the item
 * opens its player and is destroyed after it. Presses go in through togglePlayback(). Results are
 * read from both sides: the item's own state, and the plays, pauses and seeks the fake has
 * recorded.
 */
#include "features/messenger/presentation/conversations/inline_video.h"
#include "features/messenger/presentation/conversations/inline_voice_note.h"
#include "support/fake_media_player.h"

#include <QSignalSpy>
#include <QTest>
#include "support/patient_waits.h"

using namespace std::chrono_literals;

class InlineMediaTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void videoWithoutUsableAddressIsTheCardAtOnce_data();
    void videoWithoutUsableAddressIsTheCardAtOnce();
    void videoOpensPlaysAndStartsOverAtTheEnd();
    void failingVideoLetsItsPlayerGo();
    void voiceNotePlaysPausesAndRestartsWhenFinished();
    void voiceNoteThatCannotOpenIsTheCard();
    void voiceNoteThatBreaksOffPlaysAgain();
    void quietFirstPlayGoesOnAndEnds();
    void seekBarWaitsForTheLength();
};

// Qt Test runs this before the test of the same name and then runs that test once per row. The
// blanks are not an empty string and the javascript row parses as a valid URL, so neither an
// emptiness check nor a validity check alone would pass every row.
void InlineMediaTest::videoWithoutUsableAddressIsTheCardAtOnce_data() {
    QTest::addColumn<QString>("url");
    QTest::newRow("empty") << QString();
    QTest::newRow("blanks") << QStringLiteral("   ");
    QTest::newRow("does not parse") << QStringLiteral("http://exa mple.com/v.mp4");
    QTest::newRow("no host") << QStringLiteral("https:///v.mp4");
    QTest::newRow("other scheme") << QStringLiteral("javascript:alert(1)");
    QTest::newRow("relative") << QStringLiteral("videos/v.mp4");
}

void InlineMediaTest::videoWithoutUsableAddressIsTheCardAtOnce() {
    QFETCH(QString, url);
    FakeMediaPlayers players;
    InlineVideo video(url);
    QCOMPARE(video.phase(), InlineVideo::Phase::failed);
    // Nothing was opened for it, so nothing can stay "loading".
    QCOMPARE(players.made.size(), 0);
    video.togglePlayback();
    QVERIFY(!video.isPlaying());
}

void InlineMediaTest::videoOpensPlaysAndStartsOverAtTheEnd() {
    FakeMediaPlayers players;
    InlineVideo video(QStringLiteral("https://media.example/clip.mp4"));
    QCOMPARE(video.phase(), InlineVideo::Phase::loading);
    FakeMediaPlayer* player = players.last();
    QVERIFY(player);
    QCOMPARE(player->source, QUrl(QStringLiteral("https://media.example/clip.mp4")));
    // Until the player reports a picture size the video holds a 16:9 shape; the 400 by 300 size
    // given on opening then replaces it.
    QCOMPARE(video.aspectRatio(), 16.0 / 9.0);

    video.togglePlayback();  // not ready yet
    QCOMPARE(player->plays, 0);
    player->finishOpening(10s, QSize(400, 300));
    QCOMPARE(video.phase(), InlineVideo::Phase::ready);
    QCOMPARE(video.aspectRatio(), 400.0 / 300.0);
    // The press made while loading was dropped, not queued: had it been kept, playback would
    // already be running and this press would pause it.
    video.togglePlayback();
    QVERIFY(video.isPlaying());
    QVERIFY(video.hasStarted());
    video.seekToFraction(0.5);
    // Half of the 10 s length is 5000 ms.
    QCOMPARE(player->seeks.last(), 5000ms);
    video.togglePlayback();
    QVERIFY(!video.isPlaying());
    player->reachEnd();
    video.togglePlayback();
    QCOMPARE(player->seeks.last(), 0ms);
    QVERIFY(video.isPlaying());
}

void InlineMediaTest::failingVideoLetsItsPlayerGo() {
    FakeMediaPlayers players;
    auto video = std::make_unique<InlineVideo>(QStringLiteral("https://media.example/broken.mp4"));
    QSignalSpy changed(video.get(), &InlineVideo::changed);
    players.last()->fail();
    QCOMPARE(video->phase(), InlineVideo::Phase::failed);
    QCOMPARE(changed.size(), 1);
    // The video still exists here, so it must give up its player on failure and not only when
    // destroyed. The check is retried while events run, which allows for a deferred deletion.
    QTRY_COMPARE(players.alive(), 0);
    video.reset();
}

void InlineMediaTest::voiceNotePlaysPausesAndRestartsWhenFinished() {
    FakeMediaPlayers players;
    {
        InlineVoiceNote note(QStringLiteral("https://media.example/note.ogg"));
        FakeMediaPlayer* player = players.last();
        QVERIFY(note.isLoading());
        QCOMPARE(note.timeText(), QStringLiteral("00:00"));
        note.togglePlayback();
        QCOMPARE(player->plays, 0);

        player->finishOpening(4s);
        QVERIFY(!note.isLoading());
        note.togglePlayback();
        QVERIFY(note.isPlaying());
        player->advance(1500ms);
        // The seek bar counts in milliseconds, so 1.5 s of progress reads 1500.
        QCOMPARE(note.seekValue(), 1500);
        note.togglePlayback();
        QVERIFY(!note.isPlaying());
        QCOMPARE(player->pauses, 1);

        note.togglePlayback();
        player->reachEnd();
        QVERIFY(!note.isPlaying());
        QCOMPARE(note.position(), 4000ms);
        note.togglePlayback();
        QCOMPARE(player->seeks.last(), 0ms);
        QVERIFY(note.isPlaying());
        // Starting over reuses the player already open instead of making a second one.
        QCOMPARE(players.alive(), 1);
    }
    // The row left: its player went with it.
    QCOMPARE(players.alive(), 0);
}

void InlineMediaTest::voiceNoteThatCannotOpenIsTheCard() {
    FakeMediaPlayers players;
    InlineVoiceNote note(QStringLiteral("file-that-is-not-an-address"));
    QVERIFY(note.hasError());
    QVERIFY(!note.isLoading());
    InlineVoiceNote later(QStringLiteral("https://media.example/note.ogg"));
    // The first note failed on its address alone; this fails the player opened for the second
    // note.
    players.last()->fail();
    QVERIFY(later.hasError());
    QVERIFY(!later.isPlaying());
}

// A note that played and then broke off (a dropped connection) is still a voice note: the next
// press opens it again and goes on where it stopped.
void InlineMediaTest::voiceNoteThatBreaksOffPlaysAgain() {
    FakeMediaPlayers players;
    InlineVoiceNote note(QStringLiteral("https://media.example/note.ogg"));
    FakeMediaPlayer* player = players.last();
    player->finishOpening(4s);
    note.togglePlayback();
    player->advance(1500ms);
    player->fail(QStringLiteral("connection reset"));
    QVERIFY(!note.hasError());
    QVERIFY(!note.isPlaying());
    QVERIFY(!note.isLoading());

    note.togglePlayback();
    QCOMPARE(player->status(), MediaPlayer::Status::loading);
    QCOMPARE(players.made.size(), 1);
    player->finishOpening(4s);
    // No further press was needed: the one that reopened the note is remembered through loading,
    // unlike a press during the very first opening.
    QVERIFY(note.isPlaying());
    QCOMPARE(player->seeks.last(), 1500ms);
    // One play from the first press and one from the resume after reopening.
    QCOMPARE(player->plays, 2);
}

void InlineMediaTest::seekBarWaitsForTheLength() {
    FakeMediaPlayers players;
    InlineVoiceNote note(QStringLiteral("https://media.example/note.ogg"));
    FakeMediaPlayer* player = players.last();
    player->finishOpening();  // a stream that does not say how long it is
    QVERIFY(!note.isSeekEnabled());
    // With the length unknown the bar keeps a maximum of 1, and the seek below must not reach the
    // player.
    QCOMPARE(note.seekMaximum(), 1);
    note.seekTo(500);
    QVERIFY(player->seeks.isEmpty());
    Q_EMIT player->durationChanged(3s);
    QVERIFY(note.isSeekEnabled());
    note.seekTo(9000);  // past the end: held at the length
    QCOMPARE(player->seeks.last(), 3000ms);
}

// A first play whose player reports no position at all: the row still counts the note
// through and ends it; before it plays it says how long the note is.
void InlineMediaTest::quietFirstPlayGoesOnAndEnds() {
    FakeMediaPlayers players;
    InlineVoiceNote note(QStringLiteral("https://media.example/note.m4a"));
    FakeMediaPlayer* player = players.last();
    player->finishOpening(1200ms);
    QCOMPARE(note.timeText(), QStringLiteral("00:01"));
    note.togglePlayback();
    QVERIFY(note.isPlaying());
    QCOMPARE(note.timeText(), QStringLiteral("00:00"));
    // The fake is never advanced here, so the position can only come from the note's own counting.
    QTRY_VERIFY_WITH_TIMEOUT(note.position() >= 1000ms, 2000);
    QCOMPARE(note.timeText(), QStringLiteral("00:01"));
    QVERIFY(note.isPlaying());
    // The limit is the 1200 ms length, the grace the note allows for a silent end, and a second to
    // spare.
    QTRY_VERIFY_WITH_TIMEOUT(!note.isPlaying(), 1200 + int(InlineVoiceNote::quietEndGrace.count()) + 1000);
    QCOMPARE(note.position(), 1200ms);
    // The fake never reports an end, so the note itself has to stop the player.
    QCOMPARE(player->pauses, 1);
    // The next press starts it over.
    note.togglePlayback();
    QCOMPARE(player->seeks.last(), 0ms);
}

QTEST_MAIN(InlineMediaTest)
#include "tst_inline_media.moc"
