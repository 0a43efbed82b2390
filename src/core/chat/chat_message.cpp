/*
 * Builds messages from JSON, makes changed copies of them and picks the one-line text that stands
 * for a message. fromJson fills a complete Fields in one go, passing the values that tend to
 * repeat through a per-thread pool, and the constructor then freezes it behind a shared pointer.
 * From there on nothing edits the fields in place: copyWith builds a new set, and displayMessage
 * and the has... methods only read.
 */
#include "core/chat/chat_message.h"

#include "core/chat/chat_json_reader.h"
#include "core/one_line_text.h"

#include <QSet>

ChatMessage::ChatMessage()
{
    // Default messages all point at this one empty set, so making one allocates nothing after the
    // first, and fields_ is not null even here.
    static const std::shared_ptr<const Fields> empty = std::make_shared<const Fields>();
    fields_ = empty;
}

ChatMessage::ChatMessage(Fields fields)
    : fields_(std::make_shared<const Fields>(std::move(fields)))
{
}

ChatMessage ChatMessage::copyWith(Changes changes) const
{
    // The shared set may belong to other messages, so the change is made on a full copy. Even with
    // no changes given, the result has its own set: equal by ==, but not isSameAs.
    Fields next = *fields_;
    if (changes.conversationId)
        next.conversationId = std::move(*changes.conversationId);
    if (changes.message)
        next.message = std::move(*changes.message);
    if (changes.reactions)
        next.reactions = std::move(*changes.reactions);
    if (changes.reactionsTotalCount)
        next.reactionsTotalCount = *changes.reactionsTotalCount;
    if (changes.reactionsTotalCountFormatted)
        next.reactionsTotalCountFormatted = std::move(*changes.reactionsTotalCountFormatted);
    if (changes.iReact)
        next.iReact = *changes.iReact;
    // The field becomes present with whatever text is given, an empty one included. Changes has no
    // value that turns it back into none.
    if (changes.iReaction)
        next.iReaction = std::move(*changes.iReaction);
    if (changes.isEdited)
        next.isEdited = *changes.isEdited;
    return ChatMessage(std::move(next));
}

namespace {

// An empty text counts as absent, as null does; a text of spaces counts as present.
bool isPresent(const std::optional<QString>& value)
{
    return value && !value->isEmpty();
}

// "user_fullname", else the first and last names that are not blank, joined by one space.
QString readFullName(const Json& json)
{
    using Read = ChatJsonReader;
    if (std::optional<QString> fullName = OneLineText::read(json, "user_fullname"))
        return std::move(*fullName);
    QString first = OneLineText::readOrEmpty(json, "user_firstname");
    QString last = OneLineText::readOrEmpty(json, "user_lastname");
    if (Read::isBlank(last))
        return Read::isBlank(first) ? QString() : first;
    if (Read::isBlank(first))
        return last;
    return first + u' ' + last;
}

// The texts most messages of a conversation repeat (the senders, the conversation, the kind, the
// relative time) share one copy, so a long history does not hold each of them once per message.
// Bounded: a pool that fills up starts over.
QString shared(QString text)
{
    constexpr qsizetype maxPooled = 4096;
    // One pool for each thread needs no lock. It also means that equal texts read on different
    // threads do not share a copy.
    thread_local QSet<QString> pool;
    if (text.isEmpty())
        return text;
    const auto found = pool.constFind(text);
    // Returning the pooled QString instead of the argument is what saves memory: it shares the
    // pooled buffer, and the freshly decoded one is released.
    if (found != pool.constEnd())
        return *found;
    // Clearing drops only the pool's own references; messages keep the texts they hold. With 4096
    // texts pooled, the next new one empties the pool and becomes its first entry.
    if (pool.size() >= maxPooled)
        pool.clear();
    pool.insert(text);
    return text;
}

} // namespace

ChatMessage ChatMessage::fromJson(const Json& json)
{
    using Read = ChatJsonReader;
    // Either key is enough: "edited" 0 with "is_edited" 1 still gives an edited message.
    const bool edited = Read::flag(json, "edited");
    // The initialisers must follow the order in which Fields declares its members, so a new field
    // goes in at the same place in both. The message's own id, body and clock time are not pooled,
    // as they seldom repeat and would only push out texts that do.
    return ChatMessage({
        .id = Read::idText(json, "message_id"),
        .conversationId = shared(Read::idText(json, "conversation_id")),
        .userId = shared(Read::idText(json, "user_id")),
        .userName = shared(OneLineText::readOrEmpty(json, "user_name")),
        .userFullname = shared(readFullName(json)),
        .userPicture = shared(Read::textOrEmpty(json, "user_picture")),
        .message = Read::messageText(json),
        .image = Read::text(json, "image"),
        .video = Read::text(json, "video"),
        .voiceNote = Read::text(json, "voice_note"),
        .sticker = Read::assetUrl(json, "sticker"),
        .stickerPreview = Read::assetUrl(json, "sticker_preview"),
        .stickerTitle = OneLineText::read(json, "sticker_title"),
        .messageType = shared(Read::textOrEmpty(json, "message_type")),
        .storyAction = ChatStoryAction::readChatStoryAction(json),
        .storyId = Read::optionalInteger(json, "story_id"),
        .storyMediaId = Read::optionalInteger(json, "story_media_id"),
        .storyReaction = Read::text(json, "story_reaction"),
        .fileAttachment = ChatFileAttachment::readChatFileAttachment(json),
        .time = OneLineText::readOrEmpty(json, "time"),
        .timeAgo = shared(OneLineText::readOrEmpty(json, "time_ago")),
        .reactions = Read::readReactionCounts(Read::find(json, "reactions")),
        .reactionsTotalCount = Read::integer(json, "reactions_total_count"),
        .reactionsTotalCountFormatted = shared(Read::textOrEmpty(json, "reactions_total_count_formatted")),
        .iReact = Read::flag(json, "i_react"),
        .iReaction = Read::text(json, "i_reaction"),
        .isEdited = edited || Read::flag(json, "is_edited"),
    });
}

QString ChatMessage::displayMessage() const
{
    // Comes before the text check, because a story reaction may carry text of its own, which
    // previewText receives instead of it being shown directly.
    if (fields_->storyAction && fields_->storyAction->isReaction())
        return fields_->storyAction->previewText(fields_->message);
    if (!ChatJsonReader::isBlank(fields_->message))
        return fields_->message;
    if (hasImage())
        return QStringLiteral("Photo");
    if (hasVideo())
        return QStringLiteral("Video");
    if (hasVoiceNote())
        return QStringLiteral("Voice note");
    // A missing title counts as blank, so the title is dereferenced only when there is one.
    if (hasSticker())
        return ChatJsonReader::isBlank(fields_->stickerTitle) ? QStringLiteral("Sticker")
                                                             : ChatJsonReader::trimmed(*fields_->stickerTitle);
    // Reached only with no text, picture, video, voice note or sticker. A file shows its original
    // name, or "File" when that is empty.
    if (!fields_->fileAttachment)
        return QStringLiteral("Attachment");
    const QString& name = fields_->fileAttachment->originalName();
    return name.isEmpty() ? QStringLiteral("File") : name;
}

bool ChatMessage::hasImage() const
{
    return isPresent(fields_->image);
}

bool ChatMessage::hasVideo() const
{
    return isPresent(fields_->video);
}

bool ChatMessage::hasVoiceNote() const
{
    return isPresent(fields_->voiceNote);
}

bool ChatMessage::hasSticker() const
{
    return isPresent(fields_->sticker);
}
