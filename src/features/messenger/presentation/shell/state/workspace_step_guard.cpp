#include "features/messenger/presentation/shell/state/workspace_step_guard.h"

#include "core/chat/chat_json_reader.h"
#include "features/messenger/presentation/shell/state/workspace_state.h"

namespace {

QString trimmedOrEmpty(const std::optional<QString>& text)
{
    return text ? ChatJsonReader::trimmed(*text) : QString();
}

} // namespace

WorkspaceStepGuard::WorkspaceStepGuard(WorkspaceState& state)
    : state_(&state)
    , freshness_(&state, [ws = &state] { return ws->token(); })
    , generation_(state.generation())
{
}

QString WorkspaceStepGuard::threadKey(const QString& conversationId, const QString& recipientUserId)
{
    const QString conversation = ChatJsonReader::trimmed(conversationId);
    if (!conversation.isEmpty())
        return QStringLiteral("c:") + conversation;
    return QStringLiteral("u:") + ChatJsonReader::trimmed(recipientUserId);
}

WorkspaceStepGuard WorkspaceStepGuard::forConversation(const QString& conversationId) const
{
    WorkspaceStepGuard out = *this;
    WorkspaceState* ws = state_.data();
    out.freshness_ = freshness_.forOpenItem(ChatJsonReader::trimmed(conversationId), [ws] {
        return trimmedOrEmpty(ws->fields().activeConversationId);
    });
    return out;
}

WorkspaceStepGuard WorkspaceStepGuard::forThread(const QString& conversationId, const QString& recipientUserId) const
{
    WorkspaceStepGuard out = *this;
    WorkspaceState* ws = state_.data();
    out.freshness_ = freshness_.forOpenItem(threadKey(conversationId, recipientUserId), [ws] {
        const WorkspaceFields& f = ws->fields();
        return threadKey(trimmedOrEmpty(f.activeConversationId), trimmedOrEmpty(f.activeRecipientUserId));
    });
    return out;
}

WorkspaceStepGuard WorkspaceStepGuard::forList(const StepFreshness::Series& series, quint64 number) const
{
    WorkspaceStepGuard out = *this;
    WorkspaceState* ws = state_.data();
    out.freshness_ = freshness_.forList(series, number, [ws] { return ws->fields().searchQuery; });
    return out;
}

WorkspaceStepGuard WorkspaceStepGuard::forRequest(const StepFreshness::Series& series, quint64 number) const
{
    WorkspaceStepGuard out = *this;
    out.freshness_ = freshness_.forList(series, number);
    return out;
}

bool WorkspaceStepGuard::isShown() const
{
    return state_ && state_->isShown();
}

bool WorkspaceStepGuard::isSameSession() const
{
    return isShown() && state_->generation() == generation_ && freshness_.isSameSession();
}

bool WorkspaceStepGuard::isCurrent() const
{
    return isShown() && state_->generation() == generation_ && freshness_.isCurrent();
}

bool WorkspaceStepGuard::isCurrentFor(const QString& conversationId) const
{
    return forConversation(conversationId).isCurrent();
}
