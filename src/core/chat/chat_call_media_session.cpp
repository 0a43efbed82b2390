/*
 * Runs the real-time engine for one call: it sets the engine up, joins the channel, turns engine
 * events into call phases, and carries out muting, camera and screen-sharing requests. The phase,
 * the call record and the error text live in the controller and are written there directly. The
 * controller owns this session, so code that resumes after a wait asks a QPointer to the
 * controller before it touches any member. The engine becomes available to the other operations
 * only when set-up has finished; takeEngine and tearDown later detach and release it.
 */
#include "core/chat/chat_call_media_session.h"

#include <exception>

#include "core/app_exception.h"
#include "core/chat/chat_api_client.h"
#include "core/chat/chat_call_controller.h"
#include "core/chat/chat_json_reader.h"
#include "core/diagnostic_console.h"
#include "translations/app_translations.h"

namespace {

using Read = ChatJsonReader;

const QString missingConnectionData = QStringLiteral("The call server did not return enough Agora connection data.");
constexpr auto camera = Rtc::VideoSourceType::videoSourceCameraPrimary;
constexpr auto screen = Rtc::VideoSourceType::videoSourceScreenPrimary;

void logEngine(const QString& text)
{
    DiagnosticConsole::writeLine(QStringLiteral("[CALL][AGORA] ") + text);
}

// The controller is gone, or it was disposed: nothing of it may change any more.
bool isGone(const QPointer<ChatCallController>& call)
{
    return !call || call->isDisposed();
}

// An already finished task, for the operations that refuse a request without being coroutines
// themselves.
QCoro::Task<void> nothing()
{
    co_return;
}

// A set-up whose controller went away on the way: it hands its engine back.
struct SetUpAbandoned {};

} // namespace

ChatCallMediaSession::ChatCallMediaSession(ChatCallController& call, std::shared_ptr<RtcEngineFactory> engines)
    : call_(call)
    , engines_(std::move(engines))
{
}

// ---- Set-up and join ----

qint64 ChatCallMediaSession::localUid() const
{
    // Without a uid in the record, the viewer id "42" gives 42, and an id that is not a number
    // gives 0, which tells Agora to assign a uid itself.
    if (call_.seed_.localAgoraUid())
        return *call_.seed_.localAgoraUid();
    return Read::parseIntegerText(Read::trimmed(call_.viewerUserId_)).value_or(0);
}

