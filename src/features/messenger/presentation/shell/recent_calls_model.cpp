/*
 * Serves the call history to a list view, one row per call. Texts are worked out in data on
 * request and not stored, so a new language needs only a repaint signal and no new items.
 */
#include "features/messenger/presentation/shell/recent_calls_model.h"

#include "features/messenger/presentation/conversations/conversation_list_texts.h"

RecentCallsModel::RecentCallsModel(QObject* parent) : QAbstractListModel(parent) {}

void RecentCallsModel::setItems(const QList<ChatCallHistoryItem>& items) {
    // An equal list stops here, which spares the view a reset and the loss of its place.
    if (items == items_) return;
    beginResetModel();
    items_ = items;
    endResetModel();
}

void RecentCallsModel::retranslate() {
    // Naming no roles marks all of them as changed. An empty list has no valid first or last index
    // to send.
    if (!items_.isEmpty()) Q_EMIT dataChanged(index(0), index(rowCount() - 1));
}

int RecentCallsModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(items_.size()); }

QVariant RecentCallsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= items_.size()) return {};
    const ChatCallHistoryItem& item = items_[index.row()];
    // The relative label wins; the plain time stands in when it is empty.
    const QString time = ConversationListTexts::localizedRelativeTimeLabel(item.timeAgo().isEmpty() ? item.time()
                                                                                                    : item.timeAgo());
    switch (role) {
    case Qt::DisplayRole: return item.counterparty().displayName();
    case Qt::AccessibleTextRole: return item.counterparty().displayName() + QStringLiteral(", ") + time;
    case videoRole: return item.isVideoCall();
    case timeRole: return time;
    default: return {};
    }
}
