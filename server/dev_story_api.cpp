/*
 * Keeps stories in one vector of items and answers the story requests that handle() picks out by
 * key. One publish can create several items that share a story id, so an item is addressed by
 * story id and media id together. Listing drops items past their lifetime and groups the rest by
 * owner, while viewing and reacting write to maps kept per item and keyed by member. Reactions and
 * replies to someone else's story also become messages in the one-to-one conversation with its
 * owner. Seeding looks up owners, viewers and reacting members in the store, so members must be
 * loaded first.
 */
#include "dev_story_api.h"

#include <set>

using U = DevJson;

// Each seed entry becomes a story of its own with a single item. Entries whose owner is not a
// member are skipped without using up an id.
void DevStoryApi::loadSeed(const Json& seed) {
    if (!seed.is_object() || !seed.contains("stories") || !seed["stories"].is_array()) return;
    for (const Json& spec : seed["stories"]) {
        const qint64 owner = U::integer(spec, "owner", 0);
        if (!store.member(owner)) continue;
        Item item;
        item.storyId = nextStoryId++;
        item.mediaId = nextMediaId++;
        item.ownerId = owner;
        item.video = U::flag(spec, "video", false);
        // A text story has no media at all: {"text_only": true, "text": "..."}.
        if (!U::flag(spec, "text_only", false)) {
            item.media = item.video ? QStringLiteral("uploads/samples/bouncing-ball.avi")
                                    : QStringLiteral("uploads/samples/%1.png").arg(U::text(spec, "photo", QStringLiteral("meadow")));
        }
        item.caption = U::text(spec, "text");
        // Ages are relative to the current clock, so the seed never goes stale between runs. An
        // entry 1440 minutes old is exactly at the 24-hour limit and still listed, while one of
        // 1441 minutes is not.
        item.createdAt = store.now() - U::integer(spec, "minutes_ago", 60) * 60;
        // Who has seen it already, and how they reacted: {"viewed_by": [1], "reactions": {"3": "love"}}.
        if (spec.contains("viewed_by") && spec["viewed_by"].is_array()) {
            for (const Json& id : spec["viewed_by"]) {
                // Values that are not integers become 0, which is never a member id, so the member
                // check below drops them.
                const qint64 viewer = U::integer(id).value_or(0);
                // Owners are not counted among their own viewers. Seeded views are dated one
                // minute after the item appeared.
                if (viewer != owner && store.member(viewer)) item.views[viewer] = item.createdAt + 60;
            }
        }
        if (spec.contains("reactions") && spec["reactions"].is_object()) {
            for (const auto& [id, reaction] : spec["reactions"].items()) {
                // JSON object keys are strings, so the member id has to be parsed from text here,
                // unlike in "viewed_by".
                const qint64 member = U::parseInteger(QString::fromStdString(id)).value_or(0);
                if (member != owner && store.member(member) && reaction.is_string()) {
                    item.reactions[member] = QString::fromStdString(reaction.get<std::string>());
                    // A seeded reaction implies a view. A view already taken from "viewed_by" is
                    // kept.
                    if (!item.views.count(member)) item.views[member] = item.createdAt + 60;
                }
            }
        }
        items.push_back(std::move(item));
    }
}

// Returns nullopt for keys that are not story requests, which lets the caller tell "not mine" from
// an error reply. The viewer and reaction lists share one method and differ only in the flag.
std::optional<DevApiReply> DevStoryApi::handle(const QString& key, const DevServerRequest& request, const Json& body,
                                               qint64 viewerId) {
    if (key == QLatin1String("storiesList")) return list(viewerId);
    if (key == QLatin1String("storiesPublish")) return publish(body, viewerId);
    if (key == QLatin1String("storiesView")) return view(body, viewerId);
    if (key == QLatin1String("storiesReact")) return react(body, viewerId);
    if (key == QLatin1String("storiesReply")) return reply(body, viewerId);
    if (key == QLatin1String("storiesViewers")) return activity(request, viewerId, false);
    if (key == QLatin1String("storiesReactions")) return activity(request, viewerId, true);
    return std::nullopt;
}

Json DevStoryApi::userJson(qint64 memberId) const {
    const DevMember* m = store.member(memberId);
    // An unknown member gives an empty object, so readers of the result need defaults for its
    // fields, as list() uses.
    if (!m) return Json::object();
    return Json{{"user_id", m->id},
                {"user_name", U::u8(m->userName)},
                {"user_fullname", U::u8(m->fullName())},
                {"name", U::u8(m->displayName())},
                {"photo", U::u8(store.assetUrl(m->picture))},
                {"display_name", U::u8(m->displayName())}};
}

