/*
 * Plays a workspace against the loopback server as a list of numbered steps, to find orders of
 * events that break an invariant. Requests and some answers wait as ScheduledCalls behind gates
 * until they are let go, so they can land in an order the schedule picks; the story and support
 * clients hold theirs through doors_. generate() makes steps from a seed or parse() reads them
 * from text, run() plays them in a fresh world, settling and checking after each one, and shrink()
 * calls run() again with fewer steps while it still fails.
 */
#include "support/workspace_schedule.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QImage>
#include <QNetworkReply>
#include <QTimer>

#include <random>
#include <type_traits>

#include "dev_server_store.h"
#include "features/messenger/presentation/shell/state/outbox.h"
#include "features/messenger/presentation/shell/state/workspace_compose_steps.h"
#include "features/messenger/presentation/shell/state/outlived_hang_ups.h"
#include "features/messenger/presentation/shell/state/workspace_incoming_call_steps.h"
#include "features/messenger/presentation/shell/state/workspace_voice_note_steps.h"
#include "core/network/transport_exception.h"

// Read once at program start. It is enough that the variable is set, even to nothing.
bool WorkspaceSchedule::strict = qEnvironmentVariableIsSet("VELMOR_SIM_STRICT");

// ---- Held calls ----

QList<ScheduledCall*> ScheduleChatClient::waiting() const
{
    // Oldest first. A call already let go but not yet ended is not among them; settle() looks for
    // those itself. The pointers are good as long as the calls list keeps its entries.
    QList<ScheduledCall*> out;
    for (const auto& call : calls)
        if (!call->gate.isOpen())
            out << call.get();
    return out;
}

QStringList ScheduleChatClient::sourcesOf(const QString& path) const
{
    // The map runs from source to path, so this is a search the other way. A file uploaded twice
    // can have two sources; an upload whose result named none is left out.
    QStringList out;
    for (const auto& [source, file] : pathBySource_)
        if (file == path && !source.isEmpty())
            out << source;
    return out;
}

// Notes a call and returns at once; the waiting is done in heldRequest() or heldAnswer(). The
// server key is the one given, or else follows from the endpoint: a pin passes "chatConversation"
// and keeps it, while "userBlock" passes none and gets "userBlock".
std::shared_ptr<ScheduledCall> ScheduleChatClient::hold(const QString& endpoint, const QString& path,
                                                       const QString& serverKey)
{
    auto call = std::make_shared<ScheduledCall>();
    call->endpoint = endpoint;
    // An edit goes to the message's own endpoint.
    call->serverKey = !serverKey.isEmpty() ? serverKey
        : endpoint == QLatin1String("chatMessageEdit") ? QStringLiteral("chatMessage")
                                                        : endpoint;
    call->path = path;
    // Once the schedule is over nobody will come to open a new gate, so the call starts with an
    // open one and runs straight into the refusal.
    if (refuseAll)
        call->gate.open();
    // The list shares ownership with the waiting coroutine, so the record can still be read after
    // the request has ended.
    calls.push_back(call);
    return call;
}

void ScheduleChatClient::end(ScheduledCall& call, std::exception_ptr failure)
{
    // Without a step counter the call is marked -1, which no step has.
    call.endedAtStep = step ? *step : -1;
    // A failure is sorted further by leftOutcomeUnknown(), so a check can treat a call that may
    // have taken effect otherwise than one that plainly failed.
    if (!failure)
        call.outcome = ScheduledCall::Outcome::succeeded;
    else
        call.outcome = TransportException::leftOutcomeUnknown(failure) ? ScheduledCall::Outcome::unknown
                                                                         : ScheduledCall::Outcome::failed;
}

// Holds the request itself: `ask` is not called before the gate opens, so the server hears of it
// in the step that lets it go. Both parameters are taken by value because they must live in the
// coroutine's frame through the wait.
template <typename T>
QCoro::Task<T> ScheduleChatClient::heldRequest(std::shared_ptr<ScheduledCall> call, std::function<QCoro::Task<T>()> ask)
{
    co_await call->gate.pass();
    // Thrown without end(), so such a call keeps the outcome "waiting". That is why settle() stops
    // counting open calls as busy once refuseAll is set.
    if (refuseAll)
        throw std::runtime_error("The schedule is over.");
    // The exception is carried out of the catch block so that end() stands in one place for both
    // ways out, and the outcome is written down before the caller resumes and reacts to it.
    std::exception_ptr failure;
    if constexpr (std::is_void_v<T>) {
        try {
            co_await ask();
        } catch (...) {
            failure = std::current_exception();
        }
        end(*call, failure);
        if (failure)
            std::rethrow_exception(failure);
    } else {
        // Optional, so T needs no default constructor. It holds a value whenever there is no
        // failure, which makes the dereference below valid.
        std::optional<T> result;
        try {
            result = co_await ask();
        } catch (...) {
            failure = std::current_exception();
        }
        end(*call, failure);
        if (failure)
            std::rethrow_exception(failure);
        co_return std::move(*result);
    }
}

