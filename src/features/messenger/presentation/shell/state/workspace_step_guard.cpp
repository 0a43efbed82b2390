/*
 * Decides whether a suspended step may still touch the workspace. A guard ties a weak pointer to
 * the state to the generation and session token seen at the start, and each claim returns a
 * narrowed copy, so the step can keep the wider guard for clearing its own flags. The checks read
 * the live state at the moment they are asked, not when the claim was made.
 */
#include "features/messenger/presentation/shell/state/workspace_step_guard.h"

#include "core/chat/chat_json_reader.h"
#include "features/messenger/presentation/shell/state/workspace_state.h"

namespace {

// An absent id and a blank one both become an empty string, so they compare as equal.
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

WorkspaceStepGuard WorkspaceStepGuard::forConversation(const QString& conversationId) const
{
    WorkspaceStepGuard out = *this;
    // The claim captures this raw pointer; isCurrent follows it only after the QPointer has shown
    // that the state still exists.
    WorkspaceState* ws = state_.data();
    out.freshness_ = freshness_.forOpenItem([ws, id = ChatJsonReader::trimmed(conversationId)] {
        return trimmedOrEmpty(ws->fields().activeConversationId) == id;
    });
    return out;
}

WorkspaceStepGuard WorkspaceStepGuard::forThread(const ComposerDrafts::Owner& addressee) const
{
    WorkspaceStepGuard out = *this;
    WorkspaceState* ws = state_.data();
    out.freshness_ = freshness_.forOpenItem([ws, addressee] {
        const WorkspaceFields& f = ws->fields();
        return ComposerDrafts::isSame(ComposerDrafts::ownerOf(f.activeConversationId, f.activeRecipientUserId),
                                      addressee);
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
    // The order matters: isShown ends the chain when the state is gone, before the generation is
    // read or a claim follows its raw pointer.
    return isShown() && state_->generation() == generation_ && freshness_.isCurrent();
}

bool WorkspaceStepGuard::isCurrentFor(const QString& conversationId) const
{
    return forConversation(conversationId).isCurrent();
}
