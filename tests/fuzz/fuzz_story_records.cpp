// The story records: the story list, who viewed a story and who reacted, read from a whole reply
// or from its "data", with what the strip and the viewer derive from them.
#include "core/network/api_envelope_transport.h"
#include "core/stories/stories_page.h"
#include "core/stories/story_activity_page.h"
#include "fuzz_input.h"

namespace {

void use(const StoriesPage& page)
{
    for (const StoryGroup& group : page.groups()) {
        (void)group.isMine(QStringLiteral("1"));
        (void)group.hasUnseenItems(QStringLiteral("1"));
        (void)group.avatarUrl();
        (void)group.displayName();
        for (const StoryItem& item : group.items()) {
            (void)item.mediaUrl();
            (void)item.thumbnailUrl();
            (void)item.isVideo();
        }
    }
}

template <typename Page>
void useActivity(const Page& page)
{
    for (const auto& entry : page.items())
        (void)entry.user().displayName();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return fuzz::readObject(
        data, size, [](const Json& json) { use(StoriesPage::fromJson(json)); },
        [](const Json& json) { use(StoriesPage::fromJson(ApiEnvelopeTransport::dataView(json))); },
        [](const Json& json) { useActivity(StoryViewersPage::fromJson(ApiEnvelopeTransport::dataView(json))); },
        [](const Json& json) { useActivity(StoryReactionsPage::fromJson(ApiEnvelopeTransport::dataView(json))); },
        StoryGroup::fromJson, StoryItem::fromJson);
}
