/*
 * Turns members, messages, conversations and calls from the store into JSON answers, mostly as
 * seen by the member whose id is passed as viewerId. Larger answers are put together from smaller
 * ones: a conversation summary embeds the snippet of its last message, a full message starts from
 * that same snippet, and a session embeds the account data. Nothing here changes the store, which
 * is held by const reference and must outlive the builder. A message or call whose member the
 * store does not know still gives a complete object, with empty text for that member's name and
 * picture.
 */
#include "dev_view_builder.h"

using U = DevJson;

namespace {
// Empty text becomes JSON null, so a client can test such a key for null. Keys written with
// U::u8() alone, such as user_picture in contact(), stay strings even when empty.
Json nullable(const QString& text) { return text.isEmpty() ? Json(nullptr) : Json(U::u8(text)); }
}  // namespace

Json DevViewBuilder::fileAttachment(const Json& file) const {
    // Works on a copy, so the stored record keeps its own paths. A missing address key is not
    // added, and the other keys pass through unchanged.
    Json out = file;
    for (const char* key : {"url", "download_url"}) {
        if (out.contains(key)) out[key] = U::u8(store.assetUrl(U::text(out, key)));
    }
    return out;
}

QString DevViewBuilder::profileUrl(const DevMember& member) const {
    return store.baseUrl() + QStringLiteral("/profile/") + member.userName;
}

// Also used for the member list of a group in details(), so a key added here shows up there as
// well as in session().
Json DevViewBuilder::authUser(const DevMember& m) const {
    return Json{{"user_id", m.id},
                {"user_name", U::u8(m.userName)},
                {"user_email", U::u8(m.email)},
                {"user_picture", nullable(store.assetUrl(m.picture))},
                {"user_firstname", U::u8(m.firstName)},
                {"user_lastname", U::u8(m.lastName)},
                {"user_fullname", U::u8(m.fullName())},
                {"user_gender", U::u8(m.gender)}};
}

// The answer is fixed and the member is ignored: each account counts as activated, approved and
// started, so the next step is home.
Json DevViewBuilder::authState(const DevMember&) const {
    return Json{{"activated", true},
                {"approved", true},
                {"started", true},
                {"activation_required", false},
                {"approval_required", false},
                {"getting_started_required", false},
                {"activation_type", "email"},
                {"next_step", "home"}};
}

Json DevViewBuilder::session(const QString& token, const DevMember& m) const {
    return Json{{"token", U::u8(token)}, {"user", authUser(m)}, {"auth_state", authState(m)}, {"next_step", "home"}};
}

// A null member reads as offline with no last-seen time; summary() relies on this for groups. The
// two last-seen texts are filled only for a member who is offline and has lastSeenAt above 0;
// otherwise they are empty but still present.
void DevViewBuilder::addPresence(Json& out, const DevMember* m) const {
    const bool online = m && m->online;
    out["user_is_online"] = online;
    out["user_last_seen"] = (m && !online && m->lastSeenAt > 0) ? U::u8(DevServerStore::timeText(m->lastSeenAt)) : "";
    out["user_last_seen_ago"] = (m && !online && m->lastSeenAt > 0) ? U::u8(store.timeAgo(m->lastSeenAt)) : "";
}

Json DevViewBuilder::contact(const DevMember& m, qint64 viewerId) const {
    Json out{{"user_id", m.id},
             {"user_name", U::u8(m.userName)},
             {"user_firstname", U::u8(m.firstName)},
             {"user_lastname", U::u8(m.lastName)},
             {"user_fullname", U::u8(m.fullName())},
             {"user_picture", U::u8(store.assetUrl(m.picture))},
             {"profile_url", U::u8(profileUrl(m))},
             {"about", U::u8(m.about)},
             {"social_links", m.socialLinks}};
    addPresence(out, &m);
    // addPresence() writes both last-seen keys, but a contact carries only the relative one.
    out.erase("user_last_seen");
    // A block in either direction stops messaging, the same rule canMessage() applies to a
    // conversation of two.
    const bool blocked = store.hasBlocked(viewerId, m.id) || store.hasBlocked(m.id, viewerId);
    out["can_send_messages"] = !blocked;
    Json conversationId = nullptr;
    // Looks for the one-to-one conversation between the viewer and this member. The loop does not
    // stop at a match, so if there were several, the last one visited would win; with none the id
    // stays null.
    for (const auto& [id, c] : store.conversations()) {
        if (!c.group && c.memberIds.size() == 2 && c.hasMember(viewerId) && c.hasMember(m.id)) conversationId = id;
    }
    out["conversation_id"] = conversationId;
    return out;
}

