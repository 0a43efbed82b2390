/*
 * Holds the one deployment configuration of the process in a function-local static and hands out
 * its values by slot or by endpoint key. configure replaces the whole value, and each read goes
 * back to current(), so a value read earlier is the only thing that can go stale. Until configure
 * has run, the reads give empty strings instead of failing.
 */
#include "core/config/api_runtime_store.h"

std::optional<DeploymentConfig>& ApiRuntimeStore::current() {
    static std::optional<DeploymentConfig> config;
    return config;
}

const std::array<std::function<QString()>, 3>& ApiRuntimeNodes::values() {
    // The order must match ApiRuntimeSlot, because read() uses the enumerator's number as the
    // index.
    static const std::array<std::function<QString()>, 3> suppliers = {
        [] {
            const auto& config = ApiRuntimeStore::current();
            if (!config) return QString();
            QString origin = config->baseUrl.trimmed();
            // One trailing slash goes: "host/" reads as "host", while "host//" keeps one.
            if (origin.endsWith(QLatin1Char('/'))) origin.chop(1);
            return origin;
        },
        [] {
            const auto& config = ApiRuntimeStore::current();
            return config ? config->apiKey : QString();
        },
        [] {
            const auto& config = ApiRuntimeStore::current();
            return config ? config->signingSecret : QString();
        },
    };
    return suppliers;
}

void ApiRuntimeStore::configure(const DeploymentConfig& config) { current() = config; }

bool ApiRuntimeStore::isConfigured() { return current().has_value(); }

QString ApiRuntimeStore::read(ApiRuntimeSlot slot) {
    return ApiRuntimeNodes::values()[static_cast<size_t>(slot)]();
}

QString ApiRuntimeStore::readOrigin() { return read(ApiRuntimeSlot::origin); }
QString ApiRuntimeStore::readCredential() { return read(ApiRuntimeSlot::credential); }
QString ApiRuntimeStore::readSignatureSeed() { return read(ApiRuntimeSlot::signatureSeed); }

QString ApiRuntimeStore::endpointPath(const QString& key) {
    const auto& config = current();
    if (!config) return {};
    auto it = config->endpoints.find(key);
    return it == config->endpoints.end() ? QString() : it->second;
}
