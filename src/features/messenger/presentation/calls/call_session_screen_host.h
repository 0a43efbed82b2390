#pragma once

#include <QPointer>
#include <QWidget>

#include <chrono>

#include "features/messenger/presentation/shell/state/call_screen_host.h"

// Shows each call as a CallSessionPage over the whole of one window.
class CallSessionScreenHost : public CallScreenHost {
public:
    explicit CallSessionScreenHost(QWidget* window);

    QCoro::Task<void> presentCallScreen(std::unique_ptr<ChatCallController> controller) override;

    static constexpr std::chrono::milliseconds exitHangUpLimit{1500};
    // The program or the workspace goes away: every call shown here that still rings, connects
    // or runs is hung up as End would, waiting at most `limit` for the server so that quitting
    // is not held up.
    void hangUpOpenCalls(std::chrono::milliseconds limit = exitHangUpLimit);

private:
    QPointer<QWidget> window_;
};