Json DevViewBuilder::blockedUser(const DevMember& m) const {
    return Json{{"user_id", m.id},
                {"user_name", U::u8(m.userName)},
                {"display_name", U::u8(m.fullName())},
                {"user_firstname", U::u8(m.firstName)},
                {"user_lastname", U::u8(m.lastName)},
                {"user_picture", U::u8(store.assetUrl(m.picture))}};
}

Json DevViewBuilder::message(const DevMessage& msg, qint64 viewerId) const {
    const DevMember* author = store.member(msg.userId);
    Json out{{"message_id", msg.id},
             {"conversation_id", msg.conversationId},
             {"user_id", msg.userId},
             {"user_name", author ? U::u8(author->userName) : ""},
             {"user_fullname", author ? U::u8(author->fullName()) : ""},
             {"user_firstname", author ? U::u8(author->firstName) : ""},
             {"user_lastname", author ? U::u8(author->lastName) : ""},
             {"user_picture", author ? U::u8(store.assetUrl(author->picture)) : ""}};
    // The content keys are those of the list preview, plus the sticker preview.
    out.update(snippet(msg));
    // Set after the update, so this key and those below replace any of the same name that came in
    // with the story fields.
    out["sticker_preview"] = nullable(store.assetUrl(msg.stickerPreview));
    out["time"] = U::u8(DevServerStore::timeText(msg.sentAt));
    out["time_ago"] = U::u8(store.timeAgo(msg.sentAt));

    // Counts follow the order of the reaction catalogue.
    std::map<QString, int> tally;
    // The map holds one reaction per member, so the tally counts members for each reaction key.
    for (const auto& [memberId, reaction] : msg.reactions) ++tally[reaction];
    Json counts = Json::object();
    // Each catalogued reaction leaves the tally once it is written, so what remains are keys the
    // catalogue does not know; the loop after this one adds those, and no reaction is lost. With a
    // catalogue of like and love and the reactions love, love, wow, this writes love 2 and then
    // wow 1; like is left out because nobody used it.
    for (const Json& type : store.reactionTypes) {
        auto it = tally.find(U::text(type, "key"));
        if (it == tally.end()) continue;
        counts[U::u8(it->first)] = it->second;
        tally.erase(it);
    }
    for (const auto& [key, count] : tally) counts[U::u8(key)] = count;
    const auto own = msg.reactions.find(viewerId);
    out["reactions"] = counts;
    // Counts reactions, not kinds: three reactions of two kinds give 3 here and the text "3" in
    // the formatted key.
    out["reactions_total_count"] = qint64(msg.reactions.size());
    out["reactions_total_count_formatted"] = std::to_string(msg.reactions.size());
    out["i_react"] = own != msg.reactions.end();
    out["i_reaction"] = own != msg.reactions.end() ? Json(U::u8(own->second)) : Json(nullptr);
    out["edited"] = msg.edited;
    return out;
}

// Shared by message() and by last_message in summary(), so a key changed here changes both
// answers.
Json DevViewBuilder::snippet(const DevMessage& msg) const {
    Json out{{"message_id", msg.id},
             {"message", U::u8(msg.text)},
             {"image", nullable(store.assetUrl(msg.image))},
             {"video", nullable(store.assetUrl(msg.video))},
             {"voice_note", nullable(store.assetUrl(msg.voiceNote))},
             {"sticker", nullable(store.assetUrl(msg.sticker))},
             {"sticker_title", nullable(msg.stickerTitle)},
             {"message_type", U::u8(msg.messageType())}};
    // This key exists only when the message has an attachment object, unlike the media keys above,
    // which are present in each snippet.
    if (msg.file.is_object()) out["file"] = fileAttachment(msg.file);
    // Merged last, so a story field replaces a key of the same name set above.
    if (msg.storyFields.is_object()) out.update(msg.storyFields);
    return out;
}

