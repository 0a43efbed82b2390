/*
 * Holds one page of tickets with its paging state, stats, viewer and status choices. It has no
 * setters: `fromPayload` fills it, and a default one stands for a first page with no tickets yet.
 */
#pragma once

#include "core/json.h"
#include "core/support/support_stats.h"
#include "core/support/support_status_option.h"
#include "core/support/support_ticket.h"
#include "core/support/support_viewer.h"

#include <QList>

#include <optional>

// One page of the member's ticket list.
class SupportTicketsPage {
public:
    // A page with at least this many tickets reports more to come, so keep it no larger than the
    // number the server sends per page.
    static constexpr int pageSize = 20;

    SupportTicketsPage() = default;
    // From the whole reply envelope and the page that was asked for.
    static SupportTicketsPage fromPayload(const Json& envelope, qint64 requestedPage);

    const QList<SupportTicket>& tickets() const { return tickets_; }
    qint64 page() const { return page_; }
    // May be empty while hasMore() is true.
    std::optional<qint64> nextPage() const { return nextPage_; }
    bool hasMore() const { return hasMore_; }
    const SupportStats& stats() const { return stats_; }
    const SupportViewer& viewer() const { return viewer_; }
    // Never empty.
    const QList<SupportStatusOption>& statusOptions() const { return statusOptions_; }

private:
    QList<SupportTicket> tickets_;
    qint64 page_ = 1;
    std::optional<qint64> nextPage_;
    bool hasMore_ = false;
    SupportStats stats_;
    SupportViewer viewer_;
    QList<SupportStatusOption> statusOptions_ = SupportStatusOption::defaults();
};
