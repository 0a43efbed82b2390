/*
 * Starts audio and video calls: finds the person to call, asks for the camera if needed, places
 * the call with the server and hands the result to the incoming call steps, which present the call
 * screen. Both public entry points end in startCall, which does nothing while another start is
 * under way or a call screen is open. A guard taken at the beginning is asked again after the
 * awaits, because the session can change while the coroutine is suspended. A call that was placed
 * but got no screen is cancelled; one that was shown is followed by a workspace reload.
 */
#include "features/messenger/presentation/shell/state/workspace_outgoing_call_steps.h"

#include <QPointer>

#include "core/app_exception.h"
#include "core/chat/chat_api_client.h"
#include "core/chat/chat_json_reader.h"
#include "features/messenger/presentation/shell/state/workspace_incoming_call_steps.h"
#include "features/messenger/presentation/shell/state/workspace_loading_steps.h"
#include "features/messenger/presentation/shell/state/workspace_permissions.h"
#include "features/messenger/presentation/shell/state/workspace_state.h"
#include "translations/app_translations.h"

namespace {

using Read = ChatJsonReader;

QString cameraBlocked() { return AppTranslations::text(QStringLiteral("camera_blocked")); }

} // namespace

WorkspaceOutgoingCallSteps::WorkspaceOutgoingCallSteps(WorkspaceState& state)
    : WorkspaceStepGroup(state)
{
}

QCoro::Task<void> WorkspaceOutgoingCallSteps::startAudioCall(std::optional<QString> userId)
{
    return startCall(false, std::move(userId));
}

QCoro::Task<void> WorkspaceOutgoingCallSteps::startVideoCall(std::optional<QString> userId)
{
    return startCall(true, std::move(userId));
}

// An explicit user id wins over everything else, and the lists are searched by conversation id
// only when no candidate holds one. An empty result means there is nobody to call, which startCall
// turns into an error message.
QString WorkspaceOutgoingCallSteps::resolveCallRecipientUserId(const std::optional<QString>& conversationId,
                                                               const std::optional<QString>& userId) const
{
    const WorkspaceFields& f = state().fields();
    // The conversation on screen before the selection, which may be one still opening.
    for (const QString& candidate : {userId.value_or(QString()),
                                     f.activeConversation ? f.activeConversation->userId() : QString(),
                                     f.activeRecipientUserId.value_or(QString())}) {
        const QString id = Read::trimmed(candidate);
        if (!id.isEmpty())
            return id;
    }
    const QString cid = Read::trimmed(conversationId.value_or(QString()));
    if (cid.isEmpty())
        return QString();
    for (const ChatConversationSummary& row : f.conversations) {
        if (row.conversationId() == cid && !Read::isBlank(row.userId()))
            return Read::trimmed(row.userId());
    }
    // A conversation row without a user id does not end the search; the contacts may still know
    // the person.
    for (const ChatContact& contact : f.contacts) {
        if (Read::trimmed(contact.conversationId().value_or(QString())) == cid && !Read::isBlank(contact.userId()))
            return Read::trimmed(contact.userId());
    }
    return QString();
}

// Looks for a conversation in which this user is the only other party, first the open one, then
// the rows, then the contacts. With a group open and user 7 asked for, the group is passed over
// even if its user id is 7, so the call is not filed there. None means that the call is sent with
// the recipient alone.
std::optional<QString> WorkspaceOutgoingCallSteps::conversationWith(const QString& userId) const
{
    const WorkspaceFields& f = state().fields();
    const QString uid = Read::trimmed(userId);
    if (uid.isEmpty())
        return std::nullopt;
    if (f.activeConversation && !f.activeConversation->multipleRecipients()
        && Read::trimmed(f.activeConversation->userId()) == uid && !Read::isBlank(f.activeConversation->conversationId()))
        return Read::trimmed(f.activeConversation->conversationId());
    for (const ChatConversationSummary& row : f.conversations) {
        if (!row.multipleRecipients() && Read::trimmed(row.userId()) == uid && !Read::isBlank(row.conversationId()))
            return Read::trimmed(row.conversationId());
    }
    for (const ChatContact& contact : f.contacts) {
        const QString cid = contact.conversationId().value_or(QString());
        if (Read::trimmed(contact.userId()) == uid && !Read::isBlank(cid))
            return Read::trimmed(cid);
    }
    return std::nullopt;
}

SnackBarAction WorkspaceOutgoingCallSteps::openCameraSettingsAction()
{
    // A handler that has been set takes precedence; without one the button asks for camera
    // permission again.
    std::function<void()> open = openCameraSettings_;
    if (!open) {
        WorkspacePermissions* permissions = state().services().permissions;
        // The lambda holds the plain service pointer and not this object, so the permission
        // service has to outlive the snack bar's action.
        open = [permissions] {
            if (permissions)
                permissions->requestCamera();
        };
    }
    return SnackBarAction::fromTable(QStringLiteral("open_settings"), std::move(open));
}

