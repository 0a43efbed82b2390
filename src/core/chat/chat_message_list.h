#pragma once

#include <QList>
#include <QString>

#include <initializer_list>
#include <iterator>
#include <memory>
#include <vector>

#include "core/chat/chat_message.h"

// The loaded messages of a conversation: an immutable sequence kept in blocks of a few hundred
// messages that copies share. An edit copies only the blocks it touches and the short table of
// blocks, so changing a few messages of a 100,000-message conversation costs by the change and
// not by the length, and two lists that share a block know that its messages are the same.
// While the messages are in ascending id order with one copy per id (as the workspace keeps
// them, see `isOrdered`), a message is found by its id with a binary search.
class ChatMessageList {
public:
    // Where an id sorts: integer ids by value, then every other id by its text; the text breaks
    // ties between integers ("7" before "07"), so two ids are equal exactly when their texts are.
    struct Key {
        bool numeric = false;
        qint64 value = 0;
    };
    static Key keyOf(const QString& id);
    static bool lessThan(const Key& a, const QString& aId, const Key& b, const QString& bId);

    // The messages of a block and their keys, never changed once shared.
    struct Block {
        QList<ChatMessage> messages;
        std::vector<Key> keys;
    };

    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = ChatMessage;
        using difference_type = qsizetype;
        using pointer = const ChatMessage*;
        using reference = const ChatMessage&;

        const_iterator() = default;
        reference operator*() const { return list_->blockAt(block_).messages.at(index_); }
        pointer operator->() const { return &**this; }
        const_iterator& operator++();
        const_iterator operator++(int)
        {
            const_iterator before = *this;
            ++*this;
            return before;
        }
        bool operator==(const const_iterator& other) const
        {
            return block_ == other.block_ && index_ == other.index_;
        }

    private:
        friend class ChatMessageList;
        const_iterator(const ChatMessageList* list, qsizetype block, qsizetype index)
            : list_(list), block_(block), index_(index)
        {
        }
        const ChatMessageList* list_ = nullptr;
        qsizetype block_ = 0;
        qsizetype index_ = 0;
    };

    ChatMessageList() = default;
    // From a list as the server sent it, in any order.
    ChatMessageList(const QList<ChatMessage>& messages);  // NOLINT: a list of messages is one
    ChatMessageList(std::initializer_list<ChatMessage> messages);

    qsizetype size() const { return size_; }
    qsizetype count() const { return size_; }
    bool isEmpty() const { return size_ == 0; }
    const ChatMessage& at(qsizetype i) const;
    const ChatMessage& operator[](qsizetype i) const { return at(i); }
    const ChatMessage& first() const { return blockAt(0).messages.first(); }
    const ChatMessage& last() const { return blockAt(blockCount() - 1).messages.last(); }
    const_iterator begin() const { return const_iterator(this, 0, 0); }
    const_iterator end() const { return const_iterator(this, blockCount(), 0); }
    const_iterator cbegin() const { return begin(); }
    const_iterator cend() const { return end(); }
    QList<ChatMessage> toList() const;
    // A copy as a plain list, for code that wants one; it costs by the length.
    operator QList<ChatMessage>() const { return toList(); }  // NOLINT: kept implicit for such code

    // Ascending by id, each id once: what every merge leaves.
    bool isOrdered() const { return ordered_; }
    // The position of the message with exactly this id, -1 when there is none.
    qsizetype indexOfId(const QString& id) const;
    // In an ordered list: the first position whose id does not sort before the given one.
    qsizetype lowerBound(const Key& key, const QString& id) const;
    Key keyAt(qsizetype i) const;

    // Copies of a range; whole blocks are shared.
    ChatMessageList mid(qsizetype from, qsizetype count = -1) const;
    // Edits of this copy alone, as on a QList; other copies keep what they had.
    void append(const ChatMessage& message);
    void replace(qsizetype i, const ChatMessage& message);

    // Two lists holding the same messages; blocks they share are not looked into.
    bool operator==(const ChatMessageList& other) const;
    friend bool operator==(const ChatMessageList& a, const QList<ChatMessage>& b) { return a == ChatMessageList(b); }
    // The same blocks in the same table: nothing changed between the two.
    bool isSharedWith(const ChatMessageList& other) const { return table_ == other.table_; }

    // The blocks, for walks that skip what two lists share.
    qsizetype blockCount() const { return table_ ? qsizetype(table_->blocks.size()) : 0; }
    const Block& blockAt(qsizetype b) const { return *table_->blocks[size_t(b)]; }
    qsizetype blockStart(qsizetype b) const { return table_->starts[size_t(b)]; }
    // The block holding position i, and i's place in it.
    std::pair<qsizetype, qsizetype> locate(qsizetype i) const;

    // Builds a list from ranges of other lists and single messages, in order, sharing the
    // whole blocks it is given. `ordered` says the result is ascending with unique ids.
    class Builder {
    public:
        void appendRange(const ChatMessageList& list, qsizetype from, qsizetype to);
        void append(const ChatMessage& message, const Key& key);
        void append(const ChatMessage& message) { append(message, keyOf(message.id())); }
        qsizetype size() const;
        ChatMessageList finish(bool ordered);

    private:
        void flushPending();
        void flushPendingBefore(const std::shared_ptr<const Block>& whole);
        void pushBlock(std::shared_ptr<const Block> block);
        std::vector<std::shared_ptr<const Block>> blocks_;
        QList<ChatMessage> pending_;
        std::vector<Key> pendingKeys_;
        qsizetype size_ = 0;
    };

    // Blocks hold at most this many messages; neighbours merge while they fit in one.
    static constexpr qsizetype blockSize = 256;

private:
    struct Table {
        std::vector<std::shared_ptr<const Block>> blocks;
        std::vector<qsizetype> starts;  // the position of each block's first message
    };
    void adopt(std::vector<std::shared_ptr<const Block>> blocks, bool ordered);

    std::shared_ptr<const Table> table_;
    qsizetype size_ = 0;
    bool ordered_ = true;
};
