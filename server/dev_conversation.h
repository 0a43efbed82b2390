#pragma once

#include "dev_message.h"

#include <QString>

#include <map>
#include <set>
#include <vector>

// A one-to-one or group conversation with its messages, oldest first.
struct DevConversation {
    qint64 id = 0;
    std::vector<qint64> memberIds;
    QString name;       // groups only
    bool group = false;
    std::set<qint64> pinnedBy;
    std::set<qint64> archivedBy;
    std::set<qint64> mutedBy;
    std::set<qint64> hiddenFor;             // deleted from their list until a new message arrives
    std::map<qint64, qint64> seenUpTo;      // member id -> last message id they have seen
    std::vector<DevMessage> messages;

    bool hasMember(qint64 memberId) const {
        for (qint64 id : memberIds) {
            if (id == memberId) return true;
        }
        return false;
    }
    // The other member of a one-to-one conversation (the first other member of a group).
    qint64 otherMember(qint64 viewerId) const {
        for (qint64 id : memberIds) {
            if (id != viewerId) return id;
        }
        return 0;
    }
    const DevMessage* lastMessage() const { return messages.empty() ? nullptr : &messages.back(); }
};
