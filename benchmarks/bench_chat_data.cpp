// Timings of the chat data layer on realistic server replies from the loopback server:
// reading a message page, merging a page into a long conversation, and a poll's worth of
// reading. Prints the median of many runs.

#include "bench_support.h"
#include "core/chat/chat_api_client.h"
#include "core/chat/chat_conversations_page.h"
#include "core/chat/chat_messages_page.h"
#include "core/config/api_endpoints.h"
#include "core/config/api_runtime_store.h"
#include "core/config/deployment_config.h"
#include "core/network/api_envelope_transport.h"
#include "core/network/api_http_client.h"
#include "core/network/api_security_headers.h"
#include "dev_server.h"
#include "features/messenger/presentation/controllers/conversation_message_controller.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QUrl>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

using bench::fetch;
using bench::medianMs;
using bench::report;

// A reply envelope around `data`, as the server would send it.
HttpResponse replyWith(const Json& data)
{
    // The envelope is dumped to text because the timings below start from a body's bytes, so
    // decoding has the same work to do as for a fetched reply.
    Json envelope = Json::object();
    envelope["status"] = "success";
    envelope["message"] = "";
    envelope["data"] = data;
    HttpResponse response;
    response.statusCode = 200;
    response.contentType = "application/json; charset=utf-8";
    response.body = QByteArray::fromStdString(envelope.dump());
    return response;
}

