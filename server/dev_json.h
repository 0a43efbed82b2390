#pragma once

// The server's JSON value type is the client's (one container type, so tests can hand values
// across): it keeps key order, like the site's own replies.
#include "core/json.h"

#include <QString>

#include <optional>
#include <string>

// Lenient readers for request bodies and seed data, which may hold numbers as text and the like.
class DevJson {
public:
    static std::string u8(const QString& text) { return text.toStdString(); }

    // Any scalar as text: numbers as digits, booleans as "true"/"false", null and containers as empty.
    static QString text(const Json& value);
    static QString text(const Json& object, const char* key, const QString& fallback = {});
    // Integer text (optional sign, decimal digits) or an integral JSON number.
    static std::optional<qint64> integer(const Json& value);
    static qint64 integer(const Json& object, const char* key, qint64 fallback);
    // true, 1, "1", "true", "yes" (any case, trimmed).
    static bool flag(const Json& value);
    static bool flag(const Json& object, const char* key, bool fallback);
    static std::optional<qint64> parseInteger(const QString& text);
    // Ids go out as numbers, like the site does.
    static Json idValue(qint64 id) { return Json(id); }
    static Json stringOrNull(const QString& text);
    // Parses a body; a discarded value when it is not JSON.
    static Json parse(const QByteArray& bytes);
    static QByteArray dump(const Json& value);
};
