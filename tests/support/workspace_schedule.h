#pragma once

#include <QHash>
#include <QSet>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "core/chat/chat_call_controller.h"
#include "core/support/support_api_client.h"
#include "features/messenger/presentation/support/support_center_state.h"
#include "features/messenger/presentation/shell/state/call_screen_host.h"
#include "features/messenger/presentation/shell/state/composer_drafts.h"
#include "support/scripted_rtc_engine.h"
#include "support/fake_voice_note_recorder.h"
#include "support/workspace_rig.h"

class WorkspaceComposeSteps;
class WorkspaceVoiceNoteSteps;

// A request of the member's that changes something (a send, an edit, an upload), held at a door
// of its own until the schedule lets it go; what became of it is written down for the invariants.
struct ScheduledCall {
    enum class Outcome { waiting, succeeded, failed, unknown };
    QString endpoint;          // what the call is: the server's endpoint key, or chatMessageEdit
    QString serverKey;         // the server's endpoint key, for the fault its release plays
    QString path;              // the file an upload carries, or the one a send's upload carried
    QString text;              // a send's text or caption
    Gate gate;
    Outcome outcome = Outcome::waiting;
    int endedAtStep = -1;
    // Held after the server answered (a list read then, applied late): a fault at its release
    // fails it here instead of at the server.
    bool answerHeld = false;
    bool failAtRelease = false;
};

// The rig's chat client with every send, edit and upload held as a ScheduledCall.
class ScheduleChatClient : public ScriptedChatClient {
    friend class ScheduleSupportClient;

public:
    using ScriptedChatClient::ScriptedChatClient;

    std::vector<std::shared_ptr<ScheduledCall>> calls;  // every one made, oldest first
    const int* step = nullptr;                           // the schedule's step, for endedAtStep
    bool refuseAll = false;                              // the schedule is over: doors open and fail

    QList<ScheduledCall*> waiting() const;
    // The server's name for a file this client uploaded; empty until an upload of it went through.
    QStringList sourcesOf(const QString& path) const;

    // Reads the schedule holds once each: the next list page, conversation load, change-feed page.
    bool holdNextListPage = false;
    bool holdNextConversationLoad = false;
    bool holdNextChanges = false;