// Copies a message under another id by copying its fields and building a new one, so the source
// stays as it was. An empty text means "keep the message's own", which is how the loaded and older
// lists are made; the incoming list passes "edited" to make its messages differ.
ChatMessage withId(const ChatMessage& message, qint64 id, const QString& text)
{
    ChatMessage::Fields fields = message.fields();
    fields.id = QString::number(id);
    if (!text.isEmpty())
        fields.message = text;
    return ChatMessage(std::move(fields));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // An odd count, so the median is one measured run and not a mean of two.
    const int runs = 301;

    DevServer server;
    if (!server.listen(0)) {
        std::fprintf(stderr, "bench_chat_data: the loopback server did not start\n");
        return 1;
    }
    const DeploymentConfigLoad load =
        DeploymentConfigLoader::parse(QByteArray::fromStdString(server.clientConfigJson().dump()), QStringLiteral("bench"));
    ApiRuntimeStore::configure(*load.config);
    const QString token = server.issueToken(QStringLiteral("maya"));
    const qint64 conversationId = server.generateMessages(10'000);
    ApiHttpClient http;

    // One page of 50 messages: the demo conversations' messages (text, media, stickers, files,
    // reactions) followed by generated ones, renumbered in order.
    const ApiEnvelopeTransport transport(&http, {QStringLiteral("invalid"), QStringLiteral("failed")});
    // Fetches one page of a conversation and returns the data part of its decoded envelope. It
    // serves the generated conversation and the demo ones alike.
    auto messagesOf = [&](qint64 id) {
        const HttpResponse reply = fetch(http,
                                         ApiEndpoints::chatMessages() + QStringLiteral("?conversation_id=") +
                                             QString::number(id) + QStringLiteral("&last_message_id=0"),
                                         token);
        return ApiEnvelopeTransport::dataView(transport.decodeResponse(reply));
    };
    // This object is also the frame of the final page: its messages and paging fields are replaced
    // further down and whatever else the server sent stays.
    Json data = messagesOf(conversationId);
    Json messages = Json::array();
    // The demo messages go in first so that their variety is in the page before plain generated
    // ones fill the rest.
    for (qint64 id = 101; id <= 112; ++id) {
        const Json demo = messagesOf(id);
        for (const Json& message : demo["messages"])
            messages.push_back(message);
    }
    // Tops the page up to 50. If the demo conversations gave 38 messages, 12 generated ones are
    // added; if they gave 50 or more, none are.
    for (const Json& message : data["messages"]) {
        if (messages.size() >= 50)
            break;
        messages.push_back(message);
    }
    // The demo loop has no limit of its own, so its surplus is cut here. The iterator arithmetic
    // needs at least 50 messages to have been gathered.
    messages.erase(messages.begin() + 50, messages.end());
    for (size_t i = 0; i < messages.size(); ++i) {
        // The messages come from several conversations, so they get consecutive ids, 9000 to 9049,
        // and one shared conversation id to read as a single page.
        messages[i]["message_id"] = 9'000 + qint64(i);
        messages[i]["conversation_id"] = conversationId;
    }
    data["messages"] = messages;
    data["next_offset"] = 50;
    data["has_more"] = true;
    const HttpResponse messagePage = replyWith(data);

    // A conversations page of 20 rows, from the member's own rows repeated with new ids.
    const HttpResponse conversationsReply = fetch(http, ApiEndpoints::chatConversations(), token);
    Json conversationsData = ApiEnvelopeTransport::dataView(transport.decodeResponse(conversationsReply));
    const Json rows = conversationsData["items"];
    Json items = Json::array();
    // Cycles through the member's rows until there are 20, which needs at least one row for the
    // remainder to be defined. With 3 rows, i = 4 takes row 1 again and names it 504, so repeated
    // rows still have distinct ids, 500 to 519.
    for (int i = 0; items.size() < 20; ++i) {
        Json row = rows[size_t(i) % rows.size()];
        row["conversation_id"] = 500 + i;
        items.push_back(std::move(row));
    }
    conversationsData["items"] = items;
    const HttpResponse conversationsPage = replyWith(conversationsData);

    std::printf("bench_chat_data: median of %d runs\n", runs);
    std::printf("message page: %d messages, %lld bytes; conversations page: 20 rows, %lld bytes\n\n",
                int(messages.size()), qint64(messagePage.body.size()), qint64(conversationsPage.body.size()));

    ChatMessagesPage page;
    // Decoded once outside the timing, so the second figure covers only the building of records
    // and the first only the decoding.
    const Json envelope = transport.decodeResponse(messagePage);
    report("message page: JSON text to envelope", medianMs(runs, [&] { (void)transport.decodeResponse(messagePage); }));
    report("message page: records from the envelope",
           medianMs(runs, [&] { page = ChatMessagesPage::fromJson(ApiEnvelopeTransport::dataView(envelope)); }));
    // Both steps in one run. The decoded envelope is local to the work, so destroying it is timed
    // too.
    report("message page: JSON text to ChatMessagesPage", medianMs(runs, [&] {
               const Json decoded = transport.decodeResponse(messagePage);
               page = ChatMessagesPage::fromJson(ApiEnvelopeTransport::dataView(decoded));
           }),
           1);

    // 10,000 loaded messages and a page of 25 edited and 25 new ones.
    QList<ChatMessage> loaded;
    loaded.reserve(10'000);
    // Spreads the page's messages over ids 1 to 10,000 in rising order: with 50 in the page, id 50
    // takes index 0 and id 51 index 1. The page was filled by the timed work above, so this has to
    // come after it.
    for (qint64 id = 1; id <= 10'000; ++id)
        loaded.append(withId(page.messages().at(int(id % page.messages().size())), id, QString()));
    QList<ChatMessage> incoming;
    // Ids 9,976 to 10,000 are already loaded and count as edits; 10,001 to 10,025 are new. A merge
    // by id therefore ends with 10,025 messages.
    for (qint64 id = 9'976; id <= 10'025; ++id)
        incoming.append(withId(page.messages().at(int(id % page.messages().size())), id, QStringLiteral("edited")));
    QList<ChatMessage> older;
    // Fifty ids from -49 to 0, all below the first loaded id, so nothing overlaps and the whole
    // page belongs in front.
    for (qint64 id = -49; id <= 0; ++id)
        older.append(withId(page.messages().first(), id, QString()));

    QList<ChatMessage> merged;
    QList<ChatMessage> owned;
    // Releasing the previous result is not part of a merge.
    const auto release = [&] { merged = {}; };
    // Refills the list that the timed merge moves from, which has to happen for each run.
    // Assignment alone would share the data with the loaded list, and the first write would then
    // copy it inside the timing; detaching makes that copy here.
    const auto ownCopy = [&] {
        release();
        owned = loaded;
        owned.detach();
    };
    report("mergeMessages: 10,000 + 50 new and changed (copy)",
           medianMs(runs, [&] { merged = ConversationMessageController::mergeMessages(loaded, incoming); }, release), 2);
    report("mergeMessages: 10,000 + 50 new and changed (moved in)",
           medianMs(runs, [&] { merged = ConversationMessageController::mergeMessages(std::move(owned), incoming); }, ownCopy),
           2);
    report("mergeMessages: 50 older + 10,000 (copy)",
           medianMs(runs, [&] { merged = ConversationMessageController::mergeMessages(loaded, older); }, release), 2);
    // Checks the result of the last measure, the older page: 10,000 + 50 with no shared ids. A
    // mismatch is only reported on stderr and leaves the exit status at 0.
    if (merged.size() != 10'050)
        std::fprintf(stderr, "bench_chat_data: unexpected merge size %lld\n", qint64(merged.size()));

    ChatConversationsPage conversations;
    // Times decoding and record building together, since a poll's reply goes through both.
    report("poll: JSON text to ChatConversationsPage (20 rows)", medianMs(runs, [&] {
               const Json decoded = transport.decodeResponse(conversationsPage);
               conversations = ChatConversationsPage::fromJson(ApiEnvelopeTransport::dataView(decoded));
           }));
    // All 20 rows have ids of their own, so none should be lost in reading. As with the merge, a
    // mismatch prints a line and the program still returns 0.
    if (conversations.items().size() != 20)
        std::fprintf(stderr, "bench_chat_data: unexpected page size %lld\n", qint64(conversations.items().size()));
    return 0;
}
