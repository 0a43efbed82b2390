#pragma once

#include "dev_server_store.h"

// Turns the store's records into the JSON the site's server answers with, seen by one member.
class DevViewBuilder {
public:
    explicit DevViewBuilder(const DevServerStore& store) : store(store) {}

    Json authUser(const DevMember& member) const;
    Json authState(const DevMember& member) const;
    Json session(const QString& token, const DevMember& member) const;

    Json contact(const DevMember& member, qint64 viewerId) const;
    Json blockedUser(const DevMember& member) const;
    Json message(const DevMessage& message, qint64 viewerId) const;
    Json snippet(const DevMessage& message) const;
    Json summary(const DevConversation& conversation, qint64 viewerId) const;
    // The open conversation with the given page of messages.
    Json details(const DevConversation& conversation, qint64 viewerId, Json messages, bool hasMore) const;
    Json callHistoryItem(const DevCall& call, qint64 viewerId) const;
    // What a call-signalling reply carries for one side of the call.
    Json callPayload(const DevCall& call, qint64 viewerId) const;

    // A stored attachment with its addresses made absolute.
    Json fileAttachment(const Json& file) const;
    QString profileUrl(const DevMember& member) const;
    QString conversationName(const DevConversation& conversation, qint64 viewerId) const;
    QString conversationPicture(const DevConversation& conversation, qint64 viewerId) const;
    bool canMessage(const DevConversation& conversation, qint64 viewerId) const;

private:
    void addPresence(Json& out, const DevMember* member) const;

    const DevServerStore& store;
};