QCoro::Task<ChatSendMessageResult> ScheduleChatClient::sendMessage(std::optional<QString> conversationId,
                                                                   std::optional<QString> recipientUserId,
                                                                   QString token, MessageContent content)
{
    // A photo comes before a video and a video before a voice note; a file attachment replaces
    // them all. The source is the name the server gave at upload.
    QString source = content.photoSource.value_or(content.videoSource.value_or(content.voiceNoteSource.value_or(QString())));
    if (content.fileAttachment)
        source = content.fileAttachment->source();
    const auto found = pathBySource_.find(source);
    // Turns the source back into the local file that heldUpload() noted for it. A source that no
    // upload has noted gives an empty path.
    const std::shared_ptr<ScheduledCall> call =
        hold(QStringLiteral("chatMessage"), found == pathBySource_.end() ? QString() : found->second);
    call->text = content.message;
    // This function is not a coroutine and returns while the request is still held, so the lambda
    // needs copies of the parameters: references would dangle by the time the gate opens.
    return heldRequest<ChatSendMessageResult>(call, [=, this] {
        return ChatApiClient::sendMessage(conversationId, recipientUserId, token, content);
    });
}

QCoro::Task<ChatMessage> ScheduleChatClient::editMessage(ChatMessage message, QString token, QString newText)
{
    return heldRequest<ChatMessage>(hold(QStringLiteral("chatMessageEdit"), QString()),
                                    [=, this] { return ChatApiClient::editMessage(message, token, newText); });
}

QCoro::Task<ChatUploadResult> ScheduleChatClient::heldUpload(QString endpoint, QString filePath, QString token)
{
    // Named, not temporaries of the co_await: the compiler frees those too early.
    std::function<QCoro::Task<ChatUploadResult>()> ask = [=, this] {
        if (endpoint == QLatin1String("chatUploadPhoto"))
            return ChatApiClient::uploadPhoto(filePath, token);
        if (endpoint == QLatin1String("chatUploadVideo"))
            return ChatApiClient::uploadVideo(filePath, token);
        if (endpoint == QLatin1String("chatUploadVoiceNote"))
            return ChatApiClient::uploadVoiceNote(filePath, token);
        // Whatever is not one of the three endpoints above goes up as a plain file, so a new kind
        // of upload needs its own branch.
        return ChatApiClient::uploadFile(filePath, token);
    };
    std::shared_ptr<ScheduledCall> call = hold(endpoint, filePath);
    const ChatUploadResult result = co_await heldRequest<ChatUploadResult>(std::move(call), std::move(ask));
    // Reached only on success, as a failed upload throws out of the line above. sendMessage() and
    // sourcesOf() depend on this entry to link a message to its file.
    pathBySource_[result.file() ? result.file()->source() : result.source()] = filePath;
    co_return result;
}

QCoro::Task<ChatUploadResult> ScheduleChatClient::uploadPhoto(QString filePath, QString token)
{
    return heldUpload(QStringLiteral("chatUploadPhoto"), filePath, token);
}
QCoro::Task<ChatUploadResult> ScheduleChatClient::uploadVideo(QString filePath, QString token)
{
    return heldUpload(QStringLiteral("chatUploadVideo"), filePath, token);
}
QCoro::Task<ChatUploadResult> ScheduleChatClient::uploadFile(QString filePath, QString token)
{
    return heldUpload(QStringLiteral("chatUploadFile"), filePath, token);
}
QCoro::Task<ChatUploadResult> ScheduleChatClient::uploadVoiceNote(QString filePath, QString token)
{
    return heldUpload(QStringLiteral("chatUploadVoiceNote"), filePath, token);
}

QCoro::Task<QString> ScheduleChatClient::heldBlockChange(QString endpoint, QString token, QString userId)
{
    const std::shared_ptr<ScheduledCall> call = hold(endpoint, QString());
    // The user's id serves as the call's text, which tells two held blocks apart.
    call->text = userId;
    return heldRequest<QString>(call, [=, this] {
        return endpoint == QLatin1String("userBlock") ? ChatApiClient::blockUser(token, userId)
                                                      : ChatApiClient::unblockUser(token, userId);
    });
}

QCoro::Task<QString> ScheduleChatClient::blockUser(QString token, QString userId)
{
    return heldBlockChange(QStringLiteral("userBlock"), token, userId);
}
QCoro::Task<QString> ScheduleChatClient::unblockUser(QString token, QString userId)
{
    return heldBlockChange(QStringLiteral("userUnblock"), token, userId);
}

