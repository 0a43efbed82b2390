#pragma once

#include "dev_call.h"
#include "dev_conversation.h"
#include "dev_json.h"
#include "dev_media_store.h"
#include "dev_member.h"
#include "dev_message_event.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <set>
#include <vector>

// Everything the stand-in server knows: members, sessions, conversations, the change feed, calls
// and the media it serves. All of it lives in memory for one run.
class DevServerStore {
public:
    DevServerStore();

    // Clock in Unix seconds; tests may pin it.
    qint64 now() const;
    void setClock(std::function<qint64()> clock);

    // Public address of the server, used to make asset URLs absolute.
    void setBaseUrl(const QString& baseUrl) { base = baseUrl; }
    const QString& baseUrl() const { return base; }
    // An absolute URL for a server path or the value itself when it already is one; "" for "".
    QString assetUrl(const QString& pathOrUrl) const;
    // The server path behind an absolute URL of this server, or the value unchanged.
    QString localPath(const QString& pathOrUrl) const;

    // Settings and fixed catalogues.
    Json settings = Json::object();
    QString twoFactorCode = QStringLiteral("123456");
    bool switchAccountsEnabled = true;
    Json stickers = Json::array();          // {id, title, pack_name, pack_slug, image, preview}
    Json stickerPacks = Json::array();      // {title, pack_name, pack_slug, preview}
    Json reactionTypes = Json::array();
    Json reportCategories = Json::array();
    std::vector<Json> reports;
    QStringList fillerPhrases;
    DevMediaStore media;

    // Members.
    DevMember* member(qint64 id);
    const DevMember* member(qint64 id) const;
    // By user name or e-mail, ignoring case.
    DevMember* memberByLogin(const QString& login);
    DevMember& addMember(DevMember member);
    const std::map<qint64, DevMember>& members() const { return memberMap; }

    // Sessions.
    QString issueSession(qint64 memberId);
    qint64 sessionMember(const QString& token) const;
    qint64 lastSignedInMember() const { return lastSignedIn; }
    void beginTwoFactor(qint64 memberId);
    bool takeTwoFactor(qint64 memberId);        // true once for a pending, unexpired step
    bool twoFactorPending(qint64 memberId) const;

    // Connected accounts: master id -> connected ids.
    std::map<qint64, std::vector<qint64>> accountGroups;
    qint64 masterOf(qint64 memberId) const;     // 0 when the member is in no group
    std::vector<qint64> groupOf(qint64 memberId) const;   // master first; just the member when alone

    // Blocking.
    std::set<std::pair<qint64, qint64>> blocks;  // (blocker, blocked)
    bool hasBlocked(qint64 blocker, qint64 blocked) const { return blocks.count({blocker, blocked}) > 0; }

    // Conversations and messages.
    DevConversation* conversation(qint64 id);
    DevConversation* oneToOne(qint64 a, qint64 b);
    DevConversation& createConversation(std::vector<qint64> memberIds, const QString& name = {}, bool group = false);
    const std::map<qint64, DevConversation>& conversations() const { return conversationMap; }
    // Appends a message (its id and time are assigned) and records it in the change feed.
    DevMessage& postMessage(qint64 conversationId, DevMessage message);
    DevMessage* message(qint64 messageId);
    void touchMessage(qint64 messageId);        // records an update in the change feed
    bool removeMessage(qint64 messageId);
    void markSeen(DevConversation& conversation, qint64 memberId);
    // Seed history: takes the next id but records nothing in the change feed. Callers insert in
    // chronological order so ids grow with time across conversations.
    DevMessage& insertSeedMessage(DevConversation& conversation, DevMessage message);

    // Change feed.
    const std::vector<DevMessageEvent>& events() const { return eventLog; }
    // Never 0, so even an empty feed hands out a usable cursor.
    qint64 lastEventId() const { return eventLog.empty() ? firstEventId - 1 : eventLog.back().id; }
    static constexpr qint64 firstEventId = 1001;

    // Calls.
    std::map<qint64, DevCall> calls;
    DevCall& createCall(qint64 callerId, qint64 calleeId, bool video, qint64 conversationId);
    DevCall* call(qint64 id);
    // Applies ring time-outs and demo auto-answers that are due.
    void advanceCalls();
    void finishCall(DevCall& call, const QString& status);
    static constexpr qint64 ringTimeoutSeconds = 45;
    static constexpr qint64 autoAnswerSeconds = 4;

    QString randomHex(int bytes) const;

    static QString timeText(qint64 unixSeconds);
    QString timeAgo(qint64 unixSeconds) const;

private:
    void recordEvent(qint64 conversationId, qint64 messageId, DevMessageEvent::Kind kind);

    std::function<qint64()> clock;
    QString base;
    std::map<qint64, DevMember> memberMap;
    QHash<QString, qint64> sessions;
    std::map<qint64, qint64> pendingTwoFactor;  // member id -> expiry
    qint64 lastSignedIn = 0;
    std::map<qint64, DevConversation> conversationMap;
    QHash<qint64, qint64> messageConversation;
    std::vector<DevMessageEvent> eventLog;
    qint64 nextMemberId = 1;
    qint64 nextConversationId = 101;
    qint64 nextMessageId = 1001;
    qint64 nextEventId = firstEventId;
    qint64 nextCallId = 501;
};
