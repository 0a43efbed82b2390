#pragma once

#include <QPointer>
#include <QWidget>

#include "features/messenger/presentation/shell/state/call_screen_host.h"

// Shows each call as a CallSessionPage over the whole of one window.
class CallSessionScreenHost : public CallScreenHost {
public:
    explicit CallSessionScreenHost(QWidget* window);

    QCoro::Task<void> presentCallScreen(std::unique_ptr<ChatCallController> controller) override;

private:
    QPointer<QWidget> window_;
};
