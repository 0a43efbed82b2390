/*
 * Turns loosely typed JSON values into the texts, integers, flags and objects that chat records
 * need. A lookup goes through find, whose null result the value readers take as "missing", so a
 * caller can chain the two without checking in between. Integers in texts go through one
 * range-checked parser, and trimming uses one definition of white space. Message text takes the
 * longest path: pick a key, decode a bounded prefix, drop invisible characters, trim, then cut.
 */
#include "core/chat/chat_json_reader.h"

#include <limits>

#include "core/config/api_endpoints.h"
#include "core/json_text.h"
#include "translations/app_translations.h"

namespace {

QString fromUtf8(const std::string& text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// The value is worked out as if for base 16 and then checked against the base, so 'a' is 10 in
// hexadecimal but -1 in decimal.
int digitValue(QChar c, int base)
{
    const char16_t u = c.unicode();
    int digit = -1;
    if (u >= u'0' && u <= u'9')
        digit = u - u'0';
    else if (u >= u'a' && u <= u'f')
        digit = 10 + (u - u'a');
    else if (u >= u'A' && u <= u'F')
        digit = 10 + (u - u'A');
    return digit < base ? digit : -1;
}

std::optional<qint64> parseInteger(QStringView text, bool allowHex)
{
    // Only the outside is trimmed: " 42 " reads as 42, while "4 2" and "- 5" fail at the inner
    // space.
    text = ChatJsonReader::trimmedView(text);
    qsizetype i = 0;
    const qsizetype n = text.size();
    bool negative = false;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    int base = 10;
    // The prefix comes after the sign, so "-0x10" is -16. Without allowHex the 'x' is met as a
    // digit and the text is rejected.
    if (allowHex && i + 1 < n && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X')) {
        base = 16;
        i += 2;
    }
    // Catches empty and blank text, a lone sign and a bare "0x", none of which has a digit to
    // read.
    if (i == n)
        return std::nullopt;
    // The negative side reaches one further: 9223372036854775808 is allowed after a minus sign,
    // but not without one.
    const quint64 limit = negative ? quint64(std::numeric_limits<qint64>::max()) + 1
                                   : quint64(std::numeric_limits<qint64>::max());
    quint64 magnitude = 0;
    for (; i < n; ++i) {
        const int digit = digitValue(text[i], base);
        // Tested before multiplying, because unsigned arithmetic would wrap silently. For a
        // positive number at 922337203685477580, a next digit of 7 gives the bound
        // 922337203685477580 and passes, while 8 gives 922337203685477579 and fails.
        if (digit < 0 || magnitude > (limit - quint64(digit)) / quint64(base))
            return std::nullopt;
        magnitude = magnitude * quint64(base) + quint64(digit);
    }
    if (!negative)
        return qint64(magnitude);
    // -(2^63) has no positive counterpart; negate in unsigned arithmetic.
    return qint64(~magnitude + 1);
}

bool isInvisibleMessageChar(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x200B && u <= 0x200D) || u == 0xFEFF;
}

} // namespace

const Json* ChatJsonReader::find(const Json& object, std::string_view key)
{
    // Answering null here rather than throwing lets a caller look up keys in a value of any JSON
    // type.
    if (!object.is_object())
        return nullptr;
    // Through the object itself: no std::string per lookup, and a hash index on large objects.
    const Json::object_t& entries = object.get_ref<const Json::object_t&>();
    const auto it = entries.find(key);
    return it == entries.end() ? nullptr : &it->second;
}

const Json& ChatJsonReader::emptyObject()
{
    // One object for the whole program, so a reference to it stays valid after the call that
    // returned it.
    static const Json empty = Json::object();
    return empty;
}

std::optional<QString> ChatJsonReader::textOf(const Json* value)
{
    if (isMissing(value))
        return std::nullopt;
    // Reals keep their point ("12.0"); objects and lists give their JSON text.
    return JsonText::of(*value);
}

std::optional<QString> ChatJsonReader::text(const Json& object, std::string_view key)
{
    return textOf(find(object, key));
}