    QCoro::Task<ChatConversationsPage> fetchConversationsPage(QString searchText, QString token,
                                                              std::optional<qint64> offset) override;
    QCoro::Task<std::optional<ChatConversationDetails>> fetchConversation(std::optional<QString> conversationId,
                                                                          QString token,
                                                                          std::optional<QString> userId) override;
    QCoro::Task<ChatMessageChangesPage> fetchMessageChanges(std::optional<qint64> afterEventId, QString conversationId,
                                                            QString token) override;
    QCoro::Task<void> deleteMessage(QString messageId, QString token) override;
    QCoro::Task<void> reactToMessage(QString action, QString messageId, QString reactionKey, QString token) override;
    QCoro::Task<void> deleteConversation(QString conversationId, QString token) override;
    QCoro::Task<void> pinConversation(QString conversationId, QString token) override;
    QCoro::Task<void> unpinConversation(QString conversationId, QString token) override;
    QCoro::Task<void> archiveConversation(QString conversationId, QString token) override;
    QCoro::Task<void> unarchiveConversation(QString conversationId, QString token) override;
    QCoro::Task<QString> reportUser(qint64 categoryId, QString reason, QString token, QString userId) override;
    QCoro::Task<ChatSendMessageResult> sendMessage(std::optional<QString> conversationId,
                                                   std::optional<QString> recipientUserId, QString token,
                                                   MessageContent content) override;
    QCoro::Task<ChatMessage> editMessage(ChatMessage message, QString token, QString newText) override;
    QCoro::Task<ChatUploadResult> uploadPhoto(QString filePath, QString token) override;
    QCoro::Task<ChatUploadResult> uploadVideo(QString filePath, QString token) override;
    QCoro::Task<ChatUploadResult> uploadFile(QString filePath, QString token) override;
    QCoro::Task<ChatUploadResult> uploadVoiceNote(QString filePath, QString token) override;
    QCoro::Task<QString> blockUser(QString token, QString userId) override;
    QCoro::Task<QString> unblockUser(QString token, QString userId) override;
    QCoro::Task<ChatBlockedUsersPage> fetchBlockedUsers(std::optional<qint64> offset, QString token) override;
    QCoro::Task<ChatCallSessionSeed> startCall(std::optional<QString> conversationId, bool isVideoCall,
                                               QString recipientUserId, QString token) override;
    QCoro::Task<ChatCallSessionSeed> answerCall(QString callId, bool isVideoCall, QString token) override;
    QCoro::Task<void> cancelCall(QString callId, QString token) override;
    QCoro::Task<void> declineCall(QString callId, QString token) override;
    QCoro::Task<void> endCall(QString callId, QString token) override;

private:
    friend class ScheduleStoryClient;
    QCoro::Task<void> heldChange(QString endpoint, QString serverKey, QString target, std::function<QCoro::Task<void>()> ask);
    QCoro::Task<QString> heldBlockChange(QString endpoint, QString token, QString userId);
    QCoro::Task<void> heldHangUp(QString endpoint, QString callId, QString token);
    std::shared_ptr<ScheduledCall> hold(const QString& endpoint, const QString& path, const QString& serverKey = {});
    void end(ScheduledCall& call, std::exception_ptr failure);
    // Waits at the call's door, then asks the server and writes down how the request ended.
    template <typename T>
    QCoro::Task<T> heldRequest(std::shared_ptr<ScheduledCall> call, std::function<QCoro::Task<T>()> ask);
    QCoro::Task<ChatUploadResult> heldUpload(QString endpoint, QString filePath, QString token);
    // An answer read from the server now, held at a door of its own; a fault at its release
    // loses it.
    template <typename T>
    QCoro::Task<T> heldAnswer(QString endpoint, T answer);
    std::map<QString, QString> pathBySource_;
};

// The story client with every publish held as a ScheduledCall, and the strip's loads held when
// the schedule asks, in the same list as the chat client's.
class ScheduleStoryClient : public StoryApiClient {
public:
    ScheduleStoryClient(ApiHttpClient* http, ScheduleChatClient& doors) : StoryApiClient(http), doors_(doors) {}
    bool holdNextStrip = false;

    QCoro::Task<StoriesPage> fetchStories(QString token) override;
    QCoro::Task<StoriesPage> publishStory(QString caption, QStringList photoSources, QStringList videoSources,
                                          QString token) override;
    QCoro::Task<Json> reactToStory(QString reactionKey, qint64 storyId, qint64 storyMediaId, QString token) override;
    QCoro::Task<Json> replyToStory(QString text, qint64 storyId, qint64 storyMediaId, QString token) override;

private:
    ScheduleChatClient& doors_;
};

// The support client with every ticket, reply and status change held as a ScheduledCall, in
// the same list as the chat client's.
class ScheduleSupportClient : public SupportApiClient {
public:
    ScheduleSupportClient(ApiHttpClient* http, ScheduleChatClient& doors) : SupportApiClient(http), doors_(doors) {}

    // A search's or a status filter's list is read when asked and applied when the schedule
    // lets it go; the unfiltered looks a creation makes are answered at once.
    QCoro::Task<SupportTicketsPage> fetchTickets(qint64 page, QString searchText, std::optional<QString> status,
                                                 QString token) override;
    QCoro::Task<qint64> createTicket(QString subject, QString message, QString token) override;
    QCoro::Task<void> replyToTicket(QString text, qint64 ticketId, QString token) override;
    QCoro::Task<void> updateTicket(QString status, qint64 ticketId, QString token) override;

private:
    ScheduleChatClient& doors_;
};