// The counterpart of heldRequest(): here the server has already answered, and only the delivery
// waits. An answer fetched in step 3 and let go in step 7 brings the state of step 3 into step 7,
// and its call is marked as ended at 7.
template <typename T>
QCoro::Task<T> ScheduleChatClient::heldAnswer(QString endpoint, T answer)
{
    const std::shared_ptr<ScheduledCall> call = hold(endpoint, QString());
    call->answerHeld = true;
    co_await call->gate.pass();
    // Loses the answer after the server gave it. The record gets the same exception as the caller,
    // so the outcome matches what the caller sees.
    if (refuseAll || call->failAtRelease) {
        end(*call, std::make_exception_ptr(TransportException(QStringLiteral("The list was lost."))));
        throw TransportException(QStringLiteral("The list was lost."));
    }
    end(*call, nullptr);
    co_return answer;
}

QCoro::Task<ChatConversationsPage> ScheduleChatClient::fetchConversationsPage(QString searchText, QString token,
                                                                              std::optional<qint64> offset)
{
    // The flag is used up before the first co_await, so it holds this one answer; another list
    // request made while this one is on its way goes through freely.
    const bool held = std::exchange(holdNextListPage, false);
    ChatConversationsPage page = co_await ScriptedChatClient::fetchConversationsPage(searchText, token, offset);
    if (!held)
        co_return page;
    co_return co_await heldAnswer(QStringLiteral("chatConversations"), std::move(page));
}

QCoro::Task<std::optional<ChatConversationDetails>> ScheduleChatClient::fetchConversation(
    std::optional<QString> conversationId, QString token, std::optional<QString> userId)
{
    // Taken at the call, not at the answer, so the load that was running when the flag was set is
    // not the one held.
    const bool held = std::exchange(holdNextConversationLoad, false);
    std::optional<ChatConversationDetails> details =
        co_await ScriptedChatClient::fetchConversation(conversationId, token, userId);
    if (!held)
        co_return details;
    co_return co_await heldAnswer(QStringLiteral("chatConversation"), std::move(details));
}

QCoro::Task<ChatMessageChangesPage> ScheduleChatClient::fetchMessageChanges(std::optional<qint64> afterEventId,
                                                                            QString conversationId, QString token)
{
    const bool held = std::exchange(holdNextChanges, false);
    // The scripts and gates of ScriptedChatClient still come first; what is held here is whatever
    // answer they let through.
    ChatMessageChangesPage page = co_await ScriptedChatClient::fetchMessageChanges(afterEventId, conversationId, token);
    if (!held)
        co_return page;
    co_return co_await heldAnswer(QStringLiteral("chatMessagesChanges"), std::move(page));
}

// Common path for changes that return nothing. `target` is the id the change is aimed at, and it
// becomes the call's text for checks and for the trace.
QCoro::Task<void> ScheduleChatClient::heldChange(QString endpoint, QString serverKey, QString target,
                                                 std::function<QCoro::Task<void>()> ask)
{
    const std::shared_ptr<ScheduledCall> call = hold(endpoint, QString(), serverKey);
    call->text = target;
    return heldRequest<void>(call, std::move(ask));
}

QCoro::Task<void> ScheduleChatClient::deleteMessage(QString messageId, QString token)
{
    return heldChange(QStringLiteral("chatMessageDelete"), QStringLiteral("chatMessage"), messageId,
                      [=, this] { return ChatApiClient::deleteMessage(messageId, token); });
}
QCoro::Task<void> ScheduleChatClient::reactToMessage(QString action, QString messageId, QString reactionKey, QString token)
{
    // With the server key left empty, hold() falls back to the endpoint's own name.
    return heldChange(QStringLiteral("chatReactionReact"), QString(), messageId,
                      [=, this] { return ChatApiClient::reactToMessage(action, messageId, reactionKey, token); });
}
QCoro::Task<void> ScheduleChatClient::deleteConversation(QString conversationId, QString token)
{
    return heldChange(QStringLiteral("chatConversationDelete"), QStringLiteral("chatConversation"), conversationId,
                      [=, this] { return ChatApiClient::deleteConversation(conversationId, token); });
}
QCoro::Task<void> ScheduleChatClient::pinConversation(QString conversationId, QString token)
{
    return heldChange(QStringLiteral("chatConversationPin"), QStringLiteral("chatConversation"), conversationId,
                      [=, this] { return ChatApiClient::pinConversation(conversationId, token); });
}
// Held under the same endpoint and key as pinning, so the record alone does not tell the two
// apart. Archiving and unarchiving share theirs in the same way.
QCoro::Task<void> ScheduleChatClient::unpinConversation(QString conversationId, QString token)
{
    return heldChange(QStringLiteral("chatConversationPin"), QStringLiteral("chatConversation"), conversationId,
                      [=, this] { return ChatApiClient::unpinConversation(conversationId, token); });
}
QCoro::Task<void> ScheduleChatClient::archiveConversation(QString conversationId, QString token)
{
    return heldChange(QStringLiteral("chatConversationArchive"), QStringLiteral("chatConversation"), conversationId,
                      [=, this] { return ChatApiClient::archiveConversation(conversationId, token); });
}
QCoro::Task<void> ScheduleChatClient::unarchiveConversation(QString conversationId, QString token)
{
    return heldChange(QStringLiteral("chatConversationArchive"), QStringLiteral("chatConversation"), conversationId,
                      [=, this] { return ChatApiClient::unarchiveConversation(conversationId, token); });
}
QCoro::Task<QString> ScheduleChatClient::reportUser(qint64 categoryId, QString reason, QString token, QString userId)
{
    const std::shared_ptr<ScheduledCall> call = hold(QStringLiteral("userReport"), QString());
    call->text = userId;
    return heldRequest<QString>(call, [=, this] { return ChatApiClient::reportUser(categoryId, reason, token, userId); });
}

