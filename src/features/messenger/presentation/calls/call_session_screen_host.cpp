#include "features/messenger/presentation/calls/call_session_screen_host.h"

#include <QCoroFuture>
#include <QPromise>

#include "core/chat/chat_call_controller.h"
#include "features/messenger/presentation/calls/call_session_page.h"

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
}
