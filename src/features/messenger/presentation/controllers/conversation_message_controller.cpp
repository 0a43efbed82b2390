/*
 * Combines and edits message lists by id, building new lists and leaving the given ones alone. A
 * merge puts both sides in key order, then walks the incoming messages once and copies the
 * untouched runs between them. Removing and replacing share two steps: find the positions, then
 * rebuild the list around them. The QList overloads wrap their input in a ChatMessageList, call
 * the version for that type and convert the result back.
 */
#include "features/messenger/presentation/controllers/conversation_message_controller.h"

#include <QSet>
#include <algorithm>
#include <vector>

#include "core/chat/chat_json_reader.h"

namespace {

using Key = ChatMessageList::Key;

// A message with its sort key, derived once so that sorting need not derive it for each
// comparison. The pointer is borrowed: the list it points into must outlive this and stay
// unchanged.
struct Keyed {
    Key key;
    const ChatMessage* message;
};

// Compares by key and id together, the same pair that lowerBound is given in a merge; sorting and
// searching have to agree on the order.
bool before(const Keyed& a, const Keyed& b)
{
    return ChatMessageList::lessThan(a.key, a.message->id(), b.key, b.message->id());
}

// The messages in key order with one per id, the later copy winning.
std::vector<Keyed> orderedUnique(std::vector<Keyed> keyed)
{
    // Stability lets the later copy win. Ids 5 (old), 7, 5 (new) sort to 5 (old), 5 (new), 7; the
    // copies are now neighbours, so comparing with the last kept item is enough, and the new 5
    // overwrites the old.
    std::stable_sort(keyed.begin(), keyed.end(), before);
    std::vector<Keyed> unique;
    unique.reserve(keyed.size());
    for (const Keyed& item : keyed) {
        if (!unique.empty() && unique.back().message->id() == item.message->id())
            unique.back() = item;  // stable order: this one came later
        else
            unique.push_back(item);
    }
    return unique;
}

// Stores the addresses of the list's elements, so the caller must keep the list alive while it
// uses the result.
std::vector<Keyed> keyedOf(const QList<ChatMessage>& messages)
{
    std::vector<Keyed> keyed;
    keyed.reserve(size_t(messages.size()));
    for (const ChatMessage& message : messages)
        keyed.push_back({ChatMessageList::keyOf(message.id()), &message});
    return keyed;
}

// A list as the server sent it, put in order once.
ChatMessageList ordered(const ChatMessageList& messages)
{
    if (messages.isOrdered())
        return messages;
    std::vector<Keyed> keyed;
    keyed.reserve(size_t(messages.size()));
    for (qsizetype b = 0; b < messages.blockCount(); ++b) {
        const ChatMessageList::Block& block = messages.blockAt(b);
        // Keys and messages run in parallel within a block, so one index serves both and no key is
        // derived again.
        for (qsizetype i = 0; i < block.messages.size(); ++i)
            keyed.push_back({block.keys[size_t(i)], &block.messages.at(i)});
    }
    ChatMessageList::Builder builder;
    for (const Keyed& item : orderedUnique(std::move(keyed)))
        builder.append(*item.message, item.key);
    return builder.finish(true);
}

// The list with the messages at these positions (ascending, unique) replaced by `replacement`,
// or dropped without one.
ChatMessageList editedAt(const ChatMessageList& messages, const std::vector<qsizetype>& positions,
                         const ChatMessage* replacement = nullptr)
{
    if (positions.empty())
        return messages;
    ChatMessageList::Builder builder;
    qsizetype from = 0;
    // Copies the run before each position, then steps over the position itself. For positions 2
    // and 5 among 8 messages the runs are 0 to 2, 3 to 5 and 6 to 8, each end excluded.
    for (const qsizetype position : positions) {
        builder.appendRange(messages, from, position);
        // The old key can be reused because the replacement has the same id as the message it
        // displaces.
        if (replacement)
            builder.append(*replacement, messages.keyAt(position));
        from = position + 1;
    }
    builder.appendRange(messages, from, messages.size());
    // Dropping messages or swapping one for another with the same id does not disturb the order,
    // so the flag carries over.
    return builder.finish(messages.isOrdered());
}

// Where the messages with these ids are, ascending.
std::vector<qsizetype> positionsOf(const ChatMessageList& messages, const QSet<QString>& ids)
{
    std::vector<qsizetype> positions;
    if (messages.isOrdered()) {
        for (const QString& id : ids) {
            const qsizetype at = messages.indexOfId(id);
            if (at >= 0)
                positions.push_back(at);
        }
        // A QSet is iterated in no fixed order, but editedAt needs ascending positions to copy its
        // runs.
        std::sort(positions.begin(), positions.end());
        return positions;
    }
    // An unordered list may hold an id more than once, so it is scanned to the end and every copy
    // is found.
    qsizetype position = 0;
    for (const ChatMessage& message : messages) {
        if (ids.contains(message.id()))
            positions.push_back(position);
        ++position;
    }
    return positions;
}

} // namespace

ChatMessageList ConversationMessageController::mergeMessages(const ChatMessageList& current,
                                                             const QList<ChatMessage>& incoming)
{
    const ChatMessageList sorted = ordered(current);
    if (incoming.isEmpty())
        return sorted;
    ChatMessageList::Builder builder;
    qsizetype from = 0;
    for (const Keyed& item : orderedUnique(keyedOf(incoming))) {
        // For current 3, 5, 9 and incoming 5, 7: 5 is found at index 1, so 3 is copied, the new 5
        // added and the old one skipped. 7 belongs at index 2, where nothing is left to copy
        // before it. The final range then adds 9.
        const qsizetype at = sorted.lowerBound(item.key, item.message->id());
        builder.appendRange(sorted, from, at);
        builder.append(*item.message, item.key);
        from = at < sorted.size() && sorted.at(at).id() == item.message->id() ? at + 1 : at;
    }
    builder.appendRange(sorted, from, sorted.size());
    return builder.finish(true);
}

QList<ChatMessage> ConversationMessageController::mergeMessages(const QList<ChatMessage>& current,
                                                                const QList<ChatMessage>& incoming)
{
    return mergeMessages(ChatMessageList(current), incoming).toList();
}

ChatMessageList ConversationMessageController::removeMessages(const ChatMessageList& messages, const QStringList& ids)
{
    // The set also folds repeated ids, so no position is listed twice.
    QSet<QString> removed;
    for (const QString& id : ids)
        removed.insert(ChatJsonReader::trimmed(id));
    return editedAt(messages, positionsOf(messages, removed));
}

QList<ChatMessage> ConversationMessageController::removeMessages(const QList<ChatMessage>& messages,
                                                                 const QStringList& ids)
{
    return removeMessages(ChatMessageList(messages), ids).toList();
}

ChatMessageList ConversationMessageController::removeMessage(const ChatMessageList& messages, const QString& id)
{
    // The id is matched exactly as given, without the trimming that removeMessages does.
    return editedAt(messages, positionsOf(messages, {id}));
}

QList<ChatMessage> ConversationMessageController::removeMessage(const QList<ChatMessage>& messages, const QString& id)
{
    return removeMessage(ChatMessageList(messages), id).toList();
}

ChatMessageList ConversationMessageController::replaceMessage(const ChatMessageList& messages,
                                                              const ChatMessage& message)
{
    return editedAt(messages, positionsOf(messages, {message.id()}), &message);
}

QList<ChatMessage> ConversationMessageController::replaceMessage(const QList<ChatMessage>& messages,
                                                                 const ChatMessage& message)
{
    return replaceMessage(ChatMessageList(messages), message).toList();
}
