// The support records: a page of tickets, one ticket with its replies and a new ticket's id, read
// from the whole reply as the support client does, with what the list and the ticket view make of
// them (previews, time labels, names and the sanitised HTML of every message).
#include "core/support/support_api_client.h"
#include "core/support/support_ticket_details.h"
#include "core/support/support_tickets_page.h"
#include "features/messenger/presentation/shared/html_sanitizer.h"
#include "fuzz_input.h"

namespace {

void use(const std::optional<SupportUser>& user)
{
    if (user)
        (void)user->displayName();
}

void use(const SupportTicket& ticket)
{
    (void)ticket.previewText();
    (void)ticket.timeLabel();
    (void)HtmlSanitizer::sanitize(ticket.text());
    use(ticket.requester());
    use(ticket.agent());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return fuzz::readObject(
        data, size,
        [](const Json& json) {
            // Named: a loop over the temporary's list would outlive the page.
            const SupportTicketsPage page = SupportTicketsPage::fromPayload(json, 1);
            for (const SupportTicket& ticket : page.tickets())
                use(ticket);
        },
        [](const Json& json) {
            const SupportTicketDetails details = SupportTicketDetails::fromPayload(json);
            use(details.ticket());
            for (const SupportTicketReply& reply : details.replies()) {
                (void)reply.timeLabel();
                (void)HtmlSanitizer::sanitize(reply.text(), QUrl(QStringLiteral("https://site.example/")));
                use(reply.author());
            }
        },
        SupportApiClient::createdTicketId);
}