// Fetches the app id if it is missing, then creates, configures and joins with an engine that this
// coroutine alone owns until the end. Should the call end meanwhile, takeEngine finds nothing to
// take, so the engine has to be released here. A failed settings request is thrown to the caller;
// a failed engine step fails the call instead.
QCoro::Task<void> ChatCallMediaSession::prepareRtcIfPossible()
{
    if (!canSetUp() || call_.isFinal())
        co_return;
    const QPointer<ChatCallController> owner(&call_);
    // Raised before the first wait and lowered on every exit that still finds the controller live.
    settingUp_ = true;
    if (Read::isBlank(call_.seed_.agoraAppId())) {
        ChatCallSettings settings;
        try {
            settings = co_await call_.api().fetchCallSettings(call_.token_);
        } catch (...) {
            // The flag belongs to the session, which goes with its controller, so it may be
            // touched only after this check.
            if (!isGone(owner))
                settingUp_ = false;
            throw;
        }
        if (isGone(owner))
            co_return;
        // The call may have ended during the request; going on would fail it or start an engine
        // for it.
        if (call_.isFinal()) {
            settingUp_ = false;
            co_return;
        }
        // If the settings bring no app id either, the record stays as it was and the check below
        // fails the call.
        if (settings.hasRtcAppId())
            call_.seed_ = call_.seed_.copyWith({.agoraAppId = settings.agoraAppId()});
    }
    // A copy, so that the app id, channel and token used below belong together even if the
    // controller's record is updated during a wait.
    const ChatCallSessionSeed seed = call_.seed_;
    if (Read::isBlank(seed.agoraAppId()) || Read::isBlank(seed.channelName())) {
        settingUp_ = false;
        // Not awaited: set-up is over here, and telling the server goes on by itself.
        call_.failWith(missingConnectionData);
        co_return;
    }

    // A missing factory is treated like one that returns no engine.
    const std::shared_ptr<RtcEngine> engine = engines_ ? engines_->createRtcEngine() : nullptr;
    if (!engine) {
        settingUp_ = false;
        call_.failWith(QStringLiteral("The call engine is not available."));
        co_return;
    }
    const std::shared_ptr<RtcEngineEventHandler> handler = buildEventHandler();
    // Kept for takeEngine, which passes it on so that tearDown can unregister it.
    eventHandler_ = handler;
    // Gone, disposed, or over (the member hung up while it was being set up): no further step.
    const auto stillWanted = [this, &owner] {
        // The order matters: call_ may be read only once the controller is known to exist.
        // Throwing lets each step below leave through the same clean-up.
        if (isGone(owner) || call_.isFinal())
            throw SetUpAbandoned{};
    };
    // C++ does not allow co_await inside a catch block, so the handlers below only note what
    // happened and the waiting clean-up follows after them. The registered flag keeps tearDown
    // from unregistering a handler that never got that far.
    bool registered = false;
    bool abandoned = false;
    std::exception_ptr failure;
    try {
        // A named value: GCC 12 destroys a braced temporary inside co_await twice.
        RtcEngineContext context{seed.agoraAppId(), Rtc::ChannelProfileType::channelProfileCommunication};
        co_await engine->initialize(std::move(context));
        stillWanted();
        // Read again after the check above, never across a wait. A blank id skips the step, and
        // the engine keeps its own choice of device.
        const QString input = Read::trimmed(call_.inputDeviceId_.value_or(QString()));
        if (!input.isEmpty()) {
            co_await engine->setRecordingDevice(input);
            stillWanted();
        }
        const QString output = Read::trimmed(call_.outputDeviceId_.value_or(QString()));
        if (!output.isEmpty()) {
            co_await engine->setPlaybackDevice(output);
            stillWanted();
        }
        const QString cameraId = Read::trimmed(call_.cameraDeviceId_.value_or(QString()));
        if (!cameraId.isEmpty()) {
            co_await engine->setVideoDevice(cameraId);
            stillWanted();
        }
        // Must precede the join, or the events that report our own and the other side's arrival
        // could be missed.
        co_await engine->registerEventHandler(handler);
        registered = true;
        stillWanted();
        co_await engine->setClientRole(Rtc::ClientRoleType::clientRoleBroadcaster);
        stillWanted();
        if (seed.isVideoCall()) {
            // Video has to be enabled before the preview can show the camera.
            co_await engine->enableVideo();
            stillWanted();
            co_await engine->startPreview(camera);
        } else {
            co_await engine->disableVideo();
        }
        stillWanted();
        // The end of this wait is not the confirmation; that comes as onJoinChannelSuccess.
        co_await engine->joinChannel(seed.rtcToken(), seed.channelName(), localUid(), joinOptions(seed.isVideoCall()));
        stillWanted();
    } catch (const SetUpAbandoned&) {
        abandoned = true;
    } catch (...) {
        failure = std::current_exception();
    }

    if (abandoned) {
        // Not awaited, and possible even with the session gone, since tearDown works on what it is
        // handed. No capture needs stopping: sharing requires engine_, which is not set yet.
        tearDown({engine, registered ? handler : nullptr, false}, false);
        if (!isGone(owner))
            settingUp_ = false;
        co_return;
    }
    if (failure) {
        // An error while releasing is dropped, so that the member sees the one that stopped the
        // set-up.
        try {
            co_await engine->release();
        } catch (...) {
        }
        if (isGone(owner))
            co_return;
        settingUp_ = false;
        // A call that ended during the release stays ended instead of turning into a failed one.
        if (call_.phase_ != ChatCallPhase::ended)
            call_.failWith(failureText(failure));
        co_return;
    }
    settingUp_ = false;
    // There is no wait since the last stillWanted(), so the call is still live. From here on
    // muting, sharing and takeEngine see the engine.
    engine_ = engine;
    call_.notify();
}

// The microphone is always published and audio always received; the rest by occasion.
ChannelMediaOptions ChatCallMediaSession::mediaOptions(bool camera, bool screen, bool subscribeVideo)
{
    ChannelMediaOptions options;
    options.publishCameraTrack = camera;
    options.publishMicrophoneTrack = true;
    options.publishScreenTrack = screen;
    options.autoSubscribeAudio = true;
    options.autoSubscribeVideo = subscribeVideo;
    return options;
}

