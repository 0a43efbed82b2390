/*
 * Assembles a story from JSON by handing its author and media objects to their own fromJson and
 * reading the text itself.
 */
#include "core/chat/chat_story_action_story.h"

#include "core/chat/chat_json_reader.h"
#include "core/one_line_text.h"

ChatStoryActionStory::ChatStoryActionStory(Fields fields)
    : fields_(std::move(fields))
{
}

ChatStoryActionStory ChatStoryActionStory::copyWith(Changes changes) const
{
    Fields next = fields_;
    if (changes.author)
        next.author = std::move(*changes.author);
    if (changes.media)
        next.media = std::move(*changes.media);
    if (changes.text)
        next.text = std::move(*changes.text);
    return ChatStoryActionStory(std::move(next));
}

ChatStoryActionStory ChatStoryActionStory::fromJson(const Json& json)
{
    using Read = ChatJsonReader;
    // ChatStoryAction::readStoryActionStoryJson builds its object from flat message keys in this
    // same shape, so a key renamed here must be renamed there.
    return ChatStoryActionStory({
        .author = ChatStoryActionAuthor::fromJson(Read::strictObject(json, "author")),
        .media = ChatStoryActionMedia::fromJson(Read::strictObject(json, "media")),
        .text = OneLineText::readOrEmpty(json, "text"),
    });
}
