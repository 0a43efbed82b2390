/*
 * Turns the generated rows into one shared list of entries on the first call to entries().
 * Searches copy matches out of that list, and categoryStarts() gives positions in it, so its
 * indices can be used on entries() directly.
 */
#include "features/messenger/presentation/pickers/emoji_table.h"

#include "features/messenger/presentation/pickers/emoji_table_rows.h"

const QList<EmojiCatalogEntry>& EmojiTable::entries()
{
    static const QList<EmojiCatalogEntry> all = [] {
        QList<EmojiCatalogEntry> list;
        list.reserve(emojiTableRowCount);
        for (int i = 0; i < emojiTableRowCount; ++i) {
            const EmojiTableRow& row = emojiTableRows[i];
            const QString tones = QString::fromUtf8(row.skinTones);
            list.append({QString::fromUtf8(row.emoji), QString::fromUtf8(row.name), QString::fromUtf8(row.subgroup),
                         EmojiCategory(row.category), tones.split(u' ', Qt::SkipEmptyParts)});
        }
        return list;
    }();
    return all;
}

QList<EmojiCatalogEntry> EmojiTable::search(const QString& query)
{
    const QStringList words = query.toLower().split(u' ', Qt::SkipEmptyParts);
    QList<EmojiCatalogEntry> found;
    // A blank query finds nothing; without this, all_of over no words would match the whole table.
    if (words.isEmpty())
        return found;
    for (const EmojiCatalogEntry& entry : entries()) {
        const QString haystack = entry.name.toLower() + u' ' + entry.subgroup;
        if (std::all_of(words.begin(), words.end(), [&](const QString& w) { return haystack.contains(w); }))
            found.append(entry);
    }
    return found;
}

QList<int> EmojiTable::categoryStarts()
{
    QList<int> starts(emojiCategoryCount, -1);
    const auto& all = entries();
    // Walking backwards lets the lowest index win: for entries 4, 5 and 6 of one category the slot
    // is written 6, 5, then 4. A category without entries keeps -1.
    for (int i = all.size() - 1; i >= 0; --i)
        starts[int(all[i].category)] = i;
    return starts;
}
