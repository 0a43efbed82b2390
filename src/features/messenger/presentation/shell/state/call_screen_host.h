#pragma once

#include <QCoroTask>

#include <memory>

class ChatCallController;

// Where the workspace shows a call: the full-window call screen, over the whole workspace.
class CallScreenHost {
public:
    virtual ~CallScreenHost() = default;

    // Shows the screen, which owns the controller from now on (it starts it, and disposes it
    // when it closes), and completes once the screen has closed.
    virtual QCoro::Task<void> presentCallScreen(std::unique_ptr<ChatCallController> controller) = 0;
};
