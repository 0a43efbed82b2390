#include "features/messenger/presentation/calls/call_session_screen_host.h"

#include <QCoroFuture>
#include <QEventLoop>
#include <QPromise>
#include <QTimer>

#include "core/chat/chat_call_controller.h"
#include "features/messenger/presentation/calls/call_session_page.h"
#include "features/messenger/presentation/shared/focus_return.h"

#include <QApplication>

CallSessionScreenHost::CallSessionScreenHost(QWidget* window)
    : window_(window)
{
}

QCoro::Task<void> CallSessionScreenHost::presentCallScreen(std::unique_ptr<ChatCallController> controller)
{
    if (!window_) {
        controller->dispose();
        co_return;
    }
    const QPointer<QWidget> opener = QApplication::focusWidget();
    auto* page = new CallSessionPage(std::move(controller), window_);
    // Awaited through a future rather than the page's signal: a page that goes away with its
    // window must still let the waiting step go on.
    auto closed = std::make_shared<QPromise<void>>();
    closed->start();
    QObject::connect(page, &CallSessionPage::finished, [closed] { closed->finish(); });
    const QPointer<CallSessionPage> shown(page);
    page->show();
    page->raise();
    page->activateWindow();
    page->start();
    co_await closed->future();
    // Finished by closing: the page goes now. Finished by going away: it is gone already.
    if (shown && !shown->isGoingAway())
        shown->deleteLater();
    // The call button that started it, or wherever the member was when it rang.
    if (shown) shown->hide();
    FocusReturn::to(opener);
}

void CallSessionScreenHost::hangUpOpenCalls(std::chrono::milliseconds limit)
{
    if (!window_)
        return;
    QEventLoop loop;
    const QPointer<QEventLoop> waiting(&loop);
    auto pending = std::make_shared<int>(0);
    for (CallSessionPage* page : window_->findChildren<CallSessionPage*>(Qt::FindDirectChildrenOnly)) {
        ChatCallController* call = page->controller();
        if (!call || call->isDisposed())
            continue;
        ++*pending;
        // The request goes on by itself should the call's screen go meanwhile.
        [](ChatCallController* c, std::shared_ptr<int> left, QPointer<QEventLoop> loop) -> QCoro::Task<void> {
            co_await c->hangUpOnExit();
            if (--*left == 0 && loop)
                loop->quit();
        }(call, pending, waiting);
    }
    if (*pending == 0)
        return;
    QTimer::singleShot(limit, &loop, &QEventLoop::quit);
    // Only the network and timers: the member can no longer act on what is closing.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}
