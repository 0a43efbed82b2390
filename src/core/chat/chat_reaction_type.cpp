/*
 * Builds reaction values from JSON or from an existing value plus changes; both routes end in the
 * constructor that takes a whole set of fields, and neither checks the content.
 */
#include "core/chat/chat_reaction_type.h"

#include "core/chat/chat_json_reader.h"
#include "core/one_line_text.h"

ChatReactionType::ChatReactionType(Fields fields)
    : fields_(std::move(fields))
{
}

ChatReactionType ChatReactionType::copyWith(Changes changes) const
{
    // Works on a copy, so this object stays as it was; the strings are moved out of changes, which
    // came in by value.
    Fields next = fields_;
    if (changes.key)
        next.key = std::move(*changes.key);
    if (changes.title)
        next.title = std::move(*changes.title);
    if (changes.imageUrl)
        next.imageUrl = std::move(*changes.imageUrl);
    if (changes.order)
        next.order = *changes.order;
    if (changes.enabled)
        next.enabled = *changes.enabled;
    return ChatReactionType(std::move(next));
}

ChatReactionType ChatReactionType::fromJson(const Json& json)
{
    using Read = ChatJsonReader;
    return ChatReactionType({
        .key = Read::textOrEmpty(json, "key"),
        .title = OneLineText::readOrEmpty(json, "title"),
        // Used as sent: reaction images are not made absolute.
        .imageUrl = Read::text(json, "image_url"),
        .order = Read::optionalInteger(json, "order"),
        .enabled = Read::flag(json, "enabled"),
    });
}
