/*
 * Answers the chat requests of the development server: each route key is mapped to one method that
 * reads the query or JSON body, works on the shared store and returns a JSON reply. Requests that
 * name a conversation first pass a membership check, which yields either a pointer into the store
 * or a ready error reply. Attachments take two requests: an upload returns a path, and a later
 * message refers to it. Clients follow a conversation through message pages and through an event
 * log read with a cursor, so code that edits a message in place must also tell the store about it.
 */
#include "dev_chat_api.h"

#include "dev_multipart_parser.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <set>

using U = DevJson;

namespace {

// Gives the offset of the next page, or null at the end; callers derive has_more from that null.
// With a total of 75, offset 30 and 30 items give 60, while offset 60 and 15 items give null. An
// offset past the end gives null as well.
Json nextOffsetValue(qint64 offset, qsizetype count, qsizetype total) {
    return offset + count < total ? Json(offset + qint64(count)) : Json(nullptr);
}

bool isWebAddress(const QString& text) {
    return text.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
           text.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
}

// Missing keys and bodies that are not objects give an empty result instead of an error. The
// presence check has to come first, because a const Json must not be indexed with a key it lacks.
std::optional<qint64> bodyInteger(const Json& body, const char* key) {
    if (!body.is_object() || !body.contains(key)) return std::nullopt;
    return U::integer(body[key]);
}

}  // namespace

// An empty result means that the key belongs to none of the chat routes, which is different from
// an error reply. The HTTP method is not looked at here; conversationAction and messageAction read
// it themselves.
std::optional<DevApiReply> DevChatApi::handle(const QString& key, const DevServerRequest& request, const Json& body,
                                              qint64 viewerId) {
    if (key == QLatin1String("chatConversations") || key == QLatin1String("chatConversationsSearch")) {
        return conversations(request, viewerId);
    }
    if (key == QLatin1String("chatContacts")) return contacts(request, viewerId);
    // One key serves two route shapes. Without an id in the path the conversation is looked up
    // from the query string; with one, the path also carries the action.
    if (key == QLatin1String("chatConversation")) {
        return request.routeId.isEmpty() ? fetchConversation(request, viewerId) : conversationAction(request, viewerId);
    }
    if (key == QLatin1String("chatMessages")) return messages(request, viewerId);
    if (key == QLatin1String("chatMessagesChanges")) return changes(request, viewerId);
    // Without an id in the path this is a new message; with one it is an edit or deletion of an
    // existing message.
    if (key == QLatin1String("chatMessage")) {
        return request.routeId.isEmpty() ? sendMessage(body, viewerId) : messageAction(request, body, viewerId);
    }
    if (key == QLatin1String("chatShared")) return shared(request, viewerId);
    if (key == QLatin1String("chatStickers")) return stickerCatalog();
    if (key == QLatin1String("chatReactionTypes")) return reactionTypeList();
    if (key == QLatin1String("chatReactionReact")) return react(body, viewerId);
    if (key == QLatin1String("chatUploadPhoto")) return upload(QStringLiteral("photos"), request);
    if (key == QLatin1String("chatUploadVideo")) return upload(QStringLiteral("videos"), request);
    if (key == QLatin1String("chatUploadFile")) return upload(QStringLiteral("files"), request);
    if (key == QLatin1String("chatUploadVoiceNote")) return upload(QStringLiteral("voice-notes"), request);
    if (key == QLatin1String("userBlock")) return block(body, viewerId, true);
    if (key == QLatin1String("userUnblock")) return block(body, viewerId, false);
    if (key == QLatin1String("userBlocked")) return blockedUsers(request, viewerId);
    if (key == QLatin1String("userReportCategories")) return reportCategoryList();
    if (key == QLatin1String("userReport")) return report(body, viewerId);
    return std::nullopt;
}

// A missing, unreadable or negative offset becomes 0. There is no upper bound: for an offset past
// the end the paging loops simply do not run and the page is empty.
qint64 DevChatApi::offsetOf(const DevServerRequest& request) {
    return std::max<qint64>(0, U::parseInteger(request.queryValue(QStringLiteral("offset"))).value_or(0));
}

// Returns null exactly when failure has been filled in, so callers return failure straight away.
// Blank text gives 400, text that is no number or an unknown id gives 404, and a conversation
// without the viewer gives 403. The pointer leads to the store's own object, so changes made
// through it are kept.
DevConversation* DevChatApi::viewerConversation(const QString& idText, qint64 viewerId, DevApiReply& failure) {
    const auto id = U::parseInteger(idText);
    if (idText.trimmed().isEmpty()) {
        failure = DevApiReply::error(400, QStringLiteral("No conversation was given."));
        return nullptr;
    }
    DevConversation* c = id ? store.conversation(*id) : nullptr;
    if (!c) {
        failure = DevApiReply::error(404, QStringLiteral("This conversation does not exist."));
        return nullptr;
    }
    if (!c->hasMember(viewerId)) {
        failure = DevApiReply::error(403, QStringLiteral("You are not a member of this conversation."));
        return nullptr;
    }
    return c;
}

