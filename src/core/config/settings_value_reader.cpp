/*
 * Turns loosely typed JSON values into strings, integers, booleans, maps and colours, with a
 * fallback where a value cannot be used. The usual path is find, which folds missing keys and
 * nulls into a null pointer, followed by a reader that accepts that null. Apart from readMap, the
 * readers fall back on the value's text form, so they do not insist on one JSON type.
 */
#include "core/config/settings_value_reader.h"

#include "core/json_text.h"


namespace {
QString textForm(const Json& value) { return JsonText::of(value); }

// Plain loops, not patterns: settings are read at start, where a compiled pattern would cost
// more memory than the reading itself.
bool allDigits(const QString& text, int base) {
    // Rejecting empty text also rejects a lone sign or a bare "0x" in parseIntegerText.
    if (text.isEmpty()) return false;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        const bool digit = u >= '0' && u <= '9';
        const bool hexLetter = (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F');
        if (!digit && !(base == 16 && hexLetter)) return false;
    }
    return true;
}
}  // namespace

const Json* SettingsValueReader::find(const Json& map, const char* key) {
    if (!map.is_object()) return nullptr;
    auto it = map.find(key);
    if (it == map.end() || it->is_null()) return nullptr;
    // Points into map, so the map must outlive the pointer and stay unchanged meanwhile.
    return &*it;
}

QString SettingsValueReader::readString(const Json* value, const QString& fallback) {
    if (!value || value->is_null()) return fallback;
    const QString text = textForm(*value).trimmed();
    return text.isEmpty() ? fallback : text;
}

std::optional<qint64> SettingsValueReader::parseIntegerText(const QString& raw) {
    QString text = raw.trimmed();
    bool negative = false;
    // The sign comes off before the prefix, so "-0x10" gives -16.
    if (text.startsWith(QLatin1Char('+')) || text.startsWith(QLatin1Char('-'))) {
        negative = text.startsWith(QLatin1Char('-'));
        text = text.mid(1);
    }
    int base = 10;
    if (text.startsWith(QLatin1String("0x")) || text.startsWith(QLatin1String("0X"))) {
        base = 16;
        text = text.mid(2);
    }
    // With bare digits ensured, a second sign or an inner blank is refused, and the conversion
    // below can fail only by overflow.
    if (!allDigits(text, base)) return std::nullopt;
    bool ok = false;
    const quint64 magnitude = text.toULongLong(&ok, base);
    if (!ok) return std::nullopt;
    if (negative) {
        // The negative range reaches one further than the positive one: a magnitude of
        // 9223372036854775808 is allowed and returned as min() directly, because negating it as a
        // qint64 would overflow.
        if (magnitude > quint64(std::numeric_limits<qint64>::max()) + 1) return std::nullopt;
        return magnitude == quint64(std::numeric_limits<qint64>::max()) + 1 ? std::numeric_limits<qint64>::min()
                                                                            : -qint64(magnitude);
    }
    if (magnitude > quint64(std::numeric_limits<qint64>::max())) return std::nullopt;
    return qint64(magnitude);
}

qint64 SettingsValueReader::readInt(const Json* value, qint64 fallback) {
    if (value && value->is_number_integer()) {
        if (value->is_number_unsigned()) {
            const auto u = value->get<std::uint64_t>();
            // An unsigned value above the qint64 maximum gives the fallback rather than wrapping
            // to a negative number.
            return u > std::uint64_t(std::numeric_limits<qint64>::max()) ? fallback : qint64(u);
        }
        return value->get<std::int64_t>();
    }
    // A missing value becomes empty text, which parseIntegerText refuses, so the fallback applies.
    const QString text = value ? textForm(*value) : QString();
    return parseIntegerText(text).value_or(fallback);
}

bool SettingsValueReader::readBool(const Json* value, bool fallback) {
    if (!value) return fallback;
    if (value->is_boolean()) return value->get<bool>();
    // Case and outer blanks do not matter; a word outside both lists gives the fallback.
    const QString text = textForm(*value).trimmed().toLower();
    if (text == QLatin1String("1") || text == QLatin1String("true") || text == QLatin1String("yes") ||
        text == QLatin1String("on"))
        return true;
    if (text == QLatin1String("0") || text == QLatin1String("false") || text == QLatin1String("no") ||
        text == QLatin1String("off"))
        return false;
    return fallback;
}

Json SettingsValueReader::readMap(const Json* value) {
    // Returned as a copy, so pointers that find takes from the result do not depend on the source.
    if (value && value->is_object()) return *value;
    return Json::object();
}

QColor SettingsValueReader::readColor(const Json* value, const QColor& fallback) {
    if (!value || value->is_null()) return fallback;
    QString text = textForm(*value).trimmed();
    if (text.isEmpty()) return fallback;
    if (text.startsWith(QLatin1Char('#'))) text = text.mid(1);
    if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) text = text.mid(2);
    // Six digits are RGB and become opaque: "#6C63FF" turns into "6C63FF", then "FF6C63FF". Eight
    // digits are read with alpha first, and other lengths give the fallback.
    if (text.size() == 6) text.prepend(QLatin1String("FF"));
    if (text.size() != 8 || !allDigits(text, 16)) return fallback;
    return QColor::fromRgba(text.toUInt(nullptr, 16));
}
