#pragma once

#include <QAbstractListModel>
#include <QList>

#include "core/chat/chat_call_history_item.h"

// The call history rows. A new list with the same rows in the same order repaints only the
// rows that changed.
class CallHistoryModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role {
        userIdRole = Qt::UserRole + 1,
        pictureRole,
        kindRole,    // the translated kind of call
        statusRole,  // the translated status
        statusColorRole,
        timeRole,
        videoRole,
    };

    explicit CallHistoryModel(QObject* parent = nullptr);
    void setItems(const QList<ChatCallHistoryItem>& items);
    const QList<ChatCallHistoryItem>& items() const { return items_; }
    // After a change of language.
    void retranslate();

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    static QString keyOf(const ChatCallHistoryItem& item);

private:
    void pictureChanged(const QString& url);

    QList<ChatCallHistoryItem> items_;
};