// Filters and sorts the complete list before cutting out the page, so that total counts all
// matches and the offsets refer to one common order.
DevApiReply DevChatApi::conversations(const DevServerRequest& request, qint64 viewerId) const {
    const QString query = request.queryValue(QStringLiteral("query")).trimmed();
    std::vector<const DevConversation*> rows;
    for (const auto& [id, c] : store.conversations()) {
        // hiddenFor is filled when a member deletes the conversation; it disappears from that
        // member's list only.
        if (!c.hasMember(viewerId) || c.hiddenFor.count(viewerId)) continue;
        if (!query.isEmpty()) {
            // The name is tried first, then the message texts from newest to oldest. The loop
            // condition contains !match, so the scan ends at the first hit.
            bool match = views.conversationName(c, viewerId).contains(query, Qt::CaseInsensitive);
            for (auto it = c.messages.rbegin(); !match && it != c.messages.rend(); ++it) {
                match = it->text.contains(query, Qt::CaseInsensitive);
            }
            if (!match) continue;
        }
        rows.push_back(&c);
    }
    // The id of the last message stands in for recency, since ids ascend within a conversation.
    // Conversations without messages count as 0 and fall behind those with positive ids; the
    // stable sort keeps the store's order among equals.
    std::stable_sort(rows.begin(), rows.end(), [](const DevConversation* a, const DevConversation* b) {
        const qint64 la = a->lastMessage() ? a->lastMessage()->id : 0;
        const qint64 lb = b->lastMessage() ? b->lastMessage()->id : 0;
        return la > lb;
    });
    const qint64 offset = offsetOf(request);
    Json items = Json::array();
    for (qsizetype i = offset; i < qsizetype(rows.size()) && items.size() < conversationsPageSize; ++i) {
        items.push_back(views.summary(*rows[i], viewerId));
    }
    const Json next = nextOffsetValue(offset, items.size(), rows.size());
    return DevApiReply::ok(Json{{"items", items},
                                {"offset", offset},
                                {"limit", conversationsPageSize},
                                {"total", qint64(rows.size())},
                                {"next_offset", next},
                                {"has_more", !next.is_null()}});
}

// Lists the members other than the viewer. The search looks at the full name and the user name,
// while the order follows the display name, compared without regard to case.
DevApiReply DevChatApi::contacts(const DevServerRequest& request, qint64 viewerId) const {
    const QString query = request.queryValue(QStringLiteral("query")).trimmed();
    std::vector<const DevMember*> rows;
    for (const auto& [id, m] : store.members()) {
        if (id == viewerId) continue;
        if (!query.isEmpty() && !m.fullName().contains(query, Qt::CaseInsensitive) &&
            !m.userName.contains(query, Qt::CaseInsensitive)) {
            continue;
        }
        rows.push_back(&m);
    }
    std::stable_sort(rows.begin(), rows.end(), [](const DevMember* a, const DevMember* b) {
        return a->displayName().compare(b->displayName(), Qt::CaseInsensitive) < 0;
    });
    const qint64 offset = offsetOf(request);
    Json items = Json::array();
    for (qsizetype i = offset; i < qsizetype(rows.size()) && items.size() < contactsPageSize; ++i) {
        items.push_back(views.contact(*rows[i], viewerId));
    }
    const Json next = nextOffsetValue(offset, items.size(), rows.size());
    return DevApiReply::ok(Json{{"items", items}, {"offset", offset}, {"next_offset", next}, {"has_more", !next.is_null()}});
}

// Renders the half-open range from..to in stored order, oldest first. Both ends are clamped to the
// existing messages, so a range that reaches too far gives a shorter or empty array.
Json DevChatApi::messagePage(const DevConversation& c, qint64 viewerId, qsizetype from, qsizetype to) const {
    Json out = Json::array();
    for (qsizetype i = std::max<qsizetype>(0, from); i < to && i < qsizetype(c.messages.size()); ++i) {
        out.push_back(views.message(c.messages[i], viewerId));
    }
    return out;
}

// Finds the conversation by its own id or by the other member's id; conversation_id wins when both
// are given. Having no conversation with an existing member is a successful reply with a null
// conversation, not an error.
DevApiReply DevChatApi::fetchConversation(const DevServerRequest& request, qint64 viewerId) {
    DevConversation* c = nullptr;
    const QString conversationId = request.queryValue(QStringLiteral("conversation_id")).trimmed();
    const QString userId = request.queryValue(QStringLiteral("user_id")).trimmed();
    if (!conversationId.isEmpty()) {
        DevApiReply failure;
        c = viewerConversation(conversationId, viewerId, failure);
        if (!c) return failure;
    } else if (!userId.isEmpty()) {
        const auto other = U::parseInteger(userId);
        if (!other || !store.member(*other)) return DevApiReply::error(404, QStringLiteral("This member does not exist."));
        c = store.oneToOne(viewerId, *other);
        // No conversation yet: the client starts a draft.
        if (!c) return DevApiReply::ok(Json{{"conversation", nullptr}}, QStringLiteral("No conversation yet."));
    } else {
        return DevApiReply::error(400, QStringLiteral("No conversation was given."));
    }
    // Comes before the view is built, so the details are rendered from the state after this visit.
    store.markSeen(*c, viewerId);
    const qsizetype total = c->messages.size();
    // The newest page is the tail of the list. With 75 messages and a page size of 30, from is 45,
    // and from > 0 tells the view that older messages remain. With 20 messages from is 0 and the
    // page holds all of them.
    const qsizetype from = std::max<qsizetype>(0, total - messagesPageSize);
    return DevApiReply::ok(Json{{"conversation", views.details(*c, viewerId, messagePage(*c, viewerId, from, total), from > 0)}});
}

