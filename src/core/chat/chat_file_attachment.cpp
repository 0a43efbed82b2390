/*
 * Reads a file attachment out of message JSON and writes it back as a payload for sending. For a
 * whole message the way in is readChatFileAttachment: it hands a nested "file" object to fromJson,
 * or gathers the flat keys itself and decides whether they amount to a file. Both ways fill one
 * Fields struct, which copyWith copies before changing, so the original attachment stays as it
 * was.
 */
#include "core/chat/chat_file_attachment.h"

#include "core/chat/chat_json_reader.h"
#include "core/one_line_text.h"

ChatFileAttachment::ChatFileAttachment(Fields fields)
    : fields_(std::move(fields))
{
}

ChatFileAttachment ChatFileAttachment::copyWith(Changes changes) const
{
    Fields next = fields_;
    if (changes.source)
        next.source = std::move(*changes.source);
    if (changes.url)
        next.url = std::move(*changes.url);
    if (changes.downloadUrl)
        next.downloadUrl = std::move(*changes.downloadUrl);
    if (changes.originalName)
        next.originalName = std::move(*changes.originalName);
    if (changes.mimeType)
        next.mimeType = std::move(*changes.mimeType);
    if (changes.extension)
        next.extension = std::move(*changes.extension);
    if (changes.fileSize)
        next.fileSize = *changes.fileSize;
    return ChatFileAttachment(std::move(next));
}

ChatFileAttachment ChatFileAttachment::fromJson(const Json& json)
{
    using Read = ChatJsonReader;
    return ChatFileAttachment({
        .source = Read::textOrEmpty(json, "source"),
        .url = Read::textOrEmpty(json, "url"),
        .downloadUrl = Read::textOrEmpty(json, "download_url"),
        .originalName = OneLineText::readFileName(json, "original_name"),
        .mimeType = Read::textOrEmpty(json, "mime_type"),
        .extension = OneLineText::readFileName(json, "extension"),
        .fileSize = Read::integer(json, "file_size"),
    });
}

Json ChatFileAttachment::toMessagePayload() const
{
    // These are the keys fromJson reads, so a key renamed here must be renamed there too or the
    // payload no longer reads back. Empty values are written as well.
    Json payload = Json::object();
    payload["source"] = fields_.source.toStdString();
    payload["url"] = fields_.url.toStdString();
    payload["download_url"] = fields_.downloadUrl.toStdString();
    payload["original_name"] = fields_.originalName.toStdString();
    payload["mime_type"] = fields_.mimeType.toStdString();
    payload["extension"] = fields_.extension.toStdString();
    payload["file_size"] = fields_.fileSize;
    return payload;
}

std::optional<ChatFileAttachment> ChatFileAttachment::readChatFileAttachment(const Json& message)
{
    using Read = ChatJsonReader;
    // A "file" object wins outright, even an empty one: the flat keys are not used to fill its
    // gaps.
    if (std::optional<ChatFileAttachment> nested = Read::optionalObject(message, "file", &fromJson))
        return nested;

    Fields flat{
        .source = Read::textOrEmpty(message, "file_source"),
        .url = Read::textOrEmpty(message, "file_url"),
        .downloadUrl = Read::textOrEmpty(message, "download_url"),
        .originalName = OneLineText::readFileName(message, "file_name"),
        .mimeType = Read::text(message, "file_mime_type").value_or(Read::textOrEmpty(message, "mime_type")),
        .extension = OneLineText::readFileName(message, "file_extension"),
        .fileSize = Read::integer(message, "file_size"),
    };
    // Compared in lower case, so "FILE" counts too. This type alone is enough for an attachment,
    // even when the other keys are empty.
    const bool isFileMessage = Read::textOrEmpty(message, "message_type").toLower() == u"file";
    // A MIME type alone makes no attachment.
    if (flat.source.isEmpty() && flat.url.isEmpty() && flat.downloadUrl.isEmpty() && flat.originalName.isEmpty()
        && flat.extension.isEmpty() && flat.fileSize < 1 && !isFileMessage)
        return std::nullopt;
    // A file message prefers "media_url", and without one the plain address serves for downloading
    // as well. With "file_url" A and "media_url" B, a file message downloads from B while url
    // stays A; a message of another type downloads from A.
    if (flat.downloadUrl.isEmpty()) {
        std::optional<QString> mediaUrl = isFileMessage ? Read::text(message, "media_url") : std::nullopt;
        flat.downloadUrl = mediaUrl ? std::move(*mediaUrl) : flat.url;
    }
    return ChatFileAttachment(std::move(flat));
}
