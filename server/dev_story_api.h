/*
 * Declares the story service, which holds its items itself and borrows the shared store for
 * members, blocks, media and conversations. Callers use loadSeed() and then handle(), and the
 * remaining methods are steps behind those two.
 */
#pragma once

#include "dev_api_reply.h"
#include "dev_server_request.h"
#include "dev_server_store.h"

#include <map>
#include <optional>
#include <vector>

// Stories: list, publish, view, react, reply, and the owner's viewer and reaction lists.
class DevStoryApi {
public:
    // Keeps a reference, so the store must outlive this object.
    explicit DevStoryApi(DevServerStore& store) : store(store) {}

    void loadSeed(const Json& seed);
    std::optional<DevApiReply> handle(const QString& key, const DevServerRequest& request, const Json& body,
                                      qint64 viewerId);

    static constexpr qint64 lifetimeSeconds = 24 * 3600;

private:
    // One photo, video or text. Items of the same publish share storyId, and mediaId is unique
    // across all stories.
    struct Item {
        qint64 storyId = 0;
        qint64 mediaId = 0;
        qint64 ownerId = 0;
        // Empty for a text story.
        QString media;     // server path
        bool video = false;
        QString caption;
        qint64 createdAt = 0;
        // Holds the first view and leaves out the owner.
        std::map<qint64, qint64> views;         // member -> when
        std::map<qint64, QString> reactions;    // member -> reaction key
    };

    DevApiReply list(qint64 viewerId) const;
    DevApiReply publish(const Json& body, qint64 viewerId);
    DevApiReply view(const Json& body, qint64 viewerId);
    DevApiReply react(const Json& body, qint64 viewerId);
    DevApiReply reply(const Json& body, qint64 viewerId);
    DevApiReply activity(const DevServerRequest& request, qint64 viewerId, bool reactions) const;

    Item* find(const Json& body);
    const Item* find(qint64 storyId, qint64 mediaId) const;
    Json itemJson(const Item& item, qint64 viewerId) const;
    Json userJson(qint64 memberId) const;

    DevServerStore& store;
    std::vector<Item> items;
    qint64 nextStoryId = 1;
    qint64 nextMediaId = 1;
};
