#include "features/messenger/presentation/shell/state/outlived_hang_ups.h"

#include <algorithm>

void OutlivedHangUps::add(HangUp hangUp)
{
    const QString account = hangUp.account;
    // One call is ended once, however many of its hang-ups failed.
    if (!holds(hangUp.call.callId()))
        entries_.append({std::move(hangUp), false});
    Q_EMIT added(account);
}

QList<OutlivedHangUps::HangUp> OutlivedHangUps::startFor(const QString& account)
{
    QList<HangUp> out;
    for (Entry& e : entries_)
        if (!e.ending && e.hangUp.account == account) {
            e.ending = true;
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
    QString account;
    for (Entry& e : entries_)
        if (e.hangUp.call.callId() == callId) {
            e.ending = false;
            account = e.hangUp.account;
        }
    if (!account.isEmpty())
        Q_EMIT added(account);
}

bool OutlivedHangUps::holds(const QString& callId) const
{
    return std::any_of(entries_.cbegin(), entries_.cend(),
                       [&callId](const Entry& e) { return e.hangUp.call.callId() == callId; });
}

bool OutlivedHangUps::isEnding() const
{
    return std::any_of(entries_.cbegin(), entries_.cend(), [](const Entry& e) { return e.ending; });
}