QCoro::Task<StoriesPage> ScheduleStoryClient::fetchStories(QString token)
{
    // One strip is held for each time the flag is set, as with the chat lists.
    const bool held = std::exchange(holdNextStrip, false);
    StoriesPage page = co_await StoryApiClient::fetchStories(token);
    if (!held)
        co_return page;
    co_return co_await doors_.heldAnswer(QStringLiteral("storiesList"), std::move(page));
}

QCoro::Task<StoriesPage> ScheduleStoryClient::publishStory(QString caption, QStringList photoSources,
                                                           QStringList videoSources, QString token)
{
    const std::shared_ptr<ScheduledCall> call = doors_.hold(QStringLiteral("storiesPublish"), QString());
    // Held before the server is asked, so the story does not exist there until the gate opens. The
    // caption identifies the call.
    call->text = caption;
    return doors_.heldRequest<StoriesPage>(call, [=, this] {
        return StoryApiClient::publishStory(caption, photoSources, videoSources, token);
    });
}

QCoro::Task<Json> ScheduleStoryClient::reactToStory(QString reactionKey, qint64 storyId, qint64 storyMediaId, QString token)
{
    return doors_.heldRequest<Json>(doors_.hold(QStringLiteral("storiesReact"), QString()), [=, this] {
        return StoryApiClient::reactToStory(reactionKey, storyId, storyMediaId, token);
    });
}

QCoro::Task<Json> ScheduleStoryClient::replyToStory(QString text, qint64 storyId, qint64 storyMediaId, QString token)
{
    const std::shared_ptr<ScheduledCall> call = doors_.hold(QStringLiteral("storiesReply"), QString());
    call->text = text;
    return doors_.heldRequest<Json>(call, [=, this] {
        return StoryApiClient::replyToStory(text, storyId, storyMediaId, token);
    });
}

QCoro::Task<ChatBlockedUsersPage> ScheduleChatClient::fetchBlockedUsers(std::optional<qint64> offset, QString token)
{
    // The server's list of this moment, applied when the schedule lets it go.
    ChatBlockedUsersPage page = co_await ChatApiClient::fetchBlockedUsers(offset, token);
    // There is no flag here: each fetch of this list is held. The base call above goes past
    // ScriptedChatClient, so its blockedUsersAnswerGate has no effect on this client.
    co_return co_await heldAnswer(QStringLiteral("userBlocked"), std::move(page));
}

QCoro::Task<ChatCallSessionSeed> ScheduleChatClient::startCall(std::optional<QString> conversationId, bool isVideoCall,
                                                               QString recipientUserId, QString token)
{
    // The server learns of the call only at the release, so a step in between meets a caller who
    // has dialled and a server that knows nothing of it.
    return heldRequest<ChatCallSessionSeed>(hold(QStringLiteral("chatCallStart"), QString()), [=, this] {
        return ChatApiClient::startCall(conversationId, isVideoCall, recipientUserId, token);
    });
}

QCoro::Task<ChatCallSessionSeed> ScheduleChatClient::answerCall(QString callId, bool isVideoCall, QString token)
{
    return heldRequest<ChatCallSessionSeed>(hold(QStringLiteral("chatCallAnswer"), QString()),
                                            [=, this] { return ChatApiClient::answerCall(callId, isVideoCall, token); });
}

// One path for the three ways to hang up; an endpoint that is neither end nor decline is a cancel.
// The names must keep the "chatCall" prefix, as settle() uses it to see that a hang-up is waiting
// at a door.
QCoro::Task<void> ScheduleChatClient::heldHangUp(QString endpoint, QString callId, QString token)
{
    return heldRequest<void>(hold(endpoint, QString()), [=, this] {
        if (endpoint == QLatin1String("chatCallEnd"))
            return ChatApiClient::endCall(callId, token);
        if (endpoint == QLatin1String("chatCallDecline"))
            return ChatApiClient::declineCall(callId, token);
        return ChatApiClient::cancelCall(callId, token);
    });
}

