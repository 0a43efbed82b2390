/*
 * Keeps a message sequence as shared immutable blocks plus a table of their start positions. Each
 * edit runs the same path: a Builder takes over whole blocks by pointer, copies loose messages,
 * and finish hands the blocks to adopt, which computes the starts and installs a new table. Keys
 * from keyOf are stored beside the messages, so lessThan can order ids without parsing them again.
 * The ordered_ flag decides whether indexOfId may use the binary search in lowerBound or has to
 * scan.
 */
#include "core/chat/chat_message_list.h"

#include <algorithm>

#include "core/chat/chat_json_reader.h"

ChatMessageList::Key ChatMessageList::keyOf(const QString& id)
{
    // Plain digits are by far the common case; they skip the general reader.
    const qsizetype size = id.size();
    // Eighteen digits stay below 10^18, which fits in qint64, so the multiplication below cannot
    // overflow; longer ids go to the general reader.
    if (size > 0 && size <= 18) {
        qint64 value = 0;
        qsizetype i = 0;
        for (; i < size; ++i) {
            const char16_t c = id[i].unicode();
            if (c < u'0' || c > u'9')
                break;
            value = value * 10 + (c - u'0');
        }
        // The loop gets to the end only when each character was a digit: "07" gives 7, while "12a"
        // stops at 2 and falls through.
        if (i == size)
            return {true, value};
    }
    if (const std::optional<qint64> value = ChatJsonReader::parseIntegerText(id))
        return {true, *value};
    // The 0 is a filler, since lessThan compares values only when both keys are numeric.
    return {false, 0};
}

bool ChatMessageList::lessThan(const Key& a, const QString& aId, const Key& b, const QString& bId)
{
    // When just one id is numeric it goes first, so "9" sorts before "abc".
    if (a.numeric != b.numeric)
        return a.numeric;
    if (a.numeric && a.value != b.value)
        return a.value < b.value;
    return aId < bId;
}

ChatMessageList::ChatMessageList(const QList<ChatMessage>& messages)
{
    Builder builder;
    bool ordered = true;
    Key previous;
    for (qsizetype i = 0; i < messages.size(); ++i) {
        const ChatMessage& message = messages.at(i);
        const Key key = keyOf(message.id());
        // The comparison is strict, so a repeated id clears the flag just as a descending one
        // does, and it then stays cleared.
        if (i > 0 && ordered && !lessThan(previous, messages.at(i - 1).id(), key, message.id()))
            ordered = false;
        builder.append(message, key);
        previous = key;
    }
    *this = builder.finish(ordered);
}

ChatMessageList::ChatMessageList(std::initializer_list<ChatMessage> messages)
    : ChatMessageList(QList<ChatMessage>(messages))
{
}

ChatMessageList::const_iterator& ChatMessageList::const_iterator::operator++()
{
    // Stepping past a block's last message moves to index 0 of the next one, so the step after the
    // final message lands exactly on end(). This relies on no block being empty.
    if (++index_ == list_->blockAt(block_).messages.size()) {
        ++block_;
        index_ = 0;
    }
    return *this;
}

std::pair<qsizetype, qsizetype> ChatMessageList::locate(qsizetype i) const
{
    const std::vector<qsizetype>& starts = table_->starts;
    // With starts {0, 256, 300} and i = 260, the search stops at 300, the third entry; one back is
    // block 1, and 260 - 256 gives index 4. The list must not be empty, because an empty one has
    // no table.
    const auto after = std::upper_bound(starts.begin(), starts.end(), i);
    const qsizetype block = qsizetype(after - starts.begin()) - 1;
    return {block, i - starts[size_t(block)]};
}

const ChatMessage& ChatMessageList::at(qsizetype i) const
{
    // Release builds of Qt normally drop this check, so callers have to keep i in range
    // themselves.
    Q_ASSERT(i >= 0 && i < size_);
    const auto [block, index] = locate(i);
    return blockAt(block).messages.at(index);
}

ChatMessageList::Key ChatMessageList::keyAt(qsizetype i) const
{
    const auto [block, index] = locate(i);
    return blockAt(block).keys[size_t(index)];
}

