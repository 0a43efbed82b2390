#pragma once

#include <QCoroTask>
#include <QList>
#include <QSize>
#include <QString>

#include <memory>

#include "core/rtc/channel_media_options.h"
#include "core/rtc/rtc_device_info.h"
#include "core/rtc/rtc_engine_context.h"
#include "core/rtc/rtc_engine_event_handler.h"
#include "core/rtc/rtc_enums.h"
#include "core/rtc/screen_capture_configuration.h"
#include "core/rtc/screen_capture_source_info.h"

class QVideoSink;

// One real-time voice and video engine instance: what a call, and the device settings, ask of
// it. Every operation may fail with RtcEngineException; whatever an operation starts is
// confirmed, where the engine confirms it, by an event of the registered handlers. Each user
// (a call, one device listing) works on an instance of its own and releases it when done, so
// no user can release another's engine.
class RtcEngine {
public:
    virtual ~RtcEngine() = default;

    virtual QCoro::Task<void> initialize(RtcEngineContext context) = 0;

    // Audio devices: microphones (recording) and speakers (playback).
    virtual QCoro::Task<QList<RtcDeviceInfo>> enumerateRecordingDevices() = 0;
    virtual QCoro::Task<QList<RtcDeviceInfo>> enumeratePlaybackDevices() = 0;
    virtual QCoro::Task<void> setRecordingDevice(QString deviceId) = 0;
    virtual QCoro::Task<void> setPlaybackDevice(QString deviceId) = 0;
    // Video devices: cameras.
    virtual QCoro::Task<QList<RtcDeviceInfo>> enumerateVideoDevices() = 0;
    virtual QCoro::Task<void> setVideoDevice(QString deviceId) = 0;

    virtual QCoro::Task<void> registerEventHandler(std::shared_ptr<RtcEngineEventHandler> handler) = 0;
    virtual QCoro::Task<void> unregisterEventHandler(std::shared_ptr<RtcEngineEventHandler> handler) = 0;

    virtual QCoro::Task<void> setClientRole(Rtc::ClientRoleType role) = 0;
    virtual QCoro::Task<void> enableVideo() = 0;
    virtual QCoro::Task<void> disableVideo() = 0;
    virtual QCoro::Task<void> startPreview(Rtc::VideoSourceType source) = 0;
    virtual QCoro::Task<void> stopPreview(Rtc::VideoSourceType source) = 0;

    // Accepted or refused at once; the join itself is confirmed by onJoinChannelSuccess.
    virtual QCoro::Task<void> joinChannel(QString token, QString channelId, qint64 uid, ChannelMediaOptions options) = 0;
    virtual QCoro::Task<void> updateChannelMediaOptions(ChannelMediaOptions options) = 0;
    virtual QCoro::Task<void> renewToken(QString token) = 0;
    virtual QCoro::Task<void> leaveChannel() = 0;
    // Ends the instance; nothing but a second release works afterwards.
    virtual QCoro::Task<void> release() = 0;

    virtual QCoro::Task<void> muteLocalAudioStream(bool muted) = 0;
    virtual QCoro::Task<void> muteLocalVideoStream(bool muted) = 0;
    // The next camera, in the order the system lists them.
    virtual QCoro::Task<void> switchCamera() = 0;

    virtual QCoro::Task<QList<ScreenCaptureSourceInfo>> getScreenCaptureSources(QSize thumbSize, QSize iconSize,
                                                                                bool includeScreen) = 0;
    virtual QCoro::Task<void> startScreenCaptureBySourceType(Rtc::VideoSourceType source,
                                                             ScreenCaptureConfiguration configuration) = 0;
    virtual QCoro::Task<void> stopScreenCaptureBySourceType(Rtc::VideoSourceType source) = 0;

    // The video views: where the local picture (the camera preview, or the shared screen while
    // sharing) and one remote member's picture are shown. A null sink detaches the view.
    virtual void setupLocalVideo(QVideoSink* sink) = 0;
    virtual void setupRemoteVideo(qint64 uid, QString channelId, QVideoSink* sink) = 0;
};

// Makes a fresh engine instance for each user.
class RtcEngineFactory {
public:
    virtual ~RtcEngineFactory() = default;
    virtual std::shared_ptr<RtcEngine> createRtcEngine() = 0;
};
