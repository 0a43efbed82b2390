/*
 * Sends a tap on a reaction to the server as one or two requests, and separately works out how the
 * message will look afterwards. The two paths do not call each other: both start from the reaction
 * the message already carries, so both need the message as it was before the tap.
 */
#include "features/messenger/presentation/controllers/message_reactions_controller.h"

#include <algorithm>

#include "core/chat/chat_json_reader.h"
#include "core/network/transport_exception.h"

namespace {

ChatApiClient& require(const QPointer<ChatApiClient>& client)
{
    if (!client)
        throw TransportException(QStringLiteral("The chat client is gone."));
    return *client;
}

} // namespace

MessageReactionsController::MessageReactionsController(ChatApiClient* apiClient)
    : apiClient_(apiClient)
{
}

QCoro::Task<QList<ChatReactionType>> MessageReactionsController::loadReactionTypes(QString token)
{
    const QPointer<ChatApiClient> client = apiClient_;
    co_return co_await require(client).fetchReactionTypes(std::move(token));
}

QCoro::Task<void> MessageReactionsController::reactToMessage(ChatMessage message, ChatReactionType type,
                                                             QString token)
{
    const QPointer<ChatApiClient> client = apiClient_;
    const QString& key = type.key();
    const std::optional<QString>& own = message.iReaction();
    // The old reaction is taken back and awaited first; if that request throws, the new reaction
    // is not sent.
    if (message.iReact() && own && *own != key)
        co_await require(client).reactToMessage(QStringLiteral("unreact"), message.id(), *own, token);
    // An optional without a value equals no key, so a message without an own reaction gets
    // "react".
    const QString action = own == key ? QStringLiteral("unreact") : QStringLiteral("react");
    co_await require(client).reactToMessage(action, message.id(), key, token);
}

ChatMessage MessageReactionsController::buildNextReactionState(const ChatMessage& message, const QString& reactionKey)
{
    ChatReactionCounts counts = message.reactions();
    qint64 total = message.reactionsTotalCount();
    const QString own = ChatJsonReader::trimmed(message.iReaction().value_or(QString()));
    if (!own.isEmpty()) {
        const qint64 count = counts.value(own);
        // The last reaction of a kind removes its entry instead of leaving a zero count.
        if (count < 2)
            counts.remove(own);
        else
            counts.set(own, count - 1);
        total = std::max<qint64>(0, total - 1);
    }
    // With "like" 3 (own), "love" 1 and total 4, tapping "love" gives 2, 2 and 4. Tapping "like"
    // gives 2, 1 and 3, with no own reaction left.
    const bool moved = own != reactionKey;
    if (moved) {
        counts.set(reactionKey, counts.value(reactionKey) + 1);
        total += 1;
    }
    return message.copyWith({
        .reactions = std::move(counts),
        .reactionsTotalCount = total,
        .reactionsTotalCountFormatted = QString::number(total),
        .iReact = moved,
        .iReaction = moved ? reactionKey : QString(),
    });
}
