/*
 * Reads the short form of a message from JSON and chooses the one line of text that stands for it.
 * fromJson fills the fields, with the message text already limited to preview length, and copyWith
 * replaces chosen ones in a copy. previewText then tests the fields in a fixed order of precedence
 * and returns at the first that applies, so moving a test changes what users see.
 */
#include "core/chat/chat_message_snippet.h"

#include "core/chat/chat_json_reader.h"
#include "core/one_line_text.h"

ChatMessageSnippet::ChatMessageSnippet(Fields fields)
    : fields_(std::move(fields))
{
}

ChatMessageSnippet ChatMessageSnippet::copyWith(Changes changes) const
{
    Fields next = fields_;
    if (changes.id)
        next.id = std::move(*changes.id);
    if (changes.message)
        next.message = std::move(*changes.message);
    if (changes.image)
        next.image = std::move(*changes.image);
    if (changes.video)
        next.video = std::move(*changes.video);
    if (changes.voiceNote)
        next.voiceNote = std::move(*changes.voiceNote);
    if (changes.sticker)
        next.sticker = std::move(*changes.sticker);
    if (changes.stickerTitle)
        next.stickerTitle = std::move(*changes.stickerTitle);
    if (changes.messageType)
        next.messageType = std::move(*changes.messageType);
    if (changes.storyAction)
        next.storyAction = std::move(*changes.storyAction);
    if (changes.fileAttachment)
        next.fileAttachment = std::move(*changes.fileAttachment);
    return ChatMessageSnippet(std::move(next));
}

ChatMessageSnippet ChatMessageSnippet::fromJson(const Json& json)
{
    using Read = ChatJsonReader;
    // The text is requested with a limit of maxPreviewChars and an ellipsis as the cut mark, so
    // message() is not necessarily the full message.
    return ChatMessageSnippet({
        .id = Read::idText(json, "message_id"),
        .message = Read::messageText(json, Read::maxPreviewChars, Read::CutMark::ellipsis),
        .image = Read::text(json, "image"),
        .video = Read::text(json, "video"),
        .voiceNote = Read::text(json, "voice_note"),
        .sticker = Read::assetUrl(json, "sticker"),
        .stickerTitle = OneLineText::read(json, "sticker_title"),
        .messageType = Read::textOrEmpty(json, "message_type"),
        .storyAction = ChatStoryAction::readChatStoryAction(json),
        .fileAttachment = ChatFileAttachment::readChatFileAttachment(json),
    });
}

QString ChatMessageSnippet::previewText() const
{
    using Read = ChatJsonReader;
    // An empty string counts as absent, so an image field of "" does not produce "Photo".
    const auto isPresent = [](const std::optional<QString>& value) { return value && !value->isEmpty(); };
    // A story action wins over everything else and receives the message text to word its own
    // preview.
    if (fields_.storyAction)
        return fields_.storyAction->previewText(fields_.message);
    // Written text comes before media, so a captioned photo shows its caption; a blank caption
    // falls through to "Photo".
    if (!Read::isBlank(fields_.message))
        return fields_.message;
    if (isPresent(fields_.image))
        return QStringLiteral("Photo");
    if (isPresent(fields_.video))
        return QStringLiteral("Video");
    if (isPresent(fields_.voiceNote))
        return QStringLiteral("Voice note");
    // Lowercasing lets a type such as "Sticker" match the comparisons below.
    const QString type = fields_.messageType.toLower();
    // The type alone is enough, so a sticker message without an image address still shows its
    // title, or "Sticker" when the title is blank.
    if (isPresent(fields_.sticker) || type == u"sticker")
        return Read::isBlank(fields_.stickerTitle) ? QStringLiteral("Sticker") : Read::trimmed(*fields_.stickerTitle);
    // With neither an attachment nor the type "file", nothing more specific is known. Past this
    // point the message is a file.
    if (!fields_.fileAttachment && type != u"file")
        return QStringLiteral("Attachment");
    // The attachment is tested again because a message of type "file" can get here without one; it
    // then ends as "File".
    if (fields_.fileAttachment && !Read::isBlank(fields_.fileAttachment->originalName()))
        return fields_.fileAttachment->originalName();
    return QStringLiteral("File");
}
