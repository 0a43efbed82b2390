/*
 * Runs a help desk in memory: members open tickets, owners and managers reply and change the
 * status. handle() picks the action by key and passes on the ticket id from the route. Single
 * tickets are fetched through find(), which also decides who may see them, so the actions check
 * only what goes beyond that. Managers are listed in the seed and see every ticket, other members
 * just their own. Each reply or status change moves updatedAt, which drives the order of the list.
 */
#include "dev_support_api.h"

#include <algorithm>

using U = DevJson;

namespace {
// Serves both as the choices sent to clients, in this order, and as the set of values that
// update() accepts.
const QStringList statuses = {QStringLiteral("opened"), QStringLiteral("in_progress"), QStringLiteral("pending"),
                              QStringLiteral("solved"), QStringLiteral("closed")};
}  // namespace

QString DevSupportApi::labelOf(const QString& status) {
    if (status == QLatin1String("in_progress")) return QStringLiteral("In Progress");
    if (status == QLatin1String("pending")) return QStringLiteral("Pending");
    if (status == QLatin1String("solved")) return QStringLiteral("Solved");
    if (status == QLatin1String("closed")) return QStringLiteral("Closed");
    // Also the label for a status outside the known set, which a seed entry could contain because
    // loadSeed() takes its status as given.
    return QStringLiteral("Opened");
}

// Escapes first and adds the paragraph tags afterwards, so markup typed by a user shows as text.
// Each line becomes its own paragraph, and a blank line gives an empty one.
QString DevSupportApi::asHtml(const QString& text) {
    QString html;
    for (const QString& paragraph : text.toHtmlEscaped().split(QLatin1Char('\n'))) html += QStringLiteral("<p>%1</p>").arg(paragraph);
    return html;
}

// Managers are read before the ticket check, so a seed with managers and no tickets still takes
// effect. Tickets need their owner in the store and are skipped otherwise.
void DevSupportApi::loadSeed(const Json& seed) {
    if (!seed.is_object()) return;
    if (seed.contains("support_managers") && seed["support_managers"].is_array()) {
        for (const Json& id : seed["support_managers"]) {
            if (const auto n = U::integer(id)) managers.push_back(*n);
        }
    }
    if (!seed.contains("support_tickets") || !seed["support_tickets"].is_array()) return;
    for (const Json& spec : seed["support_tickets"]) {
        const qint64 owner = U::integer(spec, "owner", 0);
        if (!store.member(owner)) continue;
        Ticket t;
        t.id = nextTicketId++;
        t.ownerId = owner;
        t.subject = U::text(spec, "subject");
        t.text = U::text(spec, "text");
        t.status = U::text(spec, "status", QStringLiteral("opened"));
        // The default of 600 minutes puts a ticket ten hours before the current clock.
        t.createdAt = store.now() - U::integer(spec, "minutes_ago", 600) * 60;
        t.updatedAt = t.createdAt;
        if (spec.contains("replies") && spec["replies"].is_array()) {
            qint64 at = t.createdAt;
            for (const Json& reply : spec["replies"]) {
                // Delays add up, each counted from the reply before it: with a ticket at 1000,
                // delays of 10 and 5 minutes give replies at 1600 and 1900.
                at += U::integer(reply, "minutes_later", 45) * 60;
                const bool agent = U::flag(reply, "agent", false);
                QString text = U::text(reply, "html");
                // A non-empty "html" value wins over "text". The flag is stored with the reply,
                // because details() sends such content as markup and escapes everything else.
                const bool html = !text.isEmpty();
                if (!html) text = U::text(reply, "text");
                t.replies.push_back(Reply{agent ? agentId : owner, text, at, agent, html});
                // The last activity follows the newest reply, as it does for replies sent later.
                t.updatedAt = at;
            }
        }
        tickets.push_back(std::move(t));
    }
}

