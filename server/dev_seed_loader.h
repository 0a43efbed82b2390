#pragma once

#include "dev_json.h"
#include "dev_server_store.h"

#include <QString>

// Fills a store from seed data (server/data/demo.json by default) and generates the sample media.
class DevSeedLoader {
public:
    // The seed embedded in the server's resources.
    static Json embeddedSeed();
    // False with a message in `error` when the seed is unusable.
    static bool load(const Json& seed, DevServerStore& store, QString* error);
    // One large conversation for benchmarks between the first member and a load-test member;
    // returns its id.
    static qint64 generateMessages(DevServerStore& store, int count);

private:
    static void addSampleMedia(DevServerStore& store);
    static void loadMembers(const Json& seed, DevServerStore& store);
    static void loadCatalogues(const Json& seed, DevServerStore& store);
    static bool loadConversations(const Json& seed, DevServerStore& store, QString* error);
    static void loadCalls(const Json& seed, DevServerStore& store);
    static DevMessage seedMessage(const Json& spec, DevServerStore& store);
};
