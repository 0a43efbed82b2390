/*
 * Drives the contact panel's audio dialog, video player, picture viewers and content browser as
 * real widgets. Sound and video run against fake players: a test creates FakeMediaPlayers first,
 * builds the widget, takes the player it made from last(), and then scripts opening, progress, end
 * or failure by hand. Time therefore moves only when a test says so, and the counts of plays,
 * pauses and seeks show what the widget asked for. The picture tests use the real image loading
 * instead, against a closed port or the loopback server, and wait for the result.
 */
#include "translations/app_translations.h"
#include "features/messenger/presentation/contact_info/pan_zoom_image_view.h"
#include "features/messenger/presentation/contact_info/shared_audio_player_dialog.h"
#include "features/messenger/presentation/contact_info/shared_content_dialog.h"
#include "features/messenger/presentation/contact_info/shared_media_viewer.h"
#include "features/messenger/presentation/contact_info/shared_video_player.h"
#include "features/messenger/presentation/conversations/message_image_viewer.h"
#include "features/messenger/presentation/shared/messenger_image_cache.h"
#include "support/fake_media_player.h"
#include "support/loopback_server.h"
#include "dev_server_store.h"

#include <QBuffer>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QGraphicsView>

#include <QPushButton>
#include <QSlider>
#include <QTest>
#include "support/patient_waits.h"

using std::chrono::milliseconds;

namespace {

// Has a usable address by default; a test passes its own, such as a blank, to reach the failure
// path.
ChatSharedItem audioItem(const QString& url = QStringLiteral("https://cdn.example/voice.m4a")) {
    return ChatSharedItem::fromJson(Json{{"id", "audio-1"}, {"type", "audio"}, {"media_url", url.toStdString()},
                                         {"message", "Voice note"}});
}

} // namespace

// The audio dialog and the video player against a scripted player; the picture viewer's
// failure line.
class TestSharedMediaViewers : public QObject {
    Q_OBJECT

private slots:
    // As the application runs: with a display language (English), whose texts the checks read.
    void initTestCase() { AppTranslations::setCurrentLocale(AppLocale{}); }
    void audioBeforeTheDurationIsKnown();
    void audioPlaysPausesAndRestartsAtTheEnd();
    void audioThatCannotLoad();
    void audioDropsWhatThePlayerSaysAfterClosing();
    void videoOpensPlaysAndReleases();
    void videoFailures();
    void videoBox();
    void pictureThatCannotLoad();
    void dialogsFromTheContactCardSizeToTheWindow();
    void audioTrackClickSeeks();
    void viewersShowLargePicturesWhole();
};

// The fake players are declared before the dialog here and in the other tests, so they are in
// place when it asks for a player and are destroyed after it.
void TestSharedMediaViewers::audioBeforeTheDurationIsKnown() {
    FakeMediaPlayers players;
    SharedAudioPlayerDialog dialog(audioItem(), false, nullptr);
    QVERIFY(players.last());
    QCOMPARE(players.last()->source, QUrl(QStringLiteral("https://cdn.example/voice.m4a")));
    QVERIFY(dialog.isLoading());
    // The range is 0 to 1 until the length is known, so the slider has a valid range with its
    // handle at the start.
    QCOMPARE(dialog.slider()->maximum(), 1);
    QCOMPARE(dialog.slider()->value(), 0);
    QVERIFY(!dialog.slider()->isEnabled());
    QCOMPARE(dialog.durationText(), QStringLiteral("00:00"));
    // A press while loading does nothing.
    QTest::mouseClick(dialog.playButton(), Qt::LeftButton);
    QCOMPARE(players.last()->plays, 0);
}

// The slider counts in milliseconds while the texts show whole seconds, rounded down: 3400 gives
// 00:03 and 1200 gives 00:01. Opening alone does not start the sound; it takes a press.
void TestSharedMediaViewers::audioPlaysPausesAndRestartsAtTheEnd() {
    FakeMediaPlayers players;
    SharedAudioPlayerDialog dialog(audioItem(), true, nullptr);
    FakeMediaPlayer* player = players.last();
    player->finishOpening(milliseconds(3400));
    QVERIFY(!dialog.isLoading());
    QCOMPARE(dialog.duration(), milliseconds(3400));
    QCOMPARE(dialog.slider()->maximum(), 3400);
    QVERIFY(dialog.slider()->isEnabled());
    QCOMPARE(dialog.durationText(), QStringLiteral("00:03"));
    // The position beside the length starts at nothing played, not at the length again.
    QCOMPARE(dialog.positionText(), QStringLiteral("00:00"));

    QTest::mouseClick(dialog.playButton(), Qt::LeftButton);
    QCOMPARE(player->plays, 1);
    QVERIFY(dialog.isPlaying());
    player->advance(milliseconds(1200));
    QCOMPARE(dialog.slider()->value(), 1200);
    QCOMPARE(dialog.positionText(), QStringLiteral("00:01"));
    QTest::mouseClick(dialog.playButton(), Qt::LeftButton);
    QCOMPARE(player->pauses, 1);
    QVERIFY(!dialog.isPlaying());

    QTest::mouseClick(dialog.playButton(), Qt::LeftButton);
    player->reachEnd();
    QVERIFY(!dialog.isPlaying());
    // The position stays at the full length after the end, which is how the next press can tell a
    // restart from a resume.
    QCOMPARE(dialog.position(), milliseconds(3400));
    // At the end, play starts again from the beginning.
    QTest::mouseClick(dialog.playButton(), Qt::LeftButton);
    QCOMPARE(player->seeks.last(), milliseconds(0));
    // Three starts in all: the first press, the one after the pause, and the restart. The press
    // that paused is counted separately.
    QCOMPARE(player->plays, 3);
}