// Describes one item as seen by one viewer: the viewed flag and the current reaction depend on
// viewerId, the rest does not.
Json DevStoryApi::itemJson(const Item& item, qint64 viewerId) const {
    const QString url = item.media.isEmpty() ? QString() : store.assetUrl(item.media);
    // An empty media path is what marks a text story, and it is tested before the video flag in
    // each choice below.
    const bool text = item.media.isEmpty();
    const auto own = item.reactions.find(viewerId);
    // The id joins both numbers, so media 7 of story 3 is "3-7". Owners always count as having
    // viewed their own item, although they are never in its view map. A missing reaction is sent
    // as null rather than as an empty string.
    return Json{{"id", U::u8(QStringLiteral("%1-%2").arg(item.storyId).arg(item.mediaId))},
                {"story_id", item.storyId},
                {"story_media_id", item.mediaId},
                {"owner_user_id", item.ownerId},
                {"type", text ? "text" : item.video ? "video" : "photo"},
                {"media_type", text ? "text" : item.video ? "video" : "photo"},
                {"mime_type", text ? "" : item.video ? "video/x-msvideo" : "image/png"},
                {"src", U::u8(url)},
                {"url", U::u8(url)},
                {"preview", item.video ? "" : U::u8(url)},
                {"preview_url", item.video ? "" : U::u8(url)},
                {"text", U::u8(item.caption)},
                {"time", U::u8(DevServerStore::timeText(item.createdAt))},
                {"time_ago", U::u8(store.timeAgo(item.createdAt))},
                {"length", item.video ? "3" : "5"},
                {"views_count", qint64(item.views.size())},
                {"reactions_count", qint64(item.reactions.size())},
                {"viewer_has_viewed", item.ownerId == viewerId || item.views.count(viewerId) > 0},
                {"current_user_reaction", own == item.reactions.end() ? Json(nullptr) : Json(U::u8(own->second))}};
}

// Works in two passes: the first collects the owners with something to show and their latest
// times, the second builds one group per owner.
DevApiReply DevStoryApi::list(qint64 viewerId) const {
    // The viewer's own stories first, then the others by their latest item.
    std::vector<qint64> owners;
    std::map<qint64, qint64> latest;
    for (const Item& item : items) {
        // The same limit is applied again in the second pass, so the two must stay alike or a
        // group could come out empty.
        if (store.now() - item.createdAt > lifetimeSeconds) continue;
        // A block in either direction hides the owner's stories from the viewer. The viewer's own
        // items skip the check.
        if (item.ownerId != viewerId && (store.hasBlocked(viewerId, item.ownerId) || store.hasBlocked(item.ownerId, viewerId))) {
            continue;
        }
        // The entry in latest doubles as the "already listed" mark, so it must be tested before
        // the next line creates it.
        if (!latest.count(item.ownerId)) owners.push_back(item.ownerId);
        // The first access creates a 0, which the item's time then replaces.
        latest[item.ownerId] = std::max(latest[item.ownerId], item.createdAt);
    }
    std::stable_sort(owners.begin(), owners.end(), [&](qint64 a, qint64 b) {
        // When just one of the two owners is the viewer, that one goes first whatever the times
        // are. Otherwise the newer latest item wins, and equal times keep the order in which the
        // owners were found.
        if ((a == viewerId) != (b == viewerId)) return a == viewerId;
        return latest[a] > latest[b];
    });
    Json groups = Json::array();
    for (qint64 owner : owners) {
        Json groupItems = Json::array();
        qint64 views = 0;
        qint64 firstStory = 0;
        for (const Item& item : items) {
            // Blocks need no second check, because blocked owners never made it into the owners
            // list.
            if (item.ownerId != owner || store.now() - item.createdAt > lifetimeSeconds) continue;
            groupItems.push_back(itemJson(item, viewerId));
            // Views are summed over items, so a member who saw two items of a group counts twice:
            // items with 3 and 5 views give 8.
            views += qint64(item.views.size());
            // The group carries the story id of its first live item, even when its items come from
            // several stories.
            if (firstStory == 0) firstStory = item.storyId;
        }
        const Json author = userJson(owner);
        groups.push_back(Json{{"id", U::u8(QString::number(owner))},
                              {"story_id", firstStory},
                              {"user_id", owner},
                              {"owner_user_id", owner},
                              {"name", author.value("name", "")},
                              {"photo", author.value("photo", "")},
                              {"author", author},
                              {"items", groupItems},
                              {"views_count", views},
                              {"last_updated", latest[owner]}});
    }
    // The viewer has an entry in latest only if at least one of their own items is still live.
    return DevApiReply::ok(Json{{"items", groups}, {"has_my_story", latest.count(viewerId) > 0}});
}

