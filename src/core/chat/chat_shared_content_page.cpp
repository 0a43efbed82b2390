/*
 * Parses pages of shared conversation content, joins successive pages and picks out the lists to
 * show. A page can carry entries in two forms, one mixed items list and lists grouped by kind,
 * which are read and merged independently of each other. A joined page takes its paging position
 * from the later page, while its counts are the largest figures known. The selecting methods work
 * on the mixed list and turn to the grouped ones only when the mixed list is empty.
 */
#include "core/chat/chat_shared_content_page.h"

#include <QHash>
#include <QStringList>
#include <algorithm>

#include "core/chat/chat_json_reader.h"

ChatSharedContentPage::ChatSharedContentPage(Fields fields)
    : fields_(std::move(fields))
{
}

ChatSharedContentPage ChatSharedContentPage::copyWith(Changes changes) const
{
    Fields next = fields_;
    if (changes.conversationId)
        next.conversationId = std::move(*changes.conversationId);
    if (changes.category)
        next.category = std::move(*changes.category);
    if (changes.items)
        next.items = std::move(*changes.items);
    if (changes.images)
        next.images = std::move(*changes.images);
    if (changes.videos)
        next.videos = std::move(*changes.videos);
    if (changes.files)
        next.files = std::move(*changes.files);
    if (changes.links)
        next.links = std::move(*changes.links);
    if (changes.audio)
        next.audio = std::move(*changes.audio);
    if (changes.locations)
        next.locations = std::move(*changes.locations);
    if (changes.contacts)
        next.contacts = std::move(*changes.contacts);
    if (changes.counts)
        next.counts = std::move(*changes.counts);
    if (changes.totalCount)
        next.totalCount = *changes.totalCount;
    if (changes.offset)
        next.offset = *changes.offset;
    if (changes.limit)
        next.limit = *changes.limit;
    if (changes.nextOffset)
        next.nextOffset = *changes.nextOffset;
    if (changes.hasMore)
        next.hasMore = *changes.hasMore;
    return ChatSharedContentPage(std::move(next));
}

namespace {

using Read = ChatJsonReader;
using Items = QList<ChatSharedItem>;

Items readItems(const Json& json, std::string_view key)
{
    return Read::strictListOfObjects(json, key, &ChatSharedItem::fromJson);
}

// Keeps the order of items and adds an item once even when several tests match, as for a location,
// which passes both isLocation and isLink.
Items filtered(const Items& items, bool (ChatSharedItem::*first)() const, bool (ChatSharedItem::*second)() const,
               bool (ChatSharedItem::*third)() const = nullptr)
{
    Items result;
    for (const ChatSharedItem& item : items) {
        // The null test has to come first: calling through a null member pointer is undefined.
        if ((item.*first)() || (item.*second)() || (third != nullptr && (item.*third)()))
            result.append(item);
    }
    return result;
}

qint64 largest(qint64 a, qint64 b, qsizetype c)
{
    return std::max({a, b, qint64(c)});
}

} // namespace

ChatSharedContentPage ChatSharedContentPage::fromJson(const Json& json)
{
    const Json& grouped = Read::strictObject(json, "grouped");
    const Json* totalCount = Read::find(json, "total_count");
    if (Read::isMissing(totalCount))
        totalCount = Read::find(json, "count");
    return ChatSharedContentPage({
        .conversationId = Read::idText(json, "conversation_id"),
        .category = Read::trimmed(Read::textOrEmpty(json, "category").toLower()),
        .items = readItems(json, "items"),
        .images = readItems(grouped, "images"),
        .videos = readItems(grouped, "videos"),
        .files = readItems(grouped, "files"),
        .links = readItems(grouped, "links"),
        .audio = readItems(grouped, "audio"),
        .locations = readItems(grouped, "locations"),
        .contacts = readItems(grouped, "contacts"),
        .counts = ChatSharedCounts::fromJson(Read::strictObject(json, "counts")),
        .totalCount = Read::readIntValue(totalCount),
        .offset = Read::integer(json, "offset"),
        .limit = Read::integer(json, "limit"),
        .nextOffset = Read::optionalInteger(json, "next_offset"),
        // A next offset alone does not mean there is more.
        .hasMore = Read::flag(json, "has_more"),
    });
}

ChatSharedContentPage ChatSharedContentPage::empty(const QString& conversationId)
{
    // The other fields keep their defaults: empty lists, zero counts, no next offset and hasMore
    // false.
    return ChatSharedContentPage({.conversationId = conversationId});
}