// An unnamed group is called by the first names of its other members: with members 1, 2 and 3 and
// viewer 1, those of 2 and 3 joined by a comma. Ids without a member record are skipped, so the
// result can be empty.
QString DevViewBuilder::conversationName(const DevConversation& c, qint64 viewerId) const {
    if (c.group) {
        if (!c.name.isEmpty()) return c.name;
        QStringList names;
        for (qint64 id : c.memberIds) {
            if (id == viewerId) continue;
            if (const DevMember* m = store.member(id)) names << m->firstName;
        }
        return names.join(QStringLiteral(", "));
    }
    const DevMember* other = store.member(c.otherMember(viewerId));
    return other ? other->displayName() : QStringLiteral("Unknown member");
}

QString DevViewBuilder::conversationPicture(const DevConversation& c, qint64 viewerId) const {
    // The path is derived from the id alone, so group 7 gets uploads/groups/7.png; whether such a
    // picture exists is not checked here.
    if (c.group) return store.assetUrl(QStringLiteral("uploads/groups/%1.png").arg(c.id));
    const DevMember* other = store.member(c.otherMember(viewerId));
    return other ? store.assetUrl(other->picture) : QString();
}

// Blocks count only between two members: in a group the answer is true even if the viewer has
// blocked someone in it.
bool DevViewBuilder::canMessage(const DevConversation& c, qint64 viewerId) const {
    if (c.group) return true;
    const qint64 other = c.otherMember(viewerId);
    return !store.hasBlocked(viewerId, other) && !store.hasBlocked(other, viewerId);
}

Json DevViewBuilder::summary(const DevConversation& c, qint64 viewerId) const {
    const DevMessage* last = c.lastMessage();
    const DevMember* other = c.group ? nullptr : store.member(c.otherMember(viewerId));
    auto seen = c.seenUpTo.find(viewerId);
    // Seen means there is no message, the viewer wrote the last one, or the viewer's mark has
    // reached it. A mark of 41 with a last message 42 is unseen, and so is another member's
    // message when the viewer has no mark. This relies on later messages having higher ids.
    const bool isSeen = !last || last->userId == viewerId || (seen != c.seenUpTo.end() && seen->second >= last->id);
    Json out{{"conversation_id", c.id},
             {"user_id", c.group ? Json("") : Json(c.otherMember(viewerId))},
             {"name", U::u8(conversationName(c, viewerId))},
             {"picture", U::u8(conversationPicture(c, viewerId))},
             {"multiple_recipients", c.group},
             {"is_chatbox", false},
             {"seen", isSeen},
             {"time", last ? U::u8(DevServerStore::timeText(last->sentAt)) : ""},
             {"time_ago", last ? U::u8(store.timeAgo(last->sentAt)) : ""}};
    addPresence(out, other);
    out.erase("user_last_seen");
    out["is_pinned"] = c.pinnedBy.count(viewerId) > 0;
    out["is_muted"] = c.mutedBy.count(viewerId) > 0;
    out["is_archived"] = c.archivedBy.count(viewerId) > 0;
    out["last_message"] = last ? snippet(*last) : Json(nullptr);
    return out;
}

