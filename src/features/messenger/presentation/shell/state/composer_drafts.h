#pragma once

#include <QHash>
#include <QString>

#include <memory>
#include <optional>
#include <utility>

class OutlivedBlockChanges;
class OutlivedHangUps;
class Outbox;

// What the member has written and not sent, kept per account and conversation for as long as
// the program runs. The composer's text always belongs to one conversation (its owner) of one
// account; opening another conversation, or switching to another account, puts it aside and
// brings that one's back. While an own message is being edited the composer holds the edit,
// and the draft from before the edit waits here until the edit ends.
class ComposerDrafts {
public:
    // A conversation as a send addresses it: its id, or the other member's id for a contact
    // without a conversation yet (and as the tie between the two once it has one).
    struct Owner {
        QString conversationId;
        QString userId;
    };

    // A file the member picked, or a voice note recorded, whose message has not gone out yet.
    // A voice note's file is the program's own recording: it goes with the note.
    struct PickedFile {
        enum class Kind { photo, video, file, voiceNote };
        Kind kind = Kind::file;
        QString path;
    };

    ComposerDrafts();

    static Owner ownerOf(const std::optional<QString>& conversationId, const std::optional<QString>& userId);
    // The same conversation: the same id, or a contact's draft conversation and the one a first
    // message made with that contact.
    static bool isSame(const Owner& a, const Owner& b);

    const Owner& owner() const { return owner_; }
    // The signed-in member's id the drafts of the moment belong to.
    const QString& account() const { return account_; }

    // The composer now writes to `next`. For another conversation `text` (or, during an edit,
    // the draft from before it) is kept for the owner and `text` becomes `next`'s own draft;
    // returns true then, and the caller leaves edit mode. For the same one nothing changes.
    bool moveTo(const Owner& next, QString& text, bool editing);

    // The composer now writes for `account` (the same one again after a new session of it):
    // `text` (or, during an edit, the draft from before it) is kept for the owner under the
    // former account, `text` becomes empty and no conversation owns it until one opens.
    void switchAccount(const QString& account, QString& text, bool editing);

    // An edit starts over `draft`, which comes back when `endEdit` is called.
    void beginEdit(const QString& draft);
    QString endEdit();

    // `text` once `sent`, which it held when a send read it, has gone out: empty when nothing
    // changed since, what was typed after it when it grew, else `text` as it stands.
    static QString withoutSent(const QString& text, const QString& sent);
    // A send of the draft an edit put aside went through (it began while the draft was on its
    // way, or its answer came late): that draft loses `sent`. False when it does not hold it.
    bool clearSentBeforeEdit(const QString& sent);
    // A send from another conversation's composer, or from another account's, went through:
    // its kept draft loses `sent`.
    void clearSent(const QString& account, const Owner& owner, const QString& sent);

    // What is kept for `owner` under `account` while the composer writes elsewhere (empty when
    // nothing is), and the draft an edit under way put aside.
    QString keptDraftOf(const QString& account, const Owner& owner) const;
    const std::optional<QString>& draftBeforeEdit() const { return beforeEdit_; }

    // The owner's conversation is gone: nothing of it is kept, and the composer writes nowhere.
    void forgetOwner();

    // Everything the member made that the server has not yet been seen to settle (see Outbox):
    // shared by every copy, so it travels through sign-outs and switches with the drafts.
    const std::shared_ptr<Outbox>& outbox() const { return outbox_; }
    // The file at `path` is held by a job in any stand.
    bool holdsFile(const QString& path) const;
    // The first file waiting for the member in `owner` under the current account.
    std::optional<std::pair<quint64, PickedFile>> keptFileOf(const Owner& owner) const;
    // Blocks made after their workspace went; shared by every copy.
    const std::shared_ptr<OutlivedBlockChanges>& outlivedBlocks() const { return outlivedBlocks_; }
    // Calls whose hang-up failed after their workspace went; shared by every copy.
    const std::shared_ptr<OutlivedHangUps>& outlivedHangUps() const { return outlivedHangUps_; }

private:
    static QString keyOf(const Owner& owner);
    static QString slotOf(const QString& account, const QString& key);
    // The owner's draft is `kept` from now on (none when it is blank).
    void keep(const QString& kept);

    QString account_;
    Owner owner_;
    QHash<QString, QString> drafts_;
    std::optional<QString> beforeEdit_;

    std::shared_ptr<Outbox> outbox_;
    std::shared_ptr<OutlivedBlockChanges> outlivedBlocks_;
    std::shared_ptr<OutlivedHangUps> outlivedHangUps_;
};
