/*
 * Maps a status query and a request, each for microphone and camera, onto the access gate and
 * answers with a text. Status queries reply straight from the gate. Requests go through
 * requestPermission, which asks the user only while the decision is still open and primes the
 * first camera when video access is granted. An unrecognised method gets notImplemented.
 */
#include "permissions_channel_handler.h"

#include "core/platform/desktop_channels.h"

namespace {

DesktopMethodReply text(const QString& status) { return DesktopMethodReply::success(status.toStdString()); }

}  // namespace

PermissionsChannelHandler::PermissionsChannelHandler(std::shared_ptr<MediaAccessGate> gate,
                                                     std::shared_ptr<CameraPrimer> primer)
    : gate_(std::move(gate)), primer_(std::move(primer))
{
}

void PermissionsChannelHandler::handle(const DesktopMethodCall& call, Reply reply) const
{
    using MediaType = MediaAccessGate::MediaType;
    if (call.method == DesktopChannels::getMicrophonePermissionStatus)
        reply(text(statusText(gate_->authorizationStatus(MediaType::audio))));
    else if (call.method == DesktopChannels::requestMicrophonePermission)
        requestPermission(*gate_, primer_, MediaType::audio, std::move(reply));
    else if (call.method == DesktopChannels::getCameraPermissionStatus)
        reply(text(statusText(gate_->authorizationStatus(MediaType::video))));
    else if (call.method == DesktopChannels::requestCameraPermission)
        requestPermission(*gate_, primer_, MediaType::video, std::move(reply));
    else
        reply(DesktopMethodReply::notImplemented());
}

QString PermissionsChannelHandler::statusText(MediaAccessGate::Authorization status)
{
    switch (status) {
    case MediaAccessGate::Authorization::notDetermined:
        return QStringLiteral("notDetermined");
    case MediaAccessGate::Authorization::restricted:
        return QStringLiteral("restricted");
    case MediaAccessGate::Authorization::denied:
        return QStringLiteral("denied");
    case MediaAccessGate::Authorization::authorized:
        return QStringLiteral("granted");
    // Leaves the switch for the shared return, so a value outside the enumeration also reads as
    // "unsupported".
    case MediaAccessGate::Authorization::unknown:
        break;
    }
    return QStringLiteral("unsupported");
}

void PermissionsChannelHandler::requestPermission(MediaAccessGate& gate, std::shared_ptr<CameraPrimer> primer,
                                                  MediaAccessGate::MediaType type, Reply reply)
{
    const MediaAccessGate::Authorization status = gate.authorizationStatus(type);
    if (status == MediaAccessGate::Authorization::notDetermined) {
        // The callback owns what it captures, because the user's answer may come after this
        // function has returned; the shared pointer keeps the primer alive until then.
        gate.requestAccess(type, [primer = std::move(primer), type, reply = std::move(reply)](bool granted) {
            if (granted)
                primeMediaAccessIfNeeded(*primer, type);
            reply(text(granted ? QStringLiteral("granted") : QStringLiteral("denied")));
        });
        return;
    }
    // An earlier grant primes too, since no prompt will run the callback above. A denied or
    // restricted status is reported without asking again.
    if (status == MediaAccessGate::Authorization::authorized)
        primeMediaAccessIfNeeded(*primer, type);
    reply(text(statusText(status)));
}

void PermissionsChannelHandler::primeMediaAccessIfNeeded(CameraPrimer& primer, MediaAccessGate::MediaType type)
{
    if (type == MediaAccessGate::MediaType::video)
        primer.primeFirstCamera();
}
