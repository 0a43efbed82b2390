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

int CallSessionScreenHost::hangUpOpenCalls(std::function<void()> answered)
{
    if (!window_)
        return 0;
    QList<ChatCallController*> calls;
    for (CallSessionPage* page : window_->findChildren<CallSessionPage*>(Qt::FindDirectChildrenOnly))
        if (ChatCallController* call = page->controller(); call && !call->isDisposed() && !call->isOverForTheServer())
            calls << call;
    if (calls.isEmpty())
        return 0;
    auto left = std::make_shared<qsizetype>(calls.size());
    auto done = std::make_shared<std::function<void()>>(std::move(answered));
    for (ChatCallController* call : calls) {
        // The request goes on by itself should the call's screen go meanwhile.
        [](ChatCallController* c, std::shared_ptr<qsizetype> left,
           std::shared_ptr<std::function<void()>> done) -> QCoro::Task<void> {
            co_await c->hangUpOnExit();
            if (--*left == 0 && *done)
                (*done)();
        }(call, left, done);
    }
    return int(calls.size());
}

void CallSessionScreenHost::hangUpOpenCallsAndWait(std::chrono::milliseconds limit)
{
    QEventLoop loop;
    auto over = std::make_shared<bool>(false);
    const QPointer<QEventLoop> waiting(&loop);
    const int started = hangUpOpenCalls([over, waiting] {
        *over = true;
        if (waiting)
            waiting->quit();
    });
    if (started == 0 || *over)
        return;
    QTimer::singleShot(limit, &loop, &QEventLoop::quit);
    // Only the network and timers: the member can no longer act on what is closing.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}
