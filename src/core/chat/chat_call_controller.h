#pragma once

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "core/chat/chat_call_phase.h"
#include "core/chat/chat_call_session_seed.h"
#include "core/rtc/screen_capture_source_info.h"

class ChatApiClient;
class ChatCallMediaSession;
class RtcEngine;
class RtcEngineFactory;

// One call, from the moment its call screen opens until the screen closes: the phase, the
// server's call signalling, the status poll (an outgoing call's answer, either call's end), the duration, and (through its
// media session) the real-time engine. Listeners hear every change through changed(); none
// after dispose(). Operations run without locks on the UI thread and may interleave at every
// wait; each one goes on after a wait only while the controller is alive and not disposed.
class ChatCallController : public QObject {
    Q_OBJECT
public:
    // A blank device id leaves the engine's default device. The chat client and the engine
    // factory are the workspace's; the client must outlive every request in flight.
    ChatCallController(ChatApiClient* apiClient, QString token, QString viewerUserId,
                       std::optional<QString> cameraDeviceId, std::optional<QString> outputDeviceId,
                       std::optional<QString> inputDeviceId, ChatCallSessionSeed seed,
                       std::shared_ptr<RtcEngineFactory> engineFactory, QObject* parent = nullptr);
    ~ChatCallController() override;

    static constexpr std::chrono::milliseconds responsePollInterval{3000};
    static constexpr std::chrono::milliseconds durationTickInterval{1000};
    // Shorter intervals for tests; call before initialize().
    void setTimerIntervals(std::chrono::milliseconds responsePoll, std::chrono::milliseconds durationTick);

    // ---- What the call screen reads ----
    const ChatCallSessionSeed& seed() const { return seed_; }
    // The signed-in member's name, for their own preview; set before the screen starts.
    const QString& viewerName() const { return viewerName_; }
    void setViewerName(QString name) { viewerName_ = std::move(name); }
    ChatCallPhase phase() const { return phase_; }
    const std::optional<QString>& errorMessage() const { return errorMessage_; }
    std::chrono::seconds callDuration() const { return callDuration_; }
    bool localAudioMuted() const;
    bool localVideoMuted() const;
    bool remoteJoined() const;
    std::optional<qint64> remoteUid() const;
    bool joinedChannel() const;
    bool isScreenSharing() const;
    bool screenShareBusy() const;
    std::optional<QString> screenShareSourceName() const;
    // Held from the accepted join until the call ends or the controller is disposed.
    RtcEngine* engine() const;
    bool isScreenShareSupported() const { return seed_.isVideoCall(); }
    bool isDisposed() const { return disposed_; }
    // The server knows the call is over (it said so, or was told): ending it sends nothing.
    bool isOverForTheServer() const { return hungUp_ || (isFinal() && !failureHangUp_); }
    // The call is over here and the server knows it (or never needed telling): its screen may
    // close. A failed call whose hang-up is still on its way, or did not reach the server,
    // keeps its screen, so End can try again.
    bool mayCloseScreen() const { return isFinal() && !failureHangUp_; }
    // End, Decline and Cancel are sent at most this often before the member is told the call
    // could not be ended; the waits between tries grow by `hangUpRetryDelay`.
    static constexpr int hangUpAttempts = 3;
    static constexpr std::chrono::milliseconds hangUpRetryDelay{600};
    // The status poll is running: an outgoing call's answer, an incoming call's end.
    bool isPollingResponse() const { return responseTimer_.isActive(); }
    // End, Decline or Cancel is on its way, or waits to be tried again: the screen's End is busy.
    bool isHangingUp() const { return hangingUp_; }

    // ---- Operations ----
    // Once, right after the screen starts listening: an incoming call notifies and starts
    // watching its status; an outgoing call sets up the engine and starts the answer poll.
    QCoro::Task<void> initialize();
    // Incoming calls only: tells the server, then sets up the engine. When the answer fails,
    // the call's status is asked once: taken by the server, the call goes on; over (the
    // caller gave up), it ends as the status poll would end it, with nothing sent.
    QCoro::Task<void> answer();
    // Decline and End tell the server (retried, see hangUp), then end the call locally. A call
    // the server still holds open stays on screen with the error, so End can be tried again.
    QCoro::Task<void> decline();
    // Ends, declines or cancels the call by phase and direction, then ends it locally.
    QCoro::Task<void> end();
    // The program or the workspace goes away while the call still rings, connects or runs: the
    // server hears what End would tell it, once, and nothing else changes here.
    QCoro::Task<void> hangUpOnExit();
    // No notification after this; timers stop and a held engine is released without waiting.
    void dispose();