// Works on the conversation named in the path. Deleting and reading are recognised by the method
// together with an empty action; pinning and archiving are chosen by the action text alone. They
// change sets of member ids, so each member has their own pins and archive.
DevApiReply DevChatApi::conversationAction(const DevServerRequest& request, qint64 viewerId) {
    DevApiReply failure;
    DevConversation* c = viewerConversation(request.routeId, viewerId, failure);
    if (!c) return failure;
    const QString& action = request.routeAction;
    if (request.method == QLatin1String("DELETE") && action.isEmpty()) {
        // Deleting hides the conversation for this viewer and leaves the messages and the other
        // members' lists alone. The pin is removed as well, so that it does not outlive the hidden
        // entry.
        c->hiddenFor.insert(viewerId);
        c->pinnedBy.erase(viewerId);
        return DevApiReply::ok(Json::object(), QStringLiteral("Conversation deleted."));
    }
    if (request.method == QLatin1String("GET") && action.isEmpty()) {
        store.markSeen(*c, viewerId);
        const qsizetype total = c->messages.size();
        const qsizetype from = std::max<qsizetype>(0, total - messagesPageSize);
        return DevApiReply::ok(Json{{"conversation", views.details(*c, viewerId, messagePage(*c, viewerId, from, total), from > 0)}});
    }
    if (action == QLatin1String("pin")) c->pinnedBy.insert(viewerId);
    else if (action == QLatin1String("unpin")) c->pinnedBy.erase(viewerId);
    else if (action == QLatin1String("archive")) c->archivedBy.insert(viewerId);
    else if (action == QLatin1String("unarchive")) c->archivedBy.erase(viewerId);
    else return DevApiReply::error(404, QStringLiteral("Unknown conversation action."));
    // Unknown actions have already returned 404 above, so the last branch can only be unarchive.
    const QString message = action == QLatin1String("pin")        ? QStringLiteral("Conversation pinned.")
                            : action == QLatin1String("unpin")    ? QStringLiteral("Conversation unpinned.")
                            : action == QLatin1String("archive")  ? QStringLiteral("Conversation archived.")
                                                                  : QStringLiteral("Conversation restored from the archive.");
    return DevApiReply::ok(Json{{"conversation", views.summary(*c, viewerId)}}, message);
}

// Pages in two directions: last_message_id fetches what came after a known message, and offset
// walks back through older ones. If both are given, last_message_id decides.
DevApiReply DevChatApi::messages(const DevServerRequest& request, qint64 viewerId) {
    DevApiReply failure;
    DevConversation* c = viewerConversation(request.queryValue(QStringLiteral("conversation_id")), viewerId, failure);
    if (!c) return failure;
    const qsizetype total = c->messages.size();
    Json page;
    // Stays null in the last_message_id branch, so has_more is true only when paging back by
    // offset.
    Json next = nullptr;
    const QString lastText = request.queryValue(QStringLiteral("last_message_id")).trimmed();
    qint64 offset = 0;
    if (!lastText.isEmpty()) {
        const auto lastId = U::parseInteger(lastText);
        if (!lastId) return DevApiReply::error(400, QStringLiteral("Invalid last_message_id."));
        // Finds the first message with a larger id, which requires the list to be sorted by
        // ascending id. With ids 5, 8 and 9, a last id of 8 starts at 9. A last id of 7 starts at
        // 8, so the known message need not exist any more.
        auto it = std::upper_bound(c->messages.begin(), c->messages.end(), *lastId,
                                   [](qint64 id, const DevMessage& m) { return id < m.id; });
        const qsizetype from = it - c->messages.begin();
        // Past the limit the client asks again from its new last id.
        page = messagePage(*c, viewerId, from, std::min(total, from + newerMessagesLimit));
    } else {
        // Offsets count back from the newest message: offset 30 is the page before the first 30.
        offset = offsetOf(request);
        // With 75 messages and a page size of 30, offset 0 covers 45 to 75 and gives next 30,
        // offset 30 covers 15 to 45 and gives next 60, and offset 60 covers 0 to 15 and leaves
        // next null. An offset above 75 makes both ends 0 and the page empty.
        const qsizetype to = std::max<qsizetype>(0, total - offset);
        const qsizetype from = std::max<qsizetype>(0, to - messagesPageSize);
        page = messagePage(*c, viewerId, from, to);
        if (from > 0) next = offset + qint64(to - from);
    }
    // Runs after the page has been rendered, so the messages in it still show the state from
    // before this visit.
    store.markSeen(*c, viewerId);
    // Presence is reported for one-to-one conversations only. In a group, or when the other member
    // is not found, other is null and the fields below become false and empty. The last-seen texts
    // are also empty while the member is online.
    const DevMember* other = c->group ? nullptr : store.member(c->otherMember(viewerId));
    Json data{{"conversation_id", c->id},
              {"messages", page},
              {"offset", offset},
              {"limit", messagesPageSize},
              {"next_offset", next},
              {"has_more", !next.is_null()}};
    const bool online = other && other->online;
    data["user_is_online"] = online;
    data["user_last_seen"] = other && !online ? U::u8(DevServerStore::timeText(other->lastSeenAt)) : "";
    data["user_last_seen_ago"] = other && !online ? U::u8(store.timeAgo(other->lastSeenAt)) : "";
    return DevApiReply::ok(data);
}

