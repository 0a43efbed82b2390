#include "features/messenger/presentation/shared/qt_media_player.h"
#include "dev_sample_media.h"
#include "dev_server_store.h"
#include "support/loopback_server.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QVideoFrame>
#include <QVideoSink>

// Plays a real video through the platform's media framework, so it needs its video plugins.
class QtMediaPlayerTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void slowFrameViewDoesNotStallPlayback();
    void localFileIsNotOpened();

private:
    LoopbackServer server_;
    QUrl video_;
    QTemporaryDir dir_;
};

void QtMediaPlayerTest::initTestCase() {
    QVERIFY(server_.isListening());
    const QString path = QStringLiteral("uploads/tests/clip.avi");
    server_->store().media.put(path, DevSampleMedia::videoAvi(24), QStringLiteral("video/x-msvideo"));
    video_ = QUrl(server_->baseUrl() + QLatin1Char('/') + path);
}

// A view that spends long on a frame (a first conversion can) once stalled the backend's
// pipeline for good after that frame.
void QtMediaPlayerTest::slowFrameViewDoesNotStallPlayback() {
    QtMediaPlayer player;
    QVideoSink sink;
    int frames = 0;
    bool postedRan = false;
    connect(&sink, &QVideoSink::videoFrameChanged, this, [&](const QVideoFrame& frame) {
        if (!frame.isValid()) return;
        if (++frames == 1) {
            QThread::msleep(700);
            QTimer::singleShot(0, this, [&] { postedRan = true; });
        }
    });
    player.setVideoSink(&sink);
    connect(&player, &MediaPlayer::opened, this, [&] { player.play(); });
    player.open(video_);

    QTRY_VERIFY_WITH_TIMEOUT(player.status() == MediaPlayer::Status::ended || player.status() == MediaPlayer::Status::failed,
                             30000);
    QCOMPARE(player.status(), MediaPlayer::Status::ended);
    QVERIFY(postedRan);
    QVERIFY2(frames > 1, qPrintable(QStringLiteral("frames shown: %1").arg(frames)));
    QCOMPARE(player.videoSize(), QSize(320, 180));
}

// A source named by the server or another member never opens a local path, however it is
// written: only web addresses are fetched.
void QtMediaPlayerTest::localFileIsNotOpened() {
    QVERIFY(dir_.isValid());
    const QString local = dir_.filePath(QStringLiteral("clip.avi"));
    QFile file(local);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QVERIFY(file.write(DevSampleMedia::videoAvi(24)) > 0);
    file.close();
    for (const QUrl& source : {QUrl::fromLocalFile(local), QUrl(QStringLiteral("FILE://") + local),
                               QUrl(QStringLiteral("file:///dev/zero"))}) {
        QtMediaPlayer player;
        QSignalSpy failed(&player, &MediaPlayer::failed);
        player.open(source);
        QCOMPARE(failed.count(), 1);
        QCOMPARE(player.status(), MediaPlayer::Status::failed);
        QTest::qWait(200);
        QCOMPARE(player.status(), MediaPlayer::Status::failed);
    }
}

QTEST_MAIN(QtMediaPlayerTest)
#include "tst_qt_media_player.moc"
