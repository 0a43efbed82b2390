#pragma once

#include <QPointer>
#include <QWidget>

#include "core/platform/desktop_method_call.h"
#include "core/platform/desktop_method_reply.h"

// Answers "velmor.desktop/window". Holds the window weakly: it never keeps it alive, and a call
// after the window is gone changes nothing and still succeeds.
class WindowChannelHandler {
public:
    explicit WindowChannelHandler(QWidget* window);

    DesktopMethodReply handle(const DesktopMethodCall& call) const;

private:
    QPointer<QWidget> window_;
};
