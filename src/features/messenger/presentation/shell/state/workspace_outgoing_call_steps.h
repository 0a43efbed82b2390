#pragma once

#include <QCoroTask>
#include <QString>

#include <functional>
#include <optional>

#include "features/messenger/presentation/shell/state/snack_bar_request.h"
#include "features/messenger/presentation/shell/state/workspace_step_group.h"

// Placing a call: from the conversation view and the contact panel (to the open
// conversation's other user, with that conversation) or from the call history (to that
// entry's user, with the conversation with them when there is one). The call screen
// is the incoming steps' one; after it closes the workspace reloads keeping the selection.
class WorkspaceOutgoingCallSteps : public WorkspaceStepGroup {
public:
    explicit WorkspaceOutgoingCallSteps(WorkspaceState& state);

    QCoro::Task<void> startAudioCall(std::optional<QString> userId = std::nullopt);
    QCoro::Task<void> startVideoCall(std::optional<QString> userId = std::nullopt);
    QCoro::Task<void> startCall(bool isVideoCall, std::optional<QString> userId);
    // The callee's user id, trimmed, or empty when none can be found.
    QString resolveCallRecipientUserId(const std::optional<QString>& conversationId,
                                       const std::optional<QString>& userId) const;
    // The one-to-one conversation with that member, when the workspace knows it: the open
    // one, a listed row, or a contact's.
    std::optional<QString> conversationWith(const QString& userId) const;

    // What the "open_settings" action of a refused camera does; without one it asks for camera
    // access again.
    void setOpenCameraSettings(std::function<void()> action) { openCameraSettings_ = std::move(action); }

private:
    SnackBarAction openCameraSettingsAction();

    std::function<void()> openCameraSettings_;
};
