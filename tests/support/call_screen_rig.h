#pragma once

#include <QPointer>
#include <QSize>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <chrono>
#include <memory>

#include "features/messenger/presentation/calls/call_action_button.h"
#include "features/messenger/presentation/calls/call_controls.h"
#include "features/messenger/presentation/calls/call_screen_rules.h"
#include "features/messenger/presentation/calls/call_screen_view.h"
#include "features/messenger/presentation/calls/call_session_page.h"
#include "features/messenger/presentation/calls/call_session_screen_host.h"
#include "features/messenger/presentation/calls/call_video_stage.h"
#include "support/call_loopback_rig.h"
#include "support/patient_waits.h"

// A call screen over a controller of a real call on the loopback server and scripted engines,
// in a window of its own.
struct CallScreenRig : CallLoopbackRig {
    QWidget window;
    // Shows calls over the window as the workspace does.
    CallSessionScreenHost host{&window};
    QPointer<CallSessionPage> page;
    std::chrono::milliseconds responsePoll;
    std::chrono::milliseconds durationTick;

    explicit CallScreenRig(QSize size = QSize(1100, 760), std::chrono::milliseconds poll = std::chrono::milliseconds(40),
                           std::chrono::milliseconds tick = std::chrono::milliseconds(20))
        : responsePoll(poll)
        , durationTick(tick)
    {
        window.resize(size);
        window.show();
    }
    ~CallScreenRig()
    {
        if (page && page->controller())
            page->controller()->dispose();
        waitForPendingRequests(http);
        delete page;
    }

    // A controller of `seed` on this rig's short intervals, for a screen of maya's.
    std::unique_ptr<ChatCallController> quickController(const ChatCallSessionSeed& seed)
    {
        auto controller = newController(seed);
        controller->setTimerIntervals(responsePoll, durationTick);
        controller->setViewerName(QStringLiteral("maya"));
        return controller;
    }
    CallSessionPage& open(const ChatCallSessionSeed& seed)
    {
        page = new CallSessionPage(quickController(seed), &window);
        page->show();
        page->start();
        return *page;
    }
    // Shows the call through `through` (this rig's host unless said) without waiting for it;
    // the page shown over this rig's window becomes the rig's. The flag goes up once the host
    // is done.
    std::shared_ptr<bool> present(std::unique_ptr<ChatCallController> controller,
                                  CallSessionScreenHost* through = nullptr)
    {
        auto done = std::make_shared<bool>(false);
        [](CallSessionScreenHost& h, std::unique_ptr<ChatCallController> c, std::shared_ptr<bool> d) -> QCoro::Task<void> {
            co_await h.presentCallScreen(std::move(c));
            *d = true;
        }(through ? *through : host, std::move(controller), done);
        if (auto* shown = window.findChild<CallSessionPage*>())
            page = shown;
        return done;
    }
    ChatCallController& call() { return *page->controller(); }
    CallScreenView& view() { return *page->view(); }
    bool waitForEngine()
    {
        return QTest::qWaitFor([&] { return call().engine() != nullptr; }, VelmorTest::patienceMs);
    }
    void press(CallScreenRules::Button button)
    {
        CallActionButton* b = view().controls()->button(button);
        QVERIFY(b);
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(b->width() / 2, CallActionButton::circle / 2));
    }
    // A click as the window system delivers it, so that a window blocked by a modal one
    // never gets it.
    void pressAsUser(CallScreenRules::Button button)
    {
        CallActionButton* b = view().controls()->button(button);
        QVERIFY(b);
        QWidget* top = b->window();
        QVERIFY(top->windowHandle());
        const QPoint at = b->mapTo(top, QPoint(b->width() / 2, CallActionButton::circle / 2));
        QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {}, at);
    }
    // A joined video call that the other side answered, with its engine held.
    bool joinedVideo()
    {
        open(startOutgoing(true));
        if (!waitForEngine())
            return false;
        engine()->fireJoinChannelSuccess();
        server->setCallStatus(call().seed().callId(), QStringLiteral("answered"));
        return QTest::qWaitFor([&] { return view().videoStage()->isVisible(); }, VelmorTest::patienceMs);
    }
};
