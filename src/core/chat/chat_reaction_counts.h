#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <utility>

// Reaction key to count, in the order the server listed the keys.
class ChatReactionCounts {
public:
    using Entry = std::pair<QString, qint64>;

    ChatReactionCounts() = default;
    // Later entries with a key seen before replace its count in place.
    ChatReactionCounts(std::initializer_list<Entry> entries);

    // 0 for a key that is not there.
    qint64 value(const QString& key) const;
    bool contains(const QString& key) const;
    // A known key keeps its position; a new one goes last.
    void set(const QString& key, qint64 count);
    void remove(const QString& key);

    qsizetype size() const { return entries_.size(); }
    bool isEmpty() const { return entries_.isEmpty(); }
    QStringList keys() const;
    const QList<Entry>& entries() const { return entries_; }
    QList<Entry>::const_iterator begin() const { return entries_.cbegin(); }
    QList<Entry>::const_iterator end() const { return entries_.cend(); }

    bool operator==(const ChatReactionCounts&) const = default;

private:
    qsizetype indexOf(const QString& key) const;

    QList<Entry> entries_;
};