QCoro::Task<void> ScheduleChatClient::cancelCall(QString callId, QString token)
{
    return heldHangUp(QStringLiteral("chatCallCancel"), callId, token);
}
QCoro::Task<void> ScheduleChatClient::declineCall(QString callId, QString token)
{
    return heldHangUp(QStringLiteral("chatCallDecline"), callId, token);
}
QCoro::Task<void> ScheduleChatClient::endCall(QString callId, QString token)
{
    return heldHangUp(QStringLiteral("chatCallEnd"), callId, token);
}

QCoro::Task<SupportTicketsPage> ScheduleSupportClient::fetchTickets(qint64 page, QString searchText,
                                                                    std::optional<QString> status, QString token)
{
    SupportTicketsPage answer = co_await SupportApiClient::fetchTickets(page, searchText, status, token);
    // The plain list is let through and only narrowed ones are held. A search of blanks with no
    // status counts as plain.
    if (searchText.trimmed().isEmpty() && !status)
        co_return answer;
    co_return co_await doors_.heldAnswer(QStringLiteral("supportTickets"), std::move(answer));
}

QCoro::Task<qint64> ScheduleSupportClient::createTicket(QString subject, QString message, QString token)
{
    return doors_.heldRequest<qint64>(doors_.hold(QStringLiteral("supportTicketCreate"), QString()), [=, this] {
        return SupportApiClient::createTicket(subject, message, token);
    });
}

QCoro::Task<void> ScheduleSupportClient::replyToTicket(QString text, qint64 ticketId, QString token)
{
    return doors_.heldRequest<void>(doors_.hold(QStringLiteral("supportTicketReply"), QString()), [=, this] {
        return SupportApiClient::replyToTicket(text, ticketId, token);
    });
}

QCoro::Task<void> ScheduleSupportClient::updateTicket(QString status, qint64 ticketId, QString token)
{
    return doors_.heldRequest<void>(doors_.hold(QStringLiteral("supportTicketUpdate"), QString()), [=, this] {
        return SupportApiClient::updateTicket(status, ticketId, token);
    });
}

// ---- Call screens ----

QCoro::Task<void> ScheduleCallScreens::presentCallScreen(std::unique_ptr<ChatCallController> controller)
{
    // Each screen has its own allocation, so the pointer taken below stays good when more screens
    // are added. Closed screens remain in the list with `open` false.
    screens.push_back(std::make_unique<Screen>());
    Screen* screen = screens.back().get();
    screen->controller = std::move(controller);
    // Noted at the opening, so that it still names the account the call began under after a
    // sign-out or a change of account.
    screen->account = account ? account() : QString();
    ChatCallController* call = screen->controller.get();
    // A day is longer than a schedule runs, so these timers do not fire by themselves;
    // checkCallStatus() shortens the first one when a step wants a poll.
    call->setTimerIntervals(std::chrono::hours(24), std::chrono::hours(24));
    // Connected before initialize(), so a change made in there is not missed. The gate is the
    // context object, which ends the connection and any pending timer along with the screen.
    QObject::connect(call, &ChatCallController::changed, &screen->closed, [screen] {
        if (screen->controller->mayCloseScreen())
            QTimer::singleShot(0, &screen->closed, [screen] { ScheduleCallScreens::close(*screen); });
    });
    call->initialize();
    co_await screen->closed.pass();
    // From here openScreens() no longer lists it. Its users reach through the controller, which is
    // null after the release below.
    screen->open = false;
    call->dispose();
    // The screen goes a turn later, as a page does, not inside its own signal.
    screen->controller.release()->deleteLater();
}

void ScheduleCallScreens::close(Screen& screen)
{
    // Once: a second opening would resume the closed screen's step again.
    if (!screen.closed.isOpen())
        screen.closed.open();
}

QList<ScheduleCallScreens::Screen*> ScheduleCallScreens::openScreens() const
{
    QList<Screen*> out;
    for (const auto& screen : screens)
        if (screen->open)
            out << screen.get();
    return out;
}

void ScheduleCallScreens::closeAll()
{
    // Walks a list made beforehand, so screens that close on the way do not disturb the loop.
    // dispose() runs here and again when presentCallScreen() resumes, so it has to bear a second
    // call.
    for (Screen* screen : openScreens()) {
        screen->controller->dispose();
        close(*screen);
    }
}

ChatCallController* WorkspaceSchedule::openCall() const
{
    const QList<ScheduleCallScreens::Screen*> open = callScreens.openScreens();
    // The screen opened last, if several are open; null when there is none.
    return open.isEmpty() ? nullptr : open.last()->controller.get();
}

