/*
 * Walks a call screen through one named phase at a time and measures where its buttons, top bar
 * and preview box end up. phases() builds a fresh rig for each row, opens a call, then pushes it
 * forward with engine events and a changed call status on the server, waiting for the controller
 * where the next step depends on it. One block of geometry checks serves all the rows. history()
 * needs no call: it fetches a list from the loopback server and hands it to a page.
 */
#include <QApplication>
#include <QDir>
#include <QListView>
#include <QPainter>
#include <QTest>
#include <QVideoFrame>
#include <QVideoFrameFormat>
#include <QVideoSink>

#include <cstring>
#include <memory>

#include "core/chat/chat_call_controller.h"
#include "core/diagnostic_console.h"
#include "core/network/api_http_client.h"
#include "core/network/api_logger.h"
#include "core/theme/app_neutral_colors.h"
#include "features/messenger/presentation/calls/call_action_button.h"
#include "features/messenger/presentation/calls/call_controls.h"
#include "features/messenger/presentation/calls/call_screen_view.h"
#include "features/messenger/presentation/calls/call_session_page.h"
#include "features/messenger/presentation/calls/call_top_bar.h"
#include "features/messenger/presentation/calls/call_video_stage.h"
#include "features/messenger/presentation/calls/calls_page.h"
#include "features/messenger/presentation/calls/screen_share_picker.h"
#include "support/call_screen_rig.h"
#include "translations/app_translations.h"
#include "support/patient_waits.h"

// Every phase of the call screen at a desktop window size: the buttons stay inside the screen,
// apart from each other and clear of the top bar, and the preview box stays inside the stage.
// With VELMOR_SHOTS_DIR set, each phase is also saved there as a picture, in both themes.
namespace {

using Phase = ChatCallPhase;

// Draws a picture with QPainter, then copies it into a video frame, so a video sink can be fed
// without a camera. Both sides use RGBA8888, which is why the bytes need no conversion.
QVideoFrame patternFrame(const QSize& size, QColor from, QColor to)
{
    QImage image(size, QImage::Format_RGBA8888);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, size.width(), size.height());
    gradient.setColorAt(0, from);
    gradient.setColorAt(1, to);
    painter.fillRect(image.rect(), gradient);
    painter.setPen(QPen(QColor(255, 255, 255, 90), 6));
    painter.drawEllipse(QPointF(size.width() / 2.0, size.height() * 0.42), size.height() * 0.16, size.height() * 0.16);
    // Angles are in sixteenths of a degree, so 180 * 16 draws the upper half of the ellipse.
    painter.drawArc(QRectF(size.width() * 0.3, size.height() * 0.62, size.width() * 0.4, size.height() * 0.6), 0,
                    180 * 16);
    painter.end();
    QVideoFrame frame(QVideoFrameFormat(size, QVideoFrameFormat::Format_RGBA8888));
    frame.map(QVideoFrame::WriteOnly);
    // The frame may pad its rows, so each target row is found with the frame's own stride; one
    // copy of the whole image could skew the picture. The length comes from the image: 640 pixels
    // make 2560 bytes.
    for (int y = 0; y < size.height(); ++y)
        std::memcpy(frame.bits(0) + qsizetype(y) * frame.bytesPerLine(0), image.constScanLine(y),
                    size_t(image.bytesPerLine()));
    frame.unmap();
    return frame;
}

// A screen with a thumbnail of a desktop.
ScreenCaptureSourceInfo screen(qint64 id, const QString& title, bool primary)
{
    ScreenCaptureSourceInfo s = screenSource(id, title, primary);
    const QSize thumb(320, 180);
    QImage picture(thumb, QImage::Format_RGBA8888);
    picture.fill(primary ? QColor(0x1F2A44) : QColor(0x2B3F5C));
    QPainter p(&picture);
    p.fillRect(QRect(0, 0, 320, 18), QColor(0x0E1525));
    p.fillRect(QRect(20, 36, 130, 120), QColor(0x3B82F6));
    p.fillRect(QRect(170, 36, 130, 56), QColor(0x22C55E));
    p.fillRect(QRect(170, 100, 130, 56), QColor(0xF59E0B));
    p.end();
    // At 4 bytes a pixel a row takes 1280 bytes, already a multiple of four, so the image has no
    // row padding and 230400 bytes cover it exactly. QByteArray copies them, so the buffer
    // outlives the local picture.
    s.thumbImage = ThumbImageBuffer{QByteArray(reinterpret_cast<const char*>(picture.constBits()), 320 * 180 * 4),
                                    320, 180};
    return s;
}

