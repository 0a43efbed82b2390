/*
 * Declares the account part of the development server's API, with handle() as the entry point that
 * passes each known key to one private method. The methods work on a store owned elsewhere and
 * shape much of their JSON through a view builder over that same store.
 */
#pragma once

#include "dev_api_reply.h"
#include "dev_server_request.h"
#include "dev_server_store.h"
#include "dev_view_builder.h"

#include <optional>

// App settings, sign-in with two-factor, sign-up, account state and connected accounts.
class DevAccountApi {
public:
    explicit DevAccountApi(DevServerStore& store) : store(store), views(store) {}

    // Nothing when `key` is not an account endpoint. `viewerId` is 0 for the public endpoints.
    std::optional<DevApiReply> handle(const QString& key, const DevServerRequest& request, const Json& body,
                                      qint64 viewerId);

    static Json defaultSettings();

private:
    DevApiReply appSettings() const;
    DevApiReply signIn(const Json& body);
    DevApiReply verifyTwoFactor(const Json& body);
    DevApiReply signUp(const Json& body);
    DevApiReply authState(qint64 viewerId) const;
    DevApiReply connectedAccounts(qint64 viewerId, const QString& message) const;
    DevApiReply addConnectedAccount(qint64 viewerId, const Json& body);
    DevApiReply revokeConnectedAccount(qint64 viewerId);
    DevApiReply removeConnectedAccount(qint64 viewerId, const Json& body);
    DevApiReply switchConnectedAccount(qint64 viewerId, const Json& body);

    Json connectedAccountsPage(qint64 viewerId) const;
    DevMember* checkCredentials(const Json& body, DevApiReply& failure);
    // 0 when neither accepted field holds an integer.
    static qint64 accountIdOf(const Json& body);

    // Held by reference, so the store must outlive this object.
    DevServerStore& store;
    DevViewBuilder views;
};
