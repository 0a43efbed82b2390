/*
 * Reads one page of tickets from the envelope's `data`, keeping the order received, and works out
 * the page number and whether more pages follow.
 */
#include "core/support/support_tickets_page.h"

#include "core/support/support_json_reader.h"

using R = SupportJsonReader;

SupportTicketsPage SupportTicketsPage::fromPayload(const Json& envelope, qint64 requestedPage) {
    const Json& data = R::readMap(R::find(envelope, "data"));
    SupportTicketsPage page;
    for (const Json* element : R::readList(R::firstPresent(data, {"items", "tickets"}))) {
        page.tickets_.append(SupportTicket::fromJson(*element));
    }
    page.nextPage_ = R::readIntOrNull(R::find(data, "next_page"));
    const qint64 number = R::readInt(R::find(data, "page"));
    // A number below 1 gives way to the page asked for: 0 on a request for 3 gives 3.
    page.page_ = number < 1 ? requestedPage : number;
    // One sign is enough, so 20 tickets mean more even without the flag or a next page.
    page.hasMore_ = R::readBool(R::find(data, "has_more")) || page.nextPage_.has_value() ||
                    page.tickets_.size() >= pageSize;
    page.stats_ = SupportStats::fromJson(R::readMap(R::find(data, "stats")));
    page.viewer_ = SupportViewer::fromJson(R::readMap(R::find(data, "viewer")));
    page.statusOptions_ = SupportStatusOption::listFromData(data);
    return page;
}