ChannelMediaOptions ChatCallMediaSession::joinOptions(bool isVideoCall)
{
    // A video call publishes the camera and receives video; an audio call does neither.
    return mediaOptions(isVideoCall, false, isVideoCall);
}

ChannelMediaOptions ChatCallMediaSession::sharingStartOptions()
{
    // The screen takes the camera's place in what is sent, while the other side's video is still
    // received.
    return mediaOptions(false, true, true);
}

ChannelMediaOptions ChatCallMediaSession::sharingStopOptions(bool localVideoMuted)
{
    // The camera comes back only if it was not muted: muted gives camera off and screen off,
    // unmuted gives camera on and screen off.
    return mediaOptions(!localVideoMuted, false, true);
}

// ---- Tearing down ----

ChatCallMediaSession::Held ChatCallMediaSession::takeEngine()
{
    // Emptying engine_ makes later operations return early, and a second call yields a Held
    // without an engine, which tearDown ignores. The sharing flag is copied as it stands, so
    // clearSharing must not run before this.
    Held held{std::exchange(engine_, nullptr), eventHandler_, isScreenSharing_};
    joinedChannel_ = false;
    return held;
}

void ChatCallMediaSession::clearSharing()
{
    // Resets the session's own state only; the capture itself is stopped through the engine in
    // tearDown.
    isScreenSharing_ = false;
    screenShareBusy_ = false;
    screenShareSourceName_.reset();
}

// Uses only its arguments, so it can finish after the session is gone. Capture stops first, then
// the channel is left, the handler removed and the engine released. Each step swallows its own
// error, since a failed one must not keep the release from being reached.
QCoro::Task<void> ChatCallMediaSession::tearDown(Held held, bool stopCapture)
{
    if (!held.engine)
        co_return;
    if (stopCapture) {
        try {
            co_await held.engine->stopScreenCaptureBySourceType(screen);
        } catch (...) {
        }
    }
    try {
        co_await held.engine->leaveChannel();
    } catch (...) {
    }
    if (held.handler) {
        try {
            co_await held.engine->unregisterEventHandler(held.handler);
        } catch (...) {
        }
    }
    try {
        co_await held.engine->release();
    } catch (...) {
    }
}

// ---- Engine events ----

std::shared_ptr<RtcEngineEventHandler> ChatCallMediaSession::buildEventHandler()
{
    // The callbacks hold this pointer instead of the session, because the engine may keep the
    // handler longer than the controller lives. Logging comes before the live check, so late
    // events still show on the console.
    const QPointer<ChatCallController> owner(&call_);
    // Events that arrive after the controller is gone or disposed change nothing.
    const auto live = [owner]() -> ChatCallMediaSession* { return isGone(owner) ? nullptr : owner->media_.get(); };
    auto handler = std::make_shared<RtcEngineEventHandler>();
    handler->onJoinChannelSuccess = [live](const RtcConnection& connection, int) {
        logEngine(QStringLiteral("Joined channel ") + connection.channelId + QStringLiteral(" as local user"));
        if (auto* session = live())
            session->handleJoinChannelSuccess(connection);
    };
    handler->onUserJoined = [live](const RtcConnection&, qint64 uid, int) {
        logEngine(QStringLiteral("Remote user joined: uid=") + QString::number(uid));
        if (auto* session = live())
            session->handleUserJoined(uid);
    };
    handler->onUserOffline = [live](const RtcConnection&, qint64 uid, Rtc::UserOfflineReasonType reason) {
        logEngine(QStringLiteral("Remote user left: uid=") + QString::number(uid) + QStringLiteral(", reason=")
                  + Rtc::enumText(reason));
        if (auto* session = live())
            session->handleUserOffline(uid, reason);
    };
    handler->onConnectionStateChanged = [live](const RtcConnection&, Rtc::ConnectionStateType state,
                                               Rtc::ConnectionChangedReasonType reason) {
        logEngine(QStringLiteral("Connection state changed: state=") + Rtc::enumText(state)
                  + QStringLiteral(", reason=") + Rtc::enumText(reason));
        if (auto* session = live())
            session->handleConnectionStateChanged(state, reason);
    };
    handler->onError = [live](Rtc::ErrorCodeType code, const QString& message) {
        logEngine(QStringLiteral("Error: code=") + Rtc::enumText(code) + QStringLiteral(", message=") + message);
        if (auto* session = live())
            session->handleError(code, message);
    };
    // The expiring token is not written anywhere.
    handler->onTokenPrivilegeWillExpire = [live](const RtcConnection&, const QString&) {
        // Starts the renewal without waiting for it; renewToken handles its own errors.
        if (auto* session = live())
            session->renewToken();
    };
    // This and the next two callbacks only write to the console and leave the call's state alone.
    handler->onCameraReady = [] { logEngine(QStringLiteral("Camera ready")); };
    handler->onLocalVideoStateChanged = [](Rtc::VideoSourceType source, Rtc::LocalVideoStreamState state,
                                           Rtc::LocalVideoStreamReason reason) {
        logEngine(QStringLiteral("Local video state: source=") + Rtc::enumText(source) + QStringLiteral(", state=")
                  + Rtc::enumText(state) + QStringLiteral(", reason=") + Rtc::enumText(reason));
    };
    handler->onVideoDeviceStateChanged = [](const QString& deviceId, Rtc::MediaDeviceType type,
                                            Rtc::MediaDeviceStateType state) {
        logEngine(QStringLiteral("Video device state: id=") + deviceId + QStringLiteral(", type=") + Rtc::enumText(type)
                  + QStringLiteral(", state=") + Rtc::enumText(state));
    };
    return handler;
}

