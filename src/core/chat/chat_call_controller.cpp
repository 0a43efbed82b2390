#include "core/chat/chat_call_controller.h"

#include <QCoroTimer>

#include <exception>

#include "core/app_exception.h"
#include "core/chat/chat_api_client.h"
#include "core/chat/chat_call_media_session.h"
#include "core/network/transport_exception.h"
#include "core/rtc/rtc_engine.h"
#include "translations/app_translations.h"

namespace {

bool isGone(const QPointer<ChatCallController>& call)
{
    return !call || call->isDisposed();
}

} // namespace

ChatCallController::ChatCallController(ChatApiClient* apiClient, QString token, QString viewerUserId,
                                       std::optional<QString> cameraDeviceId, std::optional<QString> outputDeviceId,
                                       std::optional<QString> inputDeviceId, ChatCallSessionSeed seed,
                                       std::shared_ptr<RtcEngineFactory> engineFactory, QObject* parent)
    : QObject(parent)
    , apiClient_(apiClient)
    , token_(std::move(token))
    , viewerUserId_(std::move(viewerUserId))
    , cameraDeviceId_(std::move(cameraDeviceId))
    , outputDeviceId_(std::move(outputDeviceId))
    , inputDeviceId_(std::move(inputDeviceId))
    , seed_(std::move(seed))
    , phase_(seed_.direction() == ChatCallDirection::incoming ? ChatCallPhase::incomingRinging
                                                                : ChatCallPhase::outgoingRinging)
    , media_(std::make_unique<ChatCallMediaSession>(*this, std::move(engineFactory)))
{
    responseTimer_.setInterval(responsePollInterval);
    durationTimer_.setInterval(durationTickInterval);
    connect(&responseTimer_, &QTimer::timeout, this, [this] { checkResponseOnce(); });
    connect(&durationTimer_, &QTimer::timeout, this, [this] {
        callDuration_ += std::chrono::seconds(1);
        notify();
    });
}

ChatCallController::~ChatCallController()
{
    dispose();
}

void ChatCallController::setTimerIntervals(std::chrono::milliseconds responsePoll,
                                           std::chrono::milliseconds durationTick)
{
    responseTimer_.setInterval(responsePoll);
    durationTimer_.setInterval(durationTick);
}

// ---- Reading ----

bool ChatCallController::localAudioMuted() const { return media_->localAudioMuted(); }
bool ChatCallController::localVideoMuted() const { return media_->localVideoMuted(); }
bool ChatCallController::remoteJoined() const { return media_->remoteJoined(); }
std::optional<qint64> ChatCallController::remoteUid() const { return media_->remoteUid(); }
bool ChatCallController::joinedChannel() const { return media_->joinedChannel(); }
bool ChatCallController::isScreenSharing() const { return media_->isScreenSharing(); }
bool ChatCallController::screenShareBusy() const { return media_->screenShareBusy(); }
std::optional<QString> ChatCallController::screenShareSourceName() const { return media_->screenShareSourceName(); }
RtcEngine* ChatCallController::engine() const { return media_->engine(); }

void ChatCallController::notify()
{
    if (!disposed_)
        Q_EMIT changed();
}

QCoro::Task<void> ChatCallController::failWith(QString message, bool tellServer)
{
    phase_ = ChatCallPhase::failed;
    errorMessage_ = std::move(message);
    failureHangUp_ = tellServer && !hungUp_;
    notify();
    if (!failureHangUp_)
        co_return;
    // The other side must not go on ringing, or stay in a call that is over here.
    const QPointer<ChatCallController> self(this);
    const HangUpOutcome outcome = co_await hangUp(std::nullopt);
    if (isGone(self) || outcome == HangUpOutcome::busy)
        co_return;
    if (outcome == HangUpOutcome::stillOpen) {
        reportNotEnded();
        if (!handOverHangUp())
            co_return;
    }
    failureHangUp_ = false;
    notify();
}

bool ChatCallController::handOverHangUp()
{
    // A screen that cannot be left would hold every window of the program for as long as the
    // server is out of reach: the account's record of hang-ups tries again and tells the member.
    if (!onOutlivedHangUp_)
        return false;
    onOutlivedHangUp_(seed_, hangUpRequest_, OutlivedHangUpOutcome::failed);
    return true;
}

