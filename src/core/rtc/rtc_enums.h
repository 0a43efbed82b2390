/*
 * Defines the engine's enumerations in a namespace that carries Qt meta-object data, so a value
 * can be turned into text without a hand-written table. Each enumeration is registered by the
 * Q_ENUM_NS line after it, and enumText looks its names up at run time. The spelling of types and
 * enumerators is therefore part of the output: renaming one changes console lines and error texts.
 */
#pragma once

#include <QMetaEnum>
#include <QObject>
#include <QString>

// The real-time engine's enumerations. Console lines and error texts show a value as its type
// name, a dot and the value's name, for example "ConnectionStateType.connectionStateFailed".
namespace Rtc {
// Gives the namespace the meta-object that the Q_ENUM_NS lines register with; moc has to process
// this header to generate it.
Q_NAMESPACE

enum class ChannelProfileType { channelProfileCommunication, channelProfileLiveBroadcasting };
Q_ENUM_NS(ChannelProfileType)

enum class ClientRoleType { clientRoleBroadcaster, clientRoleAudience };
Q_ENUM_NS(ClientRoleType)

enum class VideoSourceType {
    videoSourceCameraPrimary,
    videoSourceCameraSecondary,
    videoSourceScreenPrimary,
    videoSourceScreenSecondary,
    videoSourceRemote,
    videoSourceUnknown,
};
Q_ENUM_NS(VideoSourceType)

enum class ScreenCaptureSourceType {
    screenCaptureSourceTypeUnknown,
    screenCaptureSourceTypeWindow,
    screenCaptureSourceTypeScreen,
    screenCaptureSourceTypeCustom,
};
Q_ENUM_NS(ScreenCaptureSourceType)

enum class ConnectionStateType {
    connectionStateDisconnected,
    connectionStateConnecting,
    connectionStateConnected,
    connectionStateReconnecting,
    connectionStateFailed,
};
Q_ENUM_NS(ConnectionStateType)

enum class ConnectionChangedReasonType {
    connectionChangedConnecting,
    connectionChangedJoinSuccess,
    connectionChangedInterrupted,
    connectionChangedBannedByServer,
    connectionChangedJoinFailed,
    connectionChangedLeaveChannel,
    connectionChangedInvalidAppId,
    connectionChangedInvalidChannelName,
    connectionChangedInvalidToken,
    connectionChangedTokenExpired,
    connectionChangedLost,
};
Q_ENUM_NS(ConnectionChangedReasonType)

enum class UserOfflineReasonType { userOfflineQuit, userOfflineDropped, userOfflineBecomeAudience };
Q_ENUM_NS(UserOfflineReasonType)

enum class ErrorCodeType {
    // Values count up from 0 in the order listed, so errOk is 0 and errInvalidToken is 9;
    // inserting an entry shifts those after it.
    errOk,
    errFailed,
    errInvalidArgument,
    errNotReady,
    errNotSupported,
    errRefused,
    errNotInitialized,
    errInvalidAppId,
    errInvalidChannelName,
    errInvalidToken,
    errTokenExpired,
};
Q_ENUM_NS(ErrorCodeType)

enum class LocalVideoStreamState {
    localVideoStreamStateStopped,
    localVideoStreamStateCapturing,
    localVideoStreamStateEncoding,
    localVideoStreamStateFailed,
};
Q_ENUM_NS(LocalVideoStreamState)

enum class LocalVideoStreamReason {
    localVideoStreamReasonOk,
    localVideoStreamReasonFailure,
    localVideoStreamReasonDeviceNoPermission,
    localVideoStreamReasonDeviceBusy,
    localVideoStreamReasonCaptureFailure,
    localVideoStreamReasonDeviceNotFound,
    localVideoStreamReasonDeviceDisconnected,
};
Q_ENUM_NS(LocalVideoStreamReason)

enum class MediaDeviceType {
    unknownAudioDevice,
    audioPlayoutDevice,
    audioRecordingDevice,
    videoRenderDevice,
    videoCaptureDevice,
};
Q_ENUM_NS(MediaDeviceType)

enum class MediaDeviceStateType {
    mediaDeviceStateIdle,
    mediaDeviceStateActive,
    mediaDeviceStateDisabled,
    mediaDeviceStateNotPresent,
    mediaDeviceStateUnplugged,
};
Q_ENUM_NS(MediaDeviceStateType)

// "TypeName.valueName".
template <typename Enum>
QString enumText(Enum value)
{
    // Compiles only for an enumeration registered with Qt, so one without its Q_ENUM_NS line fails
    // the build here.
    const QMetaEnum meta = QMetaEnum::fromType<Enum>();
    // The type name comes without "Rtc". A number that matches no enumerator has a null key, and
    // the text then ends after the dot.
    return QString::fromLatin1(meta.enumName()) + QLatin1Char('.') + QString::fromLatin1(meta.valueToKey(int(value)));
}

} // namespace Rtc
