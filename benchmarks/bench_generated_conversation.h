#pragma once

// The loopback server's generated conversation, fetched page by page as the client receives it.

#include "core/chat/chat_api_client.h"
#include "core/chat/chat_conversation_details.h"
#include "core/config/api_runtime_store.h"
#include "core/config/deployment_config.h"
#include "core/network/api_http_client.h"
#include "dev_server.h"
#include "features/messenger/presentation/controllers/conversation_message_controller.h"

#include <QCoroTask>

#include <cstdio>
#include <optional>

namespace bench {

struct GeneratedConversation {
    DevServer server;
    ApiHttpClient http;
    ChatApiClient chat{&http};
    QString token;
    QString viewer;
    QString id;
    QList<QList<ChatMessage>> pages;
    // Every page merged by the workspace's rule.
    QList<ChatMessage> all;
    std::optional<ChatConversationDetails> details;

    // Starts the server signed in as maya with `count` generated messages; false, with a word
    // on stderr, when something is missing.
    bool load(int count, const char* bench) {
        if (!server.listen(0)) {
            std::fprintf(stderr, "%s: the loopback server did not start\n", bench);
            return false;
        }
        const DeploymentConfigLoad config = DeploymentConfigLoader::parse(
            QByteArray::fromStdString(server.clientConfigJson().dump()), QStringLiteral("bench"));
        ApiRuntimeStore::configure(*config.config);
        token = server.issueToken(QStringLiteral("maya"));
        viewer = QString::number(server.memberId(QStringLiteral("maya")));
        id = QString::number(server.generateMessages(count));
        std::optional<qint64> offset;
        for (;;) {
            const ChatMessagesPage page = QCoro::waitFor(chat.fetchMessages(id, token, std::nullopt, offset));
            pages.append(page.messages());
            all = ConversationMessageController::mergeMessages(all, page.messages());
            if (!page.hasMore() || !page.nextOffset()) break;
            offset = page.nextOffset();
        }
        details = QCoro::waitFor(chat.fetchConversation(id, token, std::nullopt));
        if (!details || all.size() < count) {
            std::fprintf(stderr, "%s: got %lld messages\n", bench, qlonglong(all.size()));
            return false;
        }
        return true;
    }
};

}  // namespace bench