void WorkspaceSchedule::checkCallStatus(ChatCallController& call)
{
    // A call that does not poll would send nothing, and the wait below would run to its limit.
    if (!call.isPollingResponse())
        return;
    const size_t before = rig.dev().requestsFor(QStringLiteral("chatCallCheckResponse")).size();
    // The answer may end the call, and its controller is then deleted while this function still
    // waits. The pointer turns null in that case, which ends the wait and skips the last line.
    const QPointer<ChatCallController> alive(&call);
    // Makes the poll due at once, then waits until the server has counted one more request than
    // before: with 2 seen so far, the third ends the wait.
    call.setTimerIntervals(std::chrono::milliseconds(1), std::chrono::hours(24));
    QTest::qWaitFor([&] { return !alive || rig.dev().requestsFor(QStringLiteral("chatCallCheckResponse")).size() > before; },
                    20000);
    if (alive)
        call.setTimerIntervals(std::chrono::hours(24), std::chrono::hours(24));
}

// ---- The world ----

WorkspaceSchedule::WorkspaceSchedule()
{
    // The client reads the counter through this pointer, so a call is marked with the step that is
    // running when it ends.
    chat.step = &step;
    // The server's clock moves with the schedule, from the real time at the start (requests'
    // timestamps are checked against it), so no call rings out while a step waits.
    rig.dev().store().setClock([this, start = QDateTime::currentSecsSinceEpoch()] { return start + step; });
    // Asked anew for each screen, because the workspace behind it may have been replaced or be
    // gone.
    callScreens.account = [this] { return rig.state ? rig.state->viewerUserId() : QString(); };
    startWorkspace();
}

WorkspaceSchedule::~WorkspaceSchedule()
{
    // The workspace goes while the shelf is still there; then every door opens onto a failure,
    // so no step is left suspended when the clients go.
    rig.state.reset();
    // Must come before the gates open: the calls let go below then throw instead of reaching the
    // server, and calls made in reply pass an open gate into the same refusal.
    chat.refuseAll = true;
    callScreens.closeAll();
    for (ScheduledCall* call : chat.waiting())
        call->gate.open();
    settle();
    // What still waits for an answer ends now, while this client's frames can still resume.
    for (ApiHttpClient* http : {&rig.chatHttp, &rig.storyHttp, &rig.authHttp, &supportHttp})
        http->endRequestsInFlight();
    QCoreApplication::processEvents();
    shelf.outbox()->removeRecordings();
}

void WorkspaceSchedule::startWorkspace()
{
    // The rig's own services, with the chat and story clients exchanged for the ones that hold.
    // The shelf belongs to the schedule and not to the workspace, so drafts put there are still
    // there for the next one.
    WorkspaceServices services = rig.services();
    services.chatClient = &chat;
    services.storyClient = &storyClient;
    services.drafts = &shelf;
    rig.state = std::make_unique<WorkspaceState>(services, WorkspaceInputs{});
    ++workspaces;
    rig.state->steps<WorkspaceIncomingCallSteps>().attach(&callScreens, engines);
    auto fake = std::make_unique<FakeVoiceNoteRecorder>();
    // The steps take ownership on the next line; this pointer lets the schedule work the recorder
    // and is good only while they keep it.
    recorder = fake.get();
    voice().setRecorder(std::move(fake));
    voice().setTemporaryDirectory(temp.path());
    // Picks at once, with no dialog, and gives a new file each time, so two attachments never
    // share a path.
    compose().setFilePicker([this](WorkspaceComposeSteps::FileFilter) -> QCoro::Task<std::optional<QString>> {
        co_return freshFile(".txt");
    });
    // Started last, so that the call screens, recorder and file picker are in place before the
    // first load runs.
    rig.state->start();
    settle();
}

void WorkspaceSchedule::followAccount()
{
    // The support client is not part of the workspace, so it has to be told who is signed in. With
    // no workspace shown it keeps the token it had.
    if (rig.state && rig.state->isShown())
        support.setToken(rig.state->token(), rig.state->viewerUserId());
}

// Like voice() below, this needs a workspace: it must not be called after the state is gone.
WorkspaceComposeSteps& WorkspaceSchedule::compose() const { return rig.state->steps<WorkspaceComposeSteps>(); }
WorkspaceVoiceNoteSteps& WorkspaceSchedule::voice() const { return rig.state->steps<WorkspaceVoiceNoteSteps>(); }

const ComposerDrafts& WorkspaceSchedule::drafts() const
{
    // Drafts are read from the workspace while it is shown and from the shelf otherwise, so a
    // check can ask in either state without knowing which holds.
    return rig.state && rig.state->isShown() ? rig.state->fields().composerDrafts : shelf;
}

