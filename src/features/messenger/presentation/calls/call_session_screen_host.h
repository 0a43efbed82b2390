#pragma once

#include <QPointer>
#include <QWidget>

#include <chrono>
#include <functional>

#include "features/messenger/presentation/shell/state/call_screen_host.h"

// Shows each call as a CallSessionPage over the whole of one window.
class CallSessionScreenHost : public CallScreenHost {
public:
    explicit CallSessionScreenHost(QWidget* window);

    QCoro::Task<void> presentCallScreen(std::unique_ptr<ChatCallController> controller) override;

    // How long quitting waits for the server to hear that a call is over.
    static constexpr std::chrono::milliseconds exitHangUpLimit{1500};
    // The program or the workspace goes away: every call shown here that still rings, connects
    // or runs is hung up as End would (once per call). Returns how many requests it started;
    // `answered` runs once each has had its answer. Nothing waits for them.
    int hangUpOpenCalls(std::function<void()> answered = {});
    // The same for a program that quits: waits here, at most `limit`, while the requests go.
    // Never from a destructor: the event loop runs meanwhile.
    void hangUpOpenCallsAndWait(std::chrono::milliseconds limit = exitHangUpLimit);

private:
    QPointer<QWidget> window_;
};
