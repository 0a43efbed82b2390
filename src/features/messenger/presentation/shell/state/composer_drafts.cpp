/*
 * Keeps unsent text on a shelf keyed by account and conversation, while the composer itself holds
 * the text of the current owner. moveTo and switchAccount put the composer's text on the shelf
 * under the old owner before the owner changes. Between beginEdit and endEdit the real draft sits
 * in beforeEdit_, and that is what gets shelved in place of the edit. The outbox and the outlived
 * records sit behind shared pointers, so copies of this object share them but not the drafts.
 */
#include "features/messenger/presentation/shell/state/composer_drafts.h"

#include "core/chat/chat_json_reader.h"
#include "features/messenger/presentation/shell/state/outbox.h"
#include "features/messenger/presentation/shell/state/outlived_block_changes.h"
#include "features/messenger/presentation/shell/state/outlived_hang_ups.h"

namespace {

QString trimmedOrEmpty(const std::optional<QString>& text)
{
    return text ? ChatJsonReader::trimmed(*text) : QString();
}

} // namespace

ComposerDrafts::ComposerDrafts()
    : outbox_(std::make_shared<Outbox>())
    , outlivedBlocks_(std::make_shared<OutlivedBlockChanges>())
    , outlivedHangUps_(std::make_shared<OutlivedHangUps>())
{
}

ComposerDrafts::Owner ComposerDrafts::ownerOf(const std::optional<QString>& conversationId,
                                              const std::optional<QString>& userId)
{
    return Owner{trimmedOrEmpty(conversationId), trimmedOrEmpty(userId)};
}

bool ComposerDrafts::isSame(const Owner& a, const Owner& b)
{
    // Two known conversation ids decide alone: c1 with u1 and c2 with u1 differ despite the same
    // user. The user id counts only when an id is missing, so no id with u1 matches c1 with u1.
    if (!a.conversationId.isEmpty() && !b.conversationId.isEmpty())
        return a.conversationId == b.conversationId;
    if (a.conversationId.isEmpty() && b.conversationId.isEmpty() && a.userId.isEmpty() && b.userId.isEmpty())
        return true;
    return !a.userId.isEmpty() && a.userId == b.userId;
}

// The prefix keeps a conversation and a user with equal ids apart. An owner with neither id gets
// an empty key, which means nothing can be kept for it.
QString ComposerDrafts::keyOf(const Owner& owner)
{
    if (!owner.conversationId.isEmpty())
        return QStringLiteral("c:") + owner.conversationId;
    if (!owner.userId.isEmpty())
        return QStringLiteral("u:") + owner.userId;
    return QString();
}

QString ComposerDrafts::slotOf(const QString& account, const QString& key)
{
    // Conversation ids are the server's per account: the same id of another account is
    // another conversation.
    return key.isEmpty() ? QString() : account + QLatin1Char('/') + key;
}

void ComposerDrafts::keep(const QString& kept)
{
    const QString slot = slotOf(account_, keyOf(owner_));
    if (slot.isEmpty())
        return;
    if (kept.trimmed().isEmpty())
        drafts_.remove(slot);
    else
        drafts_.insert(slot, kept);
}

bool ComposerDrafts::moveTo(const Owner& next, QString& text, bool editing)
{
    // Only missing ids are filled in, so the text and any edit under way stay untouched. From then
    // on the draft is shelved under the conversation's key.
    if (isSame(owner_, next)) {
        // A contact's conversation that a first message made keeps the contact's draft.
        if (owner_.conversationId.isEmpty())
            owner_.conversationId = next.conversationId;
        if (owner_.userId.isEmpty())
            owner_.userId = next.userId;
        return false;
    }
    // Must come before the owner changes, because keep files the text under owner_.
    keep(editing ? beforeEdit_.value_or(QString()) : text);
    beforeEdit_.reset();
    owner_ = next;
    // Taking removes the draft from the shelf, so the composer becomes its only holder.
    text = drafts_.take(slotOf(account_, keyOf(next)));
    // A draft written before the conversation existed lies under the user's key. It is looked up
    // only when the conversation has no draft of its own.
    if (text.isEmpty() && !next.conversationId.isEmpty() && !next.userId.isEmpty())
        text = drafts_.take(slotOf(account_, QStringLiteral("u:") + next.userId));
    return true;
}

void ComposerDrafts::switchAccount(const QString& account, QString& text, bool editing)
{
    // Shelved while account_ still names the former account; after the change it would land under
    // the wrong member.
    keep(editing ? beforeEdit_.value_or(QString()) : text);
    beforeEdit_.reset();
    owner_ = Owner{};
    account_ = account;
    text.clear();
}

void ComposerDrafts::beginEdit(const QString& draft)
{
    // A second edit in a row keeps the draft from before the first.
    if (!beforeEdit_)
        beforeEdit_ = draft;
}

QString ComposerDrafts::endEdit()
{
    const QString draft = beforeEdit_.value_or(QString());
    beforeEdit_.reset();
    return draft;
}

QString ComposerDrafts::withoutSent(const QString& text, const QString& sent)
{
    if (text == sent)
        return QString();
    if (sent.isEmpty() || !text.startsWith(sent))
        return text;
    // With "hello" sent, "hello  more" leaves "more": the white space that joined the two goes as
    // well.
    qsizetype from = sent.size();
    while (from < text.size() && text.at(from).isSpace())
        ++from;
    return text.mid(from);
}

bool ComposerDrafts::clearSentBeforeEdit(const QString& sent)
{
    if (!beforeEdit_ || sent.trimmed().isEmpty())
        return false;
    // A reconciled text went trimmed.
    for (const QString& draft : {*beforeEdit_, ChatJsonReader::trimmed(*beforeEdit_)}) {
        const QString left = withoutSent(draft, sent);
        if (left != draft) {
            // The result may be empty but is still set, so the edit stays under way and ends with
            // an empty draft.
            beforeEdit_ = left;
            return true;
        }
    }
    return false;
}

void ComposerDrafts::clearSent(const QString& account, const Owner& owner, const QString& sent)
{
    const auto found = drafts_.find(slotOf(account, keyOf(owner)));
    if (found == drafts_.end())
        return;
    *found = withoutSent(*found, sent);
    if (found->trimmed().isEmpty())
        drafts_.erase(found);
}

QString ComposerDrafts::keptDraftOf(const QString& account, const Owner& owner) const
{
    return drafts_.value(slotOf(account, keyOf(owner)));
}

void ComposerDrafts::forgetOwner()
{
    // Covers the shelf only; the composer's own text is left to the caller.
    drafts_.remove(slotOf(account_, keyOf(owner_)));
    beforeEdit_.reset();
    owner_ = Owner{};
}

bool ComposerDrafts::holdsFile(const QString& path) const { return outbox_->holdsFile(path); }

std::optional<std::pair<quint64, ComposerDrafts::PickedFile>> ComposerDrafts::keptFileOf(const Owner& owner) const
{
    const QList<quint64> waiting = outbox_->filesWaitingIn(account_, owner);
    if (waiting.isEmpty())
        return std::nullopt;
    // Relies on the outbox finding a job with a file under the number it has just listed.
    return std::pair{waiting.first(), *outbox_->find(waiting.first())->file};
}
