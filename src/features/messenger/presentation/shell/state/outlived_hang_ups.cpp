/*
 * Lists calls by their id, at most one entry per call, and moves each between waiting, on its way
 * and being ended. startFor() hands out an account's waiting calls and marks them in the same
 * step, so a second call does not get them again. Each must then come back through done(), which
 * removes it, or putBack(), which makes it wait and signals again.
 */
#include "features/messenger/presentation/shell/state/outlived_hang_ups.h"

#include <algorithm>

// The pointer is good only until entries_ next changes.
OutlivedHangUps::Entry* OutlivedHangUps::find(const QString& callId)
{
    const auto it = std::find_if(entries_.begin(), entries_.end(),
                                 [&callId](const Entry& e) { return e.hangUp.call.callId() == callId; });
    return it == entries_.end() ? nullptr : &*it;
}

void OutlivedHangUps::onItsWay(HangUp hangUp)
{
    // A call already held keeps its entry and its stage.
    if (!holds(hangUp.call.callId()))
        entries_.append({std::move(hangUp), Stage::onItsWay});
}

void OutlivedHangUps::add(HangUp hangUp)
{
    // Copied first, because `hangUp` may be moved into the list before the signal needs it.
    const QString account = hangUp.account;
    // One call is ended once, however many of its hang-ups failed.
    if (Entry* held = find(hangUp.call.callId())) {
        // A call already being ended stays so, and the entry keeps its first request.
        if (held->stage == Stage::onItsWay)
            held->stage = Stage::waiting;
    } else {
        entries_.append({std::move(hangUp), Stage::waiting});
    }
    Q_EMIT added(account);
}

QList<OutlivedHangUps::HangUp> OutlivedHangUps::startFor(const QString& account)
{
    QList<HangUp> out;
    for (Entry& e : entries_)
        if (e.stage == Stage::waiting && e.hangUp.account == account) {
            e.stage = Stage::ending;
            out << e.hangUp;
        }
    return out;
}

void OutlivedHangUps::done(const QString& callId)
{
    entries_.removeIf([&callId](const Entry& e) { return e.hangUp.call.callId() == callId; });
}

void OutlivedHangUps::putBack(const QString& callId)
{
    Entry* held = find(callId);
    if (!held)
        return;
    held->stage = Stage::waiting;
    Q_EMIT added(held->hangUp.account);
}

bool OutlivedHangUps::holds(const QString& callId) const
{
    return std::any_of(entries_.cbegin(), entries_.cend(),
                       [&callId](const Entry& e) { return e.hangUp.call.callId() == callId; });
}

bool OutlivedHangUps::isEnding() const
{
    return std::any_of(entries_.cbegin(), entries_.cend(), [](const Entry& e) { return e.stage != Stage::waiting; });
}
