#pragma once

#include "core/chat/chat_message.h"
#include "core/chat/chat_message_list.h"

#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <QStringList>

// The rows of the open conversation, top to bottom: the older-messages row while there are
// older messages to fetch (or they are on their way), then the messages, oldest first, the
// newest last. Updated by message id: a new list inserts and removes only the rows whose ids
// came or went and repaints only the rows whose message changed, so a poll that edits one
// message changes one row.
class MessageListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { messageIdRole = Qt::UserRole + 1, isMineRole, isTopRowRole };
    enum class TopRow { none, hint, spinner };

    explicit MessageListModel(QObject* parent = nullptr);

    // The list as the workspace keeps it (ascending by id). A different viewer starts over.
    void setMessages(const ChatMessageList& messages, const QString& viewerUserId);
    // "Scroll up to load older messages" while there are more; a spinner while they load.
    void setTopRow(TopRow row);
    static TopRow topRowFor(bool hasOlderMessages, bool isLoadingOlderMessages);

    const ChatMessageList& messages() const { return messages_; }
    TopRow topRow() const { return top_; }
    bool hasTopRow() const { return top_ != TopRow::none; }
    bool isTopRow(int row) const { return hasTopRow() && row == 0; }
    // The message of a row, or null for the top row and rows out of range.
    const ChatMessage* messageAt(int row) const;
    int rowOfMessage(const QString& messageId) const;
    bool isMine(const ChatMessage& message) const { return message.userId() == viewerUserId_; }
    const QString& viewerUserId() const { return viewerUserId_; }

    // Rows inserted or changed by the last setMessages.
    int lastChangedRowCount() const { return lastChanged_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    int firstMessageRow() const { return hasTopRow() ? 1 : 0; }
    // Both lists in id order: rows by the walk; false when it would take too many steps.
    bool updateInOrder(const ChatMessageList& next);
    // Any other list: the keyed diff of the whole list.
    void updateByDiff(const ChatMessageList& next);
    void rebuildIndex();
    void emitChanged(const QList<std::pair<int, int>>& runs);
    static QStringList keysOf(const ChatMessageList& messages);

    ChatMessageList messages_;
    // Only for a list out of id order: its unique keys to positions.
    QHash<QString, qsizetype> indexOfKey_;
    QString viewerUserId_;
    TopRow top_ = TopRow::none;
    int lastChanged_ = 0;
};
