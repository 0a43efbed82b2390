#pragma once

#include "core/app_exception.h"
#include "core/config/api_runtime_store.h"
#include "core/json_parser.h"
#include "core/json_type_error.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

// What every fuzz target shares: the input read as the client reads a reply, and readers that
// may refuse a value only with the application's own failures. Anything else escaping (a
// library exception, a crash, a sanitizer report) is a finding.
namespace fuzz {

inline std::string_view text(const uint8_t* data, size_t size)
{
    return std::string_view(reinterpret_cast<const char*>(data), size);
}

// Relative asset paths resolve against a site, as in a configured client.
inline void configureOnce()
{
    static const bool configured = [] {
        DeploymentConfig config;
        config.baseUrl = QStringLiteral("https://site.example/");
        ApiRuntimeStore::configure(config);
        return true;
    }();
    (void)configured;
}

template <typename Read>
void tryRead(Read&& read)
{
    try {
        read();
    } catch (const JsonTypeError&) {
    } catch (const AppException&) {
    }
}

// Hands the input, when it is a JSON object, to each reader in turn.
template <typename... Readers>
int readObject(const uint8_t* data, size_t size, Readers&&... readers)
{
    configureOnce();
    const std::optional<Json> json = JsonParser::parseObject(text(data, size));
    if (!json)
        return 0;
    (tryRead([&] { (void)readers(*json); }), ...);
    return 0;
}

}  // namespace fuzz
