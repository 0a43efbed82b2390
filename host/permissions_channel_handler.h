#pragma once

#include <QString>

#include <functional>
#include <memory>

#include "camera_primer.h"
#include "core/platform/desktop_method_call.h"
#include "core/platform/desktop_method_reply.h"
#include "media_access_gate.h"

// Answers "velmor.desktop/permissions" with one status text per call: "notDetermined",
// "restricted", "denied", "granted" or "unsupported". Never replies with an error; keeps nothing
// between calls.
class PermissionsChannelHandler {
public:
    using Reply = std::function<void(const DesktopMethodReply& reply)>;

    explicit PermissionsChannelHandler(std::shared_ptr<MediaAccessGate> gate = std::make_shared<MediaAccessGate>(),
                                       std::shared_ptr<CameraPrimer> primer = std::make_shared<CameraPrimer>());

    // Replies exactly once: at once, or when the user has answered the system's prompt.
    void handle(const DesktopMethodCall& call, Reply reply) const;

    static QString statusText(MediaAccessGate::Authorization status);

private:
    static void requestPermission(MediaAccessGate& gate, std::shared_ptr<CameraPrimer> primer,
                                  MediaAccessGate::MediaType type, Reply reply);
    static void primeMediaAccessIfNeeded(CameraPrimer& primer, MediaAccessGate::MediaType type);

    std::shared_ptr<MediaAccessGate> gate_;
    std::shared_ptr<CameraPrimer> primer_;
};
