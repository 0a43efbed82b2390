#include "features/messenger/presentation/shared/qt_media_player.h"
#include "dev_sample_media.h"

#include <QFile>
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

private:
    QTemporaryDir dir_;
    QString video_;
};

void QtMediaPlayerTest::initTestCase() {
    QVERIFY(dir_.isValid());
    video_ = dir_.filePath(QStringLiteral("clip.avi"));
    QFile file(video_);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QVERIFY(file.write(DevSampleMedia::videoAvi(24)) > 0);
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
    player.open(QUrl::fromLocalFile(video_));

    QTRY_VERIFY_WITH_TIMEOUT(player.status() == MediaPlayer::Status::ended || player.status() == MediaPlayer::Status::failed,
                             30000);
    QCOMPARE(player.status(), MediaPlayer::Status::ended);
    QVERIFY(postedRan);
    QVERIFY2(frames > 1, qPrintable(QStringLiteral("frames shown: %1").arg(frames)));
    QCOMPARE(player.videoSize(), QSize(320, 180));
}

QTEST_MAIN(QtMediaPlayerTest)
#include "tst_qt_media_player.moc"
