/*
 * Asks the host about microphone and camera access over the permissions channel and turns its text
 * answer into an enumeration value. Each request goes through statusText, then statusFromRaw. A
 * missing handler, an error reply or a null value becomes an empty text and so ends as
 * unsupported, while a reply of the wrong shape fails with an exception.
 */
#include "core/platform/desktop_permissions.h"

#include "core/chat/chat_json_reader.h"
#include "core/platform/desktop_channels.h"
#include "core/platform/desktop_method_channel.h"
#include "core/platform/desktop_missing_handler_exception.h"
#include "core/platform/desktop_platform_exception.h"

namespace {

// Both status enumerations have the same values.
template <typename Status>
Status statusFromRaw(const QString& raw)
{
    const QString text = ChatJsonReader::trimmed(raw);
    // The match is exact and case-sensitive: "Granted" falls through to unsupported, as does an
    // empty text.
    if (text == u"granted")
        return Status::granted;
    if (text == u"denied")
        return Status::denied;
    if (text == u"restricted")
        return Status::restricted;
    if (text == u"notDetermined")
        return Status::notDetermined;
    return Status::unsupported;
}

}  // namespace

QCoro::Task<DesktopCameraPermissionStatus> DesktopPermissions::getCameraPermissionStatus()
{
    co_return cameraStatusFromRaw(co_await statusText(DesktopChannels::getCameraPermissionStatus));
}

QCoro::Task<DesktopCameraPermissionStatus> DesktopPermissions::requestCameraPermission()
{
    co_return cameraStatusFromRaw(co_await statusText(DesktopChannels::requestCameraPermission));
}

QCoro::Task<DesktopMicrophonePermissionStatus> DesktopPermissions::getMicrophonePermissionStatus()
{
    co_return microphoneStatusFromRaw(co_await statusText(DesktopChannels::getMicrophonePermissionStatus));
}

QCoro::Task<DesktopMicrophonePermissionStatus> DesktopPermissions::requestMicrophonePermission()
{
    co_return microphoneStatusFromRaw(co_await statusText(DesktopChannels::requestMicrophonePermission));
}

// Takes the name by value, so it stays valid across the wait and for the exception text below.
QCoro::Task<QString> DesktopPermissions::statusText(QString method)
{
    const DesktopMethodChannel channel(DesktopChannels::permissions);
    Json reply;
    // DesktopMissingHandlerException derives from DesktopChannelException, and only the derived
    // type is caught. A reply that does not decode therefore still reaches the caller.
    try {
        reply = co_await channel.invokeMethod(method);
    } catch (const DesktopMissingHandlerException&) {
        co_return QString();
    } catch (const DesktopPlatformException&) {
        co_return QString();
    }
    if (reply.is_null())
        co_return QString();
    // Checked before get<std::string>(), which would otherwise throw the JSON library's own
    // exception type.
    if (!reply.is_string())
        throw DesktopChannelException(
            QStringLiteral("The host's reply to %1 on %2 is not a text.").arg(method, DesktopChannels::permissions));
    co_return QString::fromStdString(reply.get<std::string>());
}

DesktopCameraPermissionStatus DesktopPermissions::cameraStatusFromRaw(const QString& raw)
{
    return statusFromRaw<DesktopCameraPermissionStatus>(raw);
}

DesktopMicrophonePermissionStatus DesktopPermissions::microphoneStatusFromRaw(const QString& raw)
{
    return statusFromRaw<DesktopMicrophonePermissionStatus>(raw);
}
