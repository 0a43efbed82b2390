/*
 * Turns a JSON value into text by switching on its type: plain values are converted directly,
 * reals go through realNumber, and whatever is left goes through dump. Nothing is kept between
 * calls.
 */
#include "core/json_text.h"

#include <charconv>
#include <cmath>

QString JsonText::of(const Json& value)
{
    switch (value.type()) {
    case Json::value_t::string: {
        const std::string& text = value.get_ref<const std::string&>();
        return QString::fromUtf8(text.data(), qsizetype(text.size()));
    }
    case Json::value_t::number_integer:
        return QString::number(value.get<qint64>());
    case Json::value_t::number_unsigned:
        return QString::number(value.get<quint64>());
    case Json::value_t::number_float:
        return realNumber(value.get<double>());
    case Json::value_t::boolean:
        return value.get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
    case Json::value_t::null:
        return QStringLiteral("null");
    default: {
        const std::string text = dump(value);
        return QString::fromUtf8(text.data(), qsizetype(text.size()));
    }
    }
}

QString JsonText::realNumber(double value)
{
    // JSON has no infinity or NaN, and to_chars would spell them out as words.
    if (!std::isfinite(value))
        return QStringLiteral("null");
    // The shortest digits that read back as the same number, in fixed notation: the largest
    // double has 309 of them.
    char buffer[400];
    // Tiny values run longer than huge ones: 5e-324 takes 326 characters, one more when negative,
    // so 400 holds either.
    const std::to_chars_result end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    QString text = QString::fromLatin1(buffer, end.ptr - buffer);
    // 12.0 comes out as "12"; the suffix keeps it apart from the integer 12.
    if (!text.contains(QLatin1Char('.')))
        text += QStringLiteral(".0");
    return text;
}

std::string JsonText::dump(const Json& value)
{
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}