    enum class HangUp { end, decline, cancel };
    // A hang-up still on its way when this controller went (a sign-out) is handed on at once,
    // so nothing rings or shows the call again meanwhile, and once more when it is settled:
    // over at the server, or its tries all failed and nobody here can tell the member, so the
    // account's next workspace ends the call. Set before the screen starts.
    enum class OutlivedHangUpOutcome { onItsWay, over, failed };
    using OutlivedHangUp =
        std::function<void(const ChatCallSessionSeed& call, HangUp request, OutlivedHangUpOutcome outcome)>;
    void setOnOutlivedHangUp(OutlivedHangUp handler) { onOutlivedHangUp_ = std::move(handler); }
    // `request` for `call`, tried up to hangUpAttempts; after a lost answer, and after the last
    // try, the call's status is asked once. True once the server knows the call is over.
    static QCoro::Task<bool> tellServerOver(QPointer<ChatApiClient> client, ChatCallSessionSeed call, HangUp request,
                                            QString token);
    // Whether the server says this call is over; a failed question counts as "not known to be".
    static QCoro::Task<bool> isOverAtServer(QPointer<ChatApiClient> client, ChatCallSessionSeed call, QString token);

    QCoro::Task<void> toggleLocalAudioMuted();
    QCoro::Task<void> toggleLocalVideoMuted();
    QCoro::Task<void> switchCamera();
    // Empty without an engine or for an audio call; a failed listing reaches the caller.
    QCoro::Task<QList<ScreenCaptureSourceInfo>> listScreenShareSources();
    QCoro::Task<void> startScreenShare(ScreenCaptureSourceInfo source);
    QCoro::Task<void> stopScreenShare();

    // The current record brought up to date by a newer one of the same call.
    static ChatCallSessionSeed mergeSeeds(const ChatCallSessionSeed& current, const ChatCallSessionSeed& newer);

Q_SIGNALS:
    void changed();

private:
    friend class ChatCallMediaSession;

    void notify();
    bool isFinal() const { return phase_ == ChatCallPhase::ended || phase_ == ChatCallPhase::failed; }
    // Fails the call; unless the server itself reported the failure, it is told once.
    QCoro::Task<void> failWith(QString message, bool tellServer = true);
    // over: the server knows the call is over; stillOpen: it may still hold it open; busy:
    // another hang-up of this call is on its way.
    enum class HangUpOutcome { over, stillOpen, busy };
    // Tells the server, once per call, that it is over here: the given request, or else the
    // fitting one (end once answered; before that, decline an incoming call and cancel an
    // outgoing one). A failed request is tried again, up to hangUpAttempts; after an answer
    // that was lost, and after the last try, the call's status is asked once, since the server
    // may have handled it (or the other side ended the call). Goes on should the controller go.
    QCoro::Task<HangUpOutcome> hangUp(std::optional<HangUp> request);
    // End or Decline did not reach the server: the member is told, and the call stays.
    void reportNotEnded();
    // Hands a hang-up that could not reach the server to whoever outlives this screen; false
    // when nobody does.
    bool handOverHangUp();
    // Decline and End: the hang-up, then the local end once the server knows.
    QCoro::Task<void> hangUpAndFinish(std::optional<HangUp> request);
    ChatApiClient& api() const;
    void startResponsePolling();
    QCoro::Task<void> checkResponseOnce();
    void startDurationTimer();
    QCoro::Task<void> finish();

    QPointer<ChatApiClient> apiClient_;
    QString token_;
    QString viewerUserId_;
    QString viewerName_;
    std::optional<QString> cameraDeviceId_;
    std::optional<QString> outputDeviceId_;
    std::optional<QString> inputDeviceId_;
    ChatCallSessionSeed seed_;
    ChatCallPhase phase_;
    std::optional<QString> errorMessage_;
    std::chrono::seconds callDuration_{0};
    QTimer responseTimer_;
    QTimer durationTimer_;
    bool checkingResponse_ = false;
    // Numbers the status checks, as the workspace's steps number theirs: a check that started
    // before the call ended or began hanging up is stale, and its answer is dropped.
    quint64 statusCheck_ = 0;
    // The server knows the call was answered (or the other side joined the channel).
    bool answered_ = false;
    bool hungUp_ = false;
    bool hangingUp_ = false;
    // What the hang-up on its way asks for.
    HangUp hangUpRequest_ = HangUp::end;
    // A failure's hang-up is on its way, or could not tell the server the call is over.
    bool failureHangUp_ = false;
    bool disposed_ = false;
    OutlivedHangUp onOutlivedHangUp_;
    std::unique_ptr<ChatCallMediaSession> media_;
};
