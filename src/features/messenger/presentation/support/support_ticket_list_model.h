#pragma once

#include "core/support/support_ticket.h"

#include <QAbstractListModel>
#include <QList>

#include <optional>

// The ticket list, one row per ticket (and a footer row while more can be loaded), diffed by id
// so that a reload repaints only the tiles that changed; a tile is repainted again when its
// requester's picture arrives in the shared image cache.
class SupportTicketListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { TicketRole = Qt::UserRole + 1, SelectedRole, PreviewRole, FooterRole };

    explicit SupportTicketListModel(QObject* parent = nullptr);

    void setTickets(const QList<SupportTicket>& tickets);
    void setSelectedTicketId(std::optional<qint64> id);
    // One more row after the tickets, for the Load more button.
    void setFooterShown(bool shown);
    bool isFooterShown() const { return footer_; }
    QModelIndex footerIndex() const { return footer_ ? index(int(rows_.size())) : QModelIndex(); }
    bool isFooter(const QModelIndex& index) const { return footer_ && index.row() == rows_.size(); }
    int ticketCount() const { return int(rows_.size()); }
    std::optional<qint64> selectedTicketId() const { return selected_; }
    const SupportTicket& ticketAt(int row) const { return rows_.at(row).ticket; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    // Set once a row changes: how many rows were repainted since the last call.
    int takeChangedRowCount();

private:
    struct Row {
        QString key;  // the id, with a counter for repeated ids
        SupportTicket ticket;
        QString preview;
    };
    static QList<Row> keyed(const QList<SupportTicket>& tickets);
    void pictureChanged(const QString& url);

    QList<Row> rows_;
    std::optional<qint64> selected_;
    int changedRows_ = 0;
    bool footer_ = false;
};