// Checks all sources before creating anything, so one missing upload rejects the whole request and
// leaves neither items nor used ids behind.
DevApiReply DevStoryApi::publish(const Json& body, qint64 viewerId) {
    std::vector<std::pair<QString, bool>> media;
    // Photos are taken before videos, and that is also the order of their media ids within the
    // story.
    for (const auto& [key, video] : {std::pair<const char*, bool>{"photos", false}, {"videos", true}}) {
        if (!body.contains(key) || !body[key].is_array()) continue;
        for (const Json& entry : body[key]) {
            // Clients may send back the absolute URL they were given. This turns it into the
            // server path that the media store is asked for.
            const QString source = store.localPath(U::text(entry, "source"));
            // Entries without a source are ignored rather than refused. If nothing else remains,
            // the empty check after the loop answers with an error.
            if (source.isEmpty()) continue;
            // Only paths below "uploads/" that the media store knows can become a story.
            if (!source.startsWith(QLatin1String("uploads/")) || !store.media.find(source)) {
                return DevApiReply::error(400, QStringLiteral("The story media was not found. Upload it again."));
            }
            media.emplace_back(source, video);
        }
    }
    if (media.empty()) return DevApiReply::error(400, QStringLiteral("Choose a photo or video before publishing."));
    // Taken once, outside the loop, so that the items of one publish share a story id and differ
    // by media id.
    const qint64 storyId = nextStoryId++;
    for (const auto& [source, video] : media) {
        Item item;
        item.storyId = storyId;
        item.mediaId = nextMediaId++;
        item.ownerId = viewerId;
        item.media = source;
        item.video = video;
        // The one message is repeated as the caption of every item, cut to 500 UTF-16 units.
        item.caption = U::text(body, "message").trimmed().left(500);
        item.createdAt = store.now();
        items.push_back(std::move(item));
    }
    // Replies with the full list as the viewer now sees it, including the new items, and adds the
    // notice to the envelope beside the data.
    DevApiReply page = list(viewerId);
    page.envelope["message"] = "Your story was published.";
    return page;
}

// Missing ids read as 0 and match nothing, since both counters start at 1. The pointer goes into
// the items vector and must not be kept across a publish, which may move the items.
DevStoryApi::Item* DevStoryApi::find(const Json& body) {
    const qint64 storyId = U::integer(body, "story_id", 0);
    const qint64 mediaId = U::integer(body, "story_media_id", 0);
    for (Item& item : items) {
        if (item.storyId == storyId && item.mediaId == mediaId) return &item;
    }
    return nullptr;
}

// Read-only counterpart for ids that are already parsed, used where they come from the query
// string.
const DevStoryApi::Item* DevStoryApi::find(qint64 storyId, qint64 mediaId) const {
    for (const Item& item : items) {
        if (item.storyId == storyId && item.mediaId == mediaId) return &item;
    }
    return nullptr;
}

// Safe to repeat: only the first view is stored, with its time, so opening an item again does not
// raise the count. Owners get the counts without being added.
DevApiReply DevStoryApi::view(const Json& body, qint64 viewerId) {
    Item* item = find(body);
    if (!item) return DevApiReply::error(404, QStringLiteral("This story is no longer available."));
    if (item->ownerId != viewerId && !item->views.count(viewerId)) item->views[viewerId] = store.now();
    return DevApiReply::ok(Json{{"views_count", qint64(item->views.size())}, {"reactions_count", qint64(item->reactions.size())}});
}

