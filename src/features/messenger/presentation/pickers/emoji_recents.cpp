/*
 * Keeps recently used emoji, newest first, as a JSON array of strings under one preference key.
 * Recording starts from a fresh read of the store, reorders that list and writes the whole array
 * back.
 */
#include "features/messenger/presentation/pickers/emoji_recents.h"

#include "core/storage/preferences_store.h"
#include "core/storage/storage_exception.h"
#include "features/messenger/presentation/pickers/emoji_catalog_parser.h"

#include <nlohmann/json.hpp>

const QString EmojiRecents::preferenceKey = QStringLiteral("emoji_picker_recents");

EmojiRecents::EmojiRecents(PreferencesStore* store)
    : store_(store)
{
}

QStringList EmojiRecents::withUse(QStringList recents, const QString& emoji)
{
    const QString plain = EmojiCatalogParser::withoutSkinTone(emoji.trimmed());
    if (plain.isEmpty())
        return recents;
    // Removing before prepending moves a repeat instead of duplicating it: using C on [A, B, C]
    // gives [C, A, B].
    recents.removeAll(plain);
    recents.prepend(plain);
    while (recents.size() > capacity)
        recents.removeLast();
    return recents;
}

QStringList EmojiRecents::list() const
{
    QStringList out;
    if (!store_)
        return out;
    const auto stored = store_->getString(preferenceKey);
    if (!stored)
        return out;
    // With exceptions off, malformed text yields a discarded value, which fails the array test and
    // reads as no recents.
    const auto json = nlohmann::ordered_json::parse(stored->toStdString(), nullptr, false);
    if (!json.is_array())
        return out;
    for (const auto& item : json) {
        if (!item.is_string())
            continue;
        const QString emoji = QString::fromStdString(item.get<std::string>()).trimmed();
        if (!emoji.isEmpty() && !out.contains(emoji) && out.size() < capacity)
            out.append(emoji);
    }
    return out;
}

QStringList EmojiRecents::recordUse(const QString& emoji)
{
    const QStringList next = withUse(list(), emoji);
    // Without a store, list() is empty, so the result holds at most this emoji.
    if (!store_)
        return next;
    nlohmann::ordered_json json = nlohmann::ordered_json::array();
    for (const QString& e : next)
        json.push_back(e.toStdString());
    try {
        store_->setString(preferenceKey, QString::fromStdString(json.dump()));
    } catch (const StorageException&) {
        // After a failed write, reading again returns what the store holds, not the unsaved order.
        return list();
    }
    return next;
}
