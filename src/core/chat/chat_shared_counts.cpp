/*
 * Reads the per-kind totals of shared content from JSON and makes changed copies. The numbers are
 * taken one by one, with no check against each other or against a list.
 */
#include "core/chat/chat_shared_counts.h"

#include "core/chat/chat_json_reader.h"

ChatSharedCounts::ChatSharedCounts(Fields fields)
    : fields_(std::move(fields))
{
}

ChatSharedCounts ChatSharedCounts::copyWith(Changes changes) const
{
    Fields next = fields_;
    // Tests whether a value was given, not whether it is nonzero, so a change to 0 takes effect.
    if (changes.images)
        next.images = *changes.images;
    if (changes.videos)
        next.videos = *changes.videos;
    if (changes.files)
        next.files = *changes.files;
    if (changes.links)
        next.links = *changes.links;
    if (changes.audio)
        next.audio = *changes.audio;
    if (changes.locations)
        next.locations = *changes.locations;
    if (changes.contacts)
        next.contacts = *changes.contacts;
    return ChatSharedCounts(std::move(next));
}

ChatSharedCounts ChatSharedCounts::fromJson(const Json& json)
{
    using Read = ChatJsonReader;
    return ChatSharedCounts({
        .images = Read::integer(json, "images"),
        .videos = Read::integer(json, "videos"),
        .files = Read::integer(json, "files"),
        .links = Read::integer(json, "links"),
        .audio = Read::integer(json, "audio"),
        .locations = Read::integer(json, "locations"),
        .contacts = Read::integer(json, "contacts"),
    });
}
