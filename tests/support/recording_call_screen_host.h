#pragma once

#include <QList>

#include <memory>

#include "core/chat/chat_call_controller.h"
#include "features/messenger/presentation/shell/state/call_screen_host.h"
#include "support/workspace_fakes.h"

// Stands in for the call screen: remembers each call it was asked to show and stays "open"
// until the test closes it; then disposes the controller, as the screen does.
class RecordingCallScreenHost : public CallScreenHost {
public:
    QCoro::Task<void> presentCallScreen(std::unique_ptr<ChatCallController> controller) override
    {
        seeds.append(controller->seed());
        current = std::move(controller);
        Gate closed;
        closing_ = &closed;
        if (startsCalls)
            current->initialize();
        co_await closed.pass();
        closing_ = nullptr;
        current->dispose();
        current.reset();
    }

    bool isOpen() const { return closing_ != nullptr; }
    void close()
    {
        if (closing_)
            closing_->open();
    }

    QList<ChatCallSessionSeed> seeds;
    std::unique_ptr<ChatCallController> current;
    // Starts each call as the screen would (initialize); off, the controller stays untouched.
    bool startsCalls = false;

private:
    Gate* closing_ = nullptr;
};

// Camera and microphone answers a test chooses; a camera request can wait at a gate.
class ScriptedPermissions : public GrantingPermissions {
public:
    QCoro::Task<DesktopCameraPermissionStatus> requestCamera() override
    {
        ++cameraRequests;
        if (Gate* gate = cameraGate)
            co_await gate->pass();
        co_return camera;
    }
    QCoro::Task<DesktopMicrophonePermissionStatus> requestMicrophone() override
    {
        ++microphoneRequests;
        co_return microphone;
    }

    DesktopCameraPermissionStatus camera = DesktopCameraPermissionStatus::granted;
    DesktopMicrophonePermissionStatus microphone = DesktopMicrophonePermissionStatus::granted;
    Gate* cameraGate = nullptr;
    int cameraRequests = 0;
    int microphoneRequests = 0;
};