// Tells a polling client what happened in one conversation since its last cursor. Without a
// positive after_event_id nothing is replayed: the lists are empty and next_cursor is the newest
// event, which serves as the starting point for later polls.
DevApiReply DevChatApi::changes(const DevServerRequest& request, qint64 viewerId) {
    DevApiReply failure;
    DevConversation* c = viewerConversation(request.queryValue(QStringLiteral("conversation_id")), viewerId, failure);
    if (!c) return failure;
    const qint64 after = U::parseInteger(request.queryValue(QStringLiteral("after_event_id"))).value_or(0);
    Json fresh = Json::array();
    Json updated = Json::array();
    Json deleted = Json::array();
    qint64 cursor = store.lastEventId();
    bool hasMore = false;
    if (after > 0) {
        const auto& log = store.events();
        // The binary search relies on the log being sorted by ascending event id; the event with
        // the id in after is itself excluded.
        auto it = std::upper_bound(log.begin(), log.end(), after,
                                   [](qint64 id, const DevMessageEvent& e) { return id < e.id; });
        std::vector<qint64> newIds, updatedIds, deletedIds;
        std::set<qint64> seenNew, seenUpdated, seenDeleted;
        int taken = 0;
        for (; it != log.end(); ++it) {
            // Events of other conversations are skipped before the count, so they do not use up
            // the page.
            if (it->conversationId != c->id) continue;
            // Tested before an event is taken, so hasMore is set only if another event of this
            // conversation really exists. A log holding exactly one full page ends with hasMore
            // false; one more event sets it to true.
            if (taken == changesPageSize) {
                hasMore = true;
                break;
            }
            ++taken;
            // Follows the last event taken. If the page fills up, the next request resumes right
            // behind it and loses nothing.
            cursor = it->id;
            const qint64 id = it->messageId;
            switch (it->kind) {
            case DevMessageEvent::Kind::Created:
                if (seenNew.insert(id).second) newIds.push_back(id);
                break;
            case DevMessageEvent::Kind::Updated:
                // A message created earlier in the same page is not listed as updated too, because
                // the new entry is rendered from its current state and already contains the
                // change. If its creation was in an earlier page, it is listed here.
                if (!seenNew.count(id) && seenUpdated.insert(id).second) updatedIds.push_back(id);
                break;
            case DevMessageEvent::Kind::Deleted:
                if (seenDeleted.insert(id).second) deletedIds.push_back(id);
                break;
            }
        }
        // Once the conversation has been read to the end, the cursor jumps over events of other
        // conversations. If the last own event is 120 and the log ends at 150, the client
        // continues from 150 and does not scan those 30 again.
        if (!hasMore) cursor = store.lastEventId();
        // Each message is reported once, in its latest state.
        for (qint64 id : newIds) {
            // Deletion wins over the other two kinds: a message created and deleted within one
            // page appears only among the deleted ids.
            if (seenDeleted.count(id)) continue;
            // The lookup gives null for a message that is no longer in the store, for example when
            // its deletion is logged beyond this page. It is then left out of this list.
            if (const DevMessage* m = store.message(id)) fresh.push_back(views.message(*m, viewerId));
        }
        for (qint64 id : updatedIds) {
            if (seenDeleted.count(id)) continue;
            if (const DevMessage* m = store.message(id)) updated.push_back(views.message(*m, viewerId));
        }
        for (qint64 id : deletedIds) deleted.push_back(id);
    }
    return DevApiReply::ok(Json{{"conversation_id", c->id},
                                {"new_messages", fresh},
                                {"updated_messages", updated},
                                {"deleted_message_ids", deleted},
                                {"next_cursor", cursor},
                                {"has_more", hasMore}});
}

// Has three outcomes: an empty string when no attachment was given, a usable reference, or no
// value with failure filled in. Addresses on other hosts are returned unchanged, while addresses
// of this server are reduced to their local path and must name an existing upload.
std::optional<QString> DevChatApi::mediaReference(const Json& body, const char* key, DevApiReply& failure) const {
    const QString value = U::text(body, key).trimmed();
    if (value.isEmpty()) return QString();
    // The slash added to the base address keeps a longer port from matching: a base ending in :80
    // is a prefix of an address with :8080, but with the slash it is not.
    if (isWebAddress(value) && !value.startsWith(store.baseUrl() + QLatin1Char('/'))) return value;
    const QString path = store.localPath(value);
    // The uploads/ prefix limits references to uploaded files; the server's other media are
    // refused even if they exist.
    if (!path.startsWith(QLatin1String("uploads/")) || !store.media.find(path)) {
        failure = DevApiReply::error(400, QStringLiteral("The attachment \"%1\" was not found. Upload it again.").arg(value));
        return std::nullopt;
    }
    return path;
}

