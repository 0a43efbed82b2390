/*
 * Turns profile link JSON into value objects. readSocialLinks walks a list, fromJson reads each
 * object in it, and isValid then decides whether the result is kept. copyWith builds a changed
 * copy and leaves the source as it was.
 */
#include "core/chat/chat_social_link.h"

#include "core/chat/chat_json_reader.h"
#include "core/one_line_text.h"

ChatSocialLink::ChatSocialLink(Fields fields)
    : fields_(std::move(fields))
{
}

ChatSocialLink ChatSocialLink::copyWith(Changes changes) const
{
    Fields next = fields_;
    if (changes.platform)
        next.platform = std::move(*changes.platform);
    if (changes.label)
        next.label = std::move(*changes.label);
    if (changes.url)
        next.url = std::move(*changes.url);
    return ChatSocialLink(std::move(next));
}

ChatSocialLink ChatSocialLink::fromJson(const Json& json)
{
    using Read = ChatJsonReader;
    QString platform = Read::textOrEmpty(json, "platform");
    std::optional<QString> label = OneLineText::read(json, "label");
    // The platform is copied, not moved, because the label's initializer after it may still read
    // it: with no label in the JSON, the bounded platform text takes its place.
    return ChatSocialLink({
        .platform = platform,
        .label = label ? std::move(*label) : OneLineText::bounded(platform),
        .url = Read::textOrEmpty(json, "url"),
    });
}

bool ChatSocialLink::isValid() const
{
    // The label may be blank; only platform and address are required.
    return !ChatJsonReader::isBlank(fields_.platform) && !ChatJsonReader::isBlank(fields_.url);
}

QList<ChatSocialLink> ChatSocialLink::readSocialLinks(const Json* value)
{
    QList<ChatSocialLink> links;
    if (value == nullptr || !value->is_array())
        return links;
    for (const Json& element : *value) {
        if (!element.is_object())
            continue;
        ChatSocialLink link = fromJson(element);
        if (link.isValid())
            links.append(std::move(link));
    }
    return links;
}
