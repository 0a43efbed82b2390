#include "features/messenger/presentation/shell/state/open_call_owner.h"

#include "core/chat/chat_call_controller.h"

void OpenCallOwner::opened(ChatCallController* call, QString token)
{
    call_ = call;
    token_ = std::move(token);
    open_ = true;
}

void OpenCallOwner::closed()
{
    call_.clear();
    token_.clear();
    open_ = false;
}

void OpenCallOwner::sessionChanged(const QString& token)
{
    if (!call_ || call_->isDisposed() || token == token_)
        return;
    // Nobody signed in as that account any longer: its call must neither ring on over another
    // account's workspace nor stay open at the server.
    call_->end();
}
