#pragma once

#include "core/json.h"
#include "core/support/support_stats.h"
#include "core/support/support_status_option.h"
#include "core/support/support_ticket.h"
#include "core/support/support_ticket_reply.h"
#include "core/support/support_viewer.h"

#include <QList>

// One ticket opened, with its replies in the server's order.
class SupportTicketDetails {
public:
    SupportTicketDetails() = default;
    // From the whole reply envelope.
    static SupportTicketDetails fromPayload(const Json& envelope);

    const SupportTicket& ticket() const { return ticket_; }
    const QList<SupportTicketReply>& replies() const { return replies_; }
    const SupportStats& stats() const { return stats_; }
    const SupportViewer& viewer() const { return viewer_; }
    // Never empty.
    const QList<SupportStatusOption>& statusOptions() const { return statusOptions_; }
    // The viewer may manage tickets, or this ticket may be updated.
    bool showsStatusControl() const { return viewer_.canManage() || ticket_.canUpdate(); }

private:
    SupportTicket ticket_;
    QList<SupportTicketReply> replies_;
    SupportStats stats_;
    SupportViewer viewer_;
    QList<SupportStatusOption> statusOptions_ = SupportStatusOption::defaults();
};
