#include "features/messenger/presentation/shell/state/workspace_incoming_call_steps.h"

#include <algorithm>

#include "core/auth/auth_controller.h"
#include "core/chat/chat_api_client.h"
#include "core/chat/chat_call_controller.h"
#include "core/chat/chat_json_reader.h"
#include "core/diagnostic_console.h"
#include "core/rtc/rtc_engine.h"
#include "features/messenger/presentation/shell/state/call_screen_host.h"
#include "features/messenger/presentation/shell/state/outlived_hang_ups.h"
#include "features/messenger/presentation/shell/state/workspace_state.h"

namespace {

using Read = ChatJsonReader;

std::optional<QString> unlessBlank(const QString& text)
{
    return Read::isBlank(text) ? std::nullopt : std::optional(text);
}

} // namespace

WorkspaceIncomingCallSteps::WorkspaceIncomingCallSteps(WorkspaceState& state)
    : WorkspaceStepGroup(state)
{
    QObject::connect(&state, &WorkspaceState::workspaceReset, &state, [this] {
        // The reset clears the fields; the screen is still there until it has closed.
        if (openCall_.isOpen())
            this->state().quietFields().isCallScreenOpen = true;
        openCall_.sessionChanged(this->state().token());
        // Switched back to an account whose call a sign-out left open.
        endOutlivedHangUps();
    });
}

void WorkspaceIncomingCallSteps::attach(CallScreenHost* host, std::shared_ptr<RtcEngineFactory> engines)
{
    host_ = host;
    engines_ = std::move(engines);
    state().setIncomingCallCheck([this] { return pollIncomingCalls(); });
}

QCoro::Task<void> WorkspaceIncomingCallSteps::pollIncomingCalls()
{
    WorkspaceState& ws = state();
    if (ws.fields().isCallScreenOpen || !host_)
        co_return;
    const WorkspaceStepGuard guard = ws.beginStep();
    if (guard.token().isEmpty())
        co_return;
    const std::optional<ChatCallSessionSeed> found = co_await ws.services().chatClient->fetchIncomingCall(guard.token());
    if (!guard.isCurrent() || !found)
        co_return;
    const ChatCallSessionSeed seed = hydrateCallSeed(*found);
    const QString callId = Read::trimmed(seed.callId());
    if (callId.isEmpty() || ws.fields().presentedIncomingCallIds.contains(callId))
        co_return;
    // Declined or ended before a sign-out, and the server not told yet: it must not ring again.
    if (ws.fields().composerDrafts.outlivedHangUps()->holds(callId))
        co_return;
    // A sighting that says the call is already over (the caller gave up, it was answered and
    // ended elsewhere) never rings: its screen would open only to say "Call ended".
    if (isClosedCallStatus(seed.status())) {
        ws.quietFields().presentedIncomingCallIds.insert(callId);
        co_return;
    }
    // A screen that opened while the check was on its way (an outgoing call) keeps this call
    // unmarked, so a later poll can still show it.
    if (ws.fields().isCallScreenOpen)
        co_return;
    ws.quietFields().presentedIncomingCallIds.insert(callId);
    // Not awaited: the poll goes on while the call rings (a call nobody answers may ring for
    // long), and the open screen keeps later call checks from showing another.
    showIncomingCall(seed);
}

QCoro::Task<void> WorkspaceIncomingCallSteps::showIncomingCall(ChatCallSessionSeed seed)
{
    const WorkspaceStepGuard guard = state().beginStep();
    const bool shown = co_await presentCallScreen(std::move(seed));
    if (shown && guard.isCurrent())
        co_await refreshCallHistory();
}

QCoro::Task<void> WorkspaceIncomingCallSteps::refreshCallHistory()
{
    WorkspaceState& ws = state();
    const WorkspaceStepGuard guard = ws.beginStep();
    if (guard.token().isEmpty())
        co_return;
    QList<ChatCallHistoryItem> calls;
    try {
        calls = co_await ws.services().chatClient->fetchCalls(guard.token());
    } catch (...) {
        // The list shown stays; the next full load brings the call.
        co_return;
    }
    if (!guard.isCurrent())
        co_return;
    ws.update([&calls](WorkspaceFields& f) {
        f.calls = std::move(calls);
        f.callsErrorMessage.reset();
    });
}

ChatCallSessionSeed WorkspaceIncomingCallSteps::hydrateCallSeed(const ChatCallSessionSeed& seed) const
{
    const WorkspaceFields& f = state().fields();
    QString uid = Read::trimmed(seed.remoteUserId());
    const QString cid = Read::trimmed(seed.conversationId().value_or(QString()));
    const auto rowWhere = [&f](auto matches) -> const ChatConversationSummary* {
        const auto it = std::find_if(f.conversations.begin(), f.conversations.end(), matches);
        return it == f.conversations.end() ? nullptr : &*it;
    };
    const ChatConversationSummary* row = nullptr;
    if (!uid.isEmpty())
        row = rowWhere([&uid](const ChatConversationSummary& r) { return Read::trimmed(r.userId()) == uid; });
    if (!row && !cid.isEmpty())
        row = rowWhere([&cid](const ChatConversationSummary& r) { return Read::trimmed(r.conversationId()) == cid; });
    const ChatContact* contact = nullptr;
    if (!uid.isEmpty()) {
        const auto it = std::find_if(f.contacts.begin(), f.contacts.end(),
                                     [&uid](const ChatContact& c) { return Read::trimmed(c.userId()) == uid; });
        contact = it == f.contacts.end() ? nullptr : &*it;
    }
    QString name = seed.remoteName();
    if (Read::isBlank(name)) {
        if (row && !Read::isBlank(row->name()))
            name = row->name();
        else
            name = contact ? contact->displayName() : QString();
    }
    QString picture = seed.remotePicture();
    if (Read::isBlank(picture)) {
        if (row && !Read::isBlank(row->picture()))
            picture = row->picture();
        else
            picture = contact ? contact->userPicture() : QString();
    }
    if (uid.isEmpty())
        uid = row ? row->userId() : QString();
    return seed.copyWith({
        .remoteUserId = uid.isEmpty() ? std::nullopt : std::optional(uid),
        .remoteName = unlessBlank(name),
        .remotePicture = unlessBlank(picture),
    });
}

