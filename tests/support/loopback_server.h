#pragma once

#include "dev_server.h"

#include <memory>

// An in-process loopback server on 127.0.0.1 with the client configured against it.
class LoopbackServer {
public:
    LoopbackServer();
    explicit LoopbackServer(const Json& seed);
    ~LoopbackServer();

    DevServer& server() { return *server_; }
    DevServer* operator->() { return server_.get(); }
    bool isListening() const { return listening_; }
    // Points the client's runtime configuration at this server (done on construction).
    void configureClient() const;
    // The JSON body of the recorded request, or null.
    static Json bodyOf(const DevServerRequest& request);

private:
    std::unique_ptr<DevServer> server_;
    bool listening_ = false;
};
