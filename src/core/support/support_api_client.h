#pragma once

#include "core/json.h"
#include "core/network/api_envelope_transport.h"
#include "core/support/support_ticket_details.h"
#include "core/support/support_tickets_page.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <optional>

class ApiHttpClient;

// The client of the server's support-ticket interface. Every operation takes the session
// token last and fails with AuthException when the server refuses (TransportException
// when no reply came). It checks none of its arguments: that is the caller's concern.
// The HTTP client belongs to the caller and must outlive the requests in flight.
class SupportApiClient : public QObject {
    Q_OBJECT
public:
    explicit SupportApiClient(ApiHttpClient* httpClient, QObject* parent = nullptr);

    // Virtual, as the changes below are, so that tests can hold the answer.
    virtual QCoro::Task<SupportTicketsPage> fetchTickets(qint64 page, QString searchText, std::optional<QString> status,
                                                         QString token);
    QCoro::Task<SupportTicketDetails> fetchTicket(qint64 ticketId, QString token);
    // The new ticket's id; 0 when the server names none. The changes are virtual so that tests
    // can hold them.
    virtual QCoro::Task<qint64> createTicket(QString subject, QString message, QString token);
    virtual QCoro::Task<void> replyToTicket(QString text, qint64 ticketId, QString token);
    virtual QCoro::Task<void> updateTicket(QString status, qint64 ticketId, QString token);

    // The id in a create reply's envelope; throws AuthException for a "data" that is not an object.
    static qint64 createdTicketId(const Json& envelope);
    static QString invalidResponseText();

private:
    ApiEnvelopeTransport transport_;
};
