#pragma once

#include <QList>
#include <QString>

#include "features/messenger/presentation/pickers/emoji_catalog_entry.h"

// The full emoji set the picker offers, built once from the generated table.
class EmojiTable {
public:
    static const QList<EmojiCatalogEntry>& entries();
    // Entries whose name or subgroup contains every word of `query` (any case), in table order.
    static QList<EmojiCatalogEntry> search(const QString& query);
    // The index in entries() of the first entry of each category.
    static QList<int> categoryStarts();
};
