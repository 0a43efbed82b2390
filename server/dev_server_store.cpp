/*
 * Keeps the server's state in memory and hands out pointers and references into it. Members,
 * conversations and calls live in std::map, so a pointer to one stays valid while others are
 * added, whereas messages sit in a vector per conversation and a reference to one lasts only until
 * that vector changes. Ids come from growing counters, and message lookup relies on that order.
 * Posting, touching and removing a message each append to one event log, which readers can follow
 * by id. Time is read through a replaceable clock, and calls change state only when advanceCalls()
 * runs.
 */
#include "dev_server_store.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <QUrl>

DevServerStore::DevServerStore() : clock([] { return QDateTime::currentSecsSinceEpoch(); }) {}

qint64 DevServerStore::now() const { return clock(); }

void DevServerStore::setClock(std::function<qint64()> newClock) {
    // An empty function restores the system clock, because calling an empty std::function would
    // throw from now().
    clock = newClock ? std::move(newClock) : std::function<qint64()>([] { return QDateTime::currentSecsSinceEpoch(); });
}

// Leading slashes are dropped before joining, so "/a b.png" and "a b.png" both become the base
// followed by "/a%20b.png". Slashes inside the path stay unencoded to keep its folders.
QString DevServerStore::assetUrl(const QString& pathOrUrl) const {
    if (pathOrUrl.isEmpty()) return {};
    if (pathOrUrl.startsWith(QLatin1String("http://")) || pathOrUrl.startsWith(QLatin1String("https://")) ||
        pathOrUrl.startsWith(QLatin1String("data:"))) {
        return pathOrUrl;
    }
    QString path = pathOrUrl;
    while (path.startsWith(QLatin1Char('/'))) path.remove(0, 1);
    // Paths are our own names; encode them so any uploaded name stays one valid URL.
    return base + QLatin1Char('/') + QString::fromLatin1(QUrl::toPercentEncoding(path, "/"));
}

// Reverses assetUrl(): only a value under this server's own base is percent-decoded. Other values
// keep their escapes and lose just surrounding spaces and leading slashes.
QString DevServerStore::localPath(const QString& pathOrUrl) const {
    QString value = pathOrUrl.trimmed();
    if (!base.isEmpty() && value.startsWith(base + QLatin1Char('/'))) {
        value = QUrl::fromPercentEncoding(value.mid(base.size() + 1).toUtf8());
    }
    while (value.startsWith(QLatin1Char('/'))) value.remove(0, 1);
    return value;
}

DevMember* DevServerStore::member(qint64 id) {
    auto it = memberMap.find(id);
    return it == memberMap.end() ? nullptr : &it->second;
}

const DevMember* DevServerStore::member(qint64 id) const {
    auto it = memberMap.find(id);
    return it == memberMap.end() ? nullptr : &it->second;
}

DevMember* DevServerStore::memberByLogin(const QString& login) {
    const QString wanted = login.trimmed();
    // Without this check a blank login would match a member whose e-mail is empty.
    if (wanted.isEmpty()) return nullptr;
    for (auto& [id, m] : memberMap) {
        if (m.userName.compare(wanted, Qt::CaseInsensitive) == 0 || m.email.compare(wanted, Qt::CaseInsensitive) == 0) {
            return &m;
        }
    }
    return nullptr;
}

// An id of 0 or less takes the next free one. An explicit id pushes the counter past itself: with
// the counter at 3, adding id 7 moves it to 8. Adding an id already in use replaces that member.
DevMember& DevServerStore::addMember(DevMember m) {
    if (m.id <= 0) m.id = nextMemberId;
    nextMemberId = std::max(nextMemberId, m.id + 1);
    const qint64 id = m.id;
    memberMap[id] = std::move(m);
    return memberMap[id];
}

// The buffer is filled in whole 32-bit words, so the byte count must be a multiple of 4. For
// example, 24 bytes are six words and give 48 hex digits.
QString DevServerStore::randomHex(int bytes) const {
    QByteArray raw(bytes, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(raw.data()), bytes / 4);
    return QString::fromLatin1(raw.toHex());
}

// Earlier tokens of the same member stay valid, so one member can hold several sessions at once.
QString DevServerStore::issueSession(qint64 memberId) {
    const QString token = randomHex(24);
    sessions.insert(token, memberId);
    lastSignedIn = memberId;
    return token;
}