QCoro::Task<ChatCallController::HangUpOutcome> ChatCallController::hangUp(std::optional<HangUp> request)
{
    if (hungUp_)
        co_return HangUpOutcome::over;
    if (hangingUp_)
        co_return HangUpOutcome::busy;
    hangingUp_ = true;
    ++statusCheck_;
    const HangUp kind = request.value_or(
        answered_                                        ? HangUp::end
            : seed_.direction() == ChatCallDirection::incoming ? HangUp::decline
                                                               : HangUp::cancel);
    hangUpRequest_ = kind;
    // Copies: the request goes on should this controller go meanwhile (the program quits).
    const ChatCallSessionSeed call = seed_;
    const OutlivedHangUp outlived = onOutlivedHangUp_;
    const QPointer<ChatCallController> self(this);
    const bool over = co_await tellServerOver(apiClient_, call, kind, token_);
    if (self) {
        hangingUp_ = false;
        hungUp_ = over;
    }
    if (isGone(self) && outlived)
        outlived(call, kind, over ? OutlivedHangUpOutcome::over : OutlivedHangUpOutcome::failed);
    co_return over ? HangUpOutcome::over : HangUpOutcome::stillOpen;
}

QCoro::Task<bool> ChatCallController::tellServerOver(QPointer<ChatApiClient> client, ChatCallSessionSeed call,
                                                     HangUp request, QString token)
{
    bool over = false;
    for (int attempt = 1; !over && attempt <= hangUpAttempts; ++attempt) {
        if (attempt > 1)
            co_await QCoro::sleepFor(hangUpRetryDelay * (attempt - 1));
        std::exception_ptr failure;
        try {
            if (!client)
                throw AppException(QStringLiteral("The chat connection is closed."));
            switch (request) {
            case HangUp::end:
                co_await client->endCall(call.callId(), token);
                break;
            case HangUp::decline:
                co_await client->declineCall(call.callId(), token);
                break;
            case HangUp::cancel:
                co_await client->cancelCall(call.callId(), token);
                break;
            }
            over = true;
        } catch (...) {
            failure = std::current_exception();
        }
        // A lost answer may hide a request the server handled; the other side may also have
        // ended the call meanwhile. Sending again blindly would only be refused.
        if (!over && (TransportException::leftOutcomeUnknown(failure) || attempt == hangUpAttempts))
            over = co_await isOverAtServer(client, call, token);
    }
    co_return over;
}

QCoro::Task<bool> ChatCallController::isOverAtServer(QPointer<ChatApiClient> client, ChatCallSessionSeed call,
                                                     QString token)
{
    try {
        if (!client)
            co_return false;
        const std::optional<ChatCallSessionSeed> now =
            co_await client->checkCallResponse(call.callId(), call.direction(), call.isVideoCall(), token);
        co_return now && isClosedCallStatus(now->status());
    } catch (...) {
        co_return false;
    }
}

void ChatCallController::reportNotEnded()
{
    errorMessage_ = AppTranslations::text(QStringLiteral("call_not_ended"));
    notify();
}

ChatApiClient& ChatCallController::api() const
{
    if (!apiClient_)
        throw AppException(QStringLiteral("The chat connection is closed."));
    return *apiClient_;
}

ChatCallSessionSeed ChatCallController::mergeSeeds(const ChatCallSessionSeed& current, const ChatCallSessionSeed& newer)
{
    const auto nonEmpty = [](const QString& text) { return text.isEmpty() ? std::nullopt : std::optional(text); };
    Json raw = current.raw().is_object() ? current.raw() : Json::object();
    if (newer.raw().is_object()) {
        for (auto it = newer.raw().begin(); it != newer.raw().end(); ++it)
            raw[it.key()] = it.value();
    }
    return current.copyWith({
        .callId = nonEmpty(newer.callId()),
        .status = newer.status(),
        .isVideoCall = newer.isVideoCall(),
        .conversationId = newer.conversationId(),
        .remoteUserId = nonEmpty(newer.remoteUserId()),
        .remoteName = nonEmpty(newer.remoteName()),
        .remotePicture = nonEmpty(newer.remotePicture()),
        .channelName = nonEmpty(newer.channelName()),
        .rtcToken = nonEmpty(newer.rtcToken()),
        .agoraAppId = nonEmpty(newer.agoraAppId()),
        .localAgoraUid = newer.localAgoraUid(),
        .remoteAgoraUid = newer.remoteAgoraUid(),
        .raw = std::move(raw),
    });
}

// ---- Operations ----