// Runs the event loop until nothing moves of its own accord. Calls at a closed gate do not count,
// or a held call would keep each step from ending. Returns false if something is still busy after
// 20 seconds.
bool WorkspaceSchedule::settle()
{
    const auto busy = [this] {
        // A call let go and not ended yet is on its way, whichever manager carries it.
        for (const auto& call : chat.calls)
            if (call->gate.isOpen() && call->outcome == ScheduledCall::Outcome::waiting && !chat.refuseAll)
                return true;
        // A hang-up waiting to be tried again is on its way too, unless it waits at a door.
        bool hangUpHeld = false;
        // A hang-up at a door can go no further until a later step, so waiting for it here would
        // only use up the time limit.
        for (const ScheduledCall* call : chat.waiting())
            hangUpHeld = hangUpHeld || call->endpoint.startsWith(QLatin1String("chatCall"));
        for (const ScheduleCallScreens::Screen* screen : callScreens.openScreens())
            if (screen->controller->isHangingUp() && !hangUpHeld && !chat.refuseAll)
                return true;
        // An entry without an `ended` flag has nothing to wait for.
        for (const CallHungUp& h : hungUp)
            if (h.ended && !*h.ended && !hangUpHeld && !chat.refuseAll)
                return true;
        // A later workspace ending a call a sign-out left open, between its tries.
        if (shelf.outlivedHangUps()->isEnding() && !hangUpHeld && !chat.refuseAll)
            return true;
        // Requests that are not held, such as the plain ticket list, have no ScheduledCall, so
        // they are found as unfinished replies under the network managers.
        for (const ApiHttpClient* http : {&rig.chatHttp, &rig.storyHttp, &rig.authHttp, &supportHttp})
            for (QNetworkReply* reply : http->manager()->findChildren<QNetworkReply*>())
                if (!reply->isFinished())
                    return true;
        return false;
    };
    // Quiet three turns in a row: a finished reply's step may start the next request a turn later.
    for (int quiet = 0; quiet < 3;) {
        if (!QTest::qWaitFor([&busy] { return !busy(); }, 20000))
            return false;
        QCoreApplication::processEvents();
        // One busy turn starts the count again: after two quiet turns and a new request, three
        // more quiet ones are needed.
        quiet = busy() ? 0 : quiet + 1;
    }
    return true;
}

// The number grows with each use, so no word comes twice in one world: "file" gives file7 when the
// counter stands at 6. As it does not depend on time or chance, replaying the same steps gives the
// same words.
QString WorkspaceSchedule::freshWord(const char* prefix) { return QString::fromLatin1(prefix) + QString::number(++counter_); }

QString WorkspaceSchedule::freshFile(const char* suffix)
{
    const QString path = temp.filePath(freshWord("file") + QString::fromLatin1(suffix));
    if (path.endsWith(QLatin1String(".png"))) {
        // Written as a real picture, because the words used for other files could not be decoded
        // as one.
        QImage(8, 8, QImage::Format_RGB32).save(path);
    } else {
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write("some words in a file");
    }
    return path;
}

QList<WorkspaceSchedule::Found> WorkspaceSchedule::onServer(const QString& word)
{
    QList<Found> out;
    // Looks through every conversation in the store and compares whole words, so a search for
    // "word1" does not find "word12". A message sent twice appears twice, which lets a check count
    // copies.
    for (const auto& [id, conversation] : rig.dev().store().conversations())
        for (const DevMessage& m : conversation.messages)
            if (m.text.split(QLatin1Char(' '), Qt::SkipEmptyParts).contains(word))
                out.append({id, m.userId, m.id, m.text});
    return out;
}

// ---- Schedules ----

QList<WorkspaceSchedule::Step> WorkspaceSchedule::generate(quint64 seed, int length, const QList<Action>& actions)
{
    // The engine's raw numbers, not a distribution: the same on every library.
    std::mt19937_64 random(seed);
    // This seed's swarm: each action is in it with even odds, and one that starts work or holds
    // an answer weighs three times its own. The member's first steps and the server's answers
    // are always in, or most swarms could do nothing.
    QList<int> weights;
    for (const Action& a : actions) {
        // The order of the tests matters: an action that is always in draws no random number.
        // Moving a weight across 5, or renaming "answer", shifts all later draws and gives each
        // seed another schedule.
        const bool in = a.weight >= 5 || a.name == QLatin1String("answer") || random() % 2 == 0;
        // An action left out keeps its place with weight 0, so an index here is also an index into
        // `actions`. A starting action of weight 2 counts as 6.
        weights.append(in ? a.weight * (a.starts ? 3 : 1) : 0);
    }
    // Must come out above zero, as the draw below divides by it; the actions that are always in
    // see to that.
    int total = 0;
    for (int w : weights)
        total += w;
    QList<Step> steps;
    for (int i = 0; i < length; ++i) {
        // Walks the weights until the number falls inside one. With weights 6, 0 and 4 and a draw
        // of 7, the first takes off 6, the second nothing, and the remaining 1 falls into the
        // third. A weight of 0 is never picked.
        int pick = int(random() % quint64(total));
        int index = 0;
        while (pick >= weights[index])
            pick -= weights[index++];
        // The argument lies between 0 and 999; each action makes of it what it needs.
        steps.append({index, quint32(random() % 1000)});
    }
    return steps;
}

