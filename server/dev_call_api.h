#pragma once

#include "dev_api_reply.h"
#include "dev_server_request.h"
#include "dev_server_store.h"
#include "dev_view_builder.h"

#include <optional>

// Call history and call signalling: start, ring, answer, decline, cancel, end.
class DevCallApi {
public:
    explicit DevCallApi(DevServerStore& store) : store(store), views(store) {}

    std::optional<DevApiReply> handle(const QString& key, const DevServerRequest& request, const Json& body,
                                      qint64 viewerId);

    // Outgoing calls to demo members are picked up by themselves after a few seconds.
    bool autoAnswer = false;
    // ... and declined then, by every member and not only by those who always decline.
    bool declineCalls = false;

private:
    DevApiReply history(qint64 viewerId);
    DevApiReply start(const Json& body, qint64 viewerId);
    DevApiReply checkNew(qint64 viewerId);
    DevApiReply checkResponse(const DevServerRequest& request, qint64 viewerId);
    DevApiReply answer(const Json& body, qint64 viewerId);
    DevApiReply hangUp(const QString& key, const Json& body, qint64 viewerId);
    DevApiReply settings() const;

    DevCall* viewerCall(const Json& idValue, qint64 viewerId, DevApiReply& failure);

    DevServerStore& store;
    DevViewBuilder views;
};
