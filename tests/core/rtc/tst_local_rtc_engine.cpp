/*
 * Tests the local call engine, which handles device lists, joining, screen lists and screen
 * sharing without a remote side. Each test builds its own engine, initializes it with an app id
 * and awaits every operation through awaitTask. Refusals are compared by message through
 * failureOf, and events are gathered as text lines in an EventLog. Events follow after the call
 * that causes them, so tests wait for the expected number of lines, or wait a short while to show
 * that none come.
 */
#include <QAudioDevice>
#include <QGuiApplication>
#include <QMediaDevices>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QVideoSink>

#include "core/app_exception.h"
#include "core/rtc/local_rtc_engine.h"
#include "core/rtc/local_rtc_engine_factory.h"
#include "support/await_task.h"
#include "support/patient_waits.h"

namespace {

// What an engine's handler heard, one line per event.
struct EventLog {
    QStringList lines;
    // The engine takes the handler as a shared pointer, so both sides hold the same object.
    std::shared_ptr<RtcEngineEventHandler> handler = std::make_shared<RtcEngineEventHandler>();

    // The callbacks keep the address of this object, so it must be used where it was built. A copy
    // would share the handler and still write into the lines of the first.
    EventLog()
    {
        handler->onJoinChannelSuccess = [this](const RtcConnection& c, int) {
            lines << QStringLiteral("joined %1 %2").arg(c.channelId).arg(c.localUid);
        };
        handler->onConnectionStateChanged = [this](const RtcConnection&, Rtc::ConnectionStateType state,
                                                   Rtc::ConnectionChangedReasonType reason) {
            // Both enum texts go into one line, so a test checks the state and its reason
            // together.
            lines << Rtc::enumText(state) + QLatin1Char(' ') + Rtc::enumText(reason);
        };
        handler->onLocalVideoStateChanged = [this](Rtc::VideoSourceType, Rtc::LocalVideoStreamState state,
                                                   Rtc::LocalVideoStreamReason reason) {
            lines << Rtc::enumText(state) + QLatin1Char(' ') + Rtc::enumText(reason);
        };
    }
};

// Gives the message of an AppException, or an empty string if the call succeeded or failed in
// another way. Comparing with a non-empty message therefore also fails when the expected refusal
// did not happen.
template <typename T>
QString failureOf(const TaskOutcome<T>& outcome)
{
    // The word template is required because the type of outcome depends on T; without it the angle
    // bracket would be read as less-than.
    const auto failure = outcome.template failureAs<AppException>();
    return failure ? failure->message() : QString();
}

// Builds the expected list straight from Qt, in the order of the system, so the tests hold on a
// machine with any number of devices, even none.
QList<RtcDeviceInfo> systemAudio(const QList<QAudioDevice>& devices)
{
    QList<RtcDeviceInfo> infos;
    for (const QAudioDevice& d : devices)
        infos.append({QString::fromUtf8(d.id()), d.description()});
    return infos;
}

} // namespace

class TstLocalRtcEngine : public QObject {
    Q_OBJECT

private slots:
    void needsAnAppIdAndInitializing()
    {
        LocalRtcEngine engine;
        QCOMPARE(failureOf(awaitTask(engine.enumerateRecordingDevices())),
                 QStringLiteral("The call engine is not initialized."));
        // An id of blanks counts as missing. The refused attempt must leave the engine able to
        // initialize with a proper id afterwards.
        QCOMPARE(failureOf(awaitTask(engine.initialize({QStringLiteral("  ")}))),
                 QStringLiteral("The call engine needs an app id."));
        QVERIFY(awaitTask(engine.initialize({QStringLiteral("app")})).succeeded());
        QVERIFY(engine.isInitialized());
    }

    // The lists are the system's, each with its id and its description.
    void deviceLists()
    {
        LocalRtcEngine engine;
        awaitTask(engine.initialize({QStringLiteral("app")}));
        QCOMPARE(*awaitTask(engine.enumerateRecordingDevices()).value, systemAudio(QMediaDevices::audioInputs()));
        QCOMPARE(*awaitTask(engine.enumeratePlaybackDevices()).value, systemAudio(QMediaDevices::audioOutputs()));
        // For cameras only the number is compared, not the ids and names.
        QCOMPARE(awaitTask(engine.enumerateVideoDevices()).value->size(), QMediaDevices::videoInputs().size());
        // The chosen ids are stored without checking that such a device exists, so a choice
        // survives while its device is unplugged.
        awaitTask(engine.setRecordingDevice(QStringLiteral("mic-9")));
        awaitTask(engine.setPlaybackDevice(QStringLiteral("spk-9")));
        awaitTask(engine.setVideoDevice(QStringLiteral("gone-camera")));
        QCOMPARE(engine.recordingDeviceId(), QStringLiteral("mic-9"));
        QCOMPARE(engine.playbackDeviceId(), QStringLiteral("spk-9"));
        QCOMPARE(engine.videoDeviceId(), QStringLiteral("gone-camera"));
        // A camera that is not there leaves the preview empty instead of failing.
        awaitTask(engine.enableVideo());
        QVERIFY(awaitTask(engine.startPreview(Rtc::VideoSourceType::videoSourceCameraPrimary)).succeeded());
        QVERIFY(awaitTask(engine.switchCamera()).succeeded());
    }

