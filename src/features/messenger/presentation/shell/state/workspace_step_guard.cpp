#include "features/messenger/presentation/shell/state/workspace_step_guard.h"

#include "core/chat/chat_json_reader.h"
#include "features/messenger/presentation/shell/state/workspace_state.h"

WorkspaceStepGuard::WorkspaceStepGuard(WorkspaceState& state)
    : state_(&state)
    , token_(state.token())
    , generation_(state.generation())
{
}

bool WorkspaceStepGuard::isShown() const
{
    return state_ && state_->isShown();
}

bool WorkspaceStepGuard::isCurrent() const
{
    return isShown() && state_->generation() == generation_ && state_->token() == token_;
}

bool WorkspaceStepGuard::isCurrentFor(const QString& conversationId) const
{
    if (!isCurrent())
        return false;
    const QString open = ChatJsonReader::trimmed(state_->fields().activeConversationId.value_or(QString()));
    return open == ChatJsonReader::trimmed(conversationId);
}