// The call screens the workspace showed. Each starts its call as the screen does, with the
// status poll and the clock stopped (the schedule's steps play them), knows the account it
// opened for, and closes once its call may close (as the screen does).
class ScheduleCallScreens : public CallScreenHost {
public:
    struct Screen {
        std::unique_ptr<ChatCallController> controller;
        QString account;
        Gate closed;
        bool open = true;
    };
    std::vector<std::unique_ptr<Screen>> screens;  // every one shown, oldest first
    std::function<QString()> account;              // the signed-in account of the moment

    QCoro::Task<void> presentCallScreen(std::unique_ptr<ChatCallController> controller) override;
    QList<Screen*> openScreens() const;
    // Ends every screen at once, as the program's end does.
    void closeAll();
    static void close(Screen& screen);
};

// The workspace's schedule simulation: a seeded list of steps (what the member does, what the
// server does meanwhile, poll ticks) run against the real WorkspaceState over the loopback
// server, with every invariant checked after every step.
//
// The rule: a new race is a new Action or a new Invariant in `standardActions` /
// `standardInvariants`, never a new rig. An action reads its argument (a random number) against
// the state of the moment (the n-th held request, the n-th conversation of the list), so a
// schedule with steps left out still means something, and a failing one shrinks. An invariant
// returns an empty text while it holds, else what broke. The member's changing requests wait at
// doors (ScheduledCall) that server events open: answered, refused with 500, dropped before the
// server saw it, or lost after the server handled it; everything else is answered as it comes,
// and a step ends once nothing but held doors waits. Nothing reads the time: the clock is
// manual and polls are steps, so a seed replays the same schedule.
class WorkspaceSchedule {
public:
    struct Action {
        QString name;
        int weight = 1;
        std::function<void(WorkspaceSchedule&, quint32 arg)> run;
        // Starts work that waits at a door, or holds an answer: weighted up in a swarm.
        bool starts = false;
    };
    struct Invariant {
        QString name;
        std::function<QString(WorkspaceSchedule&)> check;
    };
    struct Step {
        int action = 0;
        quint32 arg = 0;
    };
    struct Failure {
        int step = -1;  // the step after which an invariant broke; -1: none did
        QString what;
        bool failed() const { return step >= 0; }
    };

    // What the member typed, picked and edited, and where, for the invariants.
    struct TypedWord {
        QString word;
        QString account;
        ComposerDrafts::Owner owner;
    };
    struct PickedFile {
        QString path;
        QString account;
        ComposerDrafts::Owner owner;
        int workspace = 0;  // the workspace it was picked in, counted from the first
        bool failureSeen = false;
    };
    struct EditMade {
        QString word;
        QString account;
        QString messageId;
        QString before;  // the message's text before the edit, trimmed
    };
    // A call the member (or an account switch) ended, declined or cancelled.
    // A ticket the member created, a reply written to a ticket.
    struct TicketMade {
        QString word;
        QString account;
        std::shared_ptr<std::optional<std::optional<QString>>> outcome;  // the dialog's answer, once it came
    };
    struct ReplyTyped {
        QString word;
        QString account;
        qint64 ticketId = 0;
    };
    // A story the member published (its caption's word), and how the publish ended for them.
    struct StoryMade {
        QString word;
        QString account;
        std::shared_ptr<std::optional<QString>> failure;  // set once it ended: empty text when published
        std::shared_ptr<bool> ended;
    };
    // A message or conversation the member deleted, a reaction the member chose.
    struct Deleted {
        QString account;
        QString messageId;       // empty for a conversation
        QString conversationId;
        QString text;            // the message's words, which leave the server by the member's will
    };
    struct StoryReply {
        QString word;
        QString account;
    };
    struct CallHungUp {
        QString callId;
        QPointer<ChatCallController> controller;
        QString how;
        // A hang-up that goes on after its screen went (a sign-out): false until it ended.
        std::shared_ptr<bool> ended;
    };

    // Holds every check to the rule that a change whose answer was lost is looked for before it
    // is called failed; off by default until every change keeps it (VELMOR_SIM_STRICT=1 sets it).
    static bool strict;

    static const QList<Action>& standardActions();
    static const QList<Invariant>& standardInvariants();

