#pragma once

#include <QString>
#include <string_view>

#include "core/chat/chat_json_reader.h"
#include "core/json.h"

// The reading terms of the story records. Texts, nested objects and lists read as the chat
// records read them; flags and whole numbers follow the story interface's own, looser rule.
class StoryJsonReader {
public:
    // A boolean as it is; a number true when it is not 0; a text true when, trimmed and in any
    // case, it is "1", "true", "yes" or "on"; anything else false.
    static bool readBool(const Json* value);
    // An integer as it is; a real truncated toward zero; anything else parsed as decimal text;
    // `fallback` when nothing fits a signed 64-bit integer.
    static qint64 readInt(const Json* value, qint64 fallback = 0);

    static bool flag(const Json& object, std::string_view key) { return readBool(ChatJsonReader::find(object, key)); }
    static qint64 integer(const Json& object, std::string_view key)
    {
        return readInt(ChatJsonReader::find(object, key));
    }
    static QString text(const Json& object, std::string_view key) { return ChatJsonReader::textOrEmpty(object, key); }

    // The key whose value is there and not null, `first` before `second`; `first` when neither is.
    static std::string_view firstPresentKey(const Json& object, std::string_view first, std::string_view second);
    static QString firstPresentText(const Json& object, std::string_view first, std::string_view second)
    {
        return text(object, firstPresentKey(object, first, second));
    }
};
