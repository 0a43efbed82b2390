/*
 * Finds the story reaction or reply that a chat message carries and words it for a preview.
 * readChatStoryAction first tries a nested "story_action" object, filling its gaps from the
 * message, and otherwise works out the type, reaction and story from flat keys. Both paths end in
 * the same value, whose story is parsed by ChatStoryActionStory. previewText and reactionEmoji
 * then work from the stored fields alone.
 */
#include "core/chat/chat_story_action.h"

#include "core/chat/chat_json_reader.h"

ChatStoryAction::ChatStoryAction(Fields fields)
    : fields_(std::move(fields))
{
}

ChatStoryAction ChatStoryAction::copyWith(Changes changes) const
{
    Fields next = fields_;
    if (changes.actionType)
        next.actionType = std::move(*changes.actionType);
    // Can set a reaction but not clear one, as an empty optional keeps the current value.
    if (changes.reaction)
        next.reaction = std::move(*changes.reaction);
    if (changes.story)
        next.story = std::move(*changes.story);
    return ChatStoryAction(std::move(next));
}

namespace {

using Read = ChatJsonReader;

bool isStoryActionType(const QString& type)
{
    // Compares exactly, so the caller must pass lowered and trimmed text.
    return type == u"story_reaction" || type == u"story_reply";
}

QString loweredTrimmedText(const Json& object, std::string_view key)
{
    return Read::trimmed(Read::textOrEmpty(object, key).toLower());
}

// The first of the keys present and not null, like a chain of "else" lookups.
const Json* firstPresent(const Json& object, std::initializer_list<std::string_view> keys)
{
    for (std::string_view key : keys) {
        const Json* value = Read::find(object, key);
        // A key holding null counts as absent, and the search goes on to the next spelling.
        if (!Read::isMissing(value))
            return value;
    }
    return nullptr;
}

} // namespace

ChatStoryAction ChatStoryAction::fromJson(const Json& json)
{
    // The action type is not checked against the known two here, so an unknown type is kept as
    // read.
    return ChatStoryAction({
        .actionType = loweredTrimmedText(json, "action_type"),
        .reaction = readStoryReactionValue(json),
        .story = ChatStoryActionStory::fromJson(Read::strictObject(json, "story")),
    });
}

bool ChatStoryAction::isReaction() const
{
    // Normalizes again because the constructor and copyWith store the type as given, unlike
    // fromJson.
    return Read::trimmed(fields_.actionType.toLower()) == u"story_reaction";
}

QString ChatStoryAction::previewText(const QString& text) const
{
    // A reaction ignores the text: "love" gives "Reacted ❤️ to a story". Any other type gets the
    // reply wording, with the text added only if something is left after trimming.
    if (isReaction())
        return QStringLiteral("Reacted ") + reactionEmoji() + QStringLiteral(" to a story");
    const QStringView trimmedText = Read::trimmedView(text);
    if (trimmedText.isEmpty())
        return QStringLiteral("Replied to a story");
    return QStringLiteral("Replied to a story: ") + trimmedText.toString();
}

QString ChatStoryAction::reactionEmoji() const
{
    // A missing reaction becomes an empty key, which ends at the thumbs up.
    return emojiForReactionKey(fields_.reaction ? QStringView(*fields_.reaction) : QStringView());
}

QString ChatStoryAction::emojiForReactionKey(QStringView key)
{
    // Case and outer spaces do not matter: " LOVE " finds the heart.
    const QString lowered = Read::trimmed(key).toLower();
    // U+FE0F asks for the coloured emoji form of the heart, which can otherwise be drawn as a
    // plain text symbol.
    if (lowered == u"love")
        return QStringLiteral(u"\u2764\uFE0F");
    if (lowered == u"haha")
        return QStringLiteral(u"\U0001F602");
    if (lowered == u"yay")
        return QStringLiteral(u"\U0001F389");
    if (lowered == u"wow")
        return QStringLiteral(u"\U0001F62E");
    if (lowered == u"sad")
        return QStringLiteral(u"\U0001F622");
    if (lowered == u"angry")
        return QStringLiteral(u"\U0001F621");
    return QStringLiteral(u"\U0001F44D");
}