// A call that has ended or failed stays so: a late confirmation does not bring it back.
// An outgoing call stays "Calling…" after its own join until the server says it was answered
// (or the other side joins), so that End still cancels it.
void ChatCallMediaSession::handleJoinChannelSuccess(const RtcConnection&)
{
    joinedChannel_ = true;
    // The other side's join may be reported first; without the test for active, our own would set
    // the call back to connecting.
    if (call_.phase_ != ChatCallPhase::active && !call_.isFinal()
        && call_.seed_.direction() == ChatCallDirection::incoming)
        call_.phase_ = ChatCallPhase::connecting;
    call_.notify();
}

void ChatCallMediaSession::handleUserJoined(qint64 uid)
{
    remoteJoined_ = true;
    remoteUid_ = uid;
    // The other side's presence proves the answer even before the status poll reports it. From now
    // on a hang-up is sent as an end, not as a decline or cancel.
    call_.answered_ = true;
    // A late join must neither revive a finished call nor start its duration timer.
    if (!call_.isFinal()) {
        call_.phase_ = ChatCallPhase::active;
        call_.startDurationTimer();
    }
    call_.notify();
}

void ChatCallMediaSession::handleUserOffline(qint64 uid, Rtc::UserOfflineReasonType)
{
    // The uid decides only whether remoteJoined_ is cleared. The call finishes in either case, and
    // a dropped connection counts the same as leaving on purpose.
    if (remoteUid_ == uid)
        remoteJoined_ = false;
    call_.finish();
}

void ChatCallMediaSession::handleConnectionStateChanged(Rtc::ConnectionStateType state,
                                                        Rtc::ConnectionChangedReasonType reason)
{
    // Reconnecting does not count as lost, as the engine is still trying. An ended call is skipped
    // below because leaving the channel reports a disconnect too.
    const bool lost = state == Rtc::ConnectionStateType::connectionStateFailed
        || state == Rtc::ConnectionStateType::connectionStateDisconnected;
    if (!lost || call_.phase_ == ChatCallPhase::ended)
        return;
    call_.failWith(QStringLiteral("Call connection failed (") + Rtc::enumText(reason) + QStringLiteral(")."));
}

void ChatCallMediaSession::handleError(Rtc::ErrorCodeType code, const QString& message)
{
    // Shows the error without changing the phase, so the call goes on; a real loss is reported
    // through the connection state. With a blank message the text stops after the code, without a
    // colon.
    QString text = QStringLiteral("Agora error ") + Rtc::enumText(code);
    if (!Read::isBlank(message))
        text += QStringLiteral(": ") + message;
    call_.errorMessage_ = text;
    call_.notify();
}

