/*
 * Keeps at most one unanswered send per account and conversation, and settles it against the
 * messages the conversation shows later. Adding replaces the earlier entry; settling removes the
 * entry unless the verdict is still waiting.
 */
#include "features/messenger/presentation/shell/state/unconfirmed_sends.h"

#include "core/chat/chat_json_reader.h"
#include "features/messenger/presentation/shell/state/composer_drafts.h"

#include <algorithm>

UnconfirmedSends::Verdict UnconfirmedSends::verdictOf(const Send& send, const QString& viewer,
                                                      const ChatMessageList& messages)
{
    bool newerOwn = false;
    for (const ChatMessage& m : messages) {
        // Ids compare as numbers. With newestIdBefore 40, the viewer's own message 40 is skipped,
        // 41 with other words makes newerOwn true, and 42 with the same words answers taken at
        // once.
        if (m.userId() != viewer || m.id().toLongLong() <= send.newestIdBefore)
            continue;
        if (ChatJsonReader::trimmed(m.message()) == send.text)
            return Verdict::taken;
        newerOwn = true;
    }
    return newerOwn ? Verdict::notTaken : Verdict::waiting;
}

void UnconfirmedSends::add(Send send)
{
    forget(send.account, send.conversationId);
    sends_.append(std::move(send));
}

void UnconfirmedSends::forget(const QString& account, const QString& conversationId)
{
    sends_.removeIf([&](const Send& s) { return s.account == account && s.conversationId == conversationId; });
}

bool UnconfirmedSends::waitsIn(const QString& account, const QString& conversationId, const QString& text) const
{
    // The text counts as held when taking the sent words out of it would change it.
    return std::any_of(sends_.begin(), sends_.end(), [&](const Send& s) {
        return s.account == account && s.conversationId == conversationId
            && ComposerDrafts::withoutSent(text, s.text) != text;
    });
}

std::optional<UnconfirmedSends::Send> UnconfirmedSends::settle(const QString& account, const QString& conversationId,
                                                               const QString& viewer, const ChatMessageList& messages)
{
    for (qsizetype i = 0; i < sends_.size(); ++i) {
        const Send& send = sends_.at(i);
        if (send.account != account || send.conversationId != conversationId)
            continue;
        const Verdict verdict = verdictOf(send, viewer, messages);
        // Nothing newer of the viewer's own proves anything yet, so the entry stays for a later
        // page.
        if (verdict == Verdict::waiting)
            return std::nullopt;
        // takeAt() removes what `send` refers to; only `settled` and `verdict` may be used from
        // here.
        Send settled = sends_.takeAt(i);
        if (verdict == Verdict::taken)
            return settled;
        return std::nullopt;
    }
    return std::nullopt;
}
