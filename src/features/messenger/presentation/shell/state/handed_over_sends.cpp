#include "features/messenger/presentation/shell/state/handed_over_sends.h"

quint64 HandedOverSends::add(Send send)
{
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
        return;
    }
    found->sent = true;
    Q_EMIT wentThrough();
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
