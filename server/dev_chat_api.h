#pragma once

#include "dev_api_reply.h"
#include "dev_server_request.h"
#include "dev_server_store.h"
#include "dev_view_builder.h"

#include <functional>
#include <optional>

// Conversations, contacts, messages and their change feed, shared content, uploads, stickers,
// reactions, blocking and reports.
class DevChatApi {
public:
    explicit DevChatApi(DevServerStore& store) : store(store), views(store) {}

    // Nothing when `key` is not one of these endpoints.
    std::optional<DevApiReply> handle(const QString& key, const DevServerRequest& request, const Json& body,
                                      qint64 viewerId);

    // Called after a member sent a message through the API.
    std::function<void(qint64 conversationId, qint64 senderId)> onMessageSent;

    static constexpr int conversationsPageSize = 20;
    static constexpr int contactsPageSize = 20;
    static constexpr int messagesPageSize = 30;
    static constexpr int newerMessagesLimit = 200;
    static constexpr int changesPageSize = 100;
    static constexpr int blockedPageSize = 20;
    static constexpr int maxMessageLength = 5000;

private:
    DevApiReply conversations(const DevServerRequest& request, qint64 viewerId) const;
    DevApiReply contacts(const DevServerRequest& request, qint64 viewerId) const;
    DevApiReply fetchConversation(const DevServerRequest& request, qint64 viewerId);
    DevApiReply conversationAction(const DevServerRequest& request, qint64 viewerId);
    DevApiReply messages(const DevServerRequest& request, qint64 viewerId);
    DevApiReply changes(const DevServerRequest& request, qint64 viewerId);
    DevApiReply sendMessage(const Json& body, qint64 viewerId);
    DevApiReply messageAction(const DevServerRequest& request, const Json& body, qint64 viewerId);
    DevApiReply shared(const DevServerRequest& request, qint64 viewerId);
    DevApiReply stickerCatalog() const;
    DevApiReply reactionTypeList() const;
    DevApiReply react(const Json& body, qint64 viewerId);
    DevApiReply upload(const QString& kind, const DevServerRequest& request);
    DevApiReply block(const Json& body, qint64 viewerId, bool blocking);
    DevApiReply blockedUsers(const DevServerRequest& request, qint64 viewerId) const;
    DevApiReply reportCategoryList() const;
    DevApiReply report(const Json& body, qint64 viewerId);

    // The conversation named by `idText` when the viewer belongs to it; else `failure` is set.
    DevConversation* viewerConversation(const QString& idText, qint64 viewerId, DevApiReply& failure);
    // A media reference from a send body: an uploaded path of ours or an http(s) address.
    std::optional<QString> mediaReference(const Json& body, const char* key, DevApiReply& failure) const;
    Json messagePage(const DevConversation& c, qint64 viewerId, qsizetype from, qsizetype to) const;
    std::vector<Json> sharedItems(const DevConversation& c) const;
    static qint64 offsetOf(const DevServerRequest& request);
    // The "grouped" list and count that a shared item of this type belongs to.
    static const char* groupOf(const QString& type);
    static bool categoryContains(const QString& category, const QString& type);

    DevServerStore& store;
    DevViewBuilder views;
};