QList<ChatMessage> ChatMessageList::toList() const
{
    QList<ChatMessage> list;
    list.reserve(size_);
    for (qsizetype b = 0; b < blockCount(); ++b)
        list.append(blockAt(b).messages);
    return list;
}

qsizetype ChatMessageList::lowerBound(const Key& key, const QString& id) const
{
    // The first block whose last message does not sort before the id, then within it.
    if (!table_)
        return size_;
    // Bound by reference: a conditional with a temporary on one side would copy the vector.
    const std::vector<std::shared_ptr<const Block>>& blocks = table_->blocks;
    // Comparing each block's last message is enough to pass over the whole block, which holds only
    // while the list is ordered.
    const auto block = std::partition_point(blocks.begin(), blocks.end(), [&](const std::shared_ptr<const Block>& b) {
        return lessThan(b->keys.back(), b->messages.last().id(), key, id);
    });
    if (block == blocks.end())
        return size_;
    const Block& found = **block;
    qsizetype low = 0;
    qsizetype high = found.messages.size();
    while (low < high) {
        // The block's last message is known not to sort before the id, so low always ends on a
        // message inside this block.
        const qsizetype middle = (low + high) / 2;
        if (lessThan(found.keys[size_t(middle)], found.messages.at(middle).id(), key, id))
            low = middle + 1;
        else
            high = middle;
    }
    return table_->starts[size_t(block - blocks.begin())] + low;
}

qsizetype ChatMessageList::indexOfId(const QString& id) const
{
    if (ordered_) {
        const qsizetype at = lowerBound(keyOf(id), id);
        // lowerBound may return size_ or the position of a neighbouring id, hence the range check
        // first and then the exact text comparison.
        return at < size_ && this->at(at).id() == id ? at : -1;
    }
    qsizetype position = 0;
    for (const ChatMessage& message : *this) {
        if (message.id() == id)
            return position;
        ++position;
    }
    return -1;
}

ChatMessageList ChatMessageList::mid(qsizetype from, qsizetype count) const
{
    from = std::clamp<qsizetype>(from, 0, size_);
    // A negative count means up to the end. Part of an ordered list is ordered as well, so the
    // flag carries over unchanged.
    const qsizetype to = count < 0 ? size_ : std::min(size_, from + count);
    Builder builder;
    builder.appendRange(*this, from, to);
    return builder.finish(ordered_);
}

void ChatMessageList::append(const ChatMessage& message)
{
    const Key key = keyOf(message.id());
    // Only the old last message needs comparing with the new one. The isEmpty test must come
    // first, since keyAt and last read a block.
    const bool ordered = ordered_ && (isEmpty() || lessThan(keyAt(size_ - 1), last().id(), key, message.id()));
    Builder builder;
    builder.appendRange(*this, 0, size_);
    builder.append(message, key);
    *this = builder.finish(ordered);
}

void ChatMessageList::replace(qsizetype i, const ChatMessage& message)
{
    // A message with the same id keeps its sorting place. Another id clears the flag without
    // checking whether it would still fit, and later lookups by id then scan.
    const bool ordered = ordered_ && at(i).id() == message.id();
    Builder builder;
    builder.appendRange(*this, 0, i);
    builder.append(message);
    builder.appendRange(*this, i + 1, size_);
    *this = builder.finish(ordered);
}

bool ChatMessageList::operator==(const ChatMessageList& other) const
{
    if (size_ != other.size_)
        return false;
    if (table_ == other.table_)
        return true;
    const_iterator a = begin();
    const_iterator b = other.begin();
    while (a.block_ < blockCount()) {
        // A block can be skipped only when both walks stand at its start; the same block at
        // different offsets is compared message by message. Both tables exist here, because two
        // empty lists already matched through their null tables.
        if (a.index_ == 0 && b.index_ == 0 && table_->blocks[size_t(a.block_)] == other.table_->blocks[size_t(b.block_)]) {
            ++a.block_;
            ++b.block_;
            continue;
        }
        if (!(*a == *b))
            return false;
        ++a;
        ++b;
    }
    return true;
}

