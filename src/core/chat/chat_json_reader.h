#pragma once

#include <QList>
#include <QString>
#include <QStringView>
#include <initializer_list>
#include <optional>
#include <string_view>
#include <type_traits>

#include "core/chat/chat_reaction_counts.h"
#include "core/chat/chat_record_type_error.h"
#include "core/json.h"

// The lenient reading terms of the chat records. A single value never fails to read: it falls
// back to its default. Only a nested object or list of the wrong JSON type throws
// ChatRecordTypeError, and only where a record reads it strictly.
//
// Returned references point into the given JSON (or at a shared empty value) and live as long as it.
class ChatJsonReader {
public:
    // The value under key, or null when the key is absent or `object` is not an object.
    static const Json* find(const Json& object, std::string_view key);
    // Absent or JSON null.
    static bool isMissing(const Json* value) { return value == nullptr || value->is_null(); }
    static const Json& emptyObject();

    // The value as text: none for absent or null; 12 gives "12", 12.0 gives "12.0", true gives "true".
    static std::optional<QString> textOf(const Json* value);
    static std::optional<QString> text(const Json& object, std::string_view key);
    static QString textOrEmpty(const Json& object, std::string_view key);
    // Identifiers are kept as the text of whatever the server sent, so 64-bit ids stay exact.
    static QString idText(const Json& object, std::string_view key) { return textOrEmpty(object, key); }

    // White space is the Unicode White_Space property plus U+FEFF (the zero-width
    // characters U+200B to U+200D are not white space).
    static bool isWhiteSpace(QChar c);
    static QStringView trimmedView(QStringView text);
    static QString trimmed(QStringView text) { return trimmedView(text).toString(); }
    // Shares the text when there is nothing to trim.
    static QString trimmed(const QString& text);
    static bool isBlank(QStringView text) { return trimmedView(text).isEmpty(); }
    static bool isBlank(const QString& text) { return isBlank(QStringView(text)); }
    static bool isBlank(const std::optional<QString>& text) { return !text || isBlank(QStringView(*text)); }

    // Integer text: after trimming, an optional sign and decimal digits or "0x"/"0X" and hex digits,
    // within the signed 64-bit range. "010" is ten, never octal.
    static std::optional<qint64> parseIntegerText(QStringView text);
    // The same without the hexadecimal form.
    static std::optional<qint64> parseDecimalText(QStringView text);

    // Integer: 0 when absent, null or not integer text (3.0 is not an integer).
    static qint64 readIntValue(const Json* value);
    static qint64 integer(const Json& object, std::string_view key) { return readIntValue(find(object, key)); }
    // Optional integer: none when absent, null or not integer text.
    static std::optional<qint64> optionalInteger(const Json* value);
    static std::optional<qint64> optionalInteger(const Json& object, std::string_view key)
    {
        return optionalInteger(find(object, key));
    }

    // The chat records' flag: a JSON boolean as it is, else true only for the texts
    // "1", "true", "yes" (any case, trimmed).
    static bool readApiBool(const Json* value);
    static bool flag(const Json& object, std::string_view key) { return readApiBool(find(object, key)); }

    // A JSON object as it is; anything else as an empty object.
    static const Json& readMapValue(const Json* value);
    // Absent or null as an empty object; a JSON object as it is; anything else throws.
    static const Json& strictObject(const Json& object, std::string_view key);

    // The object elements of a list read by `read`, in order (other elements are skipped);
    // absent, null or not a list reads as empty.
    template <typename Reader>
    static auto listOfObjects(const Json& object, std::string_view key, Reader&& read)
    {
        return readObjects(listValue(object, key, false), read);
    }
    // As listOfObjects, but a value that is neither null nor a list throws.
    template <typename Reader>
    static auto strictListOfObjects(const Json& object, std::string_view key, Reader&& read)
    {
        return readObjects(listValue(object, key, true), read);
    }

    // `read` of the value when it is a JSON object; none otherwise.
    template <typename Reader>
    static auto optionalObject(const Json& object, std::string_view key, Reader&& read)
    {
        using Record = std::decay_t<std::invoke_result_t<Reader&, const Json&>>;
        const Json* value = find(object, key);
        return value != nullptr && value->is_object() ? std::optional<Record>(read(*value)) : std::nullopt;
    }

    // `preferred` unless it is blank, then `fallback`.
    static const QString& nonBlankOr(const QString& preferred, const QString& fallback)
    {
        return isBlank(preferred) ? fallback : preferred;
    }

    // The first of the keys whose text, trimmed, is not empty; empty when none is.
    static QString firstStringValue(const Json& object, std::initializer_list<std::string_view> keys);

    // An asset address made absolute against the site; none when blank or "null".
    static std::optional<QString> readAssetUrl(const Json* value);
    static std::optional<QString> assetUrl(const Json& object, std::string_view key)
    {
        return readAssetUrl(find(object, key));
    }

    // Reaction key (trimmed, blank keys dropped) to count, in the server's order.
    static ChatReactionCounts readReactionCounts(const Json* value);

    // Drops U+200B to U+200D and U+FEFF anywhere, then trims; none gives the empty text.
    static QString normalizeMessageText(const std::optional<QString>& text);
    // "message_decoded" when it is there and not empty, else "message", normalised. A longer
    // text than `maxChars` is cut when read, so one member's message of megabytes costs every
    // page that carries it and every view of it no more than this: it ends in an ellipsis and,
    // unless only an ellipsis is asked for, a line saying the rest is not shown.
    static constexpr qsizetype maxMessageChars = 64 * 1024;
    // A last message's preview shows one line: more than this is never seen.
    static constexpr qsizetype maxPreviewChars = 1024;
    enum class CutMark { line, ellipsis };
    static QString messageText(const Json& object, qsizetype maxChars = maxMessageChars, CutMark mark = CutMark::line);

private:
    static const Json* listValue(const Json& object, std::string_view key, bool strict);

    template <typename Reader>
    static auto readObjects(const Json* list, Reader& read)
    {
        using Record = std::decay_t<std::invoke_result_t<Reader&, const Json&>>;
        QList<Record> records;
        if (list == nullptr)
            return records;
        records.reserve(qsizetype(list->size()));
        for (const Json& element : *list) {
            if (element.is_object())
                records.append(read(element));
        }
        return records;
    }
};