// The user id is taken by value because the coroutine goes on using it after it has been
// suspended.
QCoro::Task<void> WorkspaceOutgoingCallSteps::startCall(bool isVideoCall, std::optional<QString> userId)
{
    WorkspaceState& ws = state();
    const WorkspaceStepGuard guard = ws.beginStep();
    const QString token = guard.token();
    // Nothing is awaited between this test and the setting of isStartingCall below, so a second
    // start cannot slip in between.
    if (token.isEmpty() || ws.fields().isStartingCall || ws.fields().isCallScreenOpen)
        co_return;
    const std::optional<QString> conversationId =
        ws.fields().activeConversation ? ws.fields().activeConversation->conversationId() : ws.fields().activeConversationId;
    const QString recipient = resolveCallRecipientUserId(conversationId, userId);
    if (recipient.isEmpty()) {
        // Without a conversation the user has to choose one first; with one, the conversation is
        // known but the person in it is not.
        const QString text = Read::isBlank(conversationId)
            ? AppTranslations::text(QStringLiteral("select_conversation_or_contact_first"))
            : AppTranslations::text(QStringLiteral("unknown_call_recipient"));
        ws.update([&text](WorkspaceFields& f) { f.errorMessage = text; });
        co_return;
    }
    // Set before the camera prompt, so a second press while it is up starts nothing.
    ws.update([](WorkspaceFields& f) {
        f.isStartingCall = true;
        f.errorMessage.reset();
    });
    if (isVideoCall) {
        // Stays empty when there is no permission service or the request throws. An empty value
        // equals neither denied nor restricted, so the call goes ahead.
        std::optional<DesktopCameraPermissionStatus> camera;
        try {
            if (WorkspacePermissions* permissions = ws.services().permissions)
                camera = co_await permissions->requestCamera();
        } catch (...) {
            // An unanswered request does not stop the call; the engine finds out for itself.
        }
        if (!guard.isCurrent())
            co_return;
        if (camera == DesktopCameraPermissionStatus::denied || camera == DesktopCameraPermissionStatus::restricted) {
            // The flag goes down before the error is shown, so the user can try again after
            // changing the permission.
            ws.update([](WorkspaceFields& f) { f.isStartingCall = false; });
            ws.showInlineError(cameraBlocked(), openCameraSettingsAction(), std::chrono::seconds(8));
            co_return;
        }
    }
    // The client can be destroyed while the call screen step is awaited; the pointer then turns
    // null and the cancel below is skipped.
    const QPointer<ChatApiClient> chat(ws.services().chatClient);
    // A call to a named member (from the call history) is filed under the conversation with
    // them, never under the open one with somebody else.
    const std::optional<QString> sentConversation = !Read::isBlank(userId) ? conversationWith(recipient)
        : Read::isBlank(conversationId)                                   ? std::nullopt
                                                                           : std::optional(Read::trimmed(*conversationId));
    try {
        const ChatCallSessionSeed seed =
            co_await chat->startCall(sentConversation, isVideoCall, recipient, token);
        if (!guard.isShown())
            co_return;
        // The flag covers only the request to the server and not the call itself, so it is cleared
        // before the screen step runs.
        if (guard.isSameSession())
            ws.update([](WorkspaceFields& f) { f.isStartingCall = false; });
        // Starts as false, so a step that is no longer current skips the screen and goes straight
        // to the cancel.
        bool shown = false;
        if (guard.isCurrent())
            shown = co_await ws.steps<WorkspaceIncomingCallSteps>().presentCallScreen(seed);
        if (!shown) {
            // Another call's screen opened meanwhile (or the session changed): this call
            // stops ringing on the other side instead of waiting unseen.
            try {
                // Uses the token taken at the start, so the cancel goes out under the account that
                // placed the call even after a switch. The inner try keeps a failed cancel from
                // reaching the outer handler, which would report it as a failed start.
                if (chat)
                    co_await chat->cancelCall(seed.callId(), token);
            } catch (...) {
            }
            co_return;
        }
        // The two flags keep the selection and leave the present lists on screen until the new
        // ones arrive.
        if (guard.isCurrent())
            co_await ws.loading().loadWorkspaceData(true, true);
    } catch (...) {
        if (!guard.isCurrent())
            co_return;
        // The text is built here because the current exception is available only while it is being
        // handled. The flag is cleared again below, since a failed request never reached the
        // clearing above.
        const QString text = failureText(std::current_exception());
        ws.update([&text](WorkspaceFields& f) {
            f.isStartingCall = false;
            f.errorMessage = text;
        });
    }
}
