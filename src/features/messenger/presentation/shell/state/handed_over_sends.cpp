/*
 * Tracks sends by number from add until they end. A failed one is dropped at once, while one that
 * went through stays marked until takeSent collects it, so its text can still be removed from a
 * draft later.
 */
#include "features/messenger/presentation/shell/state/handed_over_sends.h"

quint64 HandedOverSends::add(Send send)
{
    // Numbers start at 1, so 0 never names a send.
    entries_.insert(++last_, Entry{std::move(send)});
    return last_;
}

void HandedOverSends::end(quint64 number, bool sent)
{
    const auto found = entries_.find(number);
    if (found == entries_.end())
        return;
    if (!sent) {
        entries_.erase(found);
    } else {
        found->sent = true;
        // A listener may call takeSent here and erase the entry, so the iterator is not used after
        // this.
        Q_EMIT wentThrough();
    }
    Q_EMIT ended();
}

QList<HandedOverSends::Send> HandedOverSends::takeSent()
{
    QList<Send> out;
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (!it->sent) {
            ++it;
            continue;
        }
        out.append(it->send);
        it = entries_.erase(it);
    }
    return out;
}

bool HandedOverSends::carries(const Send& send, const QString& account, const ComposerDrafts::Owner& owner,
                               const QString& text)
{
    // Text is carried when removing the sent words would change it: "hi" sent is carried by "hi
    // there" but not by "oh hi".
    return send.account == account && ComposerDrafts::isSame(send.owner, owner)
           && ComposerDrafts::withoutSent(text, send.text) != text;
}

std::optional<quint64> HandedOverSends::onItsWayIn(const QString& account, const ComposerDrafts::Owner& owner,
                                                   const QString& text) const
{
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        const Send& send = it->send;
        if (!it->sent && carries(send, account, owner, text))
            return it.key();
    }
    return std::nullopt;
}

bool HandedOverSends::isOnItsWay(quint64 number) const
{
    const auto found = entries_.find(number);
    return found != entries_.end() && !found->sent;
}
