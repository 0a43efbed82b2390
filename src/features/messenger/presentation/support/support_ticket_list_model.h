#pragma once

#include "core/support/support_ticket.h"

#include <QAbstractListModel>
#include <QHash>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QSet>

#include <optional>

class RemoteImageProvider;

// The ticket list, one row per ticket (and a footer row while more can be loaded), diffed by id so that a reload repaints only the
// tiles that changed. Also holds the requesters' pictures as they arrive.
class SupportTicketListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { TicketRole = Qt::UserRole + 1, SelectedRole, PictureRole, PreviewRole, FooterRole };

    explicit SupportTicketListModel(RemoteImageProvider* images, QObject* parent = nullptr);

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
    QImage pictureFor(const SupportTicket& ticket) const;
    void pictureArrived(const QString& url);

    RemoteImageProvider* images_;
    QList<Row> rows_;
    std::optional<qint64> selected_;
    mutable QSet<QString> requested_;
    int changedRows_ = 0;
    bool footer_ = false;
};
