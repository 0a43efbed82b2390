/*
 * Parses shared items and derives from their loosely filled fields what can be shown: an address,
 * a preview, an extension, a size, a title and a kind. Several results build on others: extension
 * and the title of a link use displayUrl, so changing its order of candidates affects them, and
 * also the key by which pages merge items without an id.
 */
#include "core/chat/chat_shared_item.h"

#include <QUrl>

#include "core/chat/chat_json_reader.h"
#include "core/one_line_text.h"

ChatSharedItem::ChatSharedItem(Fields fields)
    : fields_(std::move(fields))
{
}

ChatSharedItem ChatSharedItem::copyWith(Changes changes) const
{
    Fields next = fields_;
    if (changes.id)
        next.id = std::move(*changes.id);
    if (changes.messageId)
        next.messageId = std::move(*changes.messageId);
    if (changes.type)
        next.type = std::move(*changes.type);
    if (changes.message)
        next.message = std::move(*changes.message);
    if (changes.source)
        next.source = std::move(*changes.source);
    if (changes.url)
        next.url = std::move(*changes.url);
    if (changes.file)
        next.file = std::move(*changes.file);
    if (changes.thumbnail)
        next.thumbnail = std::move(*changes.thumbnail);
    if (changes.mediaUrl)
        next.mediaUrl = std::move(*changes.mediaUrl);
    if (changes.createdAt)
        next.createdAt = std::move(*changes.createdAt);
    if (changes.timeAgo)
        next.timeAgo = std::move(*changes.timeAgo);
    if (changes.fileMeta)
        next.fileMeta = std::move(*changes.fileMeta);
    if (changes.location)
        next.location = std::move(*changes.location);
    if (changes.contact)
        next.contact = std::move(*changes.contact);
    return ChatSharedItem(std::move(next));
}

namespace {

using Read = ChatJsonReader;

// The first of the texts that is not blank, trimmed; empty when none is.
QString firstNonBlank(std::initializer_list<const QString*> candidates)
{
    for (const QString* candidate : candidates) {
        const QStringView value = Read::trimmedView(*candidate);
        if (!value.isEmpty())
            return value.toString();
    }
    return QString();
}

// The key's text trimmed, or, only when the key is absent or null, the fallback key's.
QString trimmedTextOr(const Json& map, std::string_view key, std::string_view fallbackKey)
{
    std::optional<QString> value = Read::text(map, key);
    if (!value)
        value = Read::text(map, fallbackKey);
    return value ? OneLineText::bounded(Read::trimmed(*value)) : QString();
}

} // namespace

ChatSharedItem ChatSharedItem::fromJson(const Json& json)
{
    // The type is lower-cased and trimmed because the kind tests compare it exactly: " Image " has
    // to become "image". The constructor and copyWith do not normalize, so they need a ready type.
    return ChatSharedItem({
        .id = Read::idText(json, "id"),
        .messageId = Read::idText(json, "message_id"),
        .type = Read::trimmed(Read::textOrEmpty(json, "type").toLower()),
        .message = Read::normalizeMessageText(Read::text(json, "message")),
        .source = Read::textOrEmpty(json, "source"),
        .url = Read::textOrEmpty(json, "url"),
        .file = Read::textOrEmpty(json, "file"),
        .thumbnail = Read::textOrEmpty(json, "thumbnail"),
        .mediaUrl = Read::textOrEmpty(json, "media_url"),
        .createdAt = Read::textOrEmpty(json, "created_at"),
        .timeAgo = OneLineText::readOrEmpty(json, "time_ago"),
        .fileMeta = Read::strictObject(json, "file_meta"),
        .location = Read::strictObject(json, "location"),
        .contact = Read::strictObject(json, "contact"),
    });
}

QString ChatSharedItem::displayUrl() const
{
    // The thumbnail comes last, so it serves only when the other candidates are blank.
    return firstNonBlank({&fields_.mediaUrl, &fields_.file, &fields_.url, &fields_.source, &fields_.thumbnail});
}

QString ChatSharedItem::previewUrl() const
{
    // The thumbnail leads here; source is not considered, so the result can be empty while
    // displayUrl is not.
    return firstNonBlank({&fields_.thumbnail, &fields_.mediaUrl, &fields_.url, &fields_.file});
}

QString ChatSharedItem::extension() const
{
    QString extension = Read::trimmed(Read::textOrEmpty(fields_.fileMeta, "extension"));
    if (extension.isEmpty()) {
        const QString address = displayUrl();
        const QUrl url(address);
        // Taking only the path keeps a query or fragment out of the extension; an address that
        // QUrl finds invalid is searched as plain text.
        const QString path = url.isValid() ? url.path() : address;
        const qsizetype dot = path.lastIndexOf(u'.');
        // "/a/report.pdf" has its dot at index 9 of 13 characters, so the slice from 10 gives
        // "pdf", upper-cased below to "PDF". With no dot, or a dot at the very end, the type is
        // used instead.
        extension = dot >= 0 && dot < path.size() - 1 ? path.sliced(dot + 1) : fields_.type;
    }
    return OneLineText::fileName(extension.toUpper());
}

qint64 ChatSharedItem::fileSize() const
{
    return Read::integer(fields_.fileMeta, "file_size");
}

QString ChatSharedItem::displayTitle() const
{
    // Each further step runs only while the title is still empty, so the order of the blocks is
    // the order of preference.
    QString title = Read::trimmed(OneLineText::readFileName(fields_.fileMeta, "original_name"));
    if (title.isEmpty())
        title = trimmedTextOr(fields_.contact, "name", "display_name");
    if (title.isEmpty())
        title = trimmedTextOr(fields_.location, "title", "address");
    // Ahead of the message, so a link with a host shows the host and not the accompanying text.
    // Contacts and locations also pass isLink and get here when their own names are empty.
    if (title.isEmpty() && isLink()) {
        const QUrl url(displayUrl());
        if (url.isValid())
            title = url.host();
    }
    if (title.isEmpty())
        title = OneLineText::bounded(Read::trimmed(fields_.message));
    if (!title.isEmpty())
        return title;
    // No text was found, so the kind names the item. Locations and contacts need their tests
    // before the last return, which serves all remaining types, unknown ones included.
    if (isImage())
        return QStringLiteral("Image attachment");
    if (isVideo())
        return QStringLiteral("Video attachment");
    if (isAudio())
        return QStringLiteral("Voice note");
    if (isLocation())
        return QStringLiteral("Shared location");
    if (isContact())
        return QStringLiteral("Shared contact");
    if (isFile())
        return QStringLiteral("File attachment");
    return QStringLiteral("Shared link");
}

bool ChatSharedItem::isImage() const
{
    return fields_.type == u"image";
}

bool ChatSharedItem::isVideo() const
{
    return fields_.type == u"video";
}

bool ChatSharedItem::isAudio() const
{
    return fields_.type == u"audio";
}

bool ChatSharedItem::isFile() const
{
    return fields_.type == u"file";
}

bool ChatSharedItem::isContact() const
{
    return fields_.type == u"contact";
}

bool ChatSharedItem::isLocation() const
{
    return fields_.type == u"location";
}

bool ChatSharedItem::isLink() const
{
    // Whatever is outside the four types counts as a link, including "location", "contact",
    // unknown types and an empty one. Test isContact and isLocation first where the difference
    // matters.
    return !isImage() && !isVideo() && !isAudio() && !isFile();
}