// Order matters: this page is the earlier one and next the later. Swapping them would put the
// entries in the wrong order and set the paging fields back to the earlier page. The conversation
// ids are not compared, so the caller has to pair pages of one conversation.
ChatSharedContentPage ChatSharedContentPage::merge(const ChatSharedContentPage& next) const
{
    const Fields& a = fields_;
    const Fields& b = next.fields_;
    Fields merged{
        .conversationId = Read::nonBlankOr(b.conversationId, a.conversationId),
        .category = Read::nonBlankOr(b.category, a.category),
        .items = mergeSharedItems(a.items, b.items),
        .images = mergeSharedItems(a.images, b.images),
        .videos = mergeSharedItems(a.videos, b.videos),
        .files = mergeSharedItems(a.files, b.files),
        .links = mergeSharedItems(a.links, b.links),
        .audio = mergeSharedItems(a.audio, b.audio),
        .locations = mergeSharedItems(a.locations, b.locations),
        .contacts = mergeSharedItems(a.contacts, b.contacts),
        .offset = b.offset,
        .limit = b.limit,
        .nextOffset = b.nextOffset,
        .hasMore = b.hasMore,
    };
    const ChatSharedCounts::Fields& ca = a.counts.fields();
    const ChatSharedCounts::Fields& cb = b.counts.fields();
    // Computed after the lists because their merged sizes take part. With counts of 12 and 10 and
    // 15 merged images, images becomes 15; with 40, 38 and 25 it stays 40.
    merged.counts = ChatSharedCounts({
        .images = largest(ca.images, cb.images, merged.images.size()),
        .videos = largest(ca.videos, cb.videos, merged.videos.size()),
        .files = largest(ca.files, cb.files, merged.files.size()),
        .links = largest(ca.links, cb.links, merged.links.size()),
        .audio = largest(ca.audio, cb.audio, merged.audio.size()),
        .locations = largest(ca.locations, cb.locations, merged.locations.size()),
        .contacts = largest(ca.contacts, cb.contacts, merged.contacts.size()),
    });
    merged.totalCount = largest(a.totalCount, b.totalCount, merged.items.size());
    return ChatSharedContentPage(std::move(merged));
}

QList<ChatSharedItem> ChatSharedContentPage::media() const
{
    Items result = filtered(fields_.items, &ChatSharedItem::isImage, &ChatSharedItem::isVideo);
    // The grouped lists stand in for a missing mixed list, not for a missing kind: if items holds
    // just files, the result stays empty even when images has entries.
    if (result.isEmpty() && fields_.items.isEmpty())
        return fields_.images + fields_.videos;
    return result;
}

QList<ChatSharedItem> ChatSharedContentPage::sharedFiles() const
{
    Items result = filtered(fields_.items, &ChatSharedItem::isFile, &ChatSharedItem::isAudio);
    // Same rule as in media; the fallback puts all files before the audio instead of keeping a
    // mixed order.
    if (result.isEmpty() && fields_.items.isEmpty())
        return fields_.files + fields_.audio;
    return result;
}

QList<ChatSharedItem> ChatSharedContentPage::sharedLinks() const
{
    // isLink already accepts unknown types, so items of an unfamiliar type turn up here.
    Items result =
        filtered(fields_.items, &ChatSharedItem::isLink, &ChatSharedItem::isLocation, &ChatSharedItem::isContact);
    if (result.isEmpty() && fields_.items.isEmpty())
        return fields_.links + fields_.locations + fields_.contacts;
    return result;
}

QList<ChatSharedItem> ChatSharedContentPage::mergeSharedItems(const QList<ChatSharedItem>& a,
                                                              const QList<ChatSharedItem>& b)
{
    // With one side empty the other comes back as it is, without computing keys.
    if (a.isEmpty())
        return b;
    if (b.isEmpty())
        return a;
    Items merged;
    merged.reserve(a.size() + b.size());
    // Maps a key to its index in merged. The indexes stay right because merged grows only at the
    // end and replacements happen in place.
    QHash<QString, qsizetype> positions;
    positions.reserve(a.size() + b.size());
    for (const Items* list : {&a, &b}) {
        for (const ChatSharedItem& item : *list) {
            const QString key = sharedItemKey(item);
            const auto found = positions.constFind(key);
            if (found != positions.constEnd()) {
                // The later copy wins but keeps the earlier place: A, B joined with a newer B and
                // C gives A, newer B, C.
                merged[*found] = item;
            } else {
                positions.insert(key, merged.size());
                merged.append(item);
            }
        }
    }
    return merged;
}

QString ChatSharedContentPage::sharedItemKey(const ChatSharedItem& item)
{
    const QStringView id = Read::trimmedView(item.id());
    // The type is part of the key, so id 42 gives "image:42" and "file:42" for two types, and both
    // entries survive.
    if (!id.isEmpty())
        return item.type() + u':' + id.toString();
    // Without an id, four properties together identify the item; two entries that agree in all of
    // them count as one.
    return QStringList{Read::trimmed(item.type()), Read::trimmed(item.messageId()), Read::trimmed(item.displayUrl()),
                       Read::trimmed(item.createdAt())}
        .join(u':');
}