QCoro::Task<void> ChatCallController::initialize()
{
    if (seed_.direction() == ChatCallDirection::incoming) {
        notify();
        // The caller may give up, or the server mark the call missed, while it rings here.
        startResponsePolling();
        co_return;
    }
    const QPointer<ChatCallController> self(this);
    std::exception_ptr failure;
    try {
        co_await media_->prepareRtcIfPossible();
    } catch (...) {
        failure = std::current_exception();
    }
    if (isGone(self))
        co_return;
    if (failure) {
        // The set-up could not even ask for the engine's app id: the call cannot go on, so it
        // fails visibly and the other side stops ringing, instead of "Calling…" for ever.
        if (phase_ != ChatCallPhase::ended)
            co_await failWith(failureText(failure));
        co_return;
    }
    startResponsePolling();
}

void ChatCallController::startResponsePolling()
{
    responseTimer_.stop();
    // A call that is over stays over: nothing restarts its poll.
    if (!isFinal())
        responseTimer_.start();
}

QCoro::Task<void> ChatCallController::checkResponseOnce()
{
    // A tick while the previous one still waits for the server is skipped, and so is one while
    // the call is being hung up: its answer would already be out of date.
    if (isFinal() || checkingResponse_ || hangingUp_)
        co_return;
    checkingResponse_ = true;
    const quint64 number = ++statusCheck_;
    const QPointer<ChatCallController> self(this);
    try {
        const ChatCallSessionSeed current = seed_;
        const std::optional<ChatCallSessionSeed> response = co_await api().checkCallResponse(
            current.callId(), current.direction(), current.isVideoCall(), token_);
        if (isGone(self))
            co_return;
        // Dropped once the call ended or began to hang up meanwhile: a stale "ringing" or
        // "answered" must not bring back a call that is over.
        if (response && !isFinal() && number == statusCheck_ && !hangingUp_ && !hungUp_) {
            const bool outgoing = seed_.direction() == ChatCallDirection::outgoing;
            seed_ = mergeSeeds(seed_, *response);
            switch (response->status()) {
            case ChatCallSignalStatus::answered:
                // Only this member answers an incoming call here, through answer().
                if (outgoing) {
                    answered_ = true;
                    if (phase_ != ChatCallPhase::active)
                        phase_ = ChatCallPhase::connecting;
                }
                break;
            case ChatCallSignalStatus::declined:
            case ChatCallSignalStatus::canceled:
            case ChatCallSignalStatus::ended:
            case ChatCallSignalStatus::missed:
            case ChatCallSignalStatus::timeout:
                checkingResponse_ = false;
                co_await finish();
                co_return;
            case ChatCallSignalStatus::failed:
                checkingResponse_ = false;
                failWith(QStringLiteral("The call could not be completed."), false);
                co_return;
            case ChatCallSignalStatus::pending:
            case ChatCallSignalStatus::ringing:
            case ChatCallSignalStatus::unknown:
                break;
            }
            if (outgoing && !media_->joinedChannel() && seed_.hasRtcConnectionInfo() && media_->canSetUp())
                co_await media_->prepareRtcIfPossible();
            else
                notify();
        }
    } catch (...) {
        // A failed check is forgotten; the next tick asks again.
    }
    if (!isGone(self))
        checkingResponse_ = false;
}

QCoro::Task<void> ChatCallController::answer()
{
    // A call that is over (the caller gave up while the screen was closing) is not revived.
    if (seed_.direction() != ChatCallDirection::incoming || isFinal())
        co_return;
    phase_ = ChatCallPhase::connecting;
    errorMessage_.reset();
    notify();
    const QPointer<ChatCallController> self(this);
    std::exception_ptr failure;
    std::optional<ChatCallSessionSeed> answered;
    try {
        const ChatCallSessionSeed current = seed_;
        answered = co_await api().answerCall(current.callId(), current.isVideoCall(), token_);
    } catch (...) {
        failure = std::current_exception();
    }
    if (isGone(self) || phase_ == ChatCallPhase::ended)
        co_return;
    if (failure) {
        // Refused because the caller just gave up, or taken by the server before its answer was
        // lost: the server's own word on the call decides, asked once.
        std::optional<ChatCallSessionSeed> now;
        try {
            const ChatCallSessionSeed current = seed_;
            now = co_await api().checkCallResponse(current.callId(), current.direction(), current.isVideoCall(), token_);
        } catch (...) {
        }
        if (isGone(self) || phase_ == ChatCallPhase::ended)
            co_return;
        if (now && isClosedCallStatus(now->status())) {
            // Over at the server: it ends here as the status poll would, with nothing sent.
            hungUp_ = true;
            seed_ = mergeSeeds(seed_, *now);
            if (now->status() == ChatCallSignalStatus::failed)
                co_await failWith(QStringLiteral("The call could not be completed."), false);
            else
                co_await finish();
            co_return;
        }
        if (!now || now->status() != ChatCallSignalStatus::answered) {
            co_await failWith(failureText(failure));
            co_return;
        }
        answered = now;
        failure = nullptr;
    }
    try {
        answered_ = true;
        seed_ = mergeSeeds(seed_, *answered);
        co_await media_->prepareRtcIfPossible();
        if (isGone(self))
            co_return;
        startResponsePolling();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure || isGone(self) || phase_ == ChatCallPhase::ended)
        co_return;
    co_await failWith(failureText(failure));
}