    // A join is accepted at once and confirmed afterwards; nobody else ever joins.
    void joinIsConfirmed()
    {
        LocalRtcEngine engine;
        EventLog log;
        awaitTask(engine.initialize({QStringLiteral("app")}));
        awaitTask(engine.registerEventHandler(log.handler));
        // A name of blanks counts as empty. The refusal must not count as being in a channel, or
        // the join after it would be refused too.
        QCOMPARE(failureOf(awaitTask(engine.joinChannel(QStringLiteral("t"), QStringLiteral(" "), 5, {}))),
                 QStringLiteral("The call channel name is empty."));
        QVERIFY(awaitTask(engine.joinChannel(QStringLiteral("t"), QStringLiteral("room-1"), 5, {})).succeeded());
        // The join has already succeeded, yet no event has been heard: the confirmation must come
        // later than the acceptance.
        QVERIFY(log.lines.isEmpty());
        QVERIFY(QTest::qWaitFor([&] { return log.lines.size() == 3; }, VelmorTest::patienceMs));
        // There are three entries, not five: neighbouring string literals without a comma join
        // into one. The outer parentheses protect the commas from the macro.
        QCOMPARE(log.lines, (QStringList{
                                "ConnectionStateType.connectionStateConnecting "
                                "ConnectionChangedReasonType.connectionChangedConnecting",
                                "joined room-1 5",
                                "ConnectionStateType.connectionStateConnected "
                                "ConnectionChangedReasonType.connectionChangedJoinSuccess",
                            }));
        QVERIFY(engine.isInChannel());
        // The channel name differs, so it is being in a channel at all that blocks a second join.
        QCOMPARE(failureOf(awaitTask(engine.joinChannel(QStringLiteral("t"), QStringLiteral("room-2"), 5, {}))),
                 QStringLiteral("The call engine is already in a channel."));
        ChannelMediaOptions sharing;
        sharing.publishScreenTrack = true;
        awaitTask(engine.updateChannelMediaOptions(sharing));
        QCOMPARE(engine.channelMediaOptions(), sharing);
        awaitTask(engine.muteLocalAudioStream(true));
        QVERIFY(engine.isLocalAudioMuted());
        awaitTask(engine.leaveChannel());
        QVERIFY(!engine.isInChannel());
        // Gives a late event time to show up. The count must still be 3, so leaving adds no line
        // to the log.
        QTest::qWait(50);
        QCOMPARE(log.lines.size(), 3);
    }

    // After release nothing works and no event arrives, not even one already on its way.
    void release()
    {
        LocalRtcEngine engine;
        EventLog log;
        awaitTask(engine.initialize({QStringLiteral("app")}));
        awaitTask(engine.registerEventHandler(log.handler));
        awaitTask(engine.joinChannel(QStringLiteral("t"), QStringLiteral("room"), 1, {}));
        // Released right after the join was accepted, while its confirmation is still on the way;
        // the wait after it would catch an event that slips through.
        QVERIFY(awaitTask(engine.release()).succeeded());
        QTest::qWait(50);
        QVERIFY(log.lines.isEmpty());
        QVERIFY(engine.isReleased());
        QCOMPARE(failureOf(awaitTask(engine.enableVideo())), QStringLiteral("The call engine was already released."));
        // Releasing again is allowed and succeeds, unlike other calls such as enableVideo above.
        QVERIFY(awaitTask(engine.release()).succeeded());
    }

    // Each user has an instance of its own: listing devices on one and releasing it leaves the
    // engine a call holds working.
    void instancesAreIndependent()
    {
        LocalRtcEngineFactory factory;
        const std::shared_ptr<RtcEngine> call = factory.createRtcEngine();
        const std::shared_ptr<RtcEngine> listing = factory.createRtcEngine();
        QVERIFY(call != listing);
        EventLog log;
        awaitTask(call->initialize({QStringLiteral("app")}));
        awaitTask(call->registerEventHandler(log.handler));
        awaitTask(call->joinChannel(QStringLiteral("t"), QStringLiteral("room"), 1, {}));
        awaitTask(listing->initialize({QStringLiteral("app")}));
        awaitTask(listing->enumerateRecordingDevices());
        awaitTask(listing->enumerateVideoDevices());
        // The first engine has a join behind it whose three events must still arrive after this
        // release. State shared between the instances would show up here.
        awaitTask(listing->release());
        QVERIFY(QTest::qWaitFor([&] { return log.lines.size() == 3; }, VelmorTest::patienceMs));
        QVERIFY(awaitTask(call->muteLocalAudioStream(true)).succeeded());
        QVERIFY(awaitTask(call->leaveChannel()).succeeded());
        // The cast is not checked at run time, so it relies on the factory creating LocalRtcEngine
        // objects.
        QVERIFY(!static_cast<LocalRtcEngine*>(call.get())->isReleased());
    }