DevApiReply DevStoryApi::react(const Json& body, qint64 viewerId) {
    Item* item = find(body);
    if (!item) return DevApiReply::error(404, QStringLiteral("This story is no longer available."));
    const QString reaction = U::text(body, "reaction").trimmed();
    if (reaction.isEmpty()) return DevApiReply::error(400, QStringLiteral("Choose a reaction."));
    // One reaction per member: a new one replaces the old, so the count stays the same when
    // somebody changes their mind.
    item->reactions[viewerId] = reaction;
    // Reacting to one's own story is stored but sends no message. For others, each call posts a
    // message, also when it only changes an earlier reaction.
    if (item->ownerId != viewerId) {
        DevConversation* c = store.oneToOne(viewerId, item->ownerId);
        // The conversation is created on first contact. The pointer stays valid through
        // postMessage(), which adds to the messages and not to the conversation map.
        if (!c) c = &store.createConversation({viewerId, item->ownerId});
        // The message has no text of its own. The story fields carry the reaction and both ids
        // that find() needs to reach the item.
        DevMessage m;
        m.userId = viewerId;
        m.storyFields = Json{{"message_type", "story_reaction"},
                             {"story_id", item->storyId},
                             {"story_media_id", item->mediaId},
                             {"story_reaction", U::u8(reaction)}};
        store.postMessage(c->id, std::move(m));
    }
    return DevApiReply::ok(Json{{"reactions_count", qint64(item->reactions.size())}}, QStringLiteral("Reaction sent."));
}

// The checks run from the item to the text to the owner, and the conversation is looked up only
// after them, so a refused reply never creates an empty one.
DevApiReply DevStoryApi::reply(const Json& body, qint64 viewerId) {
    Item* item = find(body);
    if (!item) return DevApiReply::error(404, QStringLiteral("This story is no longer available."));
    const QString text = U::text(body, "message").trimmed();
    if (text.isEmpty()) return DevApiReply::error(400, QStringLiteral("Please enter a message first."));
    if (item->ownerId == viewerId) return DevApiReply::error(400, QStringLiteral("You cannot reply to your own story."));
    DevConversation* c = store.oneToOne(viewerId, item->ownerId);
    if (!c) c = &store.createConversation({viewerId, item->ownerId});
    DevMessage m;
    m.userId = viewerId;
    m.text = text.left(5000);
    // A text story has no media path, which gives an empty URL here.
    const QString url = store.assetUrl(item->media);
    // The author, media and caption are copied into the message, so the quoted story can be shown
    // without looking up the item.
    m.storyFields = Json{{"message_type", "story_reply"},
                         {"story_id", item->storyId},
                         {"story_media_id", item->mediaId},
                         {"story",
                          Json{{"author", userJson(item->ownerId)},
                               {"media", Json{{"type", item->video ? "video" : "photo"}, {"src", U::u8(url)}, {"url", U::u8(url)}}},
                               {"text", U::u8(item->caption)}}}};
    // Refers to the message inside the conversation, where postMessage() has given it its id.
    const DevMessage& stored = store.postMessage(c->id, std::move(m));
    return DevApiReply::ok(Json{{"conversation_id", c->id}, {"message_id", stored.id}}, QStringLiteral("Reply sent."));
}

// An unknown item is reported before ownership is checked. Both lists come out in order of member
// id, as the maps are sorted by it, and not by time.
DevApiReply DevStoryApi::activity(const DevServerRequest& request, qint64 viewerId, bool reactions) const {
    const Item* item = find(U::parseInteger(request.queryValue(QStringLiteral("story_id"))).value_or(0),
                            U::parseInteger(request.queryValue(QStringLiteral("story_media_id"))).value_or(0));
    if (!item) return DevApiReply::error(404, QStringLiteral("This story is no longer available."));
    if (item->ownerId != viewerId) return DevApiReply::error(403, QStringLiteral("Only the story's owner can see this."));
    Json out = Json::array();
    if (reactions) {
        for (const auto& [memberId, reaction] : item->reactions) {
            // Reactions store no time of their own, so the member's view time stands in. react()
            // does not record a view, so a member may have none, and then the item's creation time
            // is used.
            const qint64 at = item->views.count(memberId) ? item->views.at(memberId) : item->createdAt;
            out.push_back(Json{{"reaction", U::u8(reaction)}, {"time_ago", U::u8(store.timeAgo(at))}, {"user", userJson(memberId)}});
        }
    } else {
        for (const auto& [memberId, at] : item->views) {
            out.push_back(Json{{"time_ago", U::u8(store.timeAgo(at))}, {"user", userJson(memberId)}});
        }
    }
    return DevApiReply::ok(Json{{"items", out}});
}