struct Gallery : CallScreenRig {
    Gallery()
        : CallScreenRig(QSize(1280, 800), std::chrono::milliseconds(30), std::chrono::milliseconds(10))
    {
        engines->screenSources = {screen(1, QStringLiteral("Built-in display"), true), screen(2, QString(), false)};
    }

    // Hides the base class's open(), hence the qualified call, and returns the controller; the
    // page stays reachable through the rig's page member.
    ChatCallController& open(bool incoming, bool video)
    {
        CallScreenRig::open(incoming ? ringIncoming(video) : startOutgoing(video));
        return call();
    }
};

} // namespace

class TstCallScreenGallery : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        ApiLogger::setSink([](const QString&) {});
        DiagnosticConsole::setSink([](const QString&) {});
        AppTranslations::setCurrentLocale(AppTranslations::english().locale);
    }

    void phases_data()
    {
        // The name picks the branches in phases() by string comparison and becomes the picture's
        // file name. One that no branch mentions, such as video-active, runs the full path:
        // joined, answered, remote video, no extra step.
        QTest::addColumn<QString>("scenario");
        for (const char* name : {"incoming-ringing", "outgoing-calling", "video-waiting", "video-camera-off",
                                 "video-active", "video-muted", "audio-active", "share-sheet", "sharing", "ended",
                                 "failed"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void phases()
    {
        QFETCH(QString, scenario);
        Gallery g;
        const bool incoming = scenario == QLatin1String("incoming-ringing");
        const bool audio = scenario == QLatin1String("audio-active") || scenario == QLatin1String("outgoing-calling");
        ChatCallController& call = g.open(incoming, !audio);
        if (!incoming) {
            QVERIFY(g.waitForEngine());
            if (scenario == QLatin1String("outgoing-calling")) {
                // still ringing: the join is not confirmed yet
            } else if (scenario == QLatin1String("ended")) {
                awaitTask(call.end());
            } else if (scenario == QLatin1String("failed")) {
                g.engine()->fireJoinChannelSuccess();
                g.engine()->fireConnectionStateChanged(Rtc::ConnectionStateType::connectionStateFailed,
                                                      Rtc::ConnectionChangedReasonType::connectionChangedLost);
            } else {
                // The answered status reaches the controller by way of the server, so the frames
                // and the remote user are held back until the phase is connecting.
                g.engine()->fireJoinChannelSuccess();
                g.server->setCallStatus(call.seed().callId(), QStringLiteral("answered"));
                QVERIFY(QTest::qWaitFor([&] { return call.phase() == ChatCallPhase::connecting; }, VelmorTest::patienceMs));
                if (scenario != QLatin1String("video-camera-off"))
                    g.page->view()->localVideoSink()->setVideoFrame(
                        patternFrame({640, 360}, QColor(0x3A4F7A), QColor(0x7C5C9E)));
                const bool remote = scenario != QLatin1String("video-waiting")
                    && scenario != QLatin1String("video-camera-off");
                if (remote) {
                    g.engine()->fireUserJoined(3);
                    g.page->view()->remoteVideoSink()->setVideoFrame(
                        patternFrame({1280, 720}, QColor(0x0F766E), QColor(0x1E3A8A)));
                    // Waiting for 65 seconds of call time takes the duration past a full minute,
                    // to 1:05 or later. The test is for at least, not exactly, since the duration
                    // can move on between polls.
                    QVERIFY(QTest::qWaitFor([&] { return call.callDuration() >= std::chrono::seconds(65); }, VelmorTest::patienceMs));
                }
                if (scenario == QLatin1String("video-muted"))
                    awaitTask(call.toggleLocalVideoMuted());
                if (scenario == QLatin1String("share-sheet") || scenario == QLatin1String("sharing")) {
                    CallActionButton* share = g.page->view()->controls()->button(CallScreenRules::Button::share);
                    QTest::mouseClick(share, Qt::LeftButton, {}, QPoint(share->width() / 2, 30));
                    QVERIFY(QTest::qWaitFor(
                        [&] { return g.page->picker()->state() == ScreenSharePicker::State::sources; }, VelmorTest::patienceMs));
                }
                // The click above opens the sheet here too, but sharing then starts straight on
                // the controller with the first source. Nothing was picked in the sheet, so the
                // test hides it itself.
                if (scenario == QLatin1String("sharing")) {
                    awaitTask(call.startScreenShare(g.engines->screenSources.first()));
                    g.page->picker()->hide();
                }
            }
        }
        QTest::qWait(30);

        CallScreenView* view = g.page->view();
        // For a top-level window geometry() is in screen coordinates, so the main window's area is
        // mapped to the screen first; the page has to cover it exactly.
        QCOMPARE(g.page->geometry(), QRect(g.window.mapToGlobal(QPoint(0, 0)), g.window.size()));
        const QRect screen = view->rect();
        const QRect bar = view->topBar()->geometry();
        QList<QRect> buttons;
        // Button positions are relative to the controls, so the controls' position is added to
        // bring them into the view's coordinates: a button at (10, 5) in controls at (400, 700)
        // counts as (410, 705). findChildren() returns hidden buttons too, so those must fit as
        // well.
        for (auto* button : view->controls()->findChildren<CallActionButton*>())
            buttons << button->geometry().translated(view->controls()->pos());
        // With an empty list the loops below would pass without checking anything.
        QVERIFY(!buttons.isEmpty());
        for (int i = 0; i < buttons.size(); ++i) {
            QVERIFY2(screen.contains(buttons.at(i)), qPrintable(scenario));
            QVERIFY(!buttons.at(i).intersects(bar));
            for (int j = i + 1; j < buttons.size(); ++j)
                QVERIFY(!buttons.at(i).intersects(buttons.at(j)));
        }
        // contains() is false for a null rectangle, so a visible stage must also have a preview
        // box.
        if (view->videoStage()->isVisible()) {
            QVERIFY(screen.contains(view->videoStage()->previewBoxGeometry()));
            QVERIFY(!view->videoStage()->previewBoxGeometry().intersects(bar));
        }

        const QString dir = qEnvironmentVariable("VELMOR_SHOTS_DIR");
        if (!dir.isEmpty()) {
            QDir().mkpath(dir);
            QVERIFY(g.page->grab().save(dir + QStringLiteral("/call-%1.png").arg(scenario)));
        }
    }

    // The call history in both themes, at the size the calls section gives it.
    void history_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void history()
    {
        QFETCH(bool, dark);
        LoopbackServer server;
        ApiHttpClient http;
        ChatApiClient client(&http);
        const auto calls = awaitTask(client.fetchCalls(server->issueToken(QStringLiteral("maya"))));
        QVERIFY(calls.value && !calls.value->isEmpty());
        CallsPage page;
        page.resize(860, 760);
        page.show();
        CallsPageProps props;
        props.isDark = dark;
        props.items = *calls.value;
        page.setProps(props);
        QTest::qWait(30);
        QVERIFY(page.list()->isVisible());
        const QString dir = qEnvironmentVariable("VELMOR_SHOTS_DIR");
        // save() creates no directories; in a full run phases() has already made this one.
        if (!dir.isEmpty())
            QVERIFY(page.grab().save(dir + QStringLiteral("/calls-page-%1.png").arg(dark ? "dark" : "light")));
    }
};

QTEST_MAIN(TstCallScreenGallery)
#include "tst_call_screen_gallery.moc"
