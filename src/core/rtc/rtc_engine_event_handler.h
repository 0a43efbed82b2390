#pragma once

#include <QString>

#include <functional>

#include "core/rtc/rtc_connection.h"
#include "core/rtc/rtc_enums.h"

// The callbacks an engine calls on the UI thread while the handler is registered. A callback
// left empty is not called.
struct RtcEngineEventHandler {
    // The engine confirmed the local member's join.
    std::function<void(const RtcConnection&, int elapsedMs)> onJoinChannelSuccess;
    std::function<void(const RtcConnection&, qint64 remoteUid, int elapsedMs)> onUserJoined;
    std::function<void(const RtcConnection&, qint64 remoteUid, Rtc::UserOfflineReasonType)> onUserOffline;
    std::function<void(const RtcConnection&, Rtc::ConnectionStateType, Rtc::ConnectionChangedReasonType)>
        onConnectionStateChanged;
    std::function<void(Rtc::ErrorCodeType, const QString& message)> onError;
    // The token of the connection runs out soon.
    std::function<void(const RtcConnection&, const QString& token)> onTokenPrivilegeWillExpire;
    std::function<void()> onCameraReady;
    std::function<void(Rtc::VideoSourceType, Rtc::LocalVideoStreamState, Rtc::LocalVideoStreamReason)>
        onLocalVideoStateChanged;
    std::function<void(const QString& deviceId, Rtc::MediaDeviceType, Rtc::MediaDeviceStateType)>
        onVideoDeviceStateChanged;
};
