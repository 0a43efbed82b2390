/*
 * Converts loosely typed JSON values to flags and whole numbers, and picks between two names for
 * the same field. Both converters test the JSON type step by step and leave texts to
 * ChatJsonReader's helpers; a null pointer, as for an absent key, gives false or the fallback.
 */
#include "core/stories/story_json_reader.h"

#include <cmath>
#include <limits>

bool StoryJsonReader::readBool(const Json* value)
{
    if (value == nullptr)
        return false;
    if (value->is_boolean())
        return value->get<bool>();
    if (value->is_number_float())
        return value->get<double>() != 0.0;
    if (value->is_number_unsigned())
        return value->get<quint64>() != 0;
    if (value->is_number_integer())
        return value->get<qint64>() != 0;
    if (value->is_string()) {
        const QString text = ChatJsonReader::trimmed(QString::fromStdString(value->get_ref<const std::string&>())).toLower();
        return text == QLatin1String("1") || text == QLatin1String("true") || text == QLatin1String("yes")
            || text == QLatin1String("on");
    }
    return false;
}

qint64 StoryJsonReader::readInt(const Json* value, qint64 fallback)
{
    if (value == nullptr || value->is_null())
        return fallback;
    // Unsigned values also pass is_number_integer, so they are tested first; otherwise 2^63 and
    // above would turn negative instead of giving the fallback.
    if (value->is_number_unsigned()) {
        const quint64 n = value->get<quint64>();
        return n <= quint64(std::numeric_limits<qint64>::max()) ? qint64(n) : fallback;
    }
    if (value->is_number_integer())
        return value->get<qint64>();
    if (value->is_number_float()) {
        // Truncating comes before the range test: -3.7 becomes -3. NaN and infinity pass through
        // trunc and are refused by isfinite.
        const double truncated = std::trunc(value->get<double>());
        // 2^63 is exactly representable; anything at or beyond it does not fit.
        if (!std::isfinite(truncated) || truncated >= 9223372036854775808.0 || truncated < -9223372036854775808.0)
            return fallback;
        return qint64(truncated);
    }
    const QString text = ChatJsonReader::textOf(value).value_or(QString());
    return ChatJsonReader::parseDecimalText(text).value_or(fallback);
}

std::string_view StoryJsonReader::firstPresentKey(const Json& object, std::string_view first, std::string_view second)
{
    // Only presence counts, so an unreadable first value still hides a good second one.
    if (!ChatJsonReader::isMissing(ChatJsonReader::find(object, first)))
        return first;
    if (!ChatJsonReader::isMissing(ChatJsonReader::find(object, second)))
        return second;
    return first;
}