// Checks the complete content first, then finds or creates the conversation, then stores the
// message. Because of this order, a message with invalid content never leaves a new, empty
// conversation behind.
DevApiReply DevChatApi::sendMessage(const Json& body, qint64 viewerId) {
    if (!body.is_object()) return DevApiReply::error(400, QStringLiteral("The request body must be a JSON object."));
    DevMessage m;
    m.userId = viewerId;
    m.text = U::text(body, "message").trimmed();
    // size() counts UTF-16 units, so many emoji count as two characters towards the limit.
    if (m.text.size() > maxMessageLength) {
        return DevApiReply::error(400, QStringLiteral("Messages can be at most %1 characters long.").arg(maxMessageLength));
    }
    DevApiReply failure;
    // Each lookup runs only if the one before it succeeded, so failure keeps the first error. An
    // attachment that was not sent is an empty string, not a missing value, and does not stop the
    // chain.
    const auto image = mediaReference(body, "photo", failure);
    const auto video = image ? mediaReference(body, "video", failure) : std::nullopt;
    const auto voice = video ? mediaReference(body, "voice_note", failure) : std::nullopt;
    if (!image || !video || !voice) return failure;
    m.image = *image;
    m.video = *video;
    m.voiceNote = *voice;

    // A positive sticker_id takes precedence over the sticker source and must be in the catalogue.
    // An id of 0 or less counts as not given and leaves the choice to the source.
    if (const auto stickerId = bodyInteger(body, "sticker_id"); stickerId && *stickerId > 0) {
        const Json* found = nullptr;
        for (const Json& s : store.stickers) {
            if (U::integer(s, "id", 0) == *stickerId) found = &s;
        }
        if (!found) return DevApiReply::error(400, QStringLiteral("This sticker is not available."));
        m.stickerId = *stickerId;
        m.sticker = U::text(*found, "image");
        m.stickerPreview = U::text(*found, "preview");
        m.stickerTitle = U::text(*found, "title");
    } else if (const QString source = U::text(body, "sticker").trimmed(); !source.isEmpty()) {
        // A source that matches the catalogue brings along its id, title and preview. Others are
        // accepted without these, provided they are a web address or a file in the media store.
        const QString path = store.localPath(source);
        for (const Json& s : store.stickers) {
            if (U::text(s, "image") == path) {
                m.stickerId = U::integer(s, "id", 0);
                m.stickerTitle = U::text(s, "title");
                m.stickerPreview = U::text(s, "preview");
            }
        }
        if (!isWebAddress(source) && !store.media.find(path)) {
            return DevApiReply::error(400, QStringLiteral("This sticker is not available."));
        }
        // The local path is preferred whenever the media store has the file, so a full address of
        // this server is saved as a path; other addresses are kept as given.
        m.sticker = store.media.find(path) ? path : source;
    }

    if (body.contains("file") && !body["file"].is_null()) {
        if (!body["file"].is_object()) return DevApiReply::error(400, QStringLiteral("\"file\" must be an object."));
        const Json& given = body["file"];
        QString source = U::text(given, "source").trimmed();
        // "source" is preferred and "url" is the fallback. The upload reply contains both, and
        // localPath is applied to whichever was sent.
        if (source.isEmpty()) source = U::text(given, "url").trimmed();
        const QString path = store.localPath(source);
        m.file = path.startsWith(QLatin1String("uploads/")) ? store.media.attachment(path, U::text(given, "original_name").trimmed())
                                                            : Json(nullptr);
        if (m.file.is_null()) return DevApiReply::error(400, QStringLiteral("The attached file was not found. Upload it again."));
    }

    // One kind of content is enough, so a photo or sticker may be sent without text. Text made
    // only of spaces was trimmed to nothing and does not count.
    if (m.text.isEmpty() && m.image.isEmpty() && m.video.isEmpty() && m.voiceNote.isEmpty() && m.sticker.isEmpty() &&
        !m.file.is_object()) {
        return DevApiReply::error(400, QStringLiteral("Please enter a message first."));
    }

    DevConversation* c = nullptr;
    // An existing conversation takes precedence over recipients; a null or blank id counts as not
    // given if its text form is empty.
    if (body.contains("conversation_id") && !U::text(body["conversation_id"]).trimmed().isEmpty()) {
        c = viewerConversation(U::text(body["conversation_id"]), viewerId, failure);
        if (!c) return failure;
    } else if (body.contains("recipients") && body["recipients"].is_array() && !body["recipients"].empty()) {
        // Only the first entry is used, as this path leads to a one-to-one conversation.
        const auto recipient = U::integer(body["recipients"][0]);
        if (!recipient || !store.member(*recipient) || *recipient == viewerId) {
            return DevApiReply::error(400, QStringLiteral("This recipient does not exist."));
        }
        // A block in either direction prevents sending. The test has to come before the
        // conversation is created, otherwise a refused message could leave an empty one behind.
        if (store.hasBlocked(viewerId, *recipient) || store.hasBlocked(*recipient, viewerId)) {
            return DevApiReply::error(403, QStringLiteral("You can't send messages in this conversation."));
        }
        c = store.oneToOne(viewerId, *recipient);
        if (!c) c = &store.createConversation({viewerId, *recipient});
    } else {
        return DevApiReply::error(400, QStringLiteral("No target conversation was selected."));
    }
    // Also covers conversations reached by their id, which have not passed the block test above.
    if (!views.canMessage(*c, viewerId)) {
        return DevApiReply::error(403, QStringLiteral("You can't send messages in this conversation."));
    }
    // m is moved from here and must not be read afterwards; the reply uses the stored message.
    const DevMessage& stored = store.postMessage(c->id, std::move(m));
    const Json reply{{"conversation_id", c->id}, {"last_message", views.message(stored, viewerId)}};
    // Called after the reply has been built, because stored refers into the store and the callback
    // may change it. The callback is optional.
    if (onMessageSent) onMessageSent(c->id, viewerId);
    return DevApiReply::ok(reply, QStringLiteral("Message sent."));
}

