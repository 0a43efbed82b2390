#pragma once

#include <QCoroTask>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>

#include <exception>
#include <functional>
#include <optional>

#include "core/chat/chat_message_list.h"
#include "features/messenger/presentation/shell/state/composer_drafts.h"

// Everything the member has made that the server has not yet been seen to settle, one job per
// request, kept per account for as long as the program runs (every copy of one ComposerDrafts
// shares it, so a sign-out or a switch of account changes nothing of it). The one rule, for
// every kind alike:
// - A job starts on its way. What shows it busy is the job, so no busy state outlives its
//   request, and words on their way are never sent a second time beside it.
// - Taken (the server answered well): what it carried leaves every composer and draft of its
//   account, wherever they stand now, and never comes back; no older answer undoes it.
// - Refused (the server answered with a failure): it stays where it was made. Words stay in
//   their composer; a file waits here for Send again or Discard, and its caption with it (out of
//   the composer, so it never goes with the next attachment).
// - Outcome unknown (no answer, a connection closed after the request went out, or a request
//   the client cut itself): before it is offered or sent again it is looked for with the
//   account's own session. Found: taken. Not there in a complete answer: refused. The look
//   fails: nothing is sent, the member is told, and the next try looks again. Never blindly.
class Outbox : public QObject {
    Q_OBJECT
public:
    using Owner = ComposerDrafts::Owner;
    using PickedFile = ComposerDrafts::PickedFile;

    enum class Kind {
        text,
        attachment,  // a sticker, GIF, photo, video or file, with its caption
        voiceNote,
        edit,
        messageDelete,
        reaction,
        pin,
        archive,
        conversationDelete,
        block,
        unblock,
        report,
        storyPublish,
        storyReply,
        storyReaction,
        ticketCreate,
        ticketReply,
        ticketStatus,
        callAnswer,
        callDecline,
        callCancel,
        callEnd,
    };
    enum class Stand { onItsWay, taken, refused, outcomeUnknown };
    // What a look with the account's own session found.
    enum class Look { found, notFound, failed };

    struct Job {
        QString account{};
        Kind kind = Kind::text;
        // The conversation (or contact) it is for, and the message, ticket, story or call in it.
        Owner owner{};
        QString itemId{};
        // The composer's words it carries, as the send read them (a text, a caption).
        QString composed{};
        std::optional<PickedFile> file{};
        // A choice it carries (a reaction, a status, a pin's new state).
        QString choice{};
        // The newest message of its conversation when it started: a look compares what is newer.
        qint64 newestIdBefore = 0;
        Stand stand = Stand::onItsWay;
        // What the member was told of its last end.
        QString error{};
        // Its words have moved from their composer into the job (a file's caption), and leave
        // the composers they were written in once a shown workspace hears of it.
        bool wordsMoved = false;

        QString words() const { return composed.trimmed(); }
        // `text` (a composer's) still holds the words this job carries for `owner` of `account`.
        bool carries(const QString& account, const Owner& owner, const QString& text) const;
    };

    // How a failure ends a job: refused, unless the request may have been handled.
    static Stand standAfter(const std::exception_ptr& failure);
    // What a look decides for a job whose outcome is unknown.
    static Stand afterLook(Look look);
    // A look at `messages`, shown to `viewer`, for a message job: its own messages newer than
    // the job decide; none newer yet is no complete answer.
    static std::optional<Look> lookIn(const Job& job, const QString& viewer, const ChatMessageList& messages);

    quint64 add(Job job);
    // A job already waiting for the member (a recording its session's end interrupted): offered
    // where it waits once that is on screen, told to no one now.
    quint64 addWaiting(Job job);
    void settle(quint64 number, Stand stand, const QString& error = {});
    void settleAfter(quint64 number, const std::exception_ptr& failure, const QString& error);
    // A refused job goes again; false when it is not refused (on its way, unknown, or gone).
    bool resume(quint64 number);
    // The member gave it up: nothing of it stays, a recording's file neither.
    void discard(quint64 number);
    // The member answered for it by making a new one in its place: it is no longer looked for.
    void forget(quint64 number);

    std::optional<Job> find(quint64 number) const;
    bool isOnItsWay(quint64 number) const;
    // The first job of `stand` in `owner` of `account` (of `kind`, when given) whose words
    // `text` holds (any words when `text` is null).
    std::optional<quint64> firstIn(const QString& account, const Owner& owner, Stand stand,
                                   std::optional<Kind> kind = std::nullopt, const QString& text = QString()) const;
    // The jobs of `stand` in `owner` of `account`, oldest first.
    QList<quint64> jobsIn(const QString& account, const Owner& owner, Stand stand) const;
    // The file jobs of `owner` of `account` waiting for the member (refused), oldest first.
    QList<quint64> filesWaitingIn(const QString& account, const Owner& owner) const;
    bool holdsFile(const QString& path) const;
    // Jobs of `account` of one of `kinds` on their way (for `owner`, when given).
    bool isBusy(const QString& account, const QList<Kind>& kinds, const std::optional<Owner>& owner = std::nullopt) const;

    // The jobs whose words no shown workspace has let go yet: the taken ones (gone now) and the
    // files refused with their caption (which stay).
    QList<Job> takeWordsToLetGo();

    // How a job's request ended: where it stands now, and its failure, if any.
    struct Ending {
        Stand stand = Stand::taken;
        std::exception_ptr failure;
    };
    using Request = std::function<QCoro::Task<void>()>;
    using Looking = std::function<QCoro::Task<Look>()>;
    // Runs job `number`'s request: its answer settles it; with no answer `look` settles it at
    // once (found: taken; not there: refused). A look that fails leaves it unknown, and the job
    // goes: the member is told, and a new try is a new job.
    QCoro::Task<Ending> run(quint64 number, Request request, Looking look);

    // Before a job of unknown outcome goes again: `look` settles it. True when it may go now
    // (it was refused, or found not there); false when found taken or the look failed.
    QCoro::Task<bool> lookBeforeSending(quint64 number, std::function<QCoro::Task<Look>()> look);

    // The program ends: no recording stays behind on the disk.
    void removeRecordings();

Q_SIGNALS:
    // A job's stand changed, or it went.
    void settled(quint64 number);
    // A job carrying words was taken, or a file took its caption: a shown workspace lets the
    // words go with takeWordsToLetGo.
    void wentThrough();

private:
    static void removeRecording(const std::optional<PickedFile>& file);

    QMap<quint64, Job> jobs_;
    QSet<quint64> movedWords_;
    quint64 last_ = 0;
};
