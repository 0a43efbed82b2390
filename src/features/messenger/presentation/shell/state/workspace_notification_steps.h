#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include "core/chat/chat_conversation_details.h"
#include "core/chat/chat_conversation_summary.h"
#include "core/chat/chat_message.h"
#include "features/messenger/presentation/shell/state/pending_desktop_notification.h"
#include "features/messenger/presentation/shell/state/workspace_step_group.h"

// Desktop notifications for messages that arrive while the window is in the background. Two
// sources feed them, the poll's conversation rows and the messages that reach the open
// conversation; one watermark per conversation and one set of message ids announce each message
// at most once and nothing that was there when the workspace loaded. The collectors move the
// bookkeeping as they go; their callers show the result after their own state update.
class WorkspaceNotificationSteps : public WorkspaceStepGroup {
public:
    explicit WorkspaceNotificationSteps(WorkspaceState& state);

    // Records the current last message of every conversation not yet watched; shows nothing.
    // A conversation already watched keeps its watermark, so a reload (a search, a refresh)
    // swallows nothing that arrived since the last poll saw it.
    void seedDesktopNotificationState(const QList<ChatConversationSummary>& rows);
    QList<PendingDesktopNotification> collectDesktopNotificationsFromConversations(
        const QList<ChatConversationSummary>& rows);
    QList<PendingDesktopNotification> collectDesktopNotificationsFromMessages(const QList<ChatMessage>& messages,
                                                                              const ChatConversationDetails& details);
    // A trimmed sender that is someone other than the viewer.
    bool isIncomingDesktopNotificationMessage(const ChatMessage& message) const;
    void showDesktopNotifications(const QList<PendingDesktopNotification>& notes);
    // A click on a notification: the chats section with all conversations, and the conversation
    // opened without the loading indicator. A conversation this session neither lists nor
    // announced (a notification of the account used before a switch) is ignored.
    void handleDesktopNotificationConversationSelected(const QString& conversationId);

    // The sender's name, else the conversation's name, else "New message".
    static QString desktopNotificationTitleFor(const ChatMessage& message, const ChatConversationDetails& details);
    // Markup removed, the common entities decoded, white space collapsed.
    static QString cleanDesktopNotificationBody(const QString& text);

private:
    // Both switches silence every source.
    bool isSilenced() const;

    // Conversation id to the workspace generation that last announced it.
    QHash<QString, quint64> announcedIn_;
};
