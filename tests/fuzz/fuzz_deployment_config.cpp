// The deployment file the client reads at start.
#include "core/config/api_endpoints.h"
#include "core/config/deployment_config.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The raw bytes go straight to the loader, malformed JSON included, and no tryRead surrounds
    // the call: an exception of any type that escapes the loader ends the run as a finding.
    const DeploymentConfigLoad load =
        DeploymentConfigLoader::parse(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)), QStringLiteral("fuzz"));
    if (load.config) {
        ApiRuntimeStore::configure(*load.config);
        (void)ApiEndpoints::chatMessageEdit(QStringLiteral(" /7 "));
        (void)ApiEndpoints::resolveAssetUrl(QStringLiteral("//cdn/x.png"));
        // Looked up after configure, so the keys meet the configuration just parsed.
        for (const QString& key : DeploymentConfigLoader::endpointKeys())
            (void)ApiEndpoints::endpoint(key);
    }
    return 0;
}
