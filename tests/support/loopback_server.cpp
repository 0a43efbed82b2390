/*
 * Starts a server in process and passes the client configuration it produces through the
 * deployment parser into the runtime store.
 */
#include "support/loopback_server.h"

#include "core/config/api_runtime_store.h"
#include "core/config/deployment_config.h"

LoopbackServer::LoopbackServer() : LoopbackServer(DevServer::embeddedSeed()) {}

LoopbackServer::LoopbackServer(const Json& seed) : server_(std::make_unique<DevServer>(seed)) {
    // A failed listen does not stop construction; isListening reports it.
    listening_ = server_->listen(0);
    configureClient();
}

LoopbackServer::~LoopbackServer() = default;

void LoopbackServer::configureClient() const {
    const std::string text = server_->clientConfigJson().dump();
    const DeploymentConfigLoad load = DeploymentConfigLoader::parse(QByteArray::fromStdString(text), QStringLiteral("loopback"));
    if (load.config) ApiRuntimeStore::configure(*load.config);
}

Json LoopbackServer::bodyOf(const DevServerRequest& request) {
    // The false turns parse exceptions off, so an empty or malformed body comes back discarded and
    // becomes null.
    const Json body = Json::parse(request.body.constBegin(), request.body.constEnd(), nullptr, false);
    return body.is_discarded() ? Json(nullptr) : body;
}
