#pragma once

#include <QCoroTask>

#include <memory>

#include "core/chat/chat_call_session_seed.h"
#include "features/messenger/presentation/shell/state/open_call_owner.h"
#include "features/messenger/presentation/shell/state/outlived_hang_ups.h"
#include "features/messenger/presentation/shell/state/workspace_step_group.h"

class CallScreenHost;
class RtcEngineFactory;

// Incoming calls and the call screen: the poll's last step asks the server whether a call is
// ringing and shows each ringing call once; outgoing calls are shown the same way.
class WorkspaceIncomingCallSteps : public WorkspaceStepGroup {
public:
    explicit WorkspaceIncomingCallSteps(WorkspaceState& state);

    // Where screens are shown and call engines made; becomes the poll's call check. Until
    // then no call is shown.
    void attach(CallScreenHost* host, std::shared_ptr<RtcEngineFactory> engines);
    // The engines calls are made with; the device settings make theirs from the same factory.
    const std::shared_ptr<RtcEngineFactory>& engines() const { return engines_; }

    // Completes once the check is done, without waiting for a screen it showed (polling goes
    // on during the call); a failed request fails it (the poll ends quietly).
    QCoro::Task<void> pollIncomingCalls();
    // Fills what the server left blank (the other party's id, name and picture) from the
    // loaded conversations and contacts.
    ChatCallSessionSeed hydrateCallSeed(const ChatCallSessionSeed& seed) const;
    // Shows the call screen and completes when it has closed. False when nothing was shown:
    // the workspace is gone, nothing is attached, or a call screen is open already (screens
    // never stack).
    QCoro::Task<bool> presentCallScreen(ChatCallSessionSeed seed);
    // Calls of this account whose hang-up failed after their workspace went are ended from
    // here, now and whenever one more is handed on (see OutlivedHangUps).
    void adoptOutlivedHangUps();

private:
    // Shows a ringing call and, once its screen has closed, refreshes the call log.
    QCoro::Task<void> showIncomingCall(ChatCallSessionSeed seed);
    // Only the call log: the answered or declined call shows in it without reloading the
    // conversations or the open one.
    QCoro::Task<void> refreshCallHistory();
    void endOutlivedHangUps();
    // Nothing is sent for a call the server already closed; after the tries the member is told.
    QCoro::Task<void> endOutlivedHangUp(OutlivedHangUps::HangUp hangUp);

    CallScreenHost* host_ = nullptr;
    OpenCallOwner openCall_;
    std::shared_ptr<RtcEngineFactory> engines_;
};
