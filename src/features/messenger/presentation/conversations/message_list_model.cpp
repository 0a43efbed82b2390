#include "features/messenger/presentation/conversations/message_list_model.h"

#include "features/messenger/presentation/shared/keyed_list_diff.h"

#include <vector>

namespace {

// More structural steps than this and the keyed diff of the whole list is cheaper.
constexpr qsizetype maxOrderedSteps = 64;

// A position in a list that knows the block it is in, so a walk can skip a shared block.
struct Cursor {
    const ChatMessageList* list;
    qsizetype block = 0;
    qsizetype index = 0;
    qsizetype position = 0;

    bool atEnd() const { return position >= list->size(); }
    const ChatMessageList::Block& current() const { return list->blockAt(block); }
    const ChatMessage& message() const { return current().messages.at(index); }
    const ChatMessageList::Key& key() const { return current().keys[size_t(index)]; }
    void advance() {
        ++position;
        if (++index == current().messages.size()) {
            ++block;
            index = 0;
        }
    }
    void skipBlock() {
        position += current().messages.size() - index;
        ++block;
        index = 0;
    }
};

// The last message of a's block sorts before b's current message.
bool lastSortsBefore(const Cursor& a, const Cursor& b) {
    const ChatMessageList::Block& block = a.current();
    return ChatMessageList::lessThan(block.keys.back(), block.messages.last().id(), b.key(), b.message().id());
}

// The first `p` messages of one list followed by the other's from `q`: the rows as they stand
// between two steps of an update.
ChatMessageList spliced(const ChatMessageList& head, qsizetype p, const ChatMessageList& tail, qsizetype q) {
    ChatMessageList::Builder builder;
    builder.appendRange(head, 0, p);
    builder.appendRange(tail, q, tail.size());
    return builder.finish(true);
}

}  // namespace

MessageListModel::MessageListModel(QObject* parent) : QAbstractListModel(parent) {}

MessageListModel::TopRow MessageListModel::topRowFor(bool hasOlderMessages, bool isLoadingOlderMessages) {
    if (isLoadingOlderMessages) return TopRow::spinner;
    return hasOlderMessages ? TopRow::hint : TopRow::none;
}

const ChatMessage* MessageListModel::messageAt(int row) const {
    const int i = row - firstMessageRow();
    return i >= 0 && i < messages_.size() ? &messages_.at(i) : nullptr;
}

int MessageListModel::rowOfMessage(const QString& messageId) const {
    qsizetype at = -1;
    if (messages_.isOrdered()) {
        at = messages_.indexOfId(messageId);
    } else {
        const auto found = indexOfKey_.constFind(messageId);
        if (found != indexOfKey_.constEnd()) at = *found;
    }
    return at < 0 ? -1 : int(at) + firstMessageRow();
}

int MessageListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(messages_.size()) + firstMessageRow();
}

QVariant MessageListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    if (role == isTopRowRole) return isTopRow(index.row());
    const ChatMessage* message = messageAt(index.row());
    if (!message) return {};
    switch (role) {
    case messageIdRole: return message->id();
    case isMineRole: return isMine(*message);
    case Qt::DisplayRole: return message->displayMessage();
    default: return {};
    }
}

void MessageListModel::rebuildIndex() {
    indexOfKey_.clear();
    if (messages_.isOrdered()) return;
    // A server that lists one message twice cannot confuse the rows.
    const QStringList keys = KeyedListDiff::uniqueKeys(keysOf(messages_));
    indexOfKey_.reserve(keys.size());
    for (qsizetype i = 0; i < keys.size(); ++i) indexOfKey_.insert(keys[i], i);
}

void MessageListModel::setMessages(const ChatMessageList& messages, const QString& viewerUserId) {
    lastChanged_ = 0;
    if (viewerUserId != viewerUserId_ || messages_.isEmpty()) {
        if (messages.isEmpty() && messages_.isEmpty() && viewerUserId == viewerUserId_) return;
        beginResetModel();
        viewerUserId_ = viewerUserId;
        messages_ = messages;
        rebuildIndex();
        endResetModel();
        lastChanged_ = int(messages.size());
        return;
    }
    // The same list handed on again (every rebuild of the page): nothing to compare.
    if (messages.isSharedWith(messages_)) return;
    if (messages_.isOrdered() && messages.isOrdered() && updateInOrder(messages)) return;
    updateByDiff(messages);
}

