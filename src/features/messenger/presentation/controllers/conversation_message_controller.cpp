#include "features/messenger/presentation/controllers/conversation_message_controller.h"

#include <QSet>
#include <algorithm>
#include <vector>

#include "core/chat/chat_json_reader.h"

namespace {

// Where a message id sorts: integer ids by value, then every other id by its text. The text
// breaks ties ("7" and "07"), so two keys are equal exactly when the ids are.
struct IdKey {
    bool numeric = false;
    qint64 value = 0;
    QStringView text;

    bool operator<(const IdKey& other) const
    {
        if (numeric != other.numeric)
            return numeric;
        if (numeric && value != other.value)
            return value < other.value;
        return text < other.text;
    }
    bool operator==(const IdKey& other) const { return numeric == other.numeric && text == other.text; }
};

IdKey keyOf(const QString& id)
{
    // Plain digits are by far the common case; they skip the general reader.
    const qsizetype size = id.size();
    if (size > 0 && size <= 18) {
        qint64 value = 0;
        qsizetype i = 0;
        for (; i < size; ++i) {
            const char16_t c = id[i].unicode();
            if (c < u'0' || c > u'9')
                break;
            value = value * 10 + (c - u'0');
        }
        if (i == size)
            return {true, value, id};
    }
    if (const std::optional<qint64> value = ChatJsonReader::parseIntegerText(id))
        return {true, *value, id};
    return {false, 0, id};
}

std::vector<IdKey> keysOf(const QList<ChatMessage>& messages)
{
    std::vector<IdKey> keys;
    keys.reserve(size_t(messages.size()));
    for (const ChatMessage& message : messages)
        keys.push_back(keyOf(message.id()));
    return keys;
}

bool isStrictlyAscending(const std::vector<IdKey>& keys)
{
    for (size_t i = 1; i < keys.size(); ++i) {
        if (!(keys[i - 1] < keys[i]))
            return false;
    }
    return true;
}

// Indices in key order with one index per id, the later copy winning.
std::vector<qsizetype> orderedUniqueIndices(const std::vector<IdKey>& keys)
{
    std::vector<qsizetype> order(keys.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = qsizetype(i);
    if (isStrictlyAscending(keys))
        return order;
    std::stable_sort(order.begin(), order.end(), [&keys](qsizetype a, qsizetype b) { return keys[a] < keys[b]; });
    std::vector<qsizetype> unique;
    unique.reserve(order.size());
    for (const qsizetype index : order) {
        if (!unique.empty() && keys[unique.back()] == keys[index])
            unique.back() = index;  // stable order: this one came later
        else
            unique.push_back(index);
    }
    return unique;
}

} // namespace

QList<ChatMessage> ConversationMessageController::mergeMessages(QList<ChatMessage> current,
                                                                const QList<ChatMessage>& incoming)
{
    std::vector<IdKey> currentKeys = keysOf(std::as_const(current));
    if (!isStrictlyAscending(currentKeys)) {
        const std::vector<qsizetype> order = orderedUniqueIndices(currentKeys);
        QList<ChatMessage> sorted;
        sorted.reserve(qsizetype(order.size()));
        for (const qsizetype index : order)
            sorted.append(std::as_const(current).at(index));
        current = std::move(sorted);
        currentKeys = keysOf(std::as_const(current));
    }
    if (incoming.isEmpty())
        return current;

    const std::vector<IdKey> incomingKeys = keysOf(incoming);
    const std::vector<qsizetype> incomingOrder = orderedUniqueIndices(incomingKeys);

    // Where each incoming message lands: on an existing id (replace), after the end (append),
    // or in between (the general merge below).
    std::vector<qsizetype> positions;
    positions.reserve(incomingOrder.size());
    bool inPlace = true;
    qsizetype appended = 0;
    auto from = currentKeys.begin();
    for (const qsizetype index : incomingOrder) {
        from = std::lower_bound(from, currentKeys.end(), incomingKeys[index]);
        const qsizetype position = from - currentKeys.begin();
        positions.push_back(position);
        if (from == currentKeys.end())
            ++appended;
        else if (!(*from == incomingKeys[index]))
            inPlace = false;
    }

    if (inPlace) {
        // A shared list is copied once, with room for the new messages. A list of our own is
        // not reserved: QList::reserve copies every element, while growing by append moves them.
        if (!current.isDetached())
            current.reserve(current.size() + appended);
        const qsizetype end = current.size();
        for (size_t i = 0; i < incomingOrder.size(); ++i) {
            const ChatMessage& message = incoming.at(incomingOrder[i]);
            if (positions[i] < end)
                current[positions[i]] = message;
            else
                current.append(message);
        }
        return current;
    }

    // Take the current messages by move when this list is ours alone, else by copy.
    const bool owned = current.isDetached();
    QList<ChatMessage> merged;
    merged.reserve(current.size() + qsizetype(incomingOrder.size()));
    qsizetype next = 0;
    auto takeCurrentUpTo = [&](qsizetype end) {
        for (; next < end; ++next) {
            if (owned)
                merged.append(std::move(current[next]));
            else
                merged.append(std::as_const(current).at(next));
        }
    };
    for (size_t i = 0; i < incomingOrder.size(); ++i) {
        const qsizetype index = incomingOrder[i];
        takeCurrentUpTo(positions[i]);
        if (next < current.size() && currentKeys[size_t(next)] == incomingKeys[index])
            ++next;  // replaced by the incoming copy
        merged.append(incoming.at(index));
    }
    takeCurrentUpTo(current.size());
    return merged;
}

QList<ChatMessage> ConversationMessageController::removeMessages(QList<ChatMessage> messages, const QStringList& ids)
{
    QSet<QString> removed;
    for (const QString& id : ids)
        removed.insert(ChatJsonReader::trimmed(id));
    messages.removeIf([&removed](const ChatMessage& message) { return removed.contains(message.id()); });
    return messages;
}

QList<ChatMessage> ConversationMessageController::removeMessage(QList<ChatMessage> messages, const QString& id)
{
    messages.removeIf([&id](const ChatMessage& message) { return message.id() == id; });
    return messages;
}

QList<ChatMessage> ConversationMessageController::replaceMessage(QList<ChatMessage> messages,
                                                                 const ChatMessage& message)
{
    for (qsizetype i = 0; i < messages.size(); ++i) {
        if (std::as_const(messages).at(i).id() == message.id())
            messages[i] = message;
    }
    return messages;
}
