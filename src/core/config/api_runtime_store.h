#pragma once

#include "core/config/deployment_config.h"

#include <QString>

#include <array>
#include <functional>
#include <optional>

enum class ApiRuntimeSlot { origin, credential, signatureSeed };

// Suppliers of the configured values, read at each use so a reconfiguration takes effect at once.
class ApiRuntimeNodes {
public:
    static const std::array<std::function<QString()>, 3>& values();
};

class ApiRuntimeStore {
public:
    // Makes a deployment configuration the one in force (start-up, tests).
    static void configure(const DeploymentConfig& config);
    static bool isConfigured();

    static QString readOrigin();
    static QString readCredential();
    static QString readSignatureSeed();

    // The configured path of an endpoint key; empty when unknown.
    static QString endpointPath(const QString& key);

private:
    static QString read(ApiRuntimeSlot slot);
    friend class ApiRuntimeNodes;
    static std::optional<DeploymentConfig>& current();
};
