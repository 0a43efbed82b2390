/*
 * Builds an opened ticket from one server envelope: it finds the object that holds the ticket,
 * parses it, then adds the replies, stats, viewer and status choices found around it.
 */
#include "core/support/support_ticket_details.h"

#include "core/support/support_json_reader.h"

using R = SupportJsonReader;

SupportTicketDetails SupportTicketDetails::fromPayload(const Json& envelope) {
    const Json& data = R::readMap(R::find(envelope, "data"));
    // The ticket sits under one of these keys or is `data` itself.
    const Json* nested = R::firstPresent(data, {"ticket", "item", "support_ticket"});
    const Json& ticketObject = nested ? R::readMap(nested) : data;
    SupportTicketDetails details;
    details.ticket_ = SupportTicket::fromJson(ticketObject);
    const Json* replies = R::firstPresent(data, {"replies"});
    // Replies beside the ticket win; those inside it are used only when `data` has none.
    if (!replies) replies = R::firstPresent(ticketObject, {"replies"});
    for (const Json* element : R::readList(replies)) details.replies_.append(SupportTicketReply::fromJson(*element));
    details.stats_ = SupportStats::fromJson(R::readMap(R::find(data, "stats")));
    details.viewer_ = SupportViewer::fromJson(R::readMap(R::find(data, "viewer")));
    details.statusOptions_ = SupportStatusOption::listFromData(data);
    return details;
}
