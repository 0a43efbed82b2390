/*
 * Stores counts per reaction key in a plain list, so the order in which keys were first added
 * survives. Reads and edits go through the linear search in indexOf, and set is the one place that
 * adds entries, which keeps each key unique.
 */
#include "core/chat/chat_reaction_counts.h"

ChatReactionCounts::ChatReactionCounts(std::initializer_list<Entry> entries)
{
    // Going through set handles repeats: {"a", 1}, {"b", 2}, {"a", 3} ends as a = 3, b = 2.
    for (const Entry& entry : entries)
        set(entry.first, entry.second);
}

qint64 ChatReactionCounts::value(const QString& key) const
{
    const qsizetype index = indexOf(key);
    // A stored count of 0 looks the same as a missing key here; contains tells them apart.
    return index < 0 ? 0 : entries_[index].second;
}

bool ChatReactionCounts::contains(const QString& key) const
{
    return indexOf(key) >= 0;
}

void ChatReactionCounts::set(const QString& key, qint64 count)
{
    const qsizetype index = indexOf(key);
    if (index < 0)
        entries_.append({key, count});
    else
        entries_[index].second = count;
}

void ChatReactionCounts::remove(const QString& key)
{
    const qsizetype index = indexOf(key);
    // An unknown key is ignored, and the remaining entries keep their order.
    if (index >= 0)
        entries_.removeAt(index);
}

QStringList ChatReactionCounts::keys() const
{
    QStringList result;
    result.reserve(entries_.size());
    for (const Entry& entry : entries_)
        result.append(entry.first);
    return result;
}

qsizetype ChatReactionCounts::indexOf(const QString& key) const
{
    // A handful of reaction kinds at most: a scan beats hashing here.
    for (qsizetype i = 0; i < entries_.size(); ++i) {
        if (entries_[i].first == key)
            return i;
    }
    return -1;
}
