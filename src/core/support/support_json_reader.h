#pragma once

#include "core/json.h"

#include <QString>

#include <initializer_list>
#include <optional>
#include <string_view>
#include <vector>

// The support records' own lenient reading terms. They differ from the chat and story
// readers on purpose (a real number rounds half away from zero, "on" is true, a blank text
// falls through only under the first-text rule), so they are kept apart. `value` is null
// for an absent key; nothing here throws.
class SupportJsonReader {
public:
    using Keys = std::initializer_list<std::string_view>;

    // The value under key, or null when absent or `object` is not an object.
    static const Json* find(const Json& object, std::string_view key);

    // The value written as text and trimmed; none for absent, empty or "null" in any case.
    static std::optional<QString> readString(const Json* value);
    // An integer as it is, a real number rounded (halves away from zero), anything else
    // parsed from its text form as a whole number; 0 when absent or not a number.
    static qint64 readInt(const Json* value);
    // readInt, but none below 1.
    static std::optional<qint64> readIntOrNull(const Json* value);
    // A boolean as it is; `fallback` when absent, blank or "null"; else true only for the
    // texts "1", "true", "yes" and "on" (trimmed, any case).
    static bool readBool(const Json* value, bool fallback = false);
    // The object elements of a list, in order; empty for anything that is not a list.
    static std::vector<const Json*> readList(const Json* value);
    // The value when it is an object, else a shared empty object.
    static const Json& readMap(const Json* value);

    // The first listed key whose value exists and is not null; that one value is read even
    // when it turns out unusable.
    static const Json* firstPresent(const Json& object, Keys keys);
    // The first listed key that reads as a text with readString; blanks fall through.
    static std::optional<QString> firstText(const Json& object, Keys keys);
    static QString firstTextOr(const Json& object, Keys keys, const QString& fallback);

    // The fixed English label of a status value; the value itself (trimmed) when unknown.
    static QString statusLabel(const QString& status);

    // The whole number in a text: optional sign and decimal digits, surrounding white space
    // allowed, within 64 bits.
    static std::optional<qint64> parseWholeNumber(const QString& text);
    static QString textForm(const Json& value);
};
