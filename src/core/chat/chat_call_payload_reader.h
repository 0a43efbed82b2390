#pragma once

#include <QString>
#include <initializer_list>
#include <optional>
#include <string_view>

#include "core/json.h"

// The reading terms of the call-signalling payloads, which differ from the other chat records:
// the first usable key of a list wins, "null" counts as missing and flags also know their false words.
class ChatCallPayloadReader {
public:
    // The payload with its wrapper objects ("data", "call", "session", ...) merged in, one level deep.
    static Json mergeCallMaps(const Json& map);
    // The other party's object of a merged payload, or an empty object.
    static const Json& pickNestedMap(const Json& map);

    // The first trimmed text that is not empty and not "null" (any case); empty when none is.
    static QString pickString(const Json& map, std::initializer_list<std::string_view> keys);
    // The first value that is decimal integer text; none when no key gives one (12.0 does not).
    static std::optional<qint64> pickInt(const Json& map, std::initializer_list<std::string_view> keys);
    // The first key that decides: a JSON boolean, or "1"/"true"/"yes" and "0"/"false"/"no".
    static bool pickBool(const Json& map, std::initializer_list<std::string_view> keys, bool fallback = false);
};
