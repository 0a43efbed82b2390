#pragma once

#include <QString>
#include <QStringList>

// The picker's categories in the order its category bar shows them (recent comes first and is
// not part of the table).
enum class EmojiCategory : quint8 {
    smileysAndPeople,
    animalsAndNature,
    foodAndDrink,
    activities,
    travelAndPlaces,
    objects,
    symbols,
    flags,
};
inline constexpr int emojiCategoryCount = 8;

// One cell of the emoji grid: the fully-qualified sequence, its CLDR name and subgroup for
// search, and the five single-tone variants when the emoji takes a skin tone.
struct EmojiCatalogEntry {
    QString emoji;
    QString name;
    QString subgroup;
    EmojiCategory category = EmojiCategory::smileysAndPeople;
    QStringList skinTones;  // light, medium-light, medium, medium-dark, dark; or empty

    bool operator==(const EmojiCatalogEntry&) const = default;
};