void ChatMessageList::adopt(std::vector<std::shared_ptr<const Block>> blocks, bool ordered)
{
    auto table = std::make_shared<Table>();
    table->starts.reserve(blocks.size());
    qsizetype size = 0;
    for (const std::shared_ptr<const Block>& block : blocks) {
        table->starts.push_back(size);
        size += block->messages.size();
    }
    table->blocks = std::move(blocks);
    size_ = size;
    ordered_ = ordered;
    // An empty list keeps a null table, so blockCount gives 0 and any two empty lists count as
    // shared.
    table_ = size > 0 ? std::shared_ptr<const Table>(std::move(table)) : nullptr;
}

// ---- Builder ----

void ChatMessageList::Builder::appendRange(const ChatMessageList& list, qsizetype from, qsizetype to)
{
    from = std::max<qsizetype>(from, 0);
    to = std::min(to, list.size());
    // An empty range has to leave before locate, which needs a table and a valid position.
    if (from >= to)
        return;
    auto [block, index] = list.locate(from);
    qsizetype position = from;
    while (position < to) {
        const std::shared_ptr<const Block>& shared = list.table_->blocks[size_t(block)];
        const qsizetype length = shared->messages.size();
        // For blocks of 256 and 44 messages and the range 250 to 300, the first round copies 6
        // loose messages and the second takes the 44 as a whole block.
        const qsizetype take = std::min(length - index, to - position);
        if (index == 0 && take == length) {
            flushPendingBefore(shared);
        } else {
            for (qsizetype k = index; k < index + take; ++k)
                append(shared->messages.at(k), shared->keys[size_t(k)]);
        }
        position += take;
        // append has already counted loose messages, so only whole blocks are added here.
        size_ += (index == 0 && take == length) ? take : 0;
        ++block;
        index = 0;
    }
}

void ChatMessageList::Builder::append(const ChatMessage& message, const Key& key)
{
    // Flushing a full buffer before adding keeps each block within blockSize.
    if (pending_.size() == blockSize)
        flushPending();
    pending_.append(message);
    pendingKeys_.push_back(key);
    ++size_;
}

qsizetype ChatMessageList::Builder::size() const
{
    return size_;
}

void ChatMessageList::Builder::flushPendingBefore(const std::shared_ptr<const Block>& whole)
{
    // Loose messages just before a whole block join it while both fit in one block, so an
    // edit inside a block leaves one block where there was one.
    if (!pending_.isEmpty() && pending_.size() + whole->messages.size() <= blockSize) {
        // The joined messages stay pending instead of becoming a block at once, so those that
        // follow can still fill it up.
        pending_.append(whole->messages);
        pendingKeys_.insert(pendingKeys_.end(), whole->keys.begin(), whole->keys.end());
        return;
    }
    flushPending();
    pushBlock(whole);
}

void ChatMessageList::Builder::flushPending()
{
    if (pending_.isEmpty())
        return;
    auto block = std::make_shared<Block>();
    block->messages = std::move(pending_);
    block->keys = std::move(pendingKeys_);
    // Moved-from containers are reset explicitly, so the next append starts from known empty ones.
    pending_ = {};
    pendingKeys_ = {};
    pushBlock(std::move(block));
}

void ChatMessageList::Builder::pushBlock(std::shared_ptr<const Block> block)
{
    // Blocks of 200 and 50 become one of 250, while 200 and 100 stay apart. The merge goes into a
    // fresh block because other lists may hold the old one.
    if (!blocks_.empty() && blocks_.back()->messages.size() + block->messages.size() <= blockSize) {
        auto merged = std::make_shared<Block>(*blocks_.back());
        merged->messages.append(block->messages);
        merged->keys.insert(merged->keys.end(), block->keys.begin(), block->keys.end());
        blocks_.back() = std::move(merged);
        return;
    }
    blocks_.push_back(std::move(block));
}

ChatMessageList ChatMessageList::Builder::finish(bool ordered)
{
    // Loose messages still pending have to become a block before the blocks are handed over. The
    // resets below let the builder be used again.
    flushPending();
    ChatMessageList list;
    list.adopt(std::move(blocks_), ordered);
    blocks_ = {};
    size_ = 0;
    return list;
}