// A failure ends the loading state but leaves downloading and opening elsewhere available, since
// the file may still be fine for another program.
void TestSharedMediaViewers::audioThatCannotLoad() {
    FakeMediaPlayers players;
    SharedAudioPlayerDialog dialog(audioItem(), false, nullptr);
    players.last()->fail();
    QVERIFY(dialog.isFailed());
    QVERIFY(!dialog.isLoading());
    QCOMPARE(dialog.failureText(), QStringLiteral("Unable to play audio"));
    QVERIFY(dialog.downloadButton()->isEnabled());
    QVERIFY(dialog.openButton()->isEnabled());
    // Called directly instead of through the button, so the check holds whatever state the button
    // is in.
    dialog.togglePlayback();
    QCOMPARE(players.last()->plays, 0);

    // No address: failed at once, and nothing to open.
    SharedAudioPlayerDialog empty(audioItem(QStringLiteral(" ")), false, nullptr);
    // The blank address is found in the constructor, so the dialog has failed before any player
    // event arrives.
    QVERIFY(empty.isFailed());
    QVERIFY(!empty.openButton()->isEnabled());
}

// The dialog is on the heap so the test decides when it goes. The QPointer must be empty right
// after delete, with no event loop in between, so the player has to die with the dialog; a
// deleteLater would still leave it alive here and able to report back.
void TestSharedMediaViewers::audioDropsWhatThePlayerSaysAfterClosing() {
    FakeMediaPlayers players;
    auto* dialog = new SharedAudioPlayerDialog(audioItem(), false, nullptr);
    QPointer<FakeMediaPlayer> player = players.last();
    delete dialog;
    QVERIFY(!player);
    QCOMPARE(players.alive(), 0);
}

void TestSharedMediaViewers::videoOpensPlaysAndReleases() {
    FakeMediaPlayers players;
    auto* view = new SharedVideoPlayer(QStringLiteral("https://cdn.example/v.mp4"));
    view->resize(1400, 900);
    // No player exists until the widget is shown, so building one costs no media resources.
    QVERIFY(!players.last());
    view->show();
    QVERIFY(QTest::qWaitForWindowExposed(view));
    FakeMediaPlayer* player = players.last();
    QVERIFY(player);
    QVERIFY(view->isLoading());
    // The video output is connected while the file is still opening, so it is there before the
    // first picture.
    QVERIFY(player->sink());
    player->finishOpening(milliseconds(5000), QSize(640, 480));
    QVERIFY(!view->isLoading());
    QVERIFY(!view->isFailed());
    // Unlike the audio dialog, the video starts by itself as soon as opening is done.
    QCOMPARE(player->plays, 1);
    QPointer<FakeMediaPlayer> watched = player;
    delete view;
    QVERIFY(!watched);
}

// The address that is not http or https fails without creating a player. It has to be checked
// first, because last() would no longer be empty after the second video.
void TestSharedMediaViewers::videoFailures() {
    FakeMediaPlayers players;
    SharedVideoPlayer bad(QStringLiteral("ftp://cdn.example/v.mp4"));
    bad.show();
    QVERIFY(bad.isFailed());
    QVERIFY(!players.last());

    SharedVideoPlayer broken(QStringLiteral("https://cdn.example/broken.mp4"));
    broken.show();
    // The player is there as soon as show() returns; no event loop runs in between.
    players.last()->fail();
    QVERIFY(broken.isFailed());
    QVERIFY(!broken.isLoading());
}

void TestSharedMediaViewers::videoBox() {
    const QRect wide = SharedVideoPlayer::videoRect(QRect(0, 0, 1600, 1000), QSize());
    // 16:9 until the video tells its size, within 1120 by 760.
    QCOMPARE(wide, QRect(240, 185, 1120, 630));
    // A small video is enlarged to fit. In 800 by 600 the height is the limit, so 500 by 500 grows
    // to 600 by 600, with (800 - 600) / 2 = 100 left at each side.
    const QRect square = SharedVideoPlayer::videoRect(QRect(0, 0, 800, 600), QSize(500, 500));
    QCOMPARE(square.size(), QSize(600, 600));
    QCOMPARE(square.topLeft(), QPoint(100, 0));
}

