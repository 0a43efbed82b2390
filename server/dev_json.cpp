/*
 * Reads loosely typed JSON without throwing on a wrong type, and converts between bytes and JSON
 * values. The overloads that take a key handle a missing object or field, then leave the
 * conversion to the single-value ones.
 */
#include "dev_json.h"

QString DevJson::text(const Json& value) {
    if (value.is_string()) return QString::fromStdString(value.get<std::string>());
    if (value.is_number_integer()) return QString::number(value.get<qint64>());
    if (value.is_number_unsigned()) return QString::number(value.get<quint64>());
    if (value.is_number_float()) return QString::fromStdString(value.dump());
    if (value.is_boolean()) return value.get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
    return {};
}

// The fallback covers a missing or null field only; an object or array under the key gives empty
// text.
QString DevJson::text(const Json& object, const char* key, const QString& fallback) {
    if (!object.is_object()) return fallback;
    auto it = object.find(key);
    if (it == object.end() || it->is_null()) return fallback;
    return text(*it);
}

// The whole trimmed text must be a number that fits: " 42 " gives 42, while "4.2" and "" give
// nothing. Base 10 is fixed, so "010" is 10.
std::optional<qint64> DevJson::parseInteger(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) return std::nullopt;
    bool ok = false;
    const qint64 value = trimmed.toLongLong(&ok, 10);
    if (!ok) return std::nullopt;
    return value;
}

std::optional<qint64> DevJson::integer(const Json& value) {
    if (value.is_number_integer()) return value.get<qint64>();
    if (value.is_number_unsigned()) {
        const quint64 raw = value.get<quint64>();
        if (raw > quint64(std::numeric_limits<qint64>::max())) return std::nullopt;
        return qint64(raw);
    }
    if (value.is_string()) return parseInteger(QString::fromStdString(value.get<std::string>()));
    return std::nullopt;
}

// Null needs no check of its own, as it converts to nothing and so ends in the fallback, like
// "abc" does.
qint64 DevJson::integer(const Json& object, const char* key, qint64 fallback) {
    if (!object.is_object()) return fallback;
    auto it = object.find(key);
    if (it == object.end()) return fallback;
    return integer(*it).value_or(fallback);
}

// Numbers are compared as text, so 1 is true but 2 and 1.0 are false.
bool DevJson::flag(const Json& value) {
    if (value.is_boolean()) return value.get<bool>();
    if (value.is_null() || value.is_object() || value.is_array()) return false;
    const QString t = text(value).trimmed().toLower();
    return t == QLatin1String("1") || t == QLatin1String("true") || t == QLatin1String("yes");
}

// A field that is present but not recognised, such as "on", gives false even when the fallback is
// true.
bool DevJson::flag(const Json& object, const char* key, bool fallback) {
    if (!object.is_object()) return fallback;
    auto it = object.find(key);
    if (it == object.end() || it->is_null()) return fallback;
    return flag(*it);
}

Json DevJson::stringOrNull(const QString& text) {
    if (text.isEmpty()) return nullptr;
    return Json(u8(text));
}

Json DevJson::parse(const QByteArray& bytes) {
    // The last argument turns exceptions off, so callers must check for a discarded value.
    return Json::parse(bytes.constBegin(), bytes.constEnd(), nullptr, false);
}

QByteArray DevJson::dump(const Json& value) {
    // Replace invalid UTF-8 rather than throw: bodies echo client text.
    return QByteArray::fromStdString(value.dump(-1, ' ', false, Json::error_handler_t::replace));
}