// The caller supplies messages as a finished page, which is moved into the answer as it is.
// messages_count is the size of the whole conversation instead, so it can be larger than the page.
Json DevViewBuilder::details(const DevConversation& c, qint64 viewerId, Json messages, bool hasMore) const {
    const DevMessage* last = c.lastMessage();
    const qint64 otherId = c.group ? 0 : c.otherMember(viewerId);
    const DevMember* other = store.member(otherId);
    // Without a known counterpart both flags are false, so is_blocked is false too.
    const bool blockedByMe = other && store.hasBlocked(viewerId, otherId);
    const bool blockedMe = other && store.hasBlocked(otherId, viewerId);
    Json out{{"conversation_id", c.id},
             {"name", U::u8(conversationName(c, viewerId))},
             {"picture", U::u8(conversationPicture(c, viewerId))},
             {"multiple_recipients", c.group},
             {"user_id", other ? Json(otherId) : Json("")},
             {"user_name", other ? U::u8(other->userName) : ""},
             {"profile_url", other ? U::u8(profileUrl(*other)) : ""},
             {"about", other ? U::u8(other->about) : ""},
             {"social_links", other ? other->socialLinks : Json::array()},
             {"time", last ? U::u8(DevServerStore::timeText(last->sentAt)) : ""},
             {"time_ago", last ? U::u8(store.timeAgo(last->sentAt)) : ""},
             {"messages_count", qint64(c.messages.size())},
             {"has_more", hasMore},
             {"is_pinned", c.pinnedBy.count(viewerId) > 0},
             {"is_muted", c.mutedBy.count(viewerId) > 0},
             {"is_archived", c.archivedBy.count(viewerId) > 0},
             {"is_blocked", blockedByMe || blockedMe},
             {"blocked_by_me", blockedByMe},
             {"blocked_me", blockedMe},
             {"can_send_messages", canMessage(c, viewerId)}};
    if (c.group) {
        Json members = Json::array();
        // Ids without a member record are left out, so the list can be shorter than memberIds.
        for (qint64 id : c.memberIds) {
            if (const DevMember* m = store.member(id)) members.push_back(authUser(*m));
        }
        out["members"] = members;
    }
    // Unlike in summary() and contact(), the absolute last-seen time stays in the answer.
    addPresence(out, other);
    out["messages"] = std::move(messages);
    return out;
}

Json DevViewBuilder::callHistoryItem(const DevCall& call, qint64 viewerId) const {
    // A viewer who is not the callee is treated as the caller, so viewerId has to be one of the
    // two sides.
    const bool incoming = call.calleeId == viewerId;
    const DevMember* other = store.member(incoming ? call.callerId : call.calleeId);
    const bool answered = call.answeredAt > 0;
    // Only the callee's side can show a missed call. The duration runs from answer to end:
    // answered at 100 and ended at 160 gives 60, while an unanswered call, or one without a later
    // end time, gives 0.
    return Json{{"call_id", call.id},
                {"is_video_call", call.video},
                {"is_missed_call", incoming && call.status == QLatin1String("missed")},
                {"is_ingoing", incoming},
                {"answered", answered},
                {"declined", call.status == QLatin1String("declined")},
                {"duration", answered && call.endedAt > call.answeredAt ? call.endedAt - call.answeredAt : 0},
                {"time", U::u8(DevServerStore::timeText(call.startedAt))},
                {"time_ago", U::u8(store.timeAgo(call.startedAt))},
                {"counterparty",
                 Json{{"user_id", other ? other->id : 0},
                      {"user_name", other ? U::u8(other->userName) : ""},
                      {"user_fullname", other ? U::u8(other->fullName()) : ""},
                      {"user_picture", other ? U::u8(store.assetUrl(other->picture)) : ""}}}};
}

Json DevViewBuilder::callPayload(const DevCall& call, qint64 viewerId) const {
    const bool isCaller = call.callerId == viewerId;
    const DevMember* other = store.member(isCaller ? call.calleeId : call.callerId);
    Json party{{"user_id", other ? other->id : 0},
               {"user_name", other ? U::u8(other->userName) : ""},
               {"user_fullname", other ? U::u8(other->fullName()) : ""},
               {"user_picture", other ? U::u8(store.assetUrl(other->picture)) : ""}};
    // Both sides get the same channel name, but each gets its own token, with its own id as uid
    // and the other member's as remote_uid.
    Json out{{"call_id", call.id},
             {"status", U::u8(call.status)},
             {"is_video_call", call.video},
             {"type", call.video ? "video" : "audio"},
             {"conversation_id", call.conversationId > 0 ? Json(call.conversationId) : Json(nullptr)},
             {"channel_name", U::u8(call.channel)},
             {"rtc_token", U::u8(isCaller ? call.callerToken : call.calleeToken)},
             {"agora_app_id", U::u8(U::text(store.settings, "agoraAppId"))},
             {"uid", viewerId},
             {"remote_uid", other ? other->id : 0}};
    // The caller's answer describes the recipient and the callee's describes the caller, so the
    // keys present show which side the answer is for.
    if (isCaller) {
        out["to_user_id"] = call.calleeId;
        out["recipient"] = party;
    } else {
        out["from_user_id"] = call.callerId;
        out["caller_name"] = other ? U::u8(other->fullName()) : "";
        out["caller"] = party;
    }
    return out;
}