bool MessageListModel::updateInOrder(const ChatMessageList& next) {
    // One structural step: `count` rows of the new list from `newPosition` inserted, or `count`
    // rows of the old list from `oldPosition` removed, with the other list's position beside.
    struct Step {
        bool insert;
        qsizetype newPosition;
        qsizetype oldPosition;
        qsizetype count;
    };
    std::vector<Step> steps;
    QList<std::pair<int, int>> changedRuns;  // first and last index in the new list
    const auto addStep = [&](bool insert, qsizetype newPosition, qsizetype oldPosition, qsizetype count) {
        if (!steps.empty()) {
            Step& last = steps.back();
            const bool continues = last.insert == insert &&
                                   (insert ? last.newPosition + last.count == newPosition && last.oldPosition == oldPosition
                                           : last.oldPosition + last.count == oldPosition && last.newPosition == newPosition);
            if (continues) {
                last.count += count;
                return true;
            }
        }
        if (qsizetype(steps.size()) == maxOrderedSteps) return false;
        steps.push_back({insert, newPosition, oldPosition, count});
        return true;
    };
    const auto addChanged = [&](qsizetype position) {
        if (!changedRuns.isEmpty() && changedRuns.last().second == int(position) - 1) changedRuns.last().second = int(position);
        else changedRuns.append({int(position), int(position)});
    };

    Cursor old{&messages_};
    Cursor now{&next};
    while (!old.atEnd() || !now.atEnd()) {
        // Checked first: two lists that share a block need no look inside it.
        if (!old.atEnd() && !now.atEnd() && old.index == 0 && now.index == 0 && &old.current() == &now.current()) {
            old.skipBlock();
            now.skipBlock();
            continue;
        }
        // What is left of one list, or a block of it that sorts wholly before the other's next
        // message, goes in one step: another conversation or a long page costs by its blocks.
        if (now.atEnd() || old.atEnd()) {
            const bool insert = old.atEnd();
            const qsizetype count = insert ? next.size() - now.position : messages_.size() - old.position;
            if (!addStep(insert, now.position, old.position, count)) return false;
            break;
        }
        if (old.index == 0 && lastSortsBefore(old, now)) {
            if (!addStep(false, now.position, old.position, old.current().messages.size())) return false;
            old.skipBlock();
            continue;
        }
        if (now.index == 0 && lastSortsBefore(now, old)) {
            if (!addStep(true, now.position, old.position, now.current().messages.size())) return false;
            now.skipBlock();
            continue;
        }
        if (ChatMessageList::lessThan(old.key(), old.message().id(), now.key(), now.message().id())) {
            if (!addStep(false, now.position, old.position, 1)) return false;
            old.advance();
        } else if (old.message().id() != now.message().id()) {
            if (!addStep(true, now.position, old.position, 1)) return false;
            now.advance();
        } else {
            if (!(old.message() == now.message())) addChanged(now.position);
            old.advance();
            now.advance();
        }
    }

    const int offset = firstMessageRow();
    const ChatMessageList before = messages_;
    for (const Step& step : steps) {
        const int first = offset + int(step.newPosition);
        const int last = first + int(step.count) - 1;
        if (step.insert) {
            beginInsertRows({}, first, last);
            messages_ = spliced(next, step.newPosition + step.count, before, step.oldPosition);
            endInsertRows();
            lastChanged_ += int(step.count);
        } else {
            beginRemoveRows({}, first, last);
            messages_ = spliced(next, step.newPosition, before, step.oldPosition + step.count);
            endRemoveRows();
        }
    }
    // The new copies are in place before views hear of them.
    messages_ = next;
    emitChanged(changedRuns);
    return true;
}

void MessageListModel::updateByDiff(const ChatMessageList& messages) {
    // Rows removed, inserted or moved: the general diff, then the values.
    QList<ChatMessage> rows = messages_.toList();
    QStringList keys = KeyedListDiff::uniqueKeys(keysOf(messages_));
    const QStringList next = KeyedListDiff::uniqueKeys(keysOf(messages));
    const QList<KeyedListDiff::Step> steps = KeyedListDiff::steps(keys, next);
    const int offset = firstMessageRow();
    // Each step leaves the rows as they stand in between; the index follows at the end.
    const auto settle = [&] { messages_ = ChatMessageList(rows); };
    for (const KeyedListDiff::Step& step : steps) {
        switch (step.kind) {
        case KeyedListDiff::Step::Kind::remove:
            beginRemoveRows({}, offset + step.first, offset + step.first + step.count - 1);
            rows.remove(step.first, step.count);
            keys.remove(step.first, step.count);
            settle();
            endRemoveRows();
            break;
        case KeyedListDiff::Step::Kind::insert:
            beginInsertRows({}, offset + step.first, offset + step.first + step.count - 1);
            for (int k = 0; k < step.count; ++k) {
                rows.insert(step.first + k, messages[step.nextIndex + k]);
                keys.insert(step.first + k, next[step.nextIndex + k]);
            }
            settle();
            endInsertRows();
            lastChanged_ += step.count;
            break;
        case KeyedListDiff::Step::Kind::move: {
            beginMoveRows({}, offset + step.first, offset + step.first, {}, offset + step.destination);
            const int to = step.first < step.destination ? step.destination - 1 : step.destination;
            rows.move(step.first, to);
            keys.move(step.first, to);
            settle();
            endMoveRows();
            break;
        }
        }
    }
    // Same ids in the same order now: compare the values row by row.
    QList<std::pair<int, int>> changedRuns;
    int runStart = -1;
    qsizetype i = 0;
    auto kept = rows.cbegin();
    for (auto incoming = messages.begin();; ++kept, ++incoming, ++i) {
        const bool end = i == messages.size();
        const bool changed = !end && !(*kept == *incoming);
        if (changed && runStart < 0) runStart = int(i);
        if (!changed && runStart >= 0) {
            changedRuns.append({runStart, int(i) - 1});
            runStart = -1;
        }
        if (end) break;
    }
    messages_ = messages;
    rebuildIndex();
    emitChanged(changedRuns);
}

void MessageListModel::emitChanged(const QList<std::pair<int, int>>& runs) {
    const int offset = firstMessageRow();
    for (const auto& [first, last] : runs) {
        lastChanged_ += last - first + 1;
        Q_EMIT dataChanged(index(offset + first), index(offset + last));
    }
}

QStringList MessageListModel::keysOf(const ChatMessageList& messages) {
    QStringList keys;
    keys.reserve(messages.size());
    for (const ChatMessage& message : messages) keys.append(message.id());
    return keys;
}

void MessageListModel::setTopRow(TopRow row) {
    if (row == top_) return;
    if (top_ == TopRow::none) {
        beginInsertRows({}, 0, 0);
        top_ = row;
        endInsertRows();
    } else if (row == TopRow::none) {
        beginRemoveRows({}, 0, 0);
        top_ = row;
        endRemoveRows();
    } else {
        top_ = row;
        Q_EMIT dataChanged(index(0), index(0));
    }
}