// Edits or deletes one of the viewer's own messages. A message in a conversation the viewer does
// not belong to gets the same 404 as an unknown id, so the reply does not reveal that it exists.
// Ownership is tested before the action is.
DevApiReply DevChatApi::messageAction(const DevServerRequest& request, const Json& body, qint64 viewerId) {
    const auto id = U::parseInteger(request.routeId);
    DevMessage* m = id ? store.message(*id) : nullptr;
    DevConversation* c = m ? store.conversation(m->conversationId) : nullptr;
    if (!m || !c || !c->hasMember(viewerId)) return DevApiReply::error(404, QStringLiteral("This message does not exist."));
    if (m->userId != viewerId) {
        return DevApiReply::error(403, request.routeAction == QLatin1String("edit")
                                           ? QStringLiteral("You can only edit your own messages.")
                                           : QStringLiteral("You can only delete your own messages."));
    }
    if (request.method == QLatin1String("DELETE") && request.routeAction.isEmpty()) {
        // m must not be used after the removal; the reply takes the id from its own copy.
        store.removeMessage(*id);
        return DevApiReply::ok(Json{{"message_id", *id}}, QStringLiteral("Message deleted."));
    }
    if (request.routeAction != QLatin1String("edit")) return DevApiReply::error(404, QStringLiteral("Unknown message action."));
    const QString text = U::text(body, "message").trimmed();
    if (text.isEmpty()) return DevApiReply::error(400, QStringLiteral("Please enter a message first."));
    if (text.size() > maxMessageLength) {
        return DevApiReply::error(400, QStringLiteral("Messages can be at most %1 characters long.").arg(maxMessageLength));
    }
    m->text = text;
    m->edited = true;
    // Writing the fields directly adds nothing to the event log that changes reads, so the store
    // has to be told separately.
    store.touchMessage(m->id);
    return DevApiReply::ok(Json{{"message", views.message(*m, viewerId)}}, QStringLiteral("Message updated."));
}

// Maps an item type to its key in the counts and grouped objects of shared. Types not named here
// fall under links.
const char* DevChatApi::groupOf(const QString& type) {
    if (type == QLatin1String("image")) return "images";
    if (type == QLatin1String("video")) return "videos";
    if (type == QLatin1String("audio")) return "audio";
    if (type == QLatin1String("file")) return "files";
    return "links";
}

// An empty category accepts every type, and media, files and links each cover several. Other names
// match one type in singular or plural: "videos" matches video. Note that "files" includes audio
// while "file" does not. An unknown category matches nothing.
bool DevChatApi::categoryContains(const QString& category, const QString& type) {
    if (category.isEmpty()) return true;
    if (category == QLatin1String("media")) return type == QLatin1String("image") || type == QLatin1String("video");
    if (category == QLatin1String("files")) return type == QLatin1String("file") || type == QLatin1String("audio");
    if (category == QLatin1String("links")) {
        return type == QLatin1String("link") || type == QLatin1String("location") || type == QLatin1String("contact");
    }
    // Singular names of one type ("images", "videos", ...).
    return category == type || category == type + QLatin1Char('s');
}

// Flattens the messages into single items, newest message first. One message can yield several:
// its image, video, voice note and file in that order, followed by each link in its text.
std::vector<Json> DevChatApi::sharedItems(const DevConversation& c) const {
    // A link ends at whitespace, an angle bracket, a double quote or a closing parenthesis, so a
    // link written in parentheses does not swallow the closing one. Being static, the pattern is
    // compiled only once.
    static const QRegularExpression link(QStringLiteral("https?://[^\\s<>\")]+"));
    std::vector<Json> items;
    for (auto it = c.messages.rbegin(); it != c.messages.rend(); ++it) {
        const DevMessage& m = *it;
        auto add = [&](const QString& type, const QString& id, const QString& path, Json fileMeta) {
            const QString url = store.assetUrl(path);
            const bool visual = type == QLatin1String("image") || type == QLatin1String("video");
            items.push_back(Json{{"id", U::u8(id)},
                                 {"message_id", m.id},
                                 {"type", U::u8(type)},
                                 {"message", U::u8(m.text)},
                                 {"source", U::u8(path)},
                                 {"url", U::u8(url)},
                                 {"file", U::u8(url)},
                                 {"thumbnail", visual && type == QLatin1String("image") ? U::u8(url) : ""},
                                 {"media_url", type == QLatin1String("link") ? "" : U::u8(url)},
                                 {"created_at", U::u8(DevServerStore::timeText(m.sentAt))},
                                 {"time_ago", U::u8(store.timeAgo(m.sentAt))},
                                 {"file_meta", std::move(fileMeta)},
                                 {"location", Json::object()},
                                 {"contact", Json::object()}});
        };
        const QString idText = QString::number(m.id);
        if (!m.image.isEmpty()) add(QStringLiteral("image"), QStringLiteral("image-") + idText, m.image, Json::object());
        if (!m.video.isEmpty()) add(QStringLiteral("video"), QStringLiteral("video-") + idText, m.video, Json::object());
        if (!m.voiceNote.isEmpty()) add(QStringLiteral("audio"), QStringLiteral("audio-") + idText, m.voiceNote, Json::object());
        if (m.file.is_object()) {
            add(QStringLiteral("file"), QStringLiteral("file-") + idText, U::text(m.file, "source"),
                Json{{"original_name", m.file.value("original_name", "")},
                     {"extension", m.file.value("extension", "")},
                     {"file_size", m.file.value("file_size", 0)}});
        }
        // Numbers the links within a message to keep their ids distinct: two links in message 42
        // become link-42-0 and link-42-1.
        int n = 0;
        for (auto match = link.globalMatch(m.text); match.hasNext();) {
            add(QStringLiteral("link"), QStringLiteral("link-%1-%2").arg(idText).arg(n++), match.next().captured(), Json::object());
        }
    }
    return items;
}

