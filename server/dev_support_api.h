#pragma once

#include "dev_api_reply.h"
#include "dev_server_request.h"
#include "dev_server_store.h"

#include <optional>
#include <vector>

// Support tickets: list with search and status filter, one ticket with replies, create, reply,
// change status. Members see their own tickets; the seed's "support_managers" see every
// ticket, answer as the support team and may set any status. A member may change the status
// of an own ticket until it is closed. A pretend agent answers from the seed data only.
class DevSupportApi {
public:
    explicit DevSupportApi(DevServerStore& store) : store(store) {}

    void loadSeed(const Json& seed);
    std::optional<DevApiReply> handle(const QString& key, const DevServerRequest& request, const Json& body,
                                      qint64 viewerId);

    static constexpr qint64 agentId = 9000;

    // Every ticket (id, owner, subject, text, status, replies), for the admin snapshot.
    Json snapshot() const;

private:
    struct Reply {
        qint64 authorId = 0;   // agentId for the seeded support team
        QString text;
        qint64 at = 0;
        bool fromAgent = false;
        bool html = false;     // written by the support team as HTML, sent as it is
    };
    struct Ticket {
        qint64 id = 0;
        qint64 ownerId = 0;
        QString subject;
        QString text;
        QString status = QStringLiteral("opened");
        qint64 createdAt = 0;
        qint64 updatedAt = 0;
        std::vector<Reply> replies;
    };

    DevApiReply list(const DevServerRequest& request, qint64 viewerId) const;
    DevApiReply details(const QString& idText, qint64 viewerId) const;
    DevApiReply create(const Json& body, qint64 viewerId);
    DevApiReply reply(const QString& idText, const Json& body, qint64 viewerId);
    DevApiReply update(const QString& idText, const Json& body, qint64 viewerId);

    Ticket* find(const QString& idText, qint64 viewerId);
    bool isManager(qint64 viewerId) const;
    bool mayUpdate(const Ticket& ticket, qint64 viewerId) const;
    Json ticketJson(const Ticket& ticket, qint64 viewerId) const;
    Json userJson(qint64 authorId) const;
    Json common(qint64 viewerId) const;
    // Member text shown as HTML by the client: escaped, line breaks kept.
    static QString asHtml(const QString& text);
    static QString labelOf(const QString& status);

    DevServerStore& store;
    std::vector<Ticket> tickets;
    std::vector<qint64> managers;
    qint64 nextTicketId = 1201;
};
