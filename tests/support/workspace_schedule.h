#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "features/messenger/presentation/shell/state/composer_drafts.h"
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
};

// The rig's chat client with every send, edit and upload held as a ScheduledCall.
class ScheduleChatClient : public ScriptedChatClient {
public:
    using ScriptedChatClient::ScriptedChatClient;

    std::vector<std::shared_ptr<ScheduledCall>> calls;  // every one made, oldest first
    const int* step = nullptr;                           // the schedule's step, for endedAtStep
    bool refuseAll = false;                              // the schedule is over: doors open and fail

    QList<ScheduledCall*> waiting() const;

    QCoro::Task<ChatSendMessageResult> sendMessage(std::optional<QString> conversationId,
                                                   std::optional<QString> recipientUserId, QString token,
                                                   MessageContent content) override;
    QCoro::Task<ChatMessage> editMessage(ChatMessage message, QString token, QString newText) override;
    QCoro::Task<ChatUploadResult> uploadPhoto(QString filePath, QString token) override;
    QCoro::Task<ChatUploadResult> uploadVideo(QString filePath, QString token) override;
    QCoro::Task<ChatUploadResult> uploadFile(QString filePath, QString token) override;
    QCoro::Task<ChatUploadResult> uploadVoiceNote(QString filePath, QString token) override;

private:
    std::shared_ptr<ScheduledCall> hold(const QString& endpoint, const QString& path);
    void end(ScheduledCall& call, std::exception_ptr failure);
    QCoro::Task<ChatUploadResult> heldUpload(QString endpoint, QString filePath, QString token);
    std::map<QString, QString> pathBySource_;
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
        bool failureSeen = false;
    };
    struct EditMade {
        QString word;
        QString account;
        QString messageId;
    };

    static const QList<Action>& standardActions();
    static const QList<Invariant>& standardInvariants();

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
    QString stepName;
    ScheduledCall* released = nullptr;  // the call the step let go, if it did
    std::optional<QString> errorBeforeRelease;  // what the composer showed just before
    QList<TypedWord> typed;
    QList<PickedFile> picked;
    QList<EditMade> edits;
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
