/*
 * Sends the support-ticket requests through one shared transport and turns the replies into pages,
 * details or a new ticket id. Each operation is a coroutine that builds its query or JSON body,
 * awaits the transport and only then parses the envelope. Arguments are taken by value, so they
 * live in the coroutine's frame while it is suspended. Texts are trimmed before they are sent.
 */
#include "core/support/support_api_client.h"

#include "core/auth/auth_exception.h"
#include "core/config/api_endpoints.h"
#include "core/network/form_query.h"
#include "core/support/support_json_reader.h"

using R = SupportJsonReader;

namespace {

std::string utf8(const QString& text) { return text.toStdString(); }

}  // namespace

// The invalid-response text is shared with createdTicketId, which throws it for a malformed
// "data".
SupportApiClient::SupportApiClient(ApiHttpClient* httpClient, QObject* parent)
    : QObject(parent),
      transport_(httpClient, {.invalidResponse = invalidResponseText(),
                              .requestFailed = QStringLiteral("Support request failed."),
                              .blankMessageFallsBackToError = true}) {}

QString SupportApiClient::invalidResponseText() { return QStringLiteral("The server returned an invalid support response."); }

QCoro::Task<SupportTicketsPage> SupportApiClient::fetchTickets(qint64 page, QString searchText,
                                                              std::optional<QString> status, QString token) {
    FormQuery query;
    query.add(QStringLiteral("page"), QString::number(page));
    query.add(QStringLiteral("results"), QString::number(SupportTicketsPage::pageSize));
    // A status of only white space is treated like nullopt: no status parameter is sent.
    if (status && !status->trimmed().isEmpty()) query.add(QStringLiteral("status"), status->trimmed());
    if (const QString search = searchText.trimmed(); !search.isEmpty()) query.add(QStringLiteral("query"), search);
    const Json envelope = co_await transport_.get(query.applyTo(ApiEndpoints::supportTickets()), token);
    co_return SupportTicketsPage::fromPayload(envelope, page);
}

QCoro::Task<SupportTicketDetails> SupportApiClient::fetchTicket(qint64 ticketId, QString token) {
    const Json envelope = co_await transport_.get(ApiEndpoints::supportTicketById(ticketId), token);
    co_return SupportTicketDetails::fromPayload(envelope);
}

QCoro::Task<qint64> SupportApiClient::createTicket(QString subject, QString message, QString token) {
    Json body = Json::object();
    body["subject"] = utf8(subject.trimmed());
    body["text"] = utf8(message.trimmed());
    const Json envelope = co_await transport_.post(ApiEndpoints::supportTicketCreate(), std::move(body), token);
    co_return createdTicketId(envelope);
}

qint64 SupportApiClient::createdTicketId(const Json& envelope) {
    const Json* data = R::find(envelope, "data");
    // A reply without "data" just names no ticket and gives 0, while a list or a text there is
    // malformed and throws.
    if (!data || data->is_null()) return 0;
    if (!data->is_object()) throw AuthException(invalidResponseText());
    // Only the first value present is read: "ticket_id": "abc" beside "id": 7 gives 0, not 7.
    const Json* id = R::firstPresent(*data, {"ticket_id", "id"});
    if (!id) return 0;
    // Going through the text form accepts both 42 and "42". A real 42.0 is written "42.0" and
    // gives 0, where readInt would round it.
    return R::parseWholeNumber(R::textForm(*id)).value_or(0);
}

QCoro::Task<void> SupportApiClient::replyToTicket(QString text, qint64 ticketId, QString token) {
    Json body = Json::object();
    body["text"] = utf8(text.trimmed());
    // The reply's envelope is dropped, so a failure reaches the caller only as an exception.
    co_await transport_.post(ApiEndpoints::supportTicketReply(ticketId), std::move(body), token);
}

QCoro::Task<void> SupportApiClient::updateTicket(QString status, qint64 ticketId, QString token) {
    Json body = Json::object();
    // A blank status leaves the body an empty object, and the request is still sent.
    if (const QString value = status.trimmed(); !value.isEmpty()) body["status"] = utf8(value);
    co_await transport_.post(ApiEndpoints::supportTicketUpdate(ticketId), std::move(body), token);
}
