/*
 * Declares the engine whose state lives in plain members and changes only through its own methods,
 * timer and device signals. The usual order is initialize, register a handler, preview or join,
 * leave, release; most requests refuse to run outside the span between the first and the last. The
 * accessors read the state without any check, so they answer before initialize() and after
 * release() as well.
 */
#pragma once

#include <QCamera>
#include <QList>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <memory>
#include <optional>

#include "core/rtc/rtc_engine.h"

class QScreen;
class QVideoSink;

// The engine on this machine's own media: device lists from the system, the camera preview
// and periodic screen grabs into the local view. It reaches no media server: a join is
// accepted and confirmed, but nobody else ever joins, so no media reaches the other party.
class LocalRtcEngine : public QObject, public RtcEngine {
    Q_OBJECT
public:
    explicit LocalRtcEngine(QObject* parent = nullptr);
    ~LocalRtcEngine() override;

    QCoro::Task<void> initialize(RtcEngineContext context) override;

    QCoro::Task<QList<RtcDeviceInfo>> enumerateRecordingDevices() override;
    QCoro::Task<QList<RtcDeviceInfo>> enumeratePlaybackDevices() override;
    QCoro::Task<void> setRecordingDevice(QString deviceId) override;
    QCoro::Task<void> setPlaybackDevice(QString deviceId) override;
    QCoro::Task<QList<RtcDeviceInfo>> enumerateVideoDevices() override;
    QCoro::Task<void> setVideoDevice(QString deviceId) override;

    QCoro::Task<void> registerEventHandler(std::shared_ptr<RtcEngineEventHandler> handler) override;
    QCoro::Task<void> unregisterEventHandler(std::shared_ptr<RtcEngineEventHandler> handler) override;

    QCoro::Task<void> setClientRole(Rtc::ClientRoleType role) override;
    QCoro::Task<void> enableVideo() override;
    QCoro::Task<void> disableVideo() override;
    QCoro::Task<void> startPreview(Rtc::VideoSourceType source) override;
    QCoro::Task<void> stopPreview(Rtc::VideoSourceType source) override;

    QCoro::Task<void> joinChannel(QString token, QString channelId, qint64 uid, ChannelMediaOptions options) override;
    QCoro::Task<void> updateChannelMediaOptions(ChannelMediaOptions options) override;
    QCoro::Task<void> renewToken(QString token) override;
    QCoro::Task<void> leaveChannel() override;
    QCoro::Task<void> release() override;

    QCoro::Task<void> muteLocalAudioStream(bool muted) override;
    QCoro::Task<void> muteLocalVideoStream(bool muted) override;
    QCoro::Task<void> switchCamera() override;

    QCoro::Task<QList<ScreenCaptureSourceInfo>> getScreenCaptureSources(QSize thumbSize, QSize iconSize,
                                                                        bool includeScreen) override;
    QCoro::Task<void> startScreenCaptureBySourceType(Rtc::VideoSourceType source,
                                                     ScreenCaptureConfiguration configuration) override;
    QCoro::Task<void> stopScreenCaptureBySourceType(Rtc::VideoSourceType source) override;

    void setupLocalVideo(QVideoSink* sink) override;
    void setupRemoteVideo(qint64 uid, QString channelId, QVideoSink* sink) override;

    // What the engine holds now, for the device settings and for tests.
    bool isInitialized() const { return initialized_; }
    bool isReleased() const { return released_; }
    bool isInChannel() const { return connection_.has_value(); }
    bool isPreviewing() const;
    // The running timer is itself the sign of sharing; no separate flag has to be kept in step.
    bool isCapturingScreen() const { return screenTimer_.isActive(); }
    QString recordingDeviceId() const { return recordingDeviceId_; }
    QString playbackDeviceId() const { return playbackDeviceId_; }
    QString videoDeviceId() const { return videoDeviceId_; }
    const ChannelMediaOptions& channelMediaOptions() const { return options_; }
    bool isLocalAudioMuted() const { return audioMuted_; }
    bool isLocalVideoMuted() const { return videoMuted_; }

    // The fastest the shared screen is grabbed, whatever the capture asks for.
    static constexpr int maxScreenFramesPerSecond = 5;

private:
    // Throws once the engine is released. Clean-up calls such as leaveChannel() ask only for this.
    void requireUsable() const;
    // Throws before initialize() as well as after release().
    void requireInitialized() const;
    // Calls every registered handler's callback later on the UI thread, unless released by then.
    void post(std::function<void(RtcEngineEventHandler&)> call);
    QCameraDevice chosenCamera() const;
    // Replaces a running camera; its outcome arrives as an event.
    void startCamera();
    void stopCamera();
    void grabSharedScreen();
    void pushLocalFrame(const QImage& image);
    void clearLocalView();
    void reportVideoDevicesChanged();

    bool initialized_ = false;
    // Never goes back to false: another call needs a new instance.
    bool released_ = false;
    bool videoEnabled_ = false;
    bool audioMuted_ = false;
    bool videoMuted_ = false;
    RtcEngineContext context_;
    QString recordingDeviceId_;
    QString playbackDeviceId_;
    // Empty for the system's default camera. The id is kept even while its device is unplugged, so
    // the camera is used again when a later start finds it.
    QString videoDeviceId_;
    Rtc::ClientRoleType role_ = Rtc::ClientRoleType::clientRoleAudience;
    // Shared ownership, free of nulls and duplicates; release() empties it.
    QList<std::shared_ptr<RtcEngineEventHandler>> handlers_;
    // Holds a value from an accepted join until leaveChannel() or release().
    std::optional<RtcConnection> connection_;
    ChannelMediaOptions options_;
    QString token_;
    // Needed as an object only for its change signal; the device lists come from static calls.
    QMediaDevices devices_;
    // The cameras of the last report, against which the next change is compared.
    QList<QByteArray> knownCameraIds_;
    QMediaCaptureSession session_;
    // Made anew for each start and null while stopped. Declared after session_, so it is destroyed
    // before it.
    std::unique_ptr<QCamera> camera_;
    // Belongs to the view. The guarded pointer turns null when the view destroys its sink, and
    // later frames are then dropped.
    QPointer<QVideoSink> localSink_;
    QTimer screenTimer_;
    // Owned by Qt, which may delete it at any time when a screen is removed; hence the guarded
    // pointer.
    QPointer<QScreen> sharedScreen_;
    // The largest shared picture; a default QSize is invalid and sets no limit.
    QSize screenFrameSize_;
};
