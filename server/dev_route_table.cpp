/*
 * Turns a raw request path back into an endpoint key, plus an id and action where the path carries
 * them. The constructor brings each configured path to one normal form and fills two lookups from
 * it: a hash of whole paths and a list of prefixes for the keys that take ids. resolve tries the
 * hash first and walks the prefixes on a miss. allows then judges the HTTP method from the
 * resulting route, without touching the table.
 */
#include "dev_route_table.h"

#include <QFile>
#include <QSet>
#include <QUrl>

namespace {

// The size test keeps the root path "/" whole, while "/a//" becomes "/a".
QString stripTrailingSlash(QString path) {
    while (path.size() > 1 && path.endsWith(QLatin1Char('/'))) path.chop(1);
    return path;
}

bool isGetKey(const QString& key) {
    static const QSet<QString> keys = {
        "appSettings",  "authState",           "userConnectedAccounts", "chatConversations", "chatConversationsSearch",
        "chatContacts", "chatMessages",        "chatMessagesChanges",   "chatShared",        "chatStickers",
        "chatReactionTypes", "chatCalls",      "chatCallCheckNew",      "chatCallCheckResponse", "chatCallSettings",
        "userBlocked",  "userReportCategories", "storiesList",          "storiesViewers",    "storiesReactions",
        "supportTickets"};
    return keys.contains(key);
}

}  // namespace

DevRouteTable::DevRouteTable(Json endpoints) : table(std::move(endpoints)) {
    static const QSet<QString> idKeys = {"chatConversation", "chatMessage", "supportTickets", "supportTicketReply",
                                         "supportTicketUpdate"};
    for (auto it = table.begin(); it != table.end(); ++it) {
        // Values that are not strings stay in the table but get no route.
        if (!it.value().is_string()) continue;
        const QString key = QString::fromStdString(it.key());
        const QString path = pathOf(QString::fromStdString(it.value().get<std::string>()));
        // When two keys share a path, the later one replaces the earlier.
        exact.insert(path, key);
        if (idKeys.contains(key)) idRoutes.emplace_back(path, key);
    }
    // A nested prefix has to be tried before the shorter one that contains it.
    std::sort(idRoutes.begin(), idRoutes.end(), [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
}

Json DevRouteTable::embeddedEndpoints() {
    QFile file(QStringLiteral(":/velmor-devserver/endpoints.json"));
    if (!file.open(QIODevice::ReadOnly)) return Json::object();
    Json parsed = DevJson::parse(file.readAll());
    return parsed.is_object() ? parsed : Json::object();
}

QString DevRouteTable::pathOf(const QString& configured) {
    QString path = configured.trimmed();
    path.replace(QLatin1String("/api-addon-messenger-desktop"), QLatin1String("/api-addon-messanger-desktop"));
    if (path.startsWith(QLatin1String("http://")) || path.startsWith(QLatin1String("https://"))) path = QUrl(path).path();
    if (!path.startsWith(QLatin1Char('/'))) path.prepend(QLatin1Char('/'));
    return stripTrailingSlash(path);
}

std::optional<DevRoute> DevRouteTable::resolve(const QByteArray& rawPath) const {
    const QString decoded = stripTrailingSlash(QUrl::fromPercentEncoding(rawPath));
    if (auto it = exact.constFind(decoded); it != exact.constEnd()) return DevRoute{it.value(), {}, {}};

    // Id segments are decoded one by one, so an encoded "/" inside an id stays part of it.
    QByteArray raw = rawPath;
    while (raw.size() > 1 && raw.endsWith('/')) raw.chop(1);
    QStringList segments;
    for (const QByteArray& segment : raw.split('/')) segments << QUrl::fromPercentEncoding(segment);
    for (const auto& [prefix, key] : idRoutes) {
        const QStringList prefixSegments = prefix.split(QLatin1Char('/'));
        // One extra segment is an id, two are an id and an action. The prefix "/chat" splits into
        // "" and "chat", so "/chat/7" has three segments and "/chat/7/pin" four; five are too
        // many.
        if (segments.size() <= prefixSegments.size() || segments.size() > prefixSegments.size() + 2) continue;
        if (segments.mid(0, prefixSegments.size()) != prefixSegments) continue;
        const QString id = segments.at(prefixSegments.size());
        if (id.trimmed().isEmpty()) continue;
        const QString action = segments.size() == prefixSegments.size() + 2 ? segments.last() : QString();
        if (!action.isEmpty()) {
            static const QSet<QString> conversationActions = {"pin", "unpin", "archive", "unarchive"};
            const bool valid = (key == QLatin1String("chatConversation") && conversationActions.contains(action)) ||
                               (key == QLatin1String("chatMessage") && action == QLatin1String("edit"));
            // An unknown action moves on to the next prefix, since a shorter one may still fit.
            if (!valid) continue;
        }
        return DevRoute{key, id, action};
    }
    return std::nullopt;
}

bool DevRouteTable::allows(const DevRoute& route, const QString& method) {
    if (route.key == QLatin1String("chatConversation")) {
        if (route.id.isEmpty()) return method == QLatin1String("GET");
        if (route.action.isEmpty()) return method == QLatin1String("GET") || method == QLatin1String("DELETE");
        return method == QLatin1String("POST");
    }
    if (route.key == QLatin1String("chatMessage")) {
        // A message path with an id but no action takes DELETE; the bare path and "edit" take
        // POST.
        if (!route.id.isEmpty() && route.action.isEmpty()) return method == QLatin1String("DELETE");
        return method == QLatin1String("POST");
    }
    return method == (isGetKey(route.key) ? QLatin1String("GET") : QLatin1String("POST"));
}
