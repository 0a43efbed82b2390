#pragma once

#include "core/json.h"

#include <QByteArray>

#include <optional>
#include <string_view>

// Parses JSON text that comes from outside (server replies, stored preferences, files): none
// when it is not JSON or nests deeper than `maxDepth`, so no later copy, dump or reader can
// recurse deep enough to overflow the stack. A list keeps its first `maxListElements` elements
// and the rest are skipped as they are read, so a page of a million rows costs neither the
// memory to hold them nor the window's thread the time to read them into records.
class JsonParser {
public:
    // Far above anything the server sends (its replies nest fewer than ten levels).
    static constexpr std::size_t maxDepth = 256;
    // Far above any page the client asks for (tens of rows at a time).
    static constexpr std::size_t maxListElements = 2000;

    static std::optional<Json> parse(std::string_view text);
    static std::optional<Json> parse(const QByteArray& bytes) { return parse(std::string_view(bytes.constData(), size_t(bytes.size()))); }
    // The same, but only a JSON object counts.
    static std::optional<Json> parseObject(std::string_view text);
    static std::optional<Json> parseObject(const QByteArray& bytes)
    {
        return parseObject(std::string_view(bytes.constData(), size_t(bytes.size())));
    }
};