QCoro::Task<void> ChatCallController::decline()
{
    return hangUpAndFinish(HangUp::decline);
}

QCoro::Task<void> ChatCallController::end()
{
    return hangUpAndFinish(std::nullopt);
}

QCoro::Task<void> ChatCallController::hangUpAndFinish(std::optional<HangUp> request)
{
    const QPointer<ChatCallController> self(this);
    HangUpOutcome outcome = co_await hangUp(request);
    // Another hang-up of this call is on its way (a failure's, or the program's quit): its
    // outcome is this one's too.
    while (outcome == HangUpOutcome::busy && !isGone(self) && hangingUp_)
        co_await QCoro::sleepFor(std::chrono::milliseconds(50));
    if (isGone(self))
        co_return;
    if (outcome == HangUpOutcome::busy)
        outcome = hungUp_ ? HangUpOutcome::over : HangUpOutcome::stillOpen;
    // The screen must not close as if done while the server still has the call open.
    if (outcome == HangUpOutcome::stillOpen && (!isFinal() || failureHangUp_)) {
        reportNotEnded();
        if (!handOverHangUp())
            co_return;
    }
    co_await finish();
}

QCoro::Task<void> ChatCallController::hangUpOnExit()
{
    if (!isOverForTheServer())
        co_await hangUp(std::nullopt);
}

void ChatCallController::startDurationTimer()
{
    durationTimer_.stop();
    durationTimer_.start();
}

QCoro::Task<void> ChatCallController::finish()
{
    failureHangUp_ = false;
    ++statusCheck_;
    responseTimer_.stop();
    durationTimer_.stop();
    ChatCallMediaSession::Held held = media_->takeEngine();
    phase_ = ChatCallPhase::ended;
    notify();
    const QPointer<ChatCallController> self(this);
    const bool stopCapture = held.sharing && seed_.isVideoCall();
    co_await ChatCallMediaSession::tearDown(std::move(held), stopCapture);
    if (!isGone(self))
        media_->clearSharing();
}

void ChatCallController::dispose()
{
    if (disposed_)
        return;
    disposed_ = true;
    if (hangingUp_ && onOutlivedHangUp_)
        onOutlivedHangUp_(seed_, hangUpRequest_, OutlivedHangUpOutcome::onItsWay);
    responseTimer_.stop();
    durationTimer_.stop();
    ChatCallMediaSession::Held held = media_->takeEngine();
    if (held.engine)
        ChatCallMediaSession::tearDown(std::move(held), false);
    disconnect(this, &ChatCallController::changed, nullptr, nullptr);
}

// ---- Media operations ----

QCoro::Task<void> ChatCallController::toggleLocalAudioMuted() { return media_->toggleLocalAudioMuted(); }
QCoro::Task<void> ChatCallController::toggleLocalVideoMuted() { return media_->toggleLocalVideoMuted(); }
QCoro::Task<void> ChatCallController::switchCamera() { return media_->switchCamera(); }
QCoro::Task<QList<ScreenCaptureSourceInfo>> ChatCallController::listScreenShareSources()
{
    return media_->listScreenShareSources();
}
QCoro::Task<void> ChatCallController::startScreenShare(ScreenCaptureSourceInfo source)
{
    return media_->startScreenShare(std::move(source));
}
QCoro::Task<void> ChatCallController::stopScreenShare() { return media_->stopScreenShare(); }