QCoro::Task<void> ChatCallMediaSession::renewToken()
{
    const QPointer<ChatCallController> owner(&call_);
    try {
        // The request takes its values from a copy, since the controller's record may be replaced
        // while it is under way.
        const ChatCallSessionSeed current = call_.seed_;
        const std::optional<ChatCallSessionSeed> response = co_await call_.api().checkCallResponse(
            current.callId(), current.direction(), current.isVideoCall(), call_.token_);
        // A blank token would be useless to the engine, so such an answer changes nothing.
        if (isGone(owner) || !response || Read::isBlank(response->rtcToken()))
            co_return;
        // Merges into the record as it is now, not into the copy from before the wait, so updates
        // made in between are kept.
        call_.seed_ = ChatCallController::mergeSeeds(call_.seed_, *response);
        // The call may have ended during the request and given its engine away; the local pointer
        // keeps a present one alive through the wait.
        if (const std::shared_ptr<RtcEngine> engine = engine_)
            co_await engine->renewToken(call_.seed_.rtcToken());
    } catch (...) {
        // The engine keeps the old token; it reports again or drops the connection.
    }
}

// ---- Muting and the camera ----

QCoro::Task<std::optional<QString>> ChatCallMediaSession::failureOf(QCoro::Task<void> step)
{
    // Turns an exception into its message, so that callers can react after the wait in ordinary
    // code; no value means success.
    try {
        co_await std::move(step);
    } catch (...) {
        co_return failureText(std::current_exception());
    }
    co_return std::nullopt;
}

// Shows the new state at once and takes it back if the engine refuses: from unmuted, the button
// turns muted, and a failure returns it to unmuted with the error. The caller must have checked
// engine_, which is dereferenced here. The flag is a reference into the session, so after the wait
// it is valid only while the controller lives.
QCoro::Task<void> ChatCallMediaSession::toggleMuted(bool& muted, std::function<QCoro::Task<void>(RtcEngine&, bool)> apply)
{
    const std::shared_ptr<RtcEngine> engine = engine_;
    const QPointer<ChatCallController> owner(&call_);
    muted = !muted;
    const bool now = muted;
    call_.notify();
    const std::optional<QString> failure = co_await failureOf(apply(*engine, now));
    if (!failure || isGone(owner))
        co_return;
    // Computed from this toggle's own value instead of flipping whatever the flag holds by now.
    muted = !now;
    call_.errorMessage_ = failure;
    call_.notify();
}

QCoro::Task<void> ChatCallMediaSession::toggleLocalAudioMuted()
{
    if (!engine_)
        return nothing();
    return toggleMuted(localAudioMuted_, [](RtcEngine& e, bool m) { return e.muteLocalAudioStream(m); });
}

QCoro::Task<void> ChatCallMediaSession::toggleLocalVideoMuted()
{
    // Refused while sharing, when the camera is not being sent; stopScreenShare relies on the flag
    // staying put.
    if (!engine_ || !call_.seed_.isVideoCall() || isScreenSharing_)
        return nothing();
    return toggleMuted(localVideoMuted_, [](RtcEngine& e, bool m) { return e.muteLocalVideoStream(m); });
}

QCoro::Task<void> ChatCallMediaSession::switchCamera()
{
    const std::shared_ptr<RtcEngine> engine = engine_;
    if (!engine || !call_.seed_.isVideoCall() || isScreenSharing_)
        co_return;
    const QPointer<ChatCallController> owner(&call_);
    const std::optional<QString> failure = co_await failureOf(engine->switchCamera());
    if (!failure || isGone(owner))
        co_return;
    // No state was changed ahead of the request, so a failure has nothing to restore.
    call_.errorMessage_ = failure;
    call_.notify();
}

// ---- Screen sharing ----

QString ChatCallMediaSession::screenShareDisplayName(const ScreenCaptureSourceInfo& source)
{
    // The title comes first, then the name, then a numbered label: a window with both blank and id
    // 12 gets the "window_numbered" text with "12". A missing id leaves the number empty.
    const QString title = Read::trimmed(source.sourceTitle);
    if (!title.isEmpty())
        return title;
    const QString name = Read::trimmed(source.sourceName);
    if (!name.isEmpty())
        return name;
    const QString id = source.sourceId ? QString::number(*source.sourceId) : QString();
    return AppTranslations::text(source.isWindow() ? QStringLiteral("window_numbered") : QStringLiteral("screen_numbered"),
                                 {{QStringLiteral("id"), id}});
}