    // Every screen is a source, numbered from 1, with a thumbnail no larger than asked for.
    void screenSources()
    {
        LocalRtcEngine engine;
        awaitTask(engine.initialize({QStringLiteral("app")}));
        // With the last argument false no screens are asked for, and as single windows are not
        // offered, nothing remains.
        const QList<ScreenCaptureSourceInfo> none = *awaitTask(engine.getScreenCaptureSources({320, 180}, {64, 64}, false)).value;
        QVERIFY(none.isEmpty());
        const QList<ScreenCaptureSourceInfo> sources =
            *awaitTask(engine.getScreenCaptureSources({320, 180}, {64, 64}, true)).value;
        const QList<QScreen*> screens = QGuiApplication::screens();
        QCOMPARE(sources.size(), screens.size());
        for (int i = 0; i < sources.size(); ++i) {
            const ScreenCaptureSourceInfo& s = sources.at(i);
            // Screen i in the order of Qt has the source id i + 1, so the first screen is 1.
            // Sharing uses the same numbers as displayId.
            QCOMPARE(s.sourceId, std::optional<qint64>(i + 1));
            QCOMPARE(s.type, std::optional(Rtc::ScreenCaptureSourceType::screenCaptureSourceTypeScreen));
            QCOMPARE(s.sourceName, screens.at(i)->name());
            QCOMPARE(s.primaryMonitor, screens.at(i) == QGuiApplication::primaryScreen());
            // A platform that does not allow grabbing the screen gives no thumbnail, which is not
            // an error.
            if (s.thumbImage) {
                QVERIFY(s.thumbImage->width <= 320 && s.thumbImage->height <= 180);
                // Four bytes for each pixel and no padding at the end of a row: a full 320 by 180
                // picture takes 230400 bytes.
                QCOMPARE(s.thumbImage->buffer.size(), qsizetype(s.thumbImage->width) * s.thumbImage->height * 4);
            }
        }
    }

    // Sharing grabs the chosen screen into the local view until it stops.
    void screenCapture()
    {
        LocalRtcEngine engine;
        QVideoSink sink;
        awaitTask(engine.initialize({QStringLiteral("app")}));
        engine.setupLocalVideo(&sink);
        ScreenCaptureConfiguration window;
        window.isCaptureWindow = true;
        window.windowId = 3;
        QCOMPARE(failureOf(awaitTask(engine.startScreenCaptureBySourceType(Rtc::VideoSourceType::videoSourceScreenPrimary,
                                                                           window))),
                 QStringLiteral("Sharing a single window is not available here."));
        ScreenCaptureConfiguration missing;
        // Display numbers start at 1, so 99 names no screen unless 99 are connected.
        missing.displayId = 99;
        QCOMPARE(failureOf(awaitTask(engine.startScreenCaptureBySourceType(Rtc::VideoSourceType::videoSourceScreenPrimary,
                                                                           missing))),
                 QStringLiteral("The chosen screen is not available any more."));
        ScreenCaptureConfiguration first;
        first.displayId = 1;
        // Created before the capture starts, so that even a frame delivered at once is counted.
        QSignalSpy frames(&sink, &QVideoSink::videoFrameChanged);
        QVERIFY(awaitTask(engine.startScreenCaptureBySourceType(Rtc::VideoSourceType::videoSourceScreenPrimary, first))
                    .succeeded());
        QVERIFY(engine.isCapturingScreen());
        // Some platforms return an empty picture when the screen is grabbed. The frame checks are
        // skipped there, while starting and stopping are tested regardless.
        if (!QGuiApplication::primaryScreen()->grabWindow(0).isNull()) {
            // Two changes are demanded because one could be a single snapshot; sharing has to keep
            // delivering.
            QVERIFY(QTest::qWaitFor([&] { return frames.count() >= 2; }, VelmorTest::patienceMs));
            QVERIFY(sink.videoFrame().isValid());
        }
        awaitTask(engine.stopScreenCaptureBySourceType(Rtc::VideoSourceType::videoSourceScreenPrimary));
        QVERIFY(!engine.isCapturingScreen());
        // No stale picture of the screen stays in the view.
        QVERIFY(!sink.videoFrame().isValid());
    }
};

// Screens and grabbing need a GUI application object, so the variant without a GUI would not do
// here.
QTEST_MAIN(TstLocalRtcEngine)
#include "tst_local_rtc_engine.moc"