QString ChatJsonReader::textOrEmpty(const Json& object, std::string_view key)
{
    std::optional<QString> value = text(object, key);
    return value ? std::move(*value) : QString();
}

bool ChatJsonReader::isWhiteSpace(QChar c)
{
    const char16_t u = c.unicode();
    if (u <= 0x20)
        return u == 0x20 || (u >= 0x09 && u <= 0x0D);
    // Printable ASCII leaves here, so ordinary text skips the longer list of Unicode spaces.
    if (u < 0x85)
        return false;
    return u == 0x85 || u == 0xA0 || u == 0x1680 || (u >= 0x2000 && u <= 0x200A) || u == 0x2028
        || u == 0x2029 || u == 0x202F || u == 0x205F || u == 0x3000 || u == 0xFEFF;
}

QStringView ChatJsonReader::trimmedView(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    // On text that is all white space begin runs up to end, the second loop does nothing and the
    // view is empty.
    while (begin < end && isWhiteSpace(text[begin]))
        ++begin;
    while (end > begin && isWhiteSpace(text[end - 1]))
        --end;
    return text.sliced(begin, end - begin);
}

QString ChatJsonReader::trimmed(const QString& text)
{
    const QStringView view = trimmedView(text);
    return view.size() == text.size() ? text : view.toString();
}

std::optional<qint64> ChatJsonReader::parseIntegerText(QStringView text)
{
    return parseInteger(text, true);
}

std::optional<qint64> ChatJsonReader::parseDecimalText(QStringView text)
{
    return parseInteger(text, false);
}

qint64 ChatJsonReader::readIntValue(const Json* value)
{
    return optionalInteger(value).value_or(0);
}