ScreenCaptureConfiguration ChatCallMediaSession::captureConfiguration(const ScreenCaptureSourceInfo& source)
{
    ScreenCaptureConfiguration configuration;
    configuration.isCaptureWindow = source.isWindow();
    // A screen is addressed by displayId and a window by windowId; the field that does not apply
    // stays unset.
    if (source.type == Rtc::ScreenCaptureSourceType::screenCaptureSourceTypeScreen)
        configuration.displayId = source.sourceId;
    if (source.isWindow())
        configuration.windowId = source.sourceId;
    configuration.params = ScreenCaptureParameters{};
    return configuration;
}

QCoro::Task<QList<ScreenCaptureSourceInfo>> ChatCallMediaSession::listScreenShareSources()
{
    const std::shared_ptr<RtcEngine> engine = engine_;
    if (!engine || !call_.seed_.isVideoCall())
        co_return QList<ScreenCaptureSourceInfo>();
    const QList<ScreenCaptureSourceInfo> all = co_await engine->getScreenCaptureSources(thumbnailSize, iconSize, true);
    QList<ScreenCaptureSourceInfo> shareable;
    for (const ScreenCaptureSourceInfo& source : all) {
        // A missing id counts as 0, and both are dropped, as are sources of missing or unknown
        // type: ids 0, 5 and none leave just 5, provided its type is known.
        if (source.sourceId.value_or(0) != 0 && source.type
            && *source.type != Rtc::ScreenCaptureSourceType::screenCaptureSourceTypeUnknown)
            shareable.append(source);
    }
    co_return shareable;
}

// Runs the steps one after another and calls done only when all succeeded. The steps are functions
// because a QCoro task starts as soon as it is created; a list of tasks would set them all going
// at once. The busy flag covers the whole run.
QCoro::Task<void> ChatCallMediaSession::changeSharing(QList<std::function<QCoro::Task<void>()>> steps,
                                                     std::function<void()> done)
{
    const QPointer<ChatCallController> owner(&call_);
    screenShareBusy_ = true;
    call_.errorMessage_.reset();
    call_.notify();
    for (const auto& step : steps) {
        const std::optional<QString> failure = co_await failureOf(step());
        // Checked after a success too, since done and the lines after the loop write to the
        // session.
        if (isGone(owner))
            co_return;
        if (failure) {
            // What the earlier steps did stays done.
            call_.errorMessage_ = failure;
            screenShareBusy_ = false;
            call_.notify();
            co_return;
        }
    }
    done();
    screenShareBusy_ = false;
    call_.notify();
}

QCoro::Task<void> ChatCallMediaSession::startScreenShare(ScreenCaptureSourceInfo source)
{
    const std::shared_ptr<RtcEngine> engine = engine_;
    if (!engine || !call_.seed_.isVideoCall() || !source.sourceId)
        return nothing();
    // This function returns while steps may still be waiting, and source goes with it, so the
    // configuration and the name are copied into the lambdas. Their engine pointer likewise keeps
    // the engine alive.
    const ScreenCaptureConfiguration configuration = captureConfiguration(source);
    // The capture runs before the channel switches to it, and the camera preview stops in between.
    return changeSharing(
        {
            [engine, configuration] { return engine->startScreenCaptureBySourceType(screen, configuration); },
            [engine] { return engine->stopPreview(camera); },
            [engine] { return engine->updateChannelMediaOptions(sharingStartOptions()); },
        },
        [this, name = screenShareDisplayName(source)] {
            // Set only now, so a start that failed halfway does not count as sharing.
            isScreenSharing_ = true;
            screenShareSourceName_ = name;
        });
}

QCoro::Task<void> ChatCallMediaSession::stopScreenShare()
{
    const std::shared_ptr<RtcEngine> engine = engine_;
    if (!engine || !isScreenSharing_)
        return nothing();
    // The camera cannot be muted while sharing, so this holds for the whole stop.
    const bool cameraMuted = localVideoMuted_;
    QList<std::function<QCoro::Task<void>()>> steps{
        [engine] { return engine->stopScreenCaptureBySourceType(screen); },
        [engine, cameraMuted] { return engine->updateChannelMediaOptions(sharingStopOptions(cameraMuted)); },
    };
    // A muted camera needs no preview: muted makes two steps, unmuted three.
    if (!cameraMuted)
        steps.append([engine] { return engine->startPreview(camera); });
    // The flag stays true until every step has succeeded, so a stop that failed can be requested
    // again.
    return changeSharing(std::move(steps), [this] {
        isScreenSharing_ = false;
        screenShareSourceName_.reset();
    });
}