std::optional<DevApiReply> DevSupportApi::handle(const QString& key, const DevServerRequest& request, const Json& body,
                                                 qint64 viewerId) {
    if (key == QLatin1String("supportTickets")) {
        // One key covers two requests: without an id in the route it is the list, with one it is a
        // single ticket.
        return request.routeId.isEmpty() ? list(request, viewerId) : details(request.routeId, viewerId);
    }
    if (key == QLatin1String("supportTicketCreate")) return create(body, viewerId);
    if (key == QLatin1String("supportTicketReply")) return reply(request.routeId, body, viewerId);
    if (key == QLatin1String("supportTicketUpdate")) return update(request.routeId, body, viewerId);
    return std::nullopt;
}

Json DevSupportApi::userJson(qint64 authorId) const {
    // The support agent of the seeded replies is not a member of the store, so its details are
    // fixed here. Managers who reply appear under their own member data.
    if (authorId == agentId) {
        return Json{{"user_id", agentId}, {"username", "support"}, {"fullname", "Velmor Support"}, {"picture", ""}};
    }
    const DevMember* m = store.member(authorId);
    if (!m) return Json::object();
    return Json{{"user_id", m->id},
                {"username", U::u8(m->userName)},
                {"fullname", U::u8(m->fullName())},
                {"picture", U::u8(store.assetUrl(m->picture))}};
}

bool DevSupportApi::isManager(qint64 viewerId) const {
    return std::find(managers.begin(), managers.end(), viewerId) != managers.end();
}

// Managers may change any ticket. Owners may change theirs until it is closed, so an owner can
// close a ticket but not open it again.
bool DevSupportApi::mayUpdate(const Ticket& t, qint64 viewerId) const {
    return isManager(viewerId) || (t.ownerId == viewerId && t.status != QLatin1String("closed"));
}

// Gives all tickets without regard to a viewer, with texts as stored rather than as HTML and
// without times.
Json DevSupportApi::snapshot() const {
    Json all = Json::array();
    for (const Ticket& t : tickets) {
        Json replies = Json::array();
        for (const Reply& r : t.replies) replies.push_back(Json{{"author_id", r.authorId}, {"text", U::u8(r.text)}});
        all.push_back(Json{{"id", t.id},
                           {"owner_id", t.ownerId},
                           {"subject", U::u8(t.subject)},
                           {"text", U::u8(t.text)},
                           {"status", U::u8(t.status)},
                           {"replies", replies}});
    }
    return all;
}

Json DevSupportApi::ticketJson(const Ticket& t, qint64 viewerId) const {
    // Stays null until somebody from support has replied. The loop runs to the end on purpose, so
    // the latest such reply names the agent.
    Json agent = nullptr;
    for (const Reply& r : t.replies) {
        if (r.fromAgent) agent = userJson(r.authorId);
    }
    // The can_reply and can_update values follow the same rules that reply() and update() enforce,
    // so a change to one side needs the same change on the other.
    return Json{{"id", t.id},
                {"subject", U::u8(t.subject)},
                {"status", U::u8(t.status)},
                {"status_label", U::u8(labelOf(t.status))},
                {"parsed_text", U::u8(asHtml(t.text))},
                {"created_at", U::u8(DevServerStore::timeText(t.createdAt))},
                {"updated_at", U::u8(DevServerStore::timeText(t.updatedAt))},
                {"created_time_ago", U::u8(store.timeAgo(t.createdAt))},
                {"updated_time_ago", U::u8(store.timeAgo(t.updatedAt))},
                {"replies_count", qint64(t.replies.size())},
                {"requester", userJson(t.ownerId)},
                {"agent", agent},
                {"can_reply", t.status != QLatin1String("closed") || isManager(viewerId)},
                {"can_update", mayUpdate(t, viewerId)}};
}