    // Each seed enables its own part of the actions (swarm testing), with the ones that start
    // work or hold answers weighted up, so faults that need two of a rare action come often.
    static QList<Step> generate(quint64 seed, int length, const QList<Action>& actions = standardActions());
    // Steps written as "name" or "name arg", for hand-written schedules.
    static QList<Step> parse(const QStringList& lines, const QList<Action>& actions = standardActions());
    static QString describe(const QList<Step>& steps, const QList<Action>& actions = standardActions());
    // Runs `steps` in a fresh workspace.
    static Failure run(const QList<Step>& steps, const QList<Action>& actions = standardActions(),
                       const QList<Invariant>& invariants = standardInvariants());
    // The fewest steps of a failing schedule that still fail.
    static QList<Step> shrink(QList<Step> steps, const QList<Action>& actions = standardActions(),
                              const QList<Invariant>& invariants = standardInvariants());

    WorkspaceSchedule();
    ~WorkspaceSchedule();

    // ---- The world, for actions and invariants ----
    WorkspaceRig rig{QStringLiteral("maya"), {}, false};
    ScheduleChatClient chat{&rig.chatHttp};
    ComposerDrafts shelf;  // where the program keeps the drafts between workspaces
    QTemporaryDir temp;
    FakeVoiceNoteRecorder* recorder = nullptr;
    ScheduleCallScreens callScreens;
    std::shared_ptr<ScriptedRtcEngineFactory> engines = std::make_shared<ScriptedRtcEngineFactory>();
    QList<CallHungUp> hungUp;
    ApiHttpClient supportHttp;
    ScheduleSupportClient supportClient{&supportHttp, chat};
    SupportCenterState support{&supportClient};
    QList<TicketMade> tickets;
    ScheduleStoryClient storyClient{&rig.storyHttp, chat};
    QList<StoryMade> stories;
    QList<Deleted> deleted;
    QList<StoryReply> storyReplies;
    QSet<QString> deletedByOther;  // messages the other side deleted
    // The failed publish its dialog still offers: caption and picture.
    std::optional<std::pair<QString, QString>> storyOffered;
    QList<ReplyTyped> replies;
    // Tickets whose status the member changed: a list under a status filter keeps them in place.
    QSet<qint64> statusChanged;
    // The support centre works for the signed-in account, as the page hands it on.
    void followAccount();
    // The open screen's call, if one is open.
    ChatCallController* openCall() const;
    // The call's controller asks the server for the call's status, once at least.
    void checkCallStatus(ChatCallController& call);
    WorkspaceState* state() const { return rig.state.get(); }
    WorkspaceComposeSteps& compose() const;
    WorkspaceVoiceNoteSteps& voice() const;
    // The drafts of the moment: the workspace's, or the shelf's while none is shown.
    const ComposerDrafts& drafts() const;
    // Runs the event loop until nothing but held doors waits.
    bool settle();
    void startWorkspace();
    QString freshWord(const char* prefix);
    QString freshFile(const char* suffix);

    int step = 0;
    int workspaces = 0;  // how many have started
    QString stepName;
    ScheduledCall* released = nullptr;  // the call the step let go, if it did
    std::optional<QString> errorBeforeRelease;  // what the composer showed just before
    size_t snacksBeforeRelease = 0;             // how many snacks had been shown just before
    std::optional<QString> selectedBeforeStep;  // the conversation selected before this step
    QList<TypedWord> typed;
    QList<PickedFile> picked;
    QList<EditMade> edits;
    // The texts the other side gave a message, oldest first, and the newest of them shown yet.
    QHash<QString, QStringList> versions;
    QHash<QString, int> newestShown;
    // The words a voice note's composer held when its recording stopped, by recording.
    QHash<QString, QStringList> captionAtStop;
    // Server messages whose text holds `word` as a whole word.
    struct Found {
        qint64 conversationId = 0;
        qint64 userId = 0;
        qint64 messageId = 0;
        QString text;
    };
    QList<Found> onServer(const QString& word);

private:
    int counter_ = 0;
};