// Unknown tokens give 0, which addMember() never assigns as an id.
qint64 DevServerStore::sessionMember(const QString& token) const { return sessions.value(token.trimmed(), 0); }

// The step stays open for 600 seconds, the last second included. Starting again replaces the old
// expiry.
void DevServerStore::beginTwoFactor(qint64 memberId) { pendingTwoFactor[memberId] = now() + 600; }

bool DevServerStore::twoFactorPending(qint64 memberId) const {
    auto it = pendingTwoFactor.find(memberId);
    return it != pendingTwoFactor.end() && it->second >= now();
}

bool DevServerStore::takeTwoFactor(qint64 memberId) {
    const bool pending = twoFactorPending(memberId);
    // Erased even when already expired, so a second call for the same step returns false.
    pendingTwoFactor.erase(memberId);
    return pending;
}

// A master counts as part of its own group, so both the master and its connected members resolve
// to the master's id.
qint64 DevServerStore::masterOf(qint64 memberId) const {
    for (const auto& [master, connected] : accountGroups) {
        if (master == memberId) return master;
        if (std::find(connected.begin(), connected.end(), memberId) != connected.end()) return master;
    }
    return 0;
}

std::vector<qint64> DevServerStore::groupOf(qint64 memberId) const {
    const qint64 master = masterOf(memberId);
    if (master == 0) return {memberId};
    std::vector<qint64> ids{master};
    auto it = accountGroups.find(master);
    if (it != accountGroups.end()) ids.insert(ids.end(), it->second.begin(), it->second.end());
    return ids;
}

DevConversation* DevServerStore::conversation(qint64 id) {
    auto it = conversationMap.find(id);
    return it == conversationMap.end() ? nullptr : &it->second;
}

DevConversation* DevServerStore::oneToOne(qint64 a, qint64 b) {
    for (auto& [id, c] : conversationMap) {
        // The size check matters as well as the flag: both members must be present and nobody
        // else.
        if (!c.group && c.memberIds.size() == 2 && c.hasMember(a) && c.hasMember(b)) return &c;
    }
    return nullptr;
}

DevConversation& DevServerStore::createConversation(std::vector<qint64> memberIds, const QString& name, bool group) {
    DevConversation c;
    c.id = nextConversationId++;
    c.memberIds = std::move(memberIds);
    c.name = name;
    // More than two members forces a group whatever the caller passed, which keeps oneToOne() from
    // having to consider it.
    c.group = group || c.memberIds.size() > 2;
    const qint64 id = c.id;
    conversationMap[id] = std::move(c);
    return conversationMap[id];
}

// Leaves sentAt, hiddenFor and seenUpTo as they are, unlike postMessage().
DevMessage& DevServerStore::insertSeedMessage(DevConversation& c, DevMessage m) {
    m.id = nextMessageId++;
    m.conversationId = c.id;
    messageConversation.insert(m.id, c.id);
    c.messages.push_back(std::move(m));
    return c.messages.back();
}

DevMessage& DevServerStore::postMessage(qint64 conversationId, DevMessage m) {
    // The conversation must exist, since at() throws for an unknown id.
    DevConversation& c = conversationMap.at(conversationId);
    m.id = nextMessageId++;
    m.conversationId = c.id;
    if (m.sentAt == 0) m.sentAt = now();
    messageConversation.insert(m.id, c.id);
    c.messages.push_back(std::move(m));
    // A new message clears the hidden marks for everyone, and the next line marks it as seen by
    // its own sender.
    c.hiddenFor.clear();
    c.seenUpTo[c.messages.back().userId] = c.messages.back().id;
    recordEvent(c.id, c.messages.back().id, DevMessageEvent::Kind::Created);
    return c.messages.back();
}

// Finds the conversation through the index, then searches its messages by binary search. This
// works only while each vector is sorted by id, which holds because both insert methods append
// with a growing id.
DevMessage* DevServerStore::message(qint64 messageId) {
    auto it = messageConversation.constFind(messageId);
    if (it == messageConversation.constEnd()) return nullptr;
    DevConversation* c = conversation(it.value());
    if (!c) return nullptr;
    auto found = std::lower_bound(c->messages.begin(), c->messages.end(), messageId,
                                  [](const DevMessage& m, qint64 id) { return m.id < id; });
    return (found != c->messages.end() && found->id == messageId) ? &*found : nullptr;
}