// Fields shared by the list and the single ticket view. The total counts all tickets the viewer
// may see, so it does not shrink with the filters or page of a list.
Json DevSupportApi::common(qint64 viewerId) const {
    qint64 total = 0;
    const bool manager = isManager(viewerId);
    // The sum adds 1 when the viewer is a manager or the owner, as the condition covers the whole
    // "or" expression.
    for (const Ticket& t : tickets) total += manager || t.ownerId == viewerId ? 1 : 0;
    Json options = Json::array();
    for (const QString& status : statuses) options.push_back(Json{{"value", U::u8(status)}, {"label", U::u8(labelOf(status))}});
    return Json{{"stats", Json{{"total", total}}},
                {"viewer", Json{{"user_id", viewerId}, {"can_manage", manager}}},
                {"status_options", options}};
}

DevApiReply DevSupportApi::list(const DevServerRequest& request, qint64 viewerId) const {
    // Missing or unreadable values fall back to page 1 and 20 results. Pages below 1 become 1, and
    // the size is held between 1 and 100.
    const qint64 page = std::max<qint64>(1, U::parseInteger(request.queryValue(QStringLiteral("page"))).value_or(1));
    const qint64 perPage = std::clamp<qint64>(U::parseInteger(request.queryValue(QStringLiteral("results"))).value_or(20), 1, 100);
    const QString status = request.queryValue(QStringLiteral("status")).trimmed();
    const QString query = request.queryValue(QStringLiteral("query")).trimmed();
    const bool manager = isManager(viewerId);
    // Pointers avoid copying tickets while sorting. They hold because nothing here changes the
    // tickets vector.
    std::vector<const Ticket*> rows;
    for (const Ticket& t : tickets) {
        if (!manager && t.ownerId != viewerId) continue;
        // The status must match exactly, so an unknown one gives an empty list and not an error.
        // Search text may appear in the subject or the first message, but replies are not
        // searched.
        if (!status.isEmpty() && t.status != status) continue;
        if (!query.isEmpty() && !t.subject.contains(query, Qt::CaseInsensitive) && !t.text.contains(query, Qt::CaseInsensitive)) {
            continue;
        }
        rows.push_back(&t);
    }
    // Most recently active first, newest ticket first among equals.
    std::stable_sort(rows.begin(), rows.end(), [](const Ticket* a, const Ticket* b) {
        // Ids are unique, so the order is fully determined and pages do not overlap while the
        // tickets stay unchanged.
        return a->updatedAt != b->updatedAt ? a->updatedAt > b->updatedAt : a->id > b->id;
    });
    Json items = Json::array();
    // With 45 rows and 20 per page, page 2 covers rows 20 to 39 and has more, as 40 is below 45.
    // Page 3 holds the last five, and page 4 is empty.
    const qint64 from = (page - 1) * perPage;
    for (qint64 i = from; i < qint64(rows.size()) && i < from + perPage; ++i) {
        items.push_back(ticketJson(*rows[size_t(i)], viewerId));
    }
    const bool more = from + perPage < qint64(rows.size());
    Json data{{"items", items}, {"page", page}, {"next_page", more ? Json(page + 1) : Json(nullptr)}, {"has_more", more}};
    data.update(common(viewerId));
    return DevApiReply::ok(data);
}

// Returns null both for an id that does not exist and for somebody else's ticket, so the two get
// the same 404. Unreadable ids match nothing. The pointer is good until a ticket is added.
DevSupportApi::Ticket* DevSupportApi::find(const QString& idText, qint64 viewerId) {
    const auto id = U::parseInteger(idText);
    const bool manager = isManager(viewerId);
    for (Ticket& t : tickets) {
        if (id && t.id == *id && (manager || t.ownerId == viewerId)) return &t;
    }
    return nullptr;
}

