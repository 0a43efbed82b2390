#pragma once

#include <QList>
#include <QStringView>

#include "features/messenger/presentation/pickers/emoji_catalog_entry.h"

// Reads the Unicode emoji test file: fully-qualified entries only, components dropped, single
// skin-tone variants folded into their base, grouped in the picker's category order (file
// order within a category). Runs at build time; also used by tests on small fixtures.
class EmojiCatalogParser {
public:
    static QList<EmojiCatalogEntry> parse(QStringView text);
    // The emoji without its skin-tone modifiers (U+1F3FB to U+1F3FF).
    static QString withoutSkinTone(const QString& emoji);
};
