/*
 * Reads single values out of JSON for the account records. The scalar readers treat a parent that
 * is not an object like a missing key and answer with absent, empty or false, while requireObject
 * throws, so a record can insist on its nested objects and tolerate gaps elsewhere.
 */
#include "core/auth/auth_json.h"

#include "core/json_text.h"

namespace {
QString textForm(const Json& value) { return JsonText::of(value); }
}  // namespace

std::optional<QString> AuthJson::optionalText(const Json& object, const char* key) {
    if (!object.is_object()) return std::nullopt;
    auto it = object.find(key);
    if (it == object.end() || it->is_null()) return std::nullopt;
    return textForm(*it);
}

QString AuthJson::text(const Json& object, const char* key) { return optionalText(object, key).value_or(QString()); }

bool AuthJson::strictFlag(const Json& object, const char* key) {
    if (!object.is_object()) return false;
    auto it = object.find(key);
    return it != object.end() && it->is_boolean() && it->get<bool>();
}

bool AuthJson::lenientFlag(const Json& object, const char* key) {
    if (!object.is_object()) return false;
    auto it = object.find(key);
    if (it == object.end()) return false;
    if (it->is_boolean()) return it->get<bool>();
    if (it->is_number()) return it->get<double>() != 0.0;
    // Whatever is neither a flag nor a number is judged by its text: " Yes " becomes "yes" and is
    // true, while "on" is false.
    const QString lowered = textForm(*it).trimmed().toLower();
    return lowered == QLatin1String("1") || lowered == QLatin1String("true") || lowered == QLatin1String("yes");
}

// The result refers into the argument, so that document must outlive it.
const Json& AuthJson::requireObject(const Json& object, const char* key) {
    if (object.is_object()) {
        auto it = object.find(key);
        if (it != object.end() && it->is_object()) return *it;
    }
    throw JsonTypeError(std::string("expected an object under \"") + key + "\"");
}

// Absent is written as JSON null, which optionalText reads back as absent.
Json AuthJson::optionalToJson(const std::optional<QString>& value) {
    return value ? Json(value->toStdString()) : Json(nullptr);
}