QCoro::Task<bool> WorkspaceIncomingCallSteps::presentCallScreen(ChatCallSessionSeed seed)
{
    WorkspaceState& ws = state();
    const WorkspaceStepGuard guard = ws.beginStep();
    CallScreenHost* host = host_;
    // Checked again right before showing: two call screens never stack.
    if (!guard.isShown() || !host || ws.fields().isCallScreenOpen)
        co_return false;
    seed = hydrateCallSeed(seed);
    DiagnosticConsole::writeLine(
        QStringLiteral("[CALL][UI] Presenting call screen: callId=%1, direction=%2, remoteUserId=%3, "
                       "remoteName=\"%4\", remotePicture=\"%5\"")
            .arg(seed.callId(), enumName(seed.direction()), seed.remoteUserId(), seed.remoteName(),
                 seed.remotePicture()));
    ws.update([](WorkspaceFields& f) { f.isCallScreenOpen = true; });
    const WorkspaceFields& f = ws.fields();
    auto controller = std::make_unique<ChatCallController>(ws.services().chatClient, ws.token(), ws.viewerUserId(),
                                                           f.callCameraDeviceId, f.callOutputDeviceId,
                                                           f.callInputDeviceId, seed, engines_);
    const AuthController* account = ws.services().authController;
    if (account && account->session())
        controller->setViewerName(account->session()->user.userName);
    controller->setOnOutlivedHangUp([hangUps = f.composerDrafts.outlivedHangUps(), account = ws.viewerUserId()](
                                        const ChatCallSessionSeed& call, ChatCallController::HangUp request,
                                        ChatCallController::OutlivedHangUpOutcome outcome) {
        switch (outcome) {
        case ChatCallController::OutlivedHangUpOutcome::onItsWay:
            hangUps->onItsWay({account, call, request});
            break;
        case ChatCallController::OutlivedHangUpOutcome::over:
            hangUps->done(call.callId());
            break;
        case ChatCallController::OutlivedHangUpOutcome::failed:
            hangUps->add({account, call, request});
            break;
        }
    });
    openCall_.opened(controller.get(), guard.token());
    co_await host->presentCallScreen(std::move(controller));
    // Cleared also after an account switch: the flag was the closed screen's, kept for it.
    if (guard.isShown()) {
        openCall_.closed();
        ws.update([](WorkspaceFields& fields) { fields.isCallScreenOpen = false; });
    }
    co_return true;
}

void WorkspaceIncomingCallSteps::adoptOutlivedHangUps()
{
    WorkspaceState& ws = state();
    QObject::connect(ws.fields().composerDrafts.outlivedHangUps().get(), &OutlivedHangUps::added, &ws,
                     [this](const QString&) { endOutlivedHangUps(); });
    endOutlivedHangUps();
}

void WorkspaceIncomingCallSteps::endOutlivedHangUps()
{
    WorkspaceState& ws = state();
    if (!ws.isShown() || ws.token().isEmpty())
        return;
    for (OutlivedHangUps::HangUp& hangUp : ws.fields().composerDrafts.outlivedHangUps()->startFor(ws.viewerUserId()))
        endOutlivedHangUp(std::move(hangUp));
}

QCoro::Task<void> WorkspaceIncomingCallSteps::endOutlivedHangUp(OutlivedHangUps::HangUp hangUp)
{
    WorkspaceState& ws = state();
    const WorkspaceStepGuard guard = ws.beginStep();
    const std::shared_ptr<OutlivedHangUps> hangUps = ws.fields().composerDrafts.outlivedHangUps();
    const QPointer<ChatApiClient> client = ws.services().chatClient;
    const QString callId = hangUp.call.callId();
    const QString token = guard.token();
    // Over already (the other side ended it, or a lost answer hid an end that went through).
    bool over = co_await ChatCallController::isOverAtServer(client, hangUp.call, token);
    if (!over && guard.isCurrent())
        over = co_await ChatCallController::tellServerOver(client, hangUp.call, hangUp.request, token);
    if (over) {
        hangUps->done(callId);
        co_return;
    }
    // Signed out or switched away meanwhile: the account's next workspace tries again.
    if (!guard.isCurrent()) {
        hangUps->putBack(callId);
        co_return;
    }
    hangUps->done(callId);
    ws.showSnackBar(SnackBarRequest::fromTable(QStringLiteral("earlier_call_not_ended")));
}