std::optional<qint64> ChatJsonReader::optionalInteger(const Json* value)
{
    if (isMissing(value))
        return std::nullopt;
    if (value->is_number_integer()) {
        // An unsigned value above 9223372036854775807 does not fit qint64 and would turn into some
        // other number, so it reads as none.
        if (value->is_number_unsigned() && value->get<quint64>() > quint64(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return value->get<qint64>();
    }
    if (value->is_string())
        return parseIntegerText(fromUtf8(value->get_ref<const std::string&>()));
    // Reals, flags, objects and lists never read as integer text.
    return std::nullopt;
}

bool ChatJsonReader::readApiBool(const Json* value)
{
    if (isMissing(value))
        return false;
    if (value->is_boolean())
        return value->get<bool>();
    // Only the integer 1 is true; 2 and -1 are false. The real 1.0 is not an integer here and ends
    // up false below.
    if (value->is_number_integer())
        return !value->is_number_unsigned() ? value->get<qint64>() == 1 : value->get<quint64>() == 1;
    if (!value->is_string())
        return false;
    const QString lowered = fromUtf8(value->get_ref<const std::string&>()).toLower();
    // The view points into lowered, which therefore has to be a named variable that outlives the
    // comparisons.
    const QStringView word = trimmedView(lowered);
    return word == u"1" || word == u"true" || word == u"yes";
}

const Json& ChatJsonReader::readMapValue(const Json* value)
{
    return value != nullptr && value->is_object() ? *value : emptyObject();
}

const Json& ChatJsonReader::strictObject(const Json& object, std::string_view key)
{
    const Json* value = find(object, key);
    if (isMissing(value))
        return emptyObject();
    // A wrong type is reported with its key, while a missing value is accepted: null gives the
    // empty object, but "abc" or a list throws.
    if (!value->is_object())
        throw ChatRecordTypeError::unexpected(key, "object", *value);
    return *value;
}

const Json* ChatJsonReader::listValue(const Json& object, std::string_view key, bool strict)
{
    const Json* value = find(object, key);
    if (isMissing(value))
        return nullptr;
    if (value->is_array())
        return value;
    if (strict)
        throw ChatRecordTypeError::unexpected(key, "list", *value);
    return nullptr;
}

QString ChatJsonReader::firstStringValue(const Json& object, std::initializer_list<std::string_view> keys)
{
    for (std::string_view key : keys) {
        const std::optional<QString> value = text(object, key);
        // A missing key and a blank text both move on to the next key, so for values null, "  "
        // and " Ann " the result is "Ann".
        if (!value)
            continue;
        const QStringView candidate = trimmedView(*value);
        if (!candidate.isEmpty())
            return candidate.toString();
    }
    return QString();
}

std::optional<QString> ChatJsonReader::readAssetUrl(const Json* value)
{
    QString resolved = ApiEndpoints::resolveAssetUrl(textOf(value));
    if (resolved.isEmpty())
        return std::nullopt;
    return resolved;
}

ChatReactionCounts ChatJsonReader::readReactionCounts(const Json* value)
{
    ChatReactionCounts counts;
    if (value == nullptr || !value->is_object())
        return counts;
    for (const auto& entry : value->get_ref<const Json::object_t&>()) {
        const QString key = trimmed(fromUtf8(entry.first));
        if (key.isEmpty())
            continue;
        // A count that is not integer text is passed on as 0 and its key is kept. Keys that differ
        // only in outer white space reach set as the same key.
        counts.set(key, readIntValue(&entry.second));
    }
    return counts;
}

QString ChatJsonReader::normalizeMessageText(const std::optional<QString>& text)
{
    if (!text)
        return QString();
    const QString& source = *text;
    // Most of the work is avoided when nothing needs dropping: the text is then only trimmed, not
    // rebuilt.
    qsizetype firstInvisible = 0;
    while (firstInvisible < source.size() && !isInvisibleMessageChar(source[firstInvisible]))
        ++firstInvisible;
    if (firstInvisible == source.size())
        return trimmed(source);
    QString visible;
    visible.reserve(source.size());
    visible.append(QStringView(source).first(firstInvisible));
    // Starts one past the first invisible character, since that one is already known to be dropped
    // and the part before it is already copied.
    for (qsizetype i = firstInvisible + 1; i < source.size(); ++i) {
        if (!isInvisibleMessageChar(source[i]))
            visible.append(source[i]);
    }
    // Trimming has to come last: in U+200B followed by " hi" the space only becomes the first
    // character once U+200B is gone.
    return trimmed(visible);
}

QString ChatJsonReader::messageText(const Json& object, qsizetype maxChars, CutMark mark)
{
    // Only the start of a long text is decoded: a UTF-8 byte makes at most one UTF-16 unit and
    // three bytes at least one, so this many bytes hold more than `maxChars` units when the
    // text has them.
    bool cutUnread = false;
    const auto read = [&object, maxChars, &cutUnread](std::string_view key) -> std::optional<QString> {
        const Json* value = find(object, key);
        if (value && value->is_string()) {
            const std::string& bytes = value->get_ref<const std::string&>();
            // For maxChars 1024 this is 3078 bytes, or at least 1026 units, so the decoded part
            // still reaches past the cut.
            const size_t enough = 3 * size_t(maxChars + 2);
            if (bytes.size() > enough) {
                cutUnread = true;
                return QString::fromUtf8(bytes.data(), qsizetype(enough));
            }
        }
        return textOf(value);
    };
    std::optional<QString> decoded = read("message_decoded");
    // Emptiness is tested before normalising, so a "message_decoded" of spaces alone is still
    // chosen. The flag is reset because it must describe the text that is kept.
    if (!decoded || decoded->isEmpty()) {
        cutUnread = false;
        decoded = read("message");
    }
    QString message = normalizeMessageText(decoded);
    // Length alone cannot tell whether the text is complete: dropping invisible characters may
    // shorten a decoded prefix to below maxChars while bytes remain unread.
    if (message.size() <= maxChars && !cutUnread)
        return message;
    qsizetype end = std::min(maxChars, message.size());
    // Cutting between the halves of a surrogate pair would leave a broken character. If a pair
    // starts at index 1023 and maxChars is 1024, the cut moves back to 1023.
    if (end > 0 && message.at(end - 1).isHighSurrogate())
        --end;
    message.truncate(end);
    // The mark is added after the cut, so the result may be longer than maxChars.
    message += QChar(0x2026);
    if (mark == CutMark::line)
        message += QLatin1Char('\n') + AppTranslations::text(QStringLiteral("message_cut_for_length"));
    return message;
}
