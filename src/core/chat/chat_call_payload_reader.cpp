/*
 * Turns call-signalling JSON of varying shape into plain values. The payload is first flattened by
 * mergeCallMaps, the other party's object is then looked up in the result, and single values are
 * read from either one by trying a list of keys in order. Nothing is kept between calls, and a key
 * that is missing or unusable passes the search on to the next.
 */
#include "core/chat/chat_call_payload_reader.h"

#include "core/chat/chat_json_reader.h"

namespace {

// `source` must be an object, since get_ref throws on another type; both callers check that first.
// An entry `target` already has is replaced.
void mergeEntries(Json& target, const Json& source)
{
    for (const auto& entry : source.get_ref<const Json::object_t&>())
        target[entry.first] = entry.second;
}

} // namespace

Json ChatCallPayloadReader::mergeCallMaps(const Json& map)
{
    if (!map.is_object())
        return Json::object();
    Json merged = map;
    // Looked up in the untouched `map`, so a wrapper inside another is not opened here. Later keys
    // win: {"id":1,"data":{"id":2},"call":{"id":3}} merges to id 3.
    for (std::string_view key : {"data", "call", "session", "payload", "result", "call_data", "rtc"}) {
        const Json* wrapper = ChatJsonReader::find(map, key);
        if (wrapper != nullptr && wrapper->is_object())
            mergeEntries(merged, *wrapper);
    }
    // Looked up in `merged`, so a "connection" that came out of "call" is found too.
    for (std::string_view key : {"connection", "provider", "config"}) {
        const Json* wrapper = ChatJsonReader::find(merged, key);
        if (wrapper != nullptr && wrapper->is_object()) {
            // Copy first: writing into `merged` may move the object being read.
            const Json entries = *wrapper;
            mergeEntries(merged, entries);
        }
    }
    return merged;
}

// The result can point into `map`, which must then stay alive and unmoved while it is used.
const Json& ChatCallPayloadReader::pickNestedMap(const Json& map)
{
    for (std::string_view key :
         {"counterparty", "remote_user", "remoteUser", "recipient", "user", "caller", "callee", "target_user"}) {
        const Json* party = ChatJsonReader::find(map, key);
        if (party != nullptr && party->is_object())
            return *party;
    }
    return ChatJsonReader::emptyObject();
}

QString ChatCallPayloadReader::pickString(const Json& map, std::initializer_list<std::string_view> keys)
{
    for (std::string_view key : keys) {
        const std::optional<QString> value = ChatJsonReader::text(map, key);
        if (!value)
            continue;
        const QStringView candidate = ChatJsonReader::trimmedView(*value);
        if (!candidate.isEmpty() && candidate.compare(u"null", Qt::CaseInsensitive) != 0)
            return candidate.toString();
    }
    return QString();
}

std::optional<qint64> ChatCallPayloadReader::pickInt(const Json& map, std::initializer_list<std::string_view> keys)
{
    for (std::string_view key : keys) {
        const std::optional<QString> value = ChatJsonReader::text(map, key);
        if (!value)
            continue;
        // Text that does not parse moves on to the next key instead of ending the search.
        if (const std::optional<qint64> number = ChatJsonReader::parseDecimalText(*value))
            return number;
    }
    return std::nullopt;
}

bool ChatCallPayloadReader::pickBool(const Json& map, std::initializer_list<std::string_view> keys, bool fallback)
{
    for (std::string_view key : keys) {
        const Json* value = ChatJsonReader::find(map, key);
        if (value == nullptr || value->is_null())
            continue;
        if (value->is_boolean())
            return value->get<bool>();
        // Kept in a named variable because `word` is only a view of it. A word in neither list
        // leaves the decision to the next key.
        const QString lowered = ChatJsonReader::textOf(value).value_or(QString()).toLower();
        const QStringView word = ChatJsonReader::trimmedView(lowered);
        if (word == u"1" || word == u"true" || word == u"yes")
            return true;
        if (word == u"0" || word == u"false" || word == u"no")
            return false;
    }
    return fallback;
}