// Returns one page of shared items, along with totals that do not depend on the page.
DevApiReply DevChatApi::shared(const DevServerRequest& request, qint64 viewerId) {
    DevApiReply failure;
    DevConversation* c = viewerConversation(request.queryValue(QStringLiteral("conversation_id")), viewerId, failure);
    if (!c) return failure;
    const QString category = request.queryValue(QStringLiteral("category")).trimmed().toLower();
    qint64 limit = U::parseInteger(request.queryValue(QStringLiteral("limit"))).value_or(40);
    // The limit is 40 by default and stays between 1 and 200, so 0 becomes 1 and 500 becomes 200.
    // At least one item per page also ensures that next_offset moves forward.
    limit = std::clamp<qint64>(limit, 1, 200);
    const qint64 offset = offsetOf(request);

    const std::vector<Json> all = sharedItems(*c);
    // Every key starts at 0, so clients find a number even for empty groups, and reading the old
    // value below never meets a missing entry.
    Json counts{{"images", 0}, {"videos", 0}, {"files", 0}, {"links", 0}, {"audio", 0}, {"locations", 0}, {"contacts", 0}};
    // Holds pointers into all, which must therefore stay unchanged until the page has been copied
    // out.
    std::vector<const Json*> filtered;
    for (const Json& item : all) {
        const QString type = U::text(item, "type");
        const char* group = groupOf(type);
        // Counts before the category filter: with 3 images and 2 links, the category links gives a
        // total_count of 2 but still reports 3 images.
        counts[group] = counts[group].get<qint64>() + 1;
        if (categoryContains(category, type)) filtered.push_back(&item);
    }
    Json items = Json::array();
    // Sorts only the items of the current page into groups, unlike counts, which covers the whole
    // conversation.
    Json grouped{{"images", Json::array()}, {"videos", Json::array()}, {"files", Json::array()}, {"links", Json::array()},
                 {"audio", Json::array()}, {"locations", Json::array()}, {"contacts", Json::array()}};
    for (qsizetype i = offset; i < qsizetype(filtered.size()) && qint64(items.size()) < limit; ++i) {
        const Json& item = *filtered[i];
        items.push_back(item);
        const QString type = U::text(item, "type");
        const char* group = groupOf(type);
        grouped[group].push_back(item);
    }
    const Json next = nextOffsetValue(offset, items.size(), filtered.size());
    return DevApiReply::ok(Json{{"conversation_id", c->id},
                                {"category", U::u8(category)},
                                {"items", items},
                                {"grouped", grouped},
                                {"counts", counts},
                                {"total_count", qint64(filtered.size())},
                                {"offset", offset},
                                {"limit", limit},
                                {"next_offset", next},
                                {"has_more", !next.is_null()}});
}

DevApiReply DevChatApi::stickerCatalog() const {
    Json items = Json::array();
    // Iterates over copies, so the full addresses go into the reply only. The store must keep its
    // paths, because sendMessage compares them when it looks up a sticker by source.
    for (Json s : store.stickers) {
        s["image"] = U::u8(store.assetUrl(U::text(s, "image")));
        s["preview"] = U::u8(store.assetUrl(U::text(s, "preview")));
        items.push_back(std::move(s));
    }
    Json packs = Json::array();
    for (Json p : store.stickerPacks) {
        p["preview"] = U::u8(store.assetUrl(U::text(p, "preview")));
        packs.push_back(std::move(p));
    }
    return DevApiReply::ok(Json{{"items", items}, {"pack_summaries", packs}});
}

DevApiReply DevChatApi::reactionTypeList() const {
    Json items = Json::array();
    for (Json type : store.reactionTypes) {
        // Works on a copy as well; types without an image_url are passed on unchanged.
        if (type.is_object() && type.contains("image_url")) type["image_url"] = U::u8(store.assetUrl(U::text(type, "image_url")));
        items.push_back(std::move(type));
    }
    return DevApiReply::ok(Json{{"items", items}});
}

// Sets or removes the viewer's reaction to a message. Reactions are keyed by member, so each
// member has at most one and a new one replaces the old.
DevApiReply DevChatApi::react(const Json& body, qint64 viewerId) {
    const auto id = bodyInteger(body, "message_id");
    DevMessage* m = id ? store.message(*id) : nullptr;
    DevConversation* c = m ? store.conversation(m->conversationId) : nullptr;
    if (!m || !c || !c->hasMember(viewerId)) return DevApiReply::error(404, QStringLiteral("This message does not exist."));
    const QString key = U::text(body, "reaction").trimmed();
    const QString action = U::text(body, "do").trimmed().toLower();
    bool known = false;
    for (const Json& type : store.reactionTypes) {
        // A type without an "enabled" entry counts as enabled.
        known = known || (U::text(type, "key") == key && U::flag(type, "enabled", true));
    }
    if (!known) return DevApiReply::error(400, QStringLiteral("This reaction is not available."));
    if (action == QLatin1String("react")) {
        m->reactions[viewerId] = key;
    } else if (action == QLatin1String("unreact")) {
        auto own = m->reactions.find(viewerId);
        // Removes the reaction only if it is still the one named. If a member has switched from
        // one reaction to another, a late request to remove the first leaves the second in place
        // and is still answered as a success.
        if (own != m->reactions.end() && own->second == key) m->reactions.erase(own);
    } else {
        return DevApiReply::error(400, QStringLiteral("\"do\" must be \"react\" or \"unreact\"."));
    }
    store.touchMessage(m->id);
    return DevApiReply::ok(Json{{"message", views.message(*m, viewerId)}},
                           action == QLatin1String("react") ? QStringLiteral("Reaction added.") : QStringLiteral("Reaction removed."));
}