std::optional<ChatStoryAction> ChatStoryAction::readChatStoryAction(const Json& message)
{
    const Json* nested = Read::find(message, "story_action");
    if (nested != nullptr && nested->is_object()) {
        // Works on a copy, since the gaps are filled in place and the message is const.
        Json action = *nested;
        // Only a missing or null reaction is filled in; a value already in the nested object
        // stays.
        if (Read::isMissing(Read::find(action, "reaction"))) {
            const std::optional<QString> reaction = readStoryReactionValue(message);
            action["reaction"] = reaction ? Json(reaction->toStdString()) : Json(nullptr);
        }
        const Json* story = Read::find(action, "story");
        // An empty nested story object is still an object and is kept, so the message's flat story
        // keys are not used for it.
        if (story == nullptr || !story->is_object())
            action["story"] = readStoryActionStoryJson(message);
        ChatStoryAction parsed = fromJson(action);
        // A nested object without a type does not end the search; the flat keys of the message get
        // their turn below.
        if (!Read::isBlank(parsed.actionType()))
            return parsed;
    }

    QString actionType = readStoryActionType(message);
    if (actionType.isEmpty())
        return std::nullopt;
    return ChatStoryAction({
        .actionType = std::move(actionType),
        .reaction = readStoryReactionValue(message),
        .story = ChatStoryActionStory::fromJson(readStoryActionStoryJson(message)),
    });
}

std::optional<QString> ChatStoryAction::readStoryReactionValue(const Json& object)
{
    QString value = Read::firstStringValue(object, {"story_reaction", "reaction", "reaction_type", "action_reaction"});
    // Turns empty text into no value, so callers have one form of "no reaction".
    if (value.isEmpty())
        return std::nullopt;
    return value;
}

bool ChatStoryAction::hasStoryReference(const Json& message)
{
    const Json& story = Read::readMapValue(Read::find(message, "story"));
    // The nested story is asked only if the message has neither spelling: a flat story_id of 0
    // hides a nested one, and the media ids decide next.
    const Json* storyId = firstPresent(message, {"story_id", "storyId"});
    if (storyId == nullptr)
        storyId = Read::find(story, "story_id");
    if (Read::readIntValue(storyId) >= 1)
        return true;
    const Json* mediaId = firstPresent(message, {"story_media_id", "storyMediaId", "media_id"});
    if (mediaId == nullptr)
        mediaId = firstPresent(story, {"story_media_id", "media_id"});
    return Read::readIntValue(mediaId) >= 1;
}

QString ChatStoryAction::readStoryActionType(const Json& message)
{
    // An unrelated value does not stop the loop: message_type "text" is passed over and
    // action_type is tried next.
    for (std::string_view key : {"message_type", "action_type", "story_action_type", "story_message_type"}) {
        QString type = loweredTrimmedText(message, key);
        if (isStoryActionType(type))
            return type;
    }
    // Without an explicit type, a story id or media id of at least 1 is needed, so an ordinary
    // message with a reaction or text is not taken for a story action.
    if (!hasStoryReference(message))
        return QString();
    // Checked before the text, so a message with both counts as a reaction.
    if (!Read::isBlank(readStoryReactionValue(message)))
        return QStringLiteral("story_reaction");
    if (!Read::messageText(message).isEmpty())
        return QStringLiteral("story_reply");
    return QString();
}

Json ChatStoryAction::readStoryActionStoryJson(const Json& message)
{
    for (std::string_view key : {"story", "story_item", "story_payload"}) {
        const Json* story = Read::find(message, key);
        // An empty object is skipped so that a later key or the flat fields can still describe the
        // story.
        if (story != nullptr && story->is_object() && !story->empty())
            return *story;
    }

    QString mediaType = Read::firstStringValue(message, {"story_media_type", "media_type"});
    // An address under story_video implies the type when none is given, which makes
    // ChatStoryActionMedia::isVideo() true.
    if (mediaType.isEmpty() && !Read::firstStringValue(message, {"story_video"}).isEmpty())
        mediaType = QStringLiteral("video");
    const std::string mediaUrl =
        Read::firstStringValue(message, {"story_media_url", "story_url", "story_image", "story_video", "media_url"})
            .toStdString();
    const std::string previewUrl =
        Read::firstStringValue(message, {"story_thumbnail", "story_preview", "thumbnail"}).toStdString();

    Json media = Json::object();
    // These keys must match what ChatStoryActionMedia::fromJson reads. One address fills both src
    // and url, and one thumbnail both preview keys.
    media["type"] = mediaType.toStdString();
    media["src"] = mediaUrl;
    media["url"] = mediaUrl;
    media["preview"] = previewUrl;
    media["preview_url"] = previewUrl;
    media["mime_type"] = Read::textOrEmpty(message, "story_mime_type").toStdString();

    Json story = Json::object();
    // The flat form yields no author, so the author's displayName() falls back to "Story".
    story["author"] = Json::object();
    story["media"] = std::move(media);
    story["text"] = Read::firstStringValue(message, {"story_text", "story_message", "story_caption"}).toStdString();
    return story;
}
