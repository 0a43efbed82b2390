/*
 * Reads support records without failing on odd types: a value is used as it is, converted through
 * its text form, or replaced by a default. textForm is the common ground, since readString,
 * readInt and readBool fall back on it for values they do not handle directly. The lookup and list
 * methods return pointers into the caller's JSON, which must stay alive and unchanged while they
 * are used.
 */
#include "core/support/support_json_reader.h"

#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace {

QString fromUtf8(const std::string& text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

qint64 roundedReal(double value) {
    if (!std::isfinite(value)) return 0;
    const double rounded = std::round(value);  // halves away from zero
    // The literal is 2^63, one above the largest qint64. Converting a double outside the range is
    // undefined behaviour, so both ends are clamped before the cast.
    if (rounded >= 9.2233720368547758e18) return std::numeric_limits<qint64>::max();
    if (rounded <= -9.2233720368547758e18) return std::numeric_limits<qint64>::min();
    return qint64(rounded);
}

}  // namespace

const Json* SupportJsonReader::find(const Json& object, std::string_view key) {
    if (!object.is_object()) return nullptr;
    auto it = object.find(std::string(key));
    return it == object.end() ? nullptr : &*it;
}

QString SupportJsonReader::textForm(const Json& value) {
    if (value.is_string()) return fromUtf8(value.get_ref<const std::string&>());
    // Numbers, booleans, lists and objects become compact JSON. The replace handler matters
    // because dump throws on invalid UTF-8 by default.
    return fromUtf8(value.dump(-1, ' ', false, Json::error_handler_t::replace));
}

std::optional<QString> SupportJsonReader::readString(const Json* value) {
    if (!value) return std::nullopt;
    const QString text = textForm(*value).trimmed();
    // This catches a JSON null too, since its text form is "null".
    if (text.isEmpty() || text.compare(QLatin1String("null"), Qt::CaseInsensitive) == 0) return std::nullopt;
    return text;
}

std::optional<qint64> SupportJsonReader::parseWholeNumber(const QString& text) {
    static const QRegularExpression plain(QStringLiteral("^[+-]?[0-9]+$"));
    const QString trimmed = text.trimmed();
    if (!plain.match(trimmed).hasMatch()) return std::nullopt;
    bool ok = false;
    // The pattern settles the shape and this conversion the range: "9223372036854775808" matches
    // but overflows, so it gives none.
    const qint64 number = trimmed.toLongLong(&ok, 10);
    if (!ok) return std::nullopt;
    return number;
}

qint64 SupportJsonReader::readInt(const Json* value) {
    if (!value) return 0;
    // Unsigned values also pass is_number_integer, so they come first; those above the signed
    // maximum are clamped to it rather than wrapping.
    if (value->is_number_unsigned()) {
        const auto n = value->get<std::uint64_t>();
        return n > std::uint64_t(std::numeric_limits<qint64>::max()) ? std::numeric_limits<qint64>::max() : qint64(n);
    }
    if (value->is_number_integer()) return value->get<std::int64_t>();
    if (value->is_number_float()) return roundedReal(value->get<double>());
    // Texts are not rounded: the number 2.5 reads as 3, but the text "2.5" reads as 0.
    return parseWholeNumber(textForm(*value)).value_or(0);
}

std::optional<qint64> SupportJsonReader::readIntOrNull(const Json* value) {
    const qint64 n = readInt(value);
    if (n < 1) return std::nullopt;
    return n;
}

bool SupportJsonReader::readBool(const Json* value, bool fallback) {
    if (!value) return fallback;
    if (value->is_boolean()) return value->get<bool>();
    // Numbers are compared as text, so 1 is true while 2 and 1.0 are false.
    const QString text = textForm(*value).trimmed().toLower();
    if (text.isEmpty() || text == QLatin1String("null")) return fallback;
    return text == QLatin1String("1") || text == QLatin1String("true") || text == QLatin1String("yes") ||
           text == QLatin1String("on");
}

std::vector<const Json*> SupportJsonReader::readList(const Json* value) {
    std::vector<const Json*> items;
    if (!value || !value->is_array()) return items;
    items.reserve(value->size());
    for (const Json& element : *value) {
        // Elements that are not objects are skipped, so positions here may differ from those in
        // the JSON list.
        if (element.is_object()) items.push_back(&element);
    }
    return items;
}

const Json& SupportJsonReader::readMap(const Json* value) {
    // The empty object is static so that the returned reference stays valid after the call.
    static const Json empty = Json::object();
    return value && value->is_object() ? *value : empty;
}

const Json* SupportJsonReader::firstPresent(const Json& object, Keys keys) {
    for (std::string_view key : keys) {
        const Json* value = find(object, key);
        if (value && !value->is_null()) return value;
    }
    return nullptr;
}

std::optional<QString> SupportJsonReader::firstText(const Json& object, Keys keys) {
    for (std::string_view key : keys) {
        // With "subject": "" and "title": "Help" this goes on to "Help", where firstPresent would
        // stop at the empty subject.
        if (std::optional<QString> text = readString(find(object, key))) return text;
    }
    return std::nullopt;
}

QString SupportJsonReader::firstTextOr(const Json& object, Keys keys, const QString& fallback) {
    return firstText(object, keys).value_or(fallback);
}

QString SupportJsonReader::statusLabel(const QString& status) {
    const QString trimmed = status.trimmed();
    const QString key = trimmed.toLower();
    if (key == QLatin1String("in_progress")) return QStringLiteral("In Progress");
    if (key == QLatin1String("pending")) return QStringLiteral("Pending");
    if (key == QLatin1String("solved")) return QStringLiteral("Solved");
    if (key == QLatin1String("closed")) return QStringLiteral("Closed");
    if (key.isEmpty() || key == QLatin1String("opened") || key == QLatin1String("open")) return QStringLiteral("Opened");
    // Matching uses the lowercased key, but an unknown status keeps its own case: " On_Hold "
    // gives "On_Hold".
    return trimmed;
}