// Call this after changing a message in place, as the edit itself leaves no event. An unknown id
// records nothing.
void DevServerStore::touchMessage(qint64 messageId) {
    if (DevMessage* m = message(messageId)) recordEvent(m->conversationId, messageId, DevMessageEvent::Kind::Updated);
}

bool DevServerStore::removeMessage(qint64 messageId) {
    DevMessage* m = message(messageId);
    if (!m) return false;
    DevConversation& c = conversationMap.at(m->conversationId);
    // The ids are taken before the erase, after which m no longer points at the removed message.
    const qint64 conversationId = c.id;
    c.messages.erase(c.messages.begin() + (m - c.messages.data()));
    messageConversation.remove(messageId);
    recordEvent(conversationId, messageId, DevMessageEvent::Kind::Deleted);
    return true;
}

void DevServerStore::markSeen(DevConversation& c, qint64 memberId) {
    // An empty conversation leaves the member's mark unchanged.
    if (const DevMessage* last = c.lastMessage()) c.seenUpTo[memberId] = last->id;
}

void DevServerStore::recordEvent(qint64 conversationId, qint64 messageId, DevMessageEvent::Kind kind) {
    eventLog.push_back(DevMessageEvent{nextEventId++, conversationId, messageId, kind});
}

DevCall& DevServerStore::createCall(qint64 callerId, qint64 calleeId, bool video, qint64 conversationId) {
    DevCall c;
    c.id = nextCallId++;
    c.callerId = callerId;
    c.calleeId = calleeId;
    c.video = video;
    c.conversationId = conversationId;
    c.startedAt = now();
    c.channel = QStringLiteral("velmor-demo-%1").arg(c.id);
    c.callerToken = randomHex(16);
    c.calleeToken = randomHex(16);
    const qint64 id = c.id;
    calls[id] = std::move(c);
    return calls[id];
}

DevCall* DevServerStore::call(qint64 id) {
    auto it = calls.find(id);
    return it == calls.end() ? nullptr : &it->second;
}

// Both limits are inclusive and count from startedAt: a call started at 100 is answered or
// declined from 104 if it has autoAnswer, and otherwise missed from 145. The recorded times are
// those of this run, not of the moment the limit was reached.
void DevServerStore::advanceCalls() {
    const qint64 t = now();
    for (auto& [id, c] : calls) {
        if (c.status != QLatin1String("ringing")) continue;
        if (c.autoAnswer && t - c.startedAt >= autoAnswerSeconds) {
            if (c.autoDecline) {
                finishCall(c, QStringLiteral("declined"));
                continue;
            }
            c.status = QStringLiteral("answered");
            c.answeredAt = t;
        } else if (t - c.startedAt >= ringTimeoutSeconds) {
            finishCall(c, QStringLiteral("missed"));
        }
    }
}

void DevServerStore::finishCall(DevCall& c, const QString& status) {
    c.status = status;
    c.endedAt = now();
}

QString DevServerStore::timeText(qint64 unixSeconds) {
    return QDateTime::fromSecsSinceEpoch(unixSeconds, Qt::UTC).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// Uses whole elapsed units, not calendar days: 90000 seconds are 25 hours, hence 1 day and
// "Yesterday". Times in the future count as zero seconds ago, and from 30 days on the UTC date is
// shown.
QString DevServerStore::timeAgo(qint64 unixSeconds) const {
    const qint64 seconds = std::max<qint64>(0, now() - unixSeconds);
    if (seconds < 60) return QStringLiteral("Just now");
    const qint64 minutes = seconds / 60;
    if (minutes < 60) return minutes == 1 ? QStringLiteral("1 minute ago") : QStringLiteral("%1 minutes ago").arg(minutes);
    const qint64 hours = minutes / 60;
    if (hours < 24) return hours == 1 ? QStringLiteral("1 hour ago") : QStringLiteral("%1 hours ago").arg(hours);
    const qint64 days = hours / 24;
    if (days == 1) return QStringLiteral("Yesterday");
    if (days < 30) return QStringLiteral("%1 days ago").arg(days);
    return QDateTime::fromSecsSinceEpoch(unixSeconds, Qt::UTC).toString(QStringLiteral("d MMM yyyy"));
}
