// The call-signalling records: a call's seed in either direction, its settings, the call log.
#include "core/chat/chat_api_client.h"
#include "core/chat/chat_call_history_item.h"
#include "core/chat/chat_call_session_seed.h"
#include "core/chat/chat_call_settings.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return fuzz::readObject(
        data, size, ChatCallSettings::fromJson, ChatCallHistoryItem::fromJson, ChatApiClient::looksLikeCallPayload,
        [](const Json& json) { return ChatCallSessionSeed::fromJson(json, ChatCallDirection::incoming, ChatCallSignalStatus::ringing); },
        [](const Json& json) { return ChatCallSessionSeed::fromJson(json, ChatCallDirection::outgoing, std::nullopt, true); });
}