// Port 1 on the loopback address normally has no listener, so the load fails without leaving the
// machine. That failure arrives later and is waited for, while the file address must show its
// error as soon as the viewer is built.
void TestSharedMediaViewers::pictureThatCannotLoad() {
    QWidget window;
    window.resize(900, 700);
    const ChatSharedItem item = ChatSharedItem::fromJson(
        Json{{"id", "image-1"}, {"type", "image"}, {"url", "http://127.0.0.1:1/missing.png"}});
    SharedMediaViewer viewer(item, &window);
    QVERIFY(viewer.imageView());
    QTRY_COMPARE_WITH_TIMEOUT(viewer.errorText(), QStringLiteral("Unable to load image"), 10000);
    // Not a web address: never fetched.
    SharedMediaViewer local(ChatSharedItem::fromJson(Json{{"type", "image"}, {"url", "file:///etc/hosts"}}), &window);
    QCOMPARE(local.errorText(), QStringLiteral("Unable to load image"));
}

void TestSharedMediaViewers::dialogsFromTheContactCardSizeToTheWindow() {
    // Below 1320 pixels the contact panel lives in a 380-pixel card over the window.
    FakeMediaPlayers players;
    QWidget window;
    window.setGeometry(0, 0, 1280, 800);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QDialog card(&window);
    card.setGeometry(450, 50, 380, 700);
    card.show();
    // Default props are enough, because only size and place are checked, not the content.
    ContactInfoPanelProps panel;
    SharedContentDialog browser(SharedContentCategory::media, panel, &card);
    browser.open();
    // Both sides are larger than the 380 by 700 card that is the dialog's parent, so the size must
    // have been taken from the window behind it.
    QCOMPARE(browser.size(), QSize(620, 720));
    // Two pixels are allowed because the centre of a rectangle is rounded to whole pixels on both
    // axes.
    QVERIFY((browser.geometry().center() - window.geometry().center()).manhattanLength() <= 2);
    SharedAudioPlayerDialog audio(audioItem(), false, &card);
    audio.open();
    QCOMPARE(audio.width(), SharedAudioPlayerDialog::maxWidth);
    QVERIFY(qAbs(audio.geometry().center().x() - window.geometry().center().x()) <= 1);
}

// A click on the track must jump to that place, whereas a plain QSlider in many styles only moves
// by one page.
void TestSharedMediaViewers::audioTrackClickSeeks() {
    FakeMediaPlayers players;
    SharedAudioPlayerDialog dialog(audioItem(), false, nullptr);
    dialog.resize(460, 240);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    players.last()->finishOpening(milliseconds(8000));
    QSlider* slider = dialog.slider();
    QTRY_VERIFY(slider->isEnabled());
    // Well away from the handle, which sits at the start.
    QTest::mouseClick(slider, Qt::LeftButton, {}, QPoint(slider->width() * 3 / 4, slider->height() / 2));
    QVERIFY(!players.last()->seeks.isEmpty());
    // The click lands at three quarters of the width, and 3/4 of 8000 is 6000 ms. The 400 ms
    // either way leave room for the handle and the margins of the style.
    QVERIFY(qAbs(players.last()->seeks.last().count() - 6000) <= 400);
}

void TestSharedMediaViewers::viewersShowLargePicturesWhole() {
    // Wider than a thumbnail is ever decoded: the viewers keep every pixel for the zoom.
    LoopbackServer server;
    QVERIFY(server.isListening());
    // Only the width has to be large; the small height keeps the picture cheap to encode and send.
    QImage photo(2400, 120, QImage::Format_RGB32);
    photo.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    photo.save(&buffer, "PNG");
    server.server().store().media.put(QStringLiteral("uploads/test/wide.png"), bytes, QStringLiteral("image/png"));
    const QString url = server.server().baseUrl() + QStringLiteral("/uploads/test/wide.png");
    // Guards the test itself: if the cache's limit ever reached 2400, the picture would pass
    // undiminished and the checks below would prove nothing.
    QVERIFY(photo.width() > MessengerImageCache::instance().limits().maxDecodedSide);

    QWidget window;
    window.resize(900, 700);
    SharedMediaViewer shared(ChatSharedItem::fromJson(Json{{"type", "image"}, {"url", url.toStdString()}}), &window);
    QTRY_COMPARE_WITH_TIMEOUT(shared.imageView()->image().width(), 2400, 10000);
    MessageImageViewer message(url, &window);
    // Reads the width of the picture actually placed in the scene and gives 0 while there is none,
    // so the waiting check can call it again until the picture has loaded.
    const auto shownWidth = [&message] {
        for (QGraphicsItem* item : message.view()->scene()->items())
            if (auto* pixmap = dynamic_cast<QGraphicsPixmapItem*>(item)) return pixmap->pixmap().width();
        return 0;
    };
    QTRY_COMPARE_WITH_TIMEOUT(shownWidth(), 2400, 10000);
}

// A full application is needed here, because the tests show widgets and send them mouse clicks.
QTEST_MAIN(TestSharedMediaViewers)
#include "tst_shared_media_viewers.moc"
