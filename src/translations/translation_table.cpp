/*
 * Keeps the pairs in a list for their order and a hash from key to list position for lookup.
 * Building appends a pair or overwrites a text in place, and nothing is moved or removed, so the
 * positions in the hash stay right.
 */
#include "translations/translation_table.h"

#include <QDebug>

TranslationTable TranslationTable::fromEntries(std::span<const TranslationEntry> entries) {
    TranslationTable table;
    table.entries_.reserve(qsizetype(entries.size()));
    table.index_.reserve(qsizetype(entries.size()));
    for (const TranslationEntry& entry : entries) {
        const QString key = QString::fromUtf8(entry.key);
        const QString text = QString::fromUtf8(entry.text);
        const auto found = table.index_.constFind(key);
        if (found != table.index_.cend()) {
            table.entries_[*found].second = text;
            continue;
        }
        // The size before the append is the new pair's position, so these two lines must keep this
        // order.
        table.index_.insert(key, table.entries_.size());
        table.entries_.append({key, text});
    }
    return table;
}

TranslationTable TranslationTable::withOwnEntries(std::span<const TranslationEntry> entries) const {
    TranslationTable table = *this;
    for (const TranslationEntry& entry : entries) {
        const QString key = QString::fromUtf8(entry.key);
        const auto found = table.index_.constFind(key);
        if (found == table.index_.cend()) {
            qWarning().noquote() << "translations: dropping text for unknown key" << key;
            continue;
        }
        table.entries_[*found].second = QString::fromUtf8(entry.text);
    }
    return table;
}

// An empty text still counts as found; nullopt means just that the key is absent.
std::optional<QString> TranslationTable::value(const QString& key) const {
    const auto found = index_.constFind(key);
    if (found == index_.cend()) return std::nullopt;
    return entries_.at(*found).second;
}

QStringList TranslationTable::keys() const {
    QStringList result;
    result.reserve(entries_.size());
    for (const auto& entry : entries_) result.append(entry.first);
    return result;
}
