/*
 * Serves the call history as list rows and tells the views as narrowly as it can what changed.
 * setItems resets the model when the rows themselves differ and otherwise reports just the changed
 * ones. Texts are translated whenever data is read and none are stored, so retranslate only has to
 * make the views read again. Pictures are not held here either: the image cache's signals lead to
 * a repaint of the rows that use that address.
 */
#include "features/messenger/presentation/calls/call_history_model.h"

#include "features/messenger/presentation/calls/call_history_rules.h"
#include "features/messenger/presentation/conversations/conversation_list_texts.h"
#include "features/messenger/presentation/shared/messenger_image_cache.h"
#include "translations/app_translations.h"

CallHistoryModel::CallHistoryModel(QObject* parent)
    : QAbstractListModel(parent)
{
    connect(&MessengerImageCache::instance(), &MessengerImageCache::imageReady, this, &CallHistoryModel::pictureChanged);
    // A failed picture also changes what a row can show, so it takes the same path as a loaded
    // one.
    connect(&MessengerImageCache::instance(), &MessengerImageCache::imageFailed, this, &CallHistoryModel::pictureChanged);
}

void CallHistoryModel::pictureChanged(const QString& url)
{
    // The search goes on after a match, as the same person can appear in several rows.
    for (int row = 0; row < items_.size(); ++row) {
        if (items_.at(row).counterparty().userPicture() == url)
            Q_EMIT dataChanged(index(row), index(row));
    }
}

// What makes two items the same row: time, person, direction and kind of call. Name, picture and
// status are left out, so a change in them repaints the row instead of resetting the list. An
// incoming audio call ends in "10".
QString CallHistoryModel::keyOf(const ChatCallHistoryItem& item)
{
    return item.time() + QLatin1Char('|') + item.counterparty().userId() + QLatin1Char('|')
        + QString::number(int(item.isIncoming())) + QString::number(int(item.isVideoCall()));
}

void CallHistoryModel::setItems(const QList<ChatCallHistoryItem>& items)
{
    if (items == items_)
        return;
    bool sameRows = items.size() == items_.size();
    for (int i = 0; sameRows && i < items.size(); ++i)
        sameRows = keyOf(items.at(i)) == keyOf(items_.at(i));
    if (!sameRows) {
        // Rows were added, removed or moved. Views drop their selection and current row on a
        // reset, which is why the equal-rows case avoids it.
        beginResetModel();
        items_ = items;
        endResetModel();
        return;
    }
    // The new items go in before any signal, since views read data in answer to dataChanged; the
    // old list is kept for the comparison.
    const QList<ChatCallHistoryItem> before = std::exchange(items_, items);
    for (int i = 0; i < items_.size(); ++i) {
        if (!(items_.at(i) == before.at(i)))
            Q_EMIT dataChanged(index(i), index(i));
    }
}

void CallHistoryModel::retranslate()
{
    // An empty list has no first or last index to report.
    if (!items_.isEmpty())
        Q_EMIT dataChanged(index(0), index(rowCount() - 1));
}

int CallHistoryModel::rowCount(const QModelIndex& parent) const
{
    // The list is flat: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : int(items_.size());
}

QVariant CallHistoryModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= items_.size())
        return {};
    const ChatCallHistoryItem& item = items_.at(index.row());
    // The server's English time phrases read in the display language.
    const QString time = ConversationListTexts::localizedRelativeTimeLabel(CallHistoryRules::timeText(item));
    switch (role) {
    case Qt::DisplayRole:
        return item.counterparty().displayName();
    case Qt::AccessibleTextRole:
        return QStringList{item.counterparty().displayName(), AppTranslations::text(CallHistoryRules::kindKey(item)),
                           AppTranslations::text(CallHistoryRules::statusKey(item)), time}
            .join(QStringLiteral(", "));
    case userIdRole:
        return item.counterparty().userId();
    case pictureRole:
        return item.counterparty().userPicture();
    case kindRole:
        return AppTranslations::text(CallHistoryRules::kindKey(item));
    case statusRole:
        return AppTranslations::text(CallHistoryRules::statusKey(item));
    case statusColorRole:
        return CallHistoryRules::statusColor(item);
    case timeRole:
        return time;
    case videoRole:
        return item.isVideoCall();
    default:
        return {};
    }
}
