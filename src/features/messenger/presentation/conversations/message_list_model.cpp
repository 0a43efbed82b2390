#include "features/messenger/presentation/conversations/message_list_model.h"

#include "features/messenger/presentation/shared/keyed_list_diff.h"

#include <QSet>

MessageListModel::MessageListModel(QObject* parent) : QAbstractListModel(parent) {}

MessageListModel::TopRow MessageListModel::topRowFor(bool hasOlderMessages, bool isLoadingOlderMessages) {
    if (isLoadingOlderMessages) return TopRow::spinner;
    return hasOlderMessages ? TopRow::hint : TopRow::none;
}

const ChatMessage* MessageListModel::messageAt(int row) const {
    const int i = row - firstMessageRow();
    return i >= 0 && i < messages_.size() ? &messages_[i] : nullptr;
}

int MessageListModel::rowOfMessage(const QString& messageId) const {
    const auto found = indexOfKey_.constFind(messageId);
    return found == indexOfKey_.constEnd() ? -1 : int(*found - base_) + firstMessageRow();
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
    indexOfKey_.reserve(keys_.size());
    base_ = 0;
    for (int i = 0; i < keys_.size(); ++i) indexOfKey_.insert(keys_[i], i);
}

void MessageListModel::setMessages(const QList<ChatMessage>& messages, const QString& viewerUserId) {
    lastChanged_ = 0;
    if (viewerUserId != viewerUserId_ || messages_.isEmpty()) {
        if (messages.isEmpty() && messages_.isEmpty() && viewerUserId == viewerUserId_) return;
        beginResetModel();
        viewerUserId_ = viewerUserId;
        messages_ = messages;
        // A server that lists one message twice cannot confuse the rows.
        keys_ = KeyedListDiff::uniqueKeys(keysOf(messages));
        rebuildIndex();
        endResetModel();
        lastChanged_ = int(messages.size());
        return;
    }
    // The same list handed on again (every rebuild of the page): nothing to compare.
    if (messages.constData() == messages_.constData() && messages.size() == messages_.size()) return;

    QStringList next = keysOf(messages);
    const QList<ChatMessage> old = messages_;
    // Older pages go before the loaded rows and polls after them: then the rows already
    // loaded keep their place and only the new ones are inserted.
    const qsizetype front = keys_.isEmpty() ? next.size() : next.indexOf(keys_.first());
    bool contiguous = front >= 0 && front + keys_.size() <= next.size() &&
                      std::equal(keys_.cbegin(), keys_.cend(), next.cbegin() + front);
    // A repeated id among the new rows takes the general way, which keeps keys unique.
    if (contiguous) {
        QSet<QString> added;
        const auto isNew = [&](qsizetype k) { return !indexOfKey_.contains(next[k]) && !added.contains(next[k]); };
        for (qsizetype k = 0; contiguous && k < next.size(); ++k) {
            if (k == front) k += keys_.size();
            if (k >= next.size()) break;
            contiguous = isNew(k);
            added.insert(next[k]);
        }
    }
    QList<std::pair<int, int>> changedRuns;  // first and last index in the new list
    const auto collectChanges = [&](qsizetype from, qsizetype count, qsizetype shift) {
        int runStart = -1;
        for (qsizetype i = 0; i <= count; ++i) {
            const bool changed = i < count && !(old[from + i] == messages[from + i + shift]);
            if (changed && runStart < 0) runStart = int(from + i + shift);
            if (!changed && runStart >= 0) {
                changedRuns.append({runStart, int(from + i + shift - 1)});
                runStart = -1;
            }
        }
    };
    const int offset = firstMessageRow();
    if (contiguous) {
        collectChanges(0, keys_.size(), front);
        const qsizetype back = next.size() - front - keys_.size();
        if (front > 0) {
            beginInsertRows({}, offset, offset + int(front) - 1);
            // A list of exactly these rows for the moment in between; shared when there is none.
            messages_ = back > 0 ? messages.first(front + keys_.size()) : messages;
            for (qsizetype k = front - 1; k >= 0; --k) indexOfKey_.insert(next[k], int(--base_));
            keys_ = back > 0 ? next.first(front + keys_.size()) : next;
            endInsertRows();
        }
        if (back > 0) {
            const int first = offset + int(keys_.size());
            beginInsertRows({}, first, first + int(back) - 1);
            const qsizetype top = keys_.size();
            messages_ = messages;
            keys_ = next;
            for (qsizetype k = top; k < next.size(); ++k) indexOfKey_.insert(next[k], int(base_ + k));
            endInsertRows();
        }
        // Same ids, values changed in place (a reaction, an edit): no insert above took the list.
        messages_ = messages;
        lastChanged_ = int(front + back);
    } else {
        // Rows removed, or the order changed: the general diff, then the values.
        next = KeyedListDiff::uniqueKeys(next);
        const QList<KeyedListDiff::Step> steps = KeyedListDiff::steps(keys_, next);
        for (const KeyedListDiff::Step& step : steps) {
            switch (step.kind) {
            case KeyedListDiff::Step::Kind::remove:
                beginRemoveRows({}, offset + step.first, offset + step.first + step.count - 1);
                messages_.remove(step.first, step.count);
                keys_.remove(step.first, step.count);
                endRemoveRows();
                break;
            case KeyedListDiff::Step::Kind::insert:
                beginInsertRows({}, offset + step.first, offset + step.first + step.count - 1);
                for (int k = 0; k < step.count; ++k) {
                    messages_.insert(step.first + k, messages[step.nextIndex + k]);
                    keys_.insert(step.first + k, next[step.nextIndex + k]);
                }
                endInsertRows();
                lastChanged_ += step.count;
                break;
            case KeyedListDiff::Step::Kind::move: {
                beginMoveRows({}, offset + step.first, offset + step.first, {}, offset + step.destination);
                const int to = step.first < step.destination ? step.destination - 1 : step.destination;
                messages_.move(step.first, to);
                keys_.move(step.first, to);
                endMoveRows();
                break;
            }
            }
        }
        rebuildIndex();
        // Same ids in the same order now: compare the values row by row.
        const QList<ChatMessage> kept = messages_;
        changedRuns.clear();
        int runStart = -1;
        for (int i = 0; i <= messages.size(); ++i) {
            const bool changed = i < messages.size() && !(kept[i] == messages[i]);
            if (changed && runStart < 0) runStart = i;
            if (!changed && runStart >= 0) {
                changedRuns.append({runStart, i - 1});
                runStart = -1;
            }
        }
        messages_ = messages;
    }
    // The new copies are in place before views hear of them.
    for (const auto& [first, last] : changedRuns) {
        lastChanged_ += last - first + 1;
        Q_EMIT dataChanged(index(offset + first), index(offset + last));
    }
}

QStringList MessageListModel::keysOf(const QList<ChatMessage>& messages) {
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
