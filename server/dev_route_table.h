#pragma once

#include "dev_json.h"
#include "dev_route.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <optional>
#include <vector>

// The endpoint key-to-path table and the rules that map request paths back to keys.
class DevRouteTable {
public:
    explicit DevRouteTable(Json endpoints);

    // The table embedded in the server's resources.
    static Json embeddedEndpoints();

    std::optional<DevRoute> resolve(const QByteArray& rawPath) const;
    static bool allows(const DevRoute& route, const QString& method);

    const Json& endpoints() const { return table; }

private:
    static QString pathOf(const QString& configured);

    Json table;
    QHash<QString, QString> exact;                       // decoded path -> key
    std::vector<std::pair<QString, QString>> idRoutes;   // path prefix -> key, longest first
};