QList<WorkspaceSchedule::Step> WorkspaceSchedule::parse(const QStringList& lines, const QList<Action>& actions)
{
    QList<Step> steps;
    for (const QString& line : lines) {
        QString name = line.trimmed();
        quint32 arg = 0;
        // Split at the last space, since a name may hold spaces itself. "send text 12" becomes
        // "send text" with 12, while "send text" has no number at its end and stays whole with 0.
        const int space = name.lastIndexOf(QLatin1Char(' '));
        bool numeric = false;
        if (space > 0) {
            const quint32 value = name.mid(space + 1).toUInt(&numeric);
            if (numeric) {
                arg = value;
                name = name.left(space);
            }
        }
        // A line that names no known action adds no step, so blank lines and remarks may stand in
        // the text.
        for (int i = 0; i < actions.size(); ++i)
            if (actions[i].name == name)
                steps.append({i, arg});
    }
    return steps;
}

// Writes one step to a line, counted from 1. The leading number is for the reader and has to come
// off before parse() can match the name.
QString WorkspaceSchedule::describe(const QList<Step>& steps, const QList<Action>& actions)
{
    QStringList lines;
    for (int i = 0; i < steps.size(); ++i)
        lines << QStringLiteral("  %1. %2 %3").arg(i + 1).arg(actions[steps[i].action].name).arg(steps[i].arg);
    return lines.join(QLatin1Char('\n'));
}

WorkspaceSchedule::Failure WorkspaceSchedule::run(const QList<Step>& steps, const QList<Action>& actions,
                                                  const QList<Invariant>& invariants)
{
    // A world of its own for each run, so nothing is carried over from one schedule to the next
    // and shrink() can compare runs.
    WorkspaceSchedule world;
    for (int i = 0; i < steps.size(); ++i) {
        // Counted from 1, while the step in a Failure counts from 0. The server's clock adds this
        // number as seconds, in pace with the second added to the workspace's clock below.
        world.step = i + 1;
        // The workspace's clock moves as the program's does: recordings get names of their own.
        world.rig.clock.now += 1000;
        world.released = nullptr;
        world.stepName = actions[steps[i].action].name;
        world.followAccount();
        // Taken before the action, which may change the selection, so that an invariant can
        // compare the two. Empty when no workspace is shown.
        world.selectedBeforeStep = world.state() && world.state()->isShown()
            ? world.state()->fields().activeConversationId
            : std::nullopt;
        actions[steps[i].action].run(world, steps[i].arg);
        // The invariants are checked only in a settled world; in the middle of a request they
        // could fail over a state that is about to pass.
        if (!world.settle())
            return {i, QStringLiteral("the step never settled")};
        // VELMOR_SIM_TRACE=1 writes down every request after each step, for a schedule's reader.
        static const bool trace = qEnvironmentVariableIsSet("VELMOR_SIM_TRACE");
        if (trace) {
            QStringList calls;
            for (const auto& call : world.chat.calls)
                calls << QStringLiteral("%1(%2)=%3").arg(call->endpoint, call->text).arg(int(call->outcome));
            qInfo().noquote() << "step" << world.step << world.stepName << "|" << calls.join(QLatin1Char(' '));
        }
        // VELMOR_SIM_SKIP="words;words" leaves out the invariants whose names hold them, so a
        // search for deeper faults is not stopped at every seed by one already known.
        static const QStringList skipped =
            qEnvironmentVariable("VELMOR_SIM_SKIP").split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (const Invariant& invariant : invariants) {
            if (std::any_of(skipped.cbegin(), skipped.cend(),
                            [&invariant](const QString& words) { return invariant.name.contains(words); }))
                continue;
            // An empty text means that the invariant holds. The first broken one ends the run, so
            // the order of the list decides which is reported.
            const QString broken = invariant.check(world);
            if (!broken.isEmpty())
                return {i, invariant.name + QStringLiteral(": ") + broken};
        }
    }
    return {};
}

QList<WorkspaceSchedule::Step> WorkspaceSchedule::shrink(QList<Step> steps, const QList<Action>& actions,
                                                         const QList<Invariant>& invariants)
{
    // Gives a schedule that does not fail back unchanged.
    const Failure first = run(steps, actions, invariants);
    if (!first.failed())
        return steps;
    // What comes after the failing step played no part in it: a failure at index 4 leaves the
    // first 5 steps.
    steps = steps.mid(0, first.step + 1);
    // Leave out one step at a time, from the end, as long as the schedule still fails.
    for (int i = int(steps.size()) - 1; i >= 0; --i) {
        QList<Step> fewer = steps;
        fewer.removeAt(i);
        // Any failure counts, not just the one found first, so the short schedule may end at
        // another invariant than the long one did.
        const Failure failure = run(fewer, actions, invariants);
        if (failure.failed()) {
            steps = fewer.mid(0, failure.step + 1);
            // The shorter schedule may also fail sooner. With i at 8 and a failure at index 3,
            // four steps remain; i becomes 4 and the loop goes on with index 3, the new last step.
            i = std::min(i, int(steps.size()));
        }
    }
    return steps;
}
