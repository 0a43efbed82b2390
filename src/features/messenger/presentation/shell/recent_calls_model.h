#pragma once

#include "core/chat/chat_call_history_item.h"

#include <QAbstractListModel>
#include <QList>

// The entries of the calls column; replaced only when the history really changed.
class RecentCallsModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { videoRole = Qt::UserRole + 1, timeRole };

    explicit RecentCallsModel(QObject* parent = nullptr);
    void setItems(const QList<ChatCallHistoryItem>& items);
    void retranslate();
    const QList<ChatCallHistoryItem>& items() const { return items_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    QList<ChatCallHistoryItem> items_;
};
