/*
 * Turns the call-settings answer into a small value object around the app id, and tells callers
 * whether that id is usable.
 */
#include "core/chat/chat_call_settings.h"

#include "core/chat/chat_call_payload_reader.h"
#include "core/chat/chat_json_reader.h"

ChatCallSettings::ChatCallSettings(Fields fields)
    : fields_(std::move(fields))
{
}

ChatCallSettings ChatCallSettings::copyWith(Changes changes) const
{
    Fields next = fields_;
    if (changes.agoraAppId)
        next.agoraAppId = std::move(*changes.agoraAppId);
    return ChatCallSettings(std::move(next));
}

ChatCallSettings ChatCallSettings::fromJson(const Json& json)
{
    // Merging comes first, because the four key spellings below are looked up in the merged map,
    // not in the answer itself.
    const Json map = ChatCallPayloadReader::mergeCallMaps(json);
    return ChatCallSettings({
        .agoraAppId = ChatCallPayloadReader::pickString(map, {"agora_app_id", "agoraAppId", "app_id", "appId"}),
    });
}

bool ChatCallSettings::hasRtcAppId() const
{
    // An id made of spaces counts as absent too.
    return !ChatJsonReader::isBlank(fields_.agoraAppId);
}
