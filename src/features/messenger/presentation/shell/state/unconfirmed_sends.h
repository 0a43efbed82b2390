#pragma once

#include <QList>
#include <QString>

#include <optional>

#include "core/chat/chat_message_list.h"

// Texts whose send ended without an answer: the server may have taken them. Each waits with the
// account and conversation it was written in, also while the member is elsewhere, until that
// conversation is on screen with its messages again; then its own messages newer than the send
// decide:
// - one holds the same text: the server took it, and the text leaves the composer, so that it
//   never goes twice;
// - there are some, none with that text: it did not arrive, and the text stays for the member;
// - there are none yet: it waits for the next page.
// A new send from the same conversation replaces the one waiting there.
class UnconfirmedSends {
public:
    struct Send {
        QString account;
        QString conversationId;
        QString text;   // trimmed, as it went
        QString error;  // what the composer showed for it
        qint64 newestIdBefore = 0;
    };
    enum class Verdict { waiting, taken, notTaken };

    static Verdict verdictOf(const Send& send, const QString& viewer, const ChatMessageList& messages);

    void add(Send send);
    void forget(const QString& account, const QString& conversationId);
    // A send waits for `conversationId` of `account` whose words `text` (a composer's, trimmed)
    // still holds: sent again before its conversation settles it, they could arrive twice.
    bool waitsIn(const QString& account, const QString& conversationId, const QString& text) const;
    bool isEmpty() const { return sends_.isEmpty(); }
    // The send waiting for `conversationId` of `account`, which shows `messages` to `viewer`,
    // when they settle it as taken; a send they show as not taken is let go.
    std::optional<Send> settle(const QString& account, const QString& conversationId, const QString& viewer,
                               const ChatMessageList& messages);

private:
    QList<Send> sends_;
};
