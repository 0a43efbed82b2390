#pragma once

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

#include "core/rtc/channel_media_options.h"
#include "core/rtc/rtc_engine.h"
#include "core/rtc/screen_capture_configuration.h"
#include "core/rtc/screen_capture_source_info.h"

class ChatCallController;

// The half of a call controller that works the real-time engine: the set-up and join, the
// engine's events, token renewal, muting, the camera switch and screen sharing. It lives and
// dies with its controller and changes the controller's state directly.
class ChatCallMediaSession {
public:
    ChatCallMediaSession(ChatCallController& call, std::shared_ptr<RtcEngineFactory> engines);

    bool localAudioMuted() const { return localAudioMuted_; }
    bool localVideoMuted() const { return localVideoMuted_; }
    bool remoteJoined() const { return remoteJoined_; }
    std::optional<qint64> remoteUid() const { return remoteUid_; }
    bool joinedChannel() const { return joinedChannel_; }
    bool isScreenSharing() const { return isScreenSharing_; }
    bool screenShareBusy() const { return screenShareBusy_; }
    const std::optional<QString>& screenShareSourceName() const { return screenShareSourceName_; }
    RtcEngine* engine() const { return engine_.get(); }
    // No set-up is running and no engine is held, so a set-up would start one.
    bool canSetUp() const { return !settingUp_ && !engine_; }

    // Sets the engine up and joins the call's channel; reports through the controller's state.
    // Only the call-settings request's failure reaches the caller. A second request while one
    // runs, or while an engine is held, does nothing.
    QCoro::Task<void> prepareRtcIfPossible();

    QCoro::Task<void> toggleLocalAudioMuted();
    QCoro::Task<void> toggleLocalVideoMuted();
    QCoro::Task<void> switchCamera();
    QCoro::Task<QList<ScreenCaptureSourceInfo>> listScreenShareSources();
    QCoro::Task<void> startScreenShare(ScreenCaptureSourceInfo source);
    QCoro::Task<void> stopScreenShare();

    // The held engine handed over for tearing down; afterwards none is held and the local
    // join counts as gone.
    struct Held {
        std::shared_ptr<RtcEngine> engine;
        std::shared_ptr<RtcEngineEventHandler> handler;
        bool sharing = false;
    };
    Held takeEngine();
    void clearSharing();
    // Stops the capture (when asked), leaves the channel, unregisters the handler (when there
    // is one) and releases the engine, in this order; every failure is ignored.
    static QCoro::Task<void> tearDown(Held held, bool stopCapture);

    static QString screenShareDisplayName(const ScreenCaptureSourceInfo& source);
    static ChannelMediaOptions mediaOptions(bool camera, bool screen, bool subscribeVideo);
    static ChannelMediaOptions joinOptions(bool isVideoCall);
    static ChannelMediaOptions sharingStartOptions();
    static ChannelMediaOptions sharingStopOptions(bool localVideoMuted);
    static ScreenCaptureConfiguration captureConfiguration(const ScreenCaptureSourceInfo& source);

    static constexpr QSize thumbnailSize{320, 180};
    static constexpr QSize iconSize{64, 64};

private:
    std::shared_ptr<RtcEngineEventHandler> buildEventHandler();
    void handleJoinChannelSuccess(const RtcConnection& connection);
    void handleUserJoined(qint64 uid);
    void handleUserOffline(qint64 uid, Rtc::UserOfflineReasonType reason);
    void handleConnectionStateChanged(Rtc::ConnectionStateType state, Rtc::ConnectionChangedReasonType reason);
    void handleError(Rtc::ErrorCodeType code, const QString& message);
    QCoro::Task<void> renewToken();
    // The step's failure text, or none when it succeeded.
    static QCoro::Task<std::optional<QString>> failureOf(QCoro::Task<void> step);
    // Busy while the steps run in order; the first failure becomes the error and skips the
    // rest; `done` runs once all of them succeeded.
    QCoro::Task<void> changeSharing(QList<std::function<QCoro::Task<void>()>> steps, std::function<void()> done);
    // Flips the flag at once and back when the engine refuses.
    QCoro::Task<void> toggleMuted(bool& muted, std::function<QCoro::Task<void>(RtcEngine&, bool)> apply);
    qint64 localUid() const;

    ChatCallController& call_;
    std::shared_ptr<RtcEngineFactory> engines_;
    std::shared_ptr<RtcEngine> engine_;
    std::shared_ptr<RtcEngineEventHandler> eventHandler_;
    bool settingUp_ = false;
    bool joinedChannel_ = false;
    bool remoteJoined_ = false;
    std::optional<qint64> remoteUid_;
    bool localAudioMuted_ = false;
    bool localVideoMuted_ = false;
    bool isScreenSharing_ = false;
    bool screenShareBusy_ = false;
    std::optional<QString> screenShareSourceName_;
};