// Stores one file from a multipart body and returns its path as "source", which sendMessage
// accepts in a later request. No message is created here.
DevApiReply DevChatApi::upload(const QString& kind, const DevServerRequest& request) {
    const auto parts = DevMultipartParser::parse(request.header("content-type"), request.body);
    if (!parts) return DevApiReply::error(400, QStringLiteral("Uploads must be sent as multipart/form-data."));
    const DevMultipartParser::Part* file = nullptr;
    for (const auto& part : *parts) {
        // Points into parts, which must outlive it. If several parts are named "file", the last
        // one is used.
        if (part.name == QLatin1String("file")) file = &part;
    }
    if (!file) return DevApiReply::error(400, QStringLiteral("Attach the file in a part named \"file\"."));
    if (file->data.isEmpty()) return DevApiReply::error(400, QStringLiteral("The uploaded file is empty."));
    // The limits are 104857600 bytes for videos and 26214400 bytes for the other kinds; a file of
    // exactly that size is still accepted.
    const qsizetype limit = kind == QLatin1String("videos") ? 100 * 1024 * 1024 : 25 * 1024 * 1024;
    if (file->data.size() > limit) return DevApiReply::error(413, QStringLiteral("The file is too large."));
    const QString originalName = file->fileName.isEmpty() ? QStringLiteral("upload") : file->fileName;
    const QString path = store.media.storeUpload(kind, originalName, file->data, QString::fromLatin1(file->contentType));
    const QString url = store.assetUrl(path);
    const Json attachment = views.fileAttachment(store.media.attachment(path, originalName));
    return DevApiReply::ok(Json{{"source", U::u8(path)}, {"url", U::u8(url)}, {"file", attachment}},
                           QStringLiteral("Upload complete."));
}

// Blocks or unblocks a member, named by target_user_id or, failing that, by user_id. A block is a
// pair with the blocker first, so it has a direction.
DevApiReply DevChatApi::block(const Json& body, qint64 viewerId, bool blocking) {
    auto target = bodyInteger(body, "target_user_id");
    if (!target) target = bodyInteger(body, "user_id");
    if (!target || *target < 1 || !store.member(*target)) return DevApiReply::error(400, QStringLiteral("Invalid user id."));
    if (*target == viewerId) return DevApiReply::error(400, QStringLiteral("You cannot block yourself."));
    if (blocking) {
        store.blocks.insert({viewerId, *target});
        return DevApiReply::ok(Json{{"user_id", *target}, {"blocked", true}}, QStringLiteral("User blocked successfully"));
    }
    // Removes only the viewer's own block. If the other member has blocked the viewer too, that
    // pair remains and sendMessage keeps refusing new messages between them.
    store.blocks.erase({viewerId, *target});
    return DevApiReply::ok(Json{{"user_id", *target}, {"blocked", false}}, QStringLiteral("User unblocked successfully"));
}

DevApiReply DevChatApi::blockedUsers(const DevServerRequest& request, qint64 viewerId) const {
    std::vector<const DevMember*> rows;
    for (const auto& [blocker, blocked] : store.blocks) {
        if (blocker != viewerId) continue;
        // Blocks whose member cannot be found are dropped before paging, so they take up no place
        // in a page or its offsets.
        if (const DevMember* m = store.member(blocked)) rows.push_back(m);
    }
    const qint64 offset = offsetOf(request);
    Json items = Json::array();
    for (qsizetype i = offset; i < qsizetype(rows.size()) && items.size() < blockedPageSize; ++i) {
        items.push_back(views.blockedUser(*rows[i]));
    }
    const Json next = nextOffsetValue(offset, items.size(), rows.size());
    return DevApiReply::ok(Json{{"items", items}, {"next_offset", next}, {"has_more", !next.is_null()}});
}

DevApiReply DevChatApi::reportCategoryList() const { return DevApiReply::ok(Json{{"items", store.reportCategories}}); }

// Records a report about another member. The category may be a top-level one or one of its
// subcategories.
DevApiReply DevChatApi::report(const Json& body, qint64 viewerId) {
    const auto target = bodyInteger(body, "user_id");
    const auto category = bodyInteger(body, "category");
    if (!target || *target < 1 || !store.member(*target) || *target == viewerId) {
        return DevApiReply::error(400, QStringLiteral("Invalid report request."));
    }
    bool known = false;
    for (const Json& top : store.reportCategories) {
        // A missing category is compared as -1 and an entry without an id as 0, so the two do not
        // match. The refusal below thus guarantees that category has a value when it is read
        // later, as long as no listed category has the id -1.
        known = known || U::integer(top, "category_id", 0) == category.value_or(-1);
        if (top.contains("sub_categories") && top["sub_categories"].is_array()) {
            for (const Json& sub : top["sub_categories"]) known = known || U::integer(sub, "category_id", 0) == category.value_or(-1);
        }
    }
    if (!known) return DevApiReply::error(400, QStringLiteral("Please choose a report category."));
    const QString reason = U::text(body, "reason").trimmed();
    // The reason is optional: an empty one is accepted, and only more than 2000 UTF-16 units are
    // refused.
    if (reason.size() > 2000) return DevApiReply::error(400, QStringLiteral("Please keep the reason under 2000 characters."));
    store.reports.push_back(Json{{"reporter", viewerId}, {"user_id", *target}, {"category", *category}, {"reason", U::u8(reason)}});
    // The id is the number of reports after adding this one, so the first gets 1. The ids stay
    // unique only as long as no report is removed from the list.
    return DevApiReply::ok(Json{{"report_id", qint64(store.reports.size())}}, QStringLiteral("Your report has been submitted"));
}
