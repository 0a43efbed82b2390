#pragma once

#include <QHash>
#include <QString>

#include <optional>

// What the member has written and not sent, kept per conversation while the workspace lives.
// The composer's text always belongs to one conversation (its owner); opening another puts it
// aside and brings that one's back. While an own message is being edited the composer holds the
// edit, and the draft from before the edit waits here until the edit ends.
class ComposerDrafts {
public:
    // A conversation as a send addresses it: its id, or the other member's id for a contact
    // without a conversation yet (and as the tie between the two once it has one).
    struct Owner {
        QString conversationId;
        QString userId;
    };

    static Owner ownerOf(const std::optional<QString>& conversationId, const std::optional<QString>& userId);
    // The same conversation: the same id, or a contact's draft conversation and the one a first
    // message made with that contact.
    static bool isSame(const Owner& a, const Owner& b);

    const Owner& owner() const { return owner_; }

    // The composer now writes to `next`. For another conversation `text` (or, during an edit,
    // the draft from before it) is kept for the owner and `text` becomes `next`'s own draft;
    // returns true then, and the caller leaves edit mode. For the same one nothing changes.
    bool moveTo(const Owner& next, QString& text, bool editing);

    // An edit starts over `draft`, which comes back when `endEdit` is called.
    void beginEdit(const QString& draft);
    QString endEdit();

    // `text` once `sent`, which it held when a send read it, has gone out: empty when nothing
    // changed since, what was typed after it when it grew, else `text` as it stands.
    static QString withoutSent(const QString& text, const QString& sent);
    // A send from another conversation's composer went through: its kept draft loses `sent`.
    void clearSent(const Owner& owner, const QString& sent);

    // The owner's conversation is gone: nothing of it is kept, and the composer writes nowhere.
    void forgetOwner();

private:
    static QString keyOf(const Owner& owner);

    Owner owner_;
    QHash<QString, QString> drafts_;
    std::optional<QString> beforeEdit_;
};