DevApiReply DevSupportApi::details(const QString& idText, qint64 viewerId) const {
    // Reuses the one visibility rule from a const method. The cast holds because find() changes
    // nothing and the result is kept as const.
    const Ticket* t = const_cast<DevSupportApi*>(this)->find(idText, viewerId);
    if (!t) return DevApiReply::error(404, QStringLiteral("This ticket does not exist."));
    Json replies = Json::array();
    for (const Reply& r : t->replies) {
        // Seeded HTML names the sample pictures by a placeholder: the address is known once listening.
        const QString html = r.html ? QString(r.text).replace(QLatin1String("{samples}"), store.assetUrl(QStringLiteral("uploads/samples")))
                                    : asHtml(r.text);
        replies.push_back(Json{{"parsed_text", U::u8(html)},
                               {"time_ago", U::u8(store.timeAgo(r.at))},
                               {"created_at", U::u8(DevServerStore::timeText(r.at))},
                               {"author", userJson(r.authorId)},
                               {"is_agent", r.fromAgent}});
    }
    Json data{{"ticket", ticketJson(*t, viewerId)}, {"replies", replies}};
    data.update(common(viewerId));
    return DevApiReply::ok(data);
}

// Both texts are trimmed before the checks, so blanks alone count as empty and do not use up the
// length limits.
DevApiReply DevSupportApi::create(const Json& body, qint64 viewerId) {
    const QString subject = U::text(body, "subject").trimmed();
    const QString text = U::text(body, "text").trimmed();
    if (subject.isEmpty() || text.isEmpty()) return DevApiReply::error(400, QStringLiteral("Please enter a subject and a message."));
    if (subject.size() > 200 || text.size() > 10000) return DevApiReply::error(400, QStringLiteral("The ticket is too long."));
    Ticket t;
    t.id = nextTicketId++;
    t.ownerId = viewerId;
    t.subject = subject;
    t.text = text;
    t.createdAt = t.updatedAt = store.now();
    tickets.push_back(std::move(t));
    // Reads the id from the stored ticket, because t has been moved from.
    return DevApiReply::ok(Json{{"ticket_id", tickets.back().id}}, QStringLiteral("Your ticket was created."));
}

DevApiReply DevSupportApi::reply(const QString& idText, const Json& body, qint64 viewerId) {
    Ticket* t = find(idText, viewerId);
    if (!t) return DevApiReply::error(404, QStringLiteral("This ticket does not exist."));
    const bool manager = isManager(viewerId);
    // Closed tickets take replies from managers only. This comes before the text checks, so an
    // owner learns that the ticket is closed even when the reply is empty.
    if (t->status == QLatin1String("closed") && !manager) return DevApiReply::error(403, QStringLiteral("This ticket is closed."));
    const QString text = U::text(body, "text").trimmed();
    if (text.isEmpty()) return DevApiReply::error(400, QStringLiteral("Please enter a reply."));
    if (text.size() > 10000) return DevApiReply::error(400, QStringLiteral("The reply is too long."));
    // A manager's reply is always marked as coming from support, even on a ticket of their own.
    // The last value marks it as plain text, so details() will escape it.
    t->replies.push_back(Reply{viewerId, text, store.now(), manager, false});
    t->updatedAt = store.now();
    return DevApiReply::ok(Json{{"ticket_id", t->id}}, QStringLiteral("Reply sent."));
}

// Any known status may follow any other, as only the right to change it is checked. Permission is
// judged on the current status, before the new one is read.
DevApiReply DevSupportApi::update(const QString& idText, const Json& body, qint64 viewerId) {
    Ticket* t = find(idText, viewerId);
    if (!t) return DevApiReply::error(404, QStringLiteral("This ticket does not exist."));
    if (!mayUpdate(*t, viewerId)) {
        return DevApiReply::error(403, QStringLiteral("Only the support team can change the status of a closed ticket."));
    }
    const QString status = U::text(body, "status").trimmed();
    if (!statuses.contains(status)) return DevApiReply::error(400, QStringLiteral("Unknown ticket status."));
    t->status = status;
    // Moves even when the status is the same as before, which brings the ticket to the top of the
    // list.
    t->updatedAt = store.now();
    return DevApiReply::ok(Json{{"ticket_id", t->id}, {"status", U::u8(status)}}, QStringLiteral("Ticket updated."));
}
