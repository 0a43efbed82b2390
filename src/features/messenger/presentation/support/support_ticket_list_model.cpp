/*
 * Keeps the ticket rows for the list view and turns each new list into the smallest signals it
 * can: rows that are gone are removed, then one pass from the top updates, moves or inserts until
 * the order matches. Rows are matched by a key made from the ticket id, so the view keeps its
 * scroll position and row state over a reload. The optional footer is not stored in the rows; it
 * is counted after them, and the row signals all fall before it.
 */
#include "features/messenger/presentation/support/support_ticket_list_model.h"
#include "core/theme/plain_tool_tip.h"

#include "features/messenger/presentation/conversations/conversation_list_texts.h"

#include "features/messenger/presentation/shared/messenger_image_cache.h"
#include "features/messenger/presentation/support/support_status_text.h"

#include <QHash>
#include <QSet>

#include <utility>

SupportTicketListModel::SupportTicketListModel(QObject* parent) : QAbstractListModel(parent) {
    // A failed picture repaints too: the tile then shows the initials.
    connect(&MessengerImageCache::instance(), &MessengerImageCache::imageReady, this,
            &SupportTicketListModel::pictureChanged);
    connect(&MessengerImageCache::instance(), &MessengerImageCache::imageFailed, this,
            &SupportTicketListModel::pictureChanged);
}

QList<SupportTicketListModel::Row> SupportTicketListModel::keyed(const QList<SupportTicket>& tickets) {
    QList<Row> rows;
    rows.reserve(tickets.size());
    QHash<qint64, int> seen;
    for (const SupportTicket& ticket : tickets) {
        // Repeated ids get distinct keys: three tickets with id 7 become "7", "7#1" and "7#2".
        // Without this the diff would match one row to several tickets.
        const int n = seen[ticket.id()]++;
        QString key = QString::number(ticket.id());
        if (n > 0) key += QLatin1Char('#') + QString::number(n);
        rows.append(Row{key, ticket, ticket.previewText()});
    }
    return rows;
}

void SupportTicketListModel::setTickets(const QList<SupportTicket>& tickets) {
    const QList<Row> next = keyed(tickets);
    QSet<QString> nextKeys;
    for (const Row& row : next) nextKeys.insert(row.key);
    // Going backwards keeps the indexes still to be visited valid after a removal.
    for (int i = int(rows_.size()) - 1; i >= 0; --i) {
        if (nextKeys.contains(rows_.at(i).key)) continue;
        beginRemoveRows({}, i, i);
        rows_.removeAt(i);
        endRemoveRows();
    }
    // At each step the rows before i already equal the new list. Going from 1, 2, 3 to 3, 1, 4,
    // ticket 2 is already removed; 3 then moves to the front, 1 matches and 4 is inserted.
    for (int i = 0; i < next.size(); ++i) {
        const Row& wanted = next.at(i);
        if (i < rows_.size() && rows_.at(i).key == wanted.key) {
            if (!(rows_.at(i).ticket == wanted.ticket)) {
                rows_[i] = wanted;
                ++changedRows_;
                Q_EMIT dataChanged(index(i), index(i));
            }
            continue;
        }
        int from = -1;
        for (int j = i + 1; j < rows_.size(); ++j) {
            if (rows_.at(j).key == wanted.key) {
                from = j;
                break;
            }
        }
        if (from >= 0) {
            // The source is below i, so the row moves up and the destination index is the same
            // before and after the move, as both beginMoveRows and QList::move need.
            beginMoveRows({}, from, from, {}, i);
            rows_.move(from, i);
            endMoveRows();
            if (!(rows_.at(i).ticket == wanted.ticket)) {
                rows_[i] = wanted;
                Q_EMIT dataChanged(index(i), index(i));
            }
        } else {
            beginInsertRows({}, i, i);
            rows_.insert(i, wanted);
            endInsertRows();
        }
        // Counts inserted and moved rows; a row changed in place is counted above, and removals
        // are not counted.
        ++changedRows_;
    }
}

// Reading the count also resets it.
int SupportTicketListModel::takeChangedRowCount() { return std::exchange(changedRows_, 0); }

void SupportTicketListModel::setSelectedTicketId(std::optional<qint64> id) {
    if (id == selected_) return;
    const std::optional<qint64> before = selected_;
    selected_ = id;
    // Both the old and the new row are announced. Rows that share an id all count as selected, so
    // the loop doesn't stop at the first match.
    for (int i = 0; i < rows_.size(); ++i) {
        const qint64 rowId = rows_.at(i).ticket.id();
        if (rowId == before || rowId == selected_) Q_EMIT dataChanged(index(i), index(i), {SelectedRole});
    }
}

int SupportTicketListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(rows_.size()) + (footer_ ? 1 : 0);
}

void SupportTicketListModel::setFooterShown(bool shown) {
    if (shown == footer_) return;
    const int row = int(rows_.size());
    if (shown) {
        beginInsertRows({}, row, row);
        // The flag changes between begin and end, because rowCount and isFooter depend on it.
        footer_ = true;
        endInsertRows();
    } else {
        beginRemoveRows({}, row, row);
        footer_ = false;
        endRemoveRows();
    }
}

void SupportTicketListModel::pictureChanged(const QString& url) {
    for (int i = 0; i < rows_.size(); ++i) {
        const auto& requester = rows_.at(i).ticket.requester();
        if (requester && requester->picture() == url) Q_EMIT dataChanged(index(i), index(i));
    }
}

QVariant SupportTicketListModel::data(const QModelIndex& index, int role) const {
    // The footer comes before the bounds check, which would reject its row number.
    if (isFooter(index)) {
        if (role == FooterRole) return true;
        return {};
    }
    if (!index.isValid() || index.row() >= rows_.size()) return {};
    const Row& row = rows_.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return row.ticket.subject();
    case Qt::AccessibleTextRole:
        return QStringList{row.ticket.subject(), SupportStatusText::label(row.ticket.status(), row.ticket.statusLabel()),
                           ConversationListTexts::localizedRelativeTimeLabel(row.ticket.timeLabel()), row.preview}
            .join(QStringLiteral(", "));
    case Qt::ToolTipRole:
        return PlainToolTip::of(row.ticket.subject());
    case TicketRole:
        // This role carries the row number, to be passed to ticketAt, and not the ticket.
        return QVariant::fromValue(index.row());
    case SelectedRole:
        return selected_ == row.ticket.id();
    case PreviewRole:
        return row.preview;
    default:
        return {};
    }
}
