/*
 * Turns the text of the Unicode emoji test file into catalog entries in one pass over its lines.
 * Group and subgroup headings set state that applies to the data lines after them, so the text
 * must be read in file order. An untoned emoji opens an entry in its category's list and is
 * remembered under a fold key; a toned one looks that key up and joins its base's variants. At the
 * end incomplete variant sets are emptied and the lists are joined in category order.
 */
#include "features/messenger/presentation/pickers/emoji_catalog_parser.h"

#include <QHash>
#include <QStringList>

#include <algorithm>
#include <optional>

namespace {

std::optional<EmojiCategory> categoryForGroup(QStringView group)
{
    // Two of the file's groups share one category, so their entries land in one list in file
    // order.
    if (group == u"Smileys & Emotion" || group == u"People & Body")
        return EmojiCategory::smileysAndPeople;
    if (group == u"Animals & Nature")
        return EmojiCategory::animalsAndNature;
    if (group == u"Food & Drink")
        return EmojiCategory::foodAndDrink;
    if (group == u"Activities")
        return EmojiCategory::activities;
    if (group == u"Travel & Places")
        return EmojiCategory::travelAndPlaces;
    if (group == u"Objects")
        return EmojiCategory::objects;
    if (group == u"Symbols")
        return EmojiCategory::symbols;
    if (group == u"Flags")
        return EmojiCategory::flags;
    return std::nullopt;  // Component and anything unknown
}

bool isSkinTone(char32_t c) { return c >= 0x1F3FB && c <= 0x1F3FF; }

// The key a toned variant shares with its base: no tones and no variation selector, since a
// base such as U+261D U+FE0F drops the selector once it carries a tone.
QString foldKey(const QList<char32_t>& codes)
{
    QString key;
    for (char32_t c : codes)
        if (!isSkinTone(c) && c != 0xFE0F)
            key.append(QString::fromUcs4(&c, 1));
    return key;
}

}  // namespace

QString EmojiCatalogParser::withoutSkinTone(const QString& emoji)
{
    QString out;
    // Works on code points, because a tone takes two UTF-16 units. Unlike foldKey it keeps U+FE0F.
    for (char32_t c : emoji.toUcs4())
        if (!isSkinTone(c))
            out.append(QString::fromUcs4(&c, 1));
    return out;
}

QList<EmojiCatalogEntry> EmojiCatalogParser::parse(QStringView text)
{
    QList<EmojiCatalogEntry> byCategory[emojiCategoryCount];
    // Holds positions, not pointers, since the lists still grow and may move their entries.
    QHash<QString, std::pair<int, qsizetype>> baseIndex;  // fold key -> (category, index)
    std::optional<EmojiCategory> category;
    QString subgroup;

    for (QStringView line : text.split(u'\n')) {
        line = line.trimmed();
        if (line.startsWith(u"# group:")) {
            // Lines under a group without a category are skipped until the next group heading.
            // Headings are tested before the comment check below, which would swallow them.
            category = categoryForGroup(line.mid(8).trimmed());
            continue;
        }
        if (line.startsWith(u"# subgroup:")) {
            subgroup = line.mid(11).trimmed().toString();
            continue;
        }
        if (line.isEmpty() || line.startsWith(u'#') || !category)
            continue;
        const qsizetype semi = line.indexOf(u';');
        const qsizetype hash = line.indexOf(u'#', semi);
        if (semi < 0 || hash < 0 || line.mid(semi + 1, hash - semi - 1).trimmed() != u"fully-qualified")
            continue;

        QList<char32_t> codes;
        bool ok = true;
        for (QStringView hex : line.left(semi).trimmed().split(u' ', Qt::SkipEmptyParts)) {
            const uint code = hex.toUInt(&ok, 16);
            if (!ok || code == 0 || code > 0x10FFFF)
                break;
            codes.append(char32_t(code));
        }
        if (!ok || codes.isEmpty())
            continue;

        // "# 😀 E1.0 grinning face": the name follows the version.
        QStringView comment = line.mid(hash + 1).trimmed();
        // In "😀 E1.0 grinning face" the " E" is found at 2 and the space after the version at 7,
        // so the name starts at 8. Without a version the name stays empty.
        const qsizetype version = comment.indexOf(u" E");
        const qsizetype nameStart = version < 0 ? -1 : comment.indexOf(u' ', version + 2);
        QString name = nameStart < 0 ? QString() : comment.mid(nameStart + 1).trimmed().toString();

        QString emoji;
        for (char32_t c : codes)
            emoji.append(QString::fromUcs4(&c, 1));

        QList<char32_t> tones;
        for (char32_t c : codes)
            if (isSkinTone(c))
                tones.append(c);
        const QString key = foldKey(codes);
        if (!tones.isEmpty()) {
            // One tone throughout: sequences of two people with mixed tones are left out.
            const bool oneTone = std::all_of(tones.begin(), tones.end(), [&](char32_t t) { return t == tones.first(); });
            // The base must come earlier in the text; a toned line without one adds nothing.
            const auto base = baseIndex.constFind(key);
            if (oneTone && base != baseIndex.constEnd()) {
                EmojiCatalogEntry& entry = byCategory[base->first][base->second];
                if (entry.skinTones.size() < 5)
                    entry.skinTones.append(emoji);
            }
            continue;
        }
        const int slot = int(*category);
        // The size before the append is the index the new entry is about to get.
        baseIndex.insert(key, {slot, byCategory[slot].size()});
        byCategory[slot].append({emoji, name, subgroup, *category, {}});
    }

    QList<EmojiCatalogEntry> all;
    for (auto& list : byCategory) {
        for (EmojiCatalogEntry& entry : list)
            if (entry.skinTones.size() != 5)
                entry.skinTones.clear();  // a partial set would offer tones that do not exist
        all.append(list);
    }
    return all;
}
