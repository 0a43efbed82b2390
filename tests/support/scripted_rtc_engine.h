#pragma once

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVideoSink>

#include <memory>

#include "core/rtc/rtc_engine.h"
#include "support/workspace_fakes.h"

class ScriptedRtcEngineFactory;

// One operation as an engine received it.
struct RtcEngineCall {
    QString name;
    QStringList args;
};

// An engine for tests: it records every call with its arguments, answers each operation as the
// factory's script says (succeed, fail with a message, or wait at a gate first), and fires any
// event when the test asks.
class ScriptedRtcEngine : public RtcEngine {
public:
    ScriptedRtcEngine(ScriptedRtcEngineFactory& factory, int index);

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

    // What was asked, in order.
    QList<RtcEngineCall> calls;
    QStringList callNames() const;
    // The arguments of the last call of that name; empty when there was none.
    QStringList argsOf(const QString& name) const;
    int countOf(const QString& name) const;
    // The options of the join and of every update, in order; the capture configurations.
    QList<ChannelMediaOptions> mediaOptions;
    QList<ScreenCaptureConfiguration> captureConfigurations;
    QList<std::shared_ptr<RtcEngineEventHandler>> handlers;
    QPointer<QVideoSink> localSink;
    int index = 0;
    bool released = false;

    // Events, to every registered handler; the connection is the one of the last join.
    RtcConnection connection() const;
    void fireJoinChannelSuccess();
    void fireUserJoined(qint64 uid);
    void fireUserOffline(qint64 uid, Rtc::UserOfflineReasonType reason = Rtc::UserOfflineReasonType::userOfflineQuit);
    void fireConnectionStateChanged(Rtc::ConnectionStateType state, Rtc::ConnectionChangedReasonType reason);
    void fireError(Rtc::ErrorCodeType code, const QString& message);
    void fireTokenPrivilegeWillExpire();
    void fireCameraReady();
    void fireLocalVideoStateChanged(Rtc::VideoSourceType source, Rtc::LocalVideoStreamState state,
                                    Rtc::LocalVideoStreamReason reason);
    void fireVideoDeviceStateChanged(const QString& deviceId, Rtc::MediaDeviceType type,
                                     Rtc::MediaDeviceStateType state);

private:
    // Records the call, then answers as scripted.
    QCoro::Task<void> perform(QString name, QStringList args);
    void each(const std::function<void(RtcEngineEventHandler&)>& call);

    ScriptedRtcEngineFactory& factory_;
};

// Makes scripted engines and keeps the script they answer by, and counts them.
class ScriptedRtcEngineFactory : public RtcEngineFactory {
public:
    ~ScriptedRtcEngineFactory() override;

    std::shared_ptr<RtcEngine> createRtcEngine() override;

    // Every operation of that name, on every engine, from now on.
    void succeed(const QString& operation);
    void fail(const QString& operation, const QString& message = QStringLiteral("scripted failure"));
    // Waits at the returned gate until the test opens it, then answers as scripted otherwise.
    Gate& hold(const QString& operation);

    // The engines made so far, oldest first; the factory keeps them for inspection.
    QList<std::shared_ptr<ScriptedRtcEngine>> engines;
    ScriptedRtcEngine* last() const { return engines.isEmpty() ? nullptr : engines.last().get(); }
    // Engines nobody but the factory holds any more.
    int dropped() const;
    int created = 0;
    // Engines that received a release; release calls in all (a second release counts here only).
    int released = 0;
    int releaseCalls = 0;

    // What the listings answer.
    QList<RtcDeviceInfo> recordingDevices;
    QList<RtcDeviceInfo> playbackDevices;
    QList<RtcDeviceInfo> videoDevices;
    QList<ScreenCaptureSourceInfo> screenSources;
    // A join that is accepted confirms itself (a queued onJoinChannelSuccess).
    bool confirmJoin = false;

private:
    friend class ScriptedRtcEngine;
    QObject anchor_;
    QHash<QString, QString> failures_;
    QHash<QString, Gate*> gates_;
};
