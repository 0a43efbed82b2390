/*
 * Fills a DevServerStore from a JSON seed, with most faulty or missing entries skipped or replaced
 * by defaults. load runs its stages in order of dependence: media and members come first, then
 * catalogues, account groups and blocks, and last the conversations and calls that refer to them.
 * Times in the seed are given as minutes before now, so the demo data looks recent whenever it is
 * loaded. generateMessages works apart from the seed and adds one long benchmark conversation to a
 * store that load has already filled.
 */
#include "dev_seed_loader.h"

#include "dev_account_api.h"
#include "dev_sample_media.h"

#include <QColor>
#include <QFile>

using U = DevJson;

namespace {

// addSampleMedia stores the files under these paths and the messages refer to them by the same
// constants, so both sides stay in step.
const QString samplePhotoPath = QStringLiteral("uploads/samples/%1.png");
const QString sampleVideoPath = QStringLiteral("uploads/samples/bouncing-ball.avi");
const QString sampleVoicePath = QStringLiteral("uploads/samples/voice-note.wav");
const QString sampleFilePath = QStringLiteral("uploads/samples/weekend-budget.csv");

// A missing key or a value that is not an array gives an empty list, and entries that are not
// integers are dropped. Order and duplicates are kept.
std::vector<qint64> idList(const Json& object, const char* key) {
    std::vector<qint64> ids;
    if (!object.is_object() || !object.contains(key) || !object[key].is_array()) return ids;
    for (const Json& value : object[key]) {
        if (auto id = U::integer(value)) ids.push_back(*id);
    }
    return ids;
}

// Without a valid colour in the seed, the hue comes from the id, so a member looks the same on
// each start. Id 1 gives hue 47 and id 8 gives 376 % 360 = 16; as 47 and 360 share no factor, ids
// 1 to 360 all differ.
QColor colourOf(const Json& object, const char* key, qint64 seed) {
    const QColor given(U::text(object, key));
    return given.isValid() ? given : QColor::fromHsv(int(seed * 47 % 360), 150, 210);
}

Json defaultReactionTypes() {
    return Json::array({Json{{"key", "like"}, {"title", "Like"}, {"order", 1}, {"enabled", true}},
                        Json{{"key", "love"}, {"title", "Love"}, {"order", 2}, {"enabled", true}},
                        Json{{"key", "haha"}, {"title", "Haha"}, {"order", 3}, {"enabled", true}},
                        Json{{"key", "yay"}, {"title", "Yay"}, {"order", 4}, {"enabled", true}},
                        Json{{"key", "wow"}, {"title", "Wow"}, {"order", 5}, {"enabled", true}},
                        Json{{"key", "sad"}, {"title", "Sad"}, {"order", 6}, {"enabled", true}},
                        Json{{"key", "angry"}, {"title", "Angry"}, {"order", 7}, {"enabled", true}}});
}

}  // namespace

// A resource that is absent or does not hold an object gives an empty object, which load turns
// down for a new store because it has no members.
Json DevSeedLoader::embeddedSeed() {
    QFile file(QStringLiteral(":/velmor-devserver/demo.json"));
    if (!file.open(QIODevice::ReadOnly)) return Json::object();
    Json parsed = DevJson::parse(file.readAll());
    return parsed.is_object() ? parsed : Json::object();
}

// On false the store may already be partly filled, as settings, media and members are written
// before the later checks, so the caller should not go on using it. `error` may be null.
bool DevSeedLoader::load(const Json& seed, DevServerStore& store, QString* error) {
    if (!seed.is_object()) {
        if (error) *error = QStringLiteral("the seed data is not a JSON object");
        return false;
    }
    store.settings = DevAccountApi::defaultSettings();
    // A merge patch changes just the settings the seed names and leaves the other defaults alone;
    // a null in the seed removes the setting.
    if (seed.contains("settings") && seed["settings"].is_object()) store.settings.merge_patch(seed["settings"]);
    store.twoFactorCode = U::text(seed, "two_factor_code", QStringLiteral("123456")).trimmed();
    store.switchAccountsEnabled = U::flag(seed, "switch_accounts_enabled", true);
    if (seed.contains("filler_phrases") && seed["filler_phrases"].is_array()) {
        for (const Json& phrase : seed["filler_phrases"]) {
            if (phrase.is_string()) store.fillerPhrases << U::text(phrase);
        }
    }
    // Later code picks phrases modulo the size of this list, so an empty one would divide by zero.
    if (store.fillerPhrases.isEmpty()) store.fillerPhrases << QStringLiteral("Hello!");

    addSampleMedia(store);
    loadMembers(seed, store);
    // Checked on the store and not on the seed, because entries without a user name are skipped
    // and a filled array may still add nobody.
    if (store.members().empty()) {
        if (error) *error = QStringLiteral("the seed data has no members");
        return false;
    }
    // Must run before loadConversations, since seedMessage looks stickers up in the store.
    loadCatalogues(seed, store);
    if (seed.contains("connected_accounts") && seed["connected_accounts"].is_array()) {
        for (const Json& group : seed["connected_accounts"]) {
            const qint64 master = U::integer(group, "master", 0);
            if (!store.member(master)) continue;
            for (qint64 id : idList(group, "accounts")) {
                // An account joins the group if it is a known member, is not the master itself and
                // has no master yet.
                if (store.member(id) && id != master && store.masterOf(id) == 0) store.accountGroups[master].push_back(id);
            }
        }
    }
    if (seed.contains("blocks") && seed["blocks"].is_array()) {
        for (const Json& entry : seed["blocks"]) {
            // The order inside the pair carries the meaning: blocker first, blocked second.
            store.blocks.insert({U::integer(entry, "blocker", 0), U::integer(entry, "blocked", 0)});
        }
    }
    if (!loadConversations(seed, store, error)) return false;
    loadCalls(seed, store);
    return true;
}

void DevSeedLoader::addSampleMedia(DevServerStore& store) {
    for (const QString& name : DevSampleMedia::photoNames()) {
        store.media.put(samplePhotoPath.arg(name), DevSampleMedia::photoPng(name), QStringLiteral("image/png"));
    }
    const QByteArray video = DevSampleMedia::videoAvi();
    // The video is empty when no JPEG could be written. It is then left out, and seedMessage
    // checks for it before a message refers to it.
    if (!video.isEmpty()) store.media.put(sampleVideoPath, video, QStringLiteral("video/x-msvideo"));
    store.media.put(sampleVoicePath, DevSampleMedia::voiceNoteWav(), QStringLiteral("audio/wav"));
    store.media.put(sampleFilePath, DevSampleMedia::documentCsv(), QStringLiteral("text/csv"));
}

void DevSeedLoader::loadMembers(const Json& seed, DevServerStore& store) {
    if (!seed.contains("members") || !seed["members"].is_array()) return;
    for (const Json& spec : seed["members"]) {
        if (!spec.is_object()) continue;
        DevMember m;
        m.id = U::integer(spec, "id", 0);
        m.userName = U::text(spec, "user_name").trimmed();
        m.email = U::text(spec, "email").trimmed();
        m.password = U::text(spec, "password");
        m.firstName = U::text(spec, "first_name");
        m.lastName = U::text(spec, "last_name");
        m.gender = U::text(spec, "gender", QStringLiteral("1"));
        m.phone = U::text(spec, "phone");
        m.about = U::text(spec, "about");
        m.online = U::flag(spec, "online", false);
        // Stored in seconds: the default of 90 minutes puts the member's last visit 5400 seconds
        // back.
        m.lastSeenAt = store.now() - U::integer(spec, "last_seen_minutes_ago", 90) * 60;
        m.twoFactor = U::flag(spec, "two_factor", false);
        m.declinesCalls = U::flag(spec, "declines_calls", false);
        if (spec.contains("social_links") && spec["social_links"].is_array()) m.socialLinks = spec["social_links"];
        // Skipped before addMember, so an entry without a user name leaves neither a member nor an
        // avatar behind.
        if (m.userName.isEmpty()) continue;
        DevMember& added = store.addMember(std::move(m));
        // m has been moved from, so the path, the fallback colour and the avatar variant all use
        // the id of the stored member.
        added.picture = QStringLiteral("uploads/avatars/%1.png").arg(added.id);
        store.media.put(added.picture, DevSampleMedia::avatarPng(colourOf(spec, "avatar_color", added.id), int(added.id)),
                        QStringLiteral("image/png"));
    }
}

void DevSeedLoader::loadCatalogues(const Json& seed, DevServerStore& store) {
    // An empty array in the seed counts as given and leaves no reaction types; the defaults apply
    // when the key is missing or not an array.
    store.reactionTypes = seed.contains("reaction_types") && seed["reaction_types"].is_array() ? seed["reaction_types"]
                                                                                               : defaultReactionTypes();
    // A type may have its picture drawn, as stickers are: the site's own art in place of the emoji.
    for (Json& type : store.reactionTypes) {
        // Types are edited in place through the reference. Those without a shape are left as they
        // are.
        if (!type.is_object() || !type.contains("picture_shape")) continue;
        const QString key = U::text(type, "key");
        const QString path = QStringLiteral("uploads/reactions/%1.svg").arg(key);
        store.media.put(path, DevSampleMedia::stickerSvg(U::text(type, "picture_shape"), colourOf(type, "picture_color", 0)),
                        QStringLiteral("image/svg+xml"));
        // The finished picture's path replaces the drawing hints, which are erased because they
        // are input for this loader and not part of the catalogue.
        type["image_url"] = U::u8(path);
        type.erase("picture_shape");
        type.erase("picture_color");
    }
    store.reportCategories = seed.contains("report_categories") && seed["report_categories"].is_array()
                                 ? seed["report_categories"]
                                 : Json::array({Json{{"category_id", 1}, {"category_name", "Spam"}, {"category_order", 1}}});
    // Stickers come last because of this early return: a catalogue loaded further down would be
    // skipped whenever the seed has no stickers.
    if (!seed.contains("stickers") || !seed["stickers"].is_array()) return;
    std::vector<QString> packOrder;
    for (const Json& spec : seed["stickers"]) {
        const qint64 id = U::integer(spec, "id", 0);
        // Zero stands for "no sticker" in seedMessage, so a sticker needs a positive id to be
        // usable.
        if (id <= 0) continue;
        const QString path = QStringLiteral("uploads/stickers/%1.svg").arg(id);
        store.media.put(path, DevSampleMedia::stickerSvg(U::text(spec, "shape"), colourOf(spec, "color", id)),
                        QStringLiteral("image/svg+xml"));
        const QString slug = U::text(spec, "pack_slug");
        store.stickers.push_back(Json{{"id", id},
                                      {"title", U::u8(U::text(spec, "title"))},
                                      {"pack_name", U::u8(U::text(spec, "pack_name"))},
                                      {"pack_slug", U::u8(slug)},
                                      {"image", U::u8(path)},
                                      {"preview", U::u8(path)}});
        // The first sticker with a new slug opens the pack and lends it its name and preview.
        // Packs therefore appear in the order in which their first stickers are listed.
        if (std::find(packOrder.begin(), packOrder.end(), slug) == packOrder.end()) {
            packOrder.push_back(slug);
            store.stickerPacks.push_back(Json{{"title", U::u8(U::text(spec, "pack_name"))},
                                              {"pack_name", U::u8(U::text(spec, "pack_name"))},
                                              {"pack_slug", U::u8(slug)},
                                              {"preview", U::u8(path)}});
        }
    }
}

// Builds the content of one message. The time is not set here and the sender is not checked;
// loadConversations does both afterwards.
DevMessage DevSeedLoader::seedMessage(const Json& spec, DevServerStore& store) {
    DevMessage m;
    m.userId = U::integer(spec, "from", 0);
    m.text = U::text(spec, "text");
    if (const QString photo = U::text(spec, "photo"); !photo.isEmpty()) {
        // A full address is used as given, while a bare name such as "city" becomes
        // "uploads/samples/city.png".
        m.image = photo.startsWith(QLatin1String("http")) ? photo : samplePhotoPath.arg(photo);
    }
    if (U::flag(spec, "video", false) && store.media.find(sampleVideoPath)) m.video = sampleVideoPath;
    if (U::flag(spec, "voice_note", false)) m.voiceNote = sampleVoicePath;
    if (U::flag(spec, "file", false)) m.file = store.media.attachment(sampleFilePath, QStringLiteral("weekend-budget.csv"));
    // An id that matches no loaded sticker leaves the sticker fields unset, and the message is
    // still kept.
    if (const qint64 stickerId = U::integer(spec, "sticker", 0); stickerId > 0) {
        for (const Json& s : store.stickers) {
            if (U::integer(s, "id", 0) != stickerId) continue;
            m.stickerId = stickerId;
            m.sticker = U::text(s, "image");
            m.stickerPreview = U::text(s, "preview");
            m.stickerTitle = U::text(s, "title");
        }
    }
    m.edited = U::flag(spec, "edited", false);
    if (spec.contains("reactions") && spec["reactions"].is_object()) {
        for (auto it = spec["reactions"].begin(); it != spec["reactions"].end(); ++it) {
            // JSON object keys are strings, so the member id has to be parsed: {"3": "love"}
            // becomes reactions[3] = "love". Keys that are not integers are skipped.
            if (auto member = U::parseInteger(QString::fromStdString(it.key()))) m.reactions[*member] = U::text(it.value());
        }
    }
    return m;
}

// Works in three passes: build the messages of each conversation, insert all of them in order of
// time, then set how far each member has read. A seed without conversations is not an error.
bool DevSeedLoader::loadConversations(const Json& seed, DevServerStore& store, QString* error) {
    if (!seed.contains("conversations") || !seed["conversations"].is_array()) return true;
    struct Pending {
        qint64 at;
        qint64 conversationId;
        DevMessage message;
    };
    // Messages wait here until all conversations are read, because inserting them one conversation
    // at a time would give ids that do not follow time.
    std::vector<Pending> pending;
    std::map<qint64, qint64> unreadCounts;   // conversation -> trailing messages left unseen
    std::map<qint64, std::vector<qint64>> unreadFor;

    for (const Json& spec : seed["conversations"]) {
        std::vector<qint64> members;
        for (qint64 id : idList(spec, "members")) {
            if (store.member(id)) members.push_back(id);
        }
        // Unknown ids are dropped before this count, so a conversation of two where one member is
        // missing makes the whole load fail.
        if (members.size() < 2) {
            if (error) *error = QStringLiteral("a conversation needs at least two known members");
            return false;
        }
        // More than two members make a group by default, but the seed can also ask for a group of
        // two.
        const bool group = U::flag(spec, "group", members.size() > 2);
        DevConversation& c = store.createConversation(members, U::text(spec, "name"), group);
        for (qint64 id : idList(spec, "pinned_by")) c.pinnedBy.insert(id);
        for (qint64 id : idList(spec, "archived_by")) c.archivedBy.insert(id);
        for (qint64 id : idList(spec, "muted_by")) c.mutedBy.insert(id);
        // Set aside until the messages are inserted, since the read position is a message id and
        // those do not exist yet.
        unreadFor[c.id] = idList(spec, "unread_for");
        unreadCounts[c.id] = std::max<qint64>(1, U::integer(spec, "unread_count", 1));
        if (group) {
            store.media.put(QStringLiteral("uploads/groups/%1.png").arg(c.id),
                            DevSampleMedia::avatarPng(colourOf(spec, "color", c.id), int(c.id)), QStringLiteral("image/png"));
        }

        std::vector<DevMessage> messages;
        const qint64 filler = std::max<qint64>(0, U::integer(spec, "filler", 0));
        for (qint64 i = 0; i < filler; ++i) {
            DevMessage m;
            m.userId = members[size_t(i) % members.size()];
            // The conversation id shifts the starting phrase, so threads do not all open alike.
            // With five phrases, conversation 2 starts at 14 % 5 = 4 and goes on with 17 % 5 = 2.
            m.text = store.fillerPhrases.at(int((c.id * 7 + i * 3) % store.fillerPhrases.size()));
            messages.push_back(std::move(m));
        }
        // A long run of photos, so shared media has more than one page to browse.
        const qint64 photoSeries = std::max<qint64>(0, U::integer(spec, "photo_series", 0));
        const QStringList photos = DevSampleMedia::photoNames();
        for (qint64 i = 0; i < photoSeries && !photos.isEmpty(); ++i) {
            DevMessage m;
            // Starts with the second member and takes turns from there, while the pictures cycle
            // through the sample photos.
            m.userId = members[size_t(i + 1) % members.size()];
            m.image = samplePhotoPath.arg(photos.at(int(i % photos.size())));
            messages.push_back(std::move(m));
        }
        if (spec.contains("messages") && spec["messages"].is_array()) {
            for (const Json& messageSpec : spec["messages"]) {
                DevMessage m = seedMessage(messageSpec, store);
                // A sender who is not in this conversation, or none at all, is replaced by the
                // first member, so each message has a sender who belongs to it.
                if (!c.hasMember(m.userId)) m.userId = members.front();
                messages.push_back(std::move(m));
            }
        }
        // At least one minute apart, so times within a conversation strictly increase and sorting
        // by time cannot reorder them.
        const qint64 spacing = std::max<qint64>(1, U::integer(spec, "spacing_minutes", 23)) * 60;
        const qint64 last = store.now() - U::integer(spec, "last_minutes_ago", 30) * 60;
        const qint64 total = qint64(messages.size());
        for (qint64 k = 0; k < total; ++k) {
            DevMessage& m = messages[size_t(k)];
            // Counts back from the newest message. With three messages and the default 23 minutes,
            // they fall 46, 23 and 0 minutes before `last`.
            m.sentAt = last - (total - 1 - k) * spacing;
            pending.push_back(Pending{m.sentAt, c.id, std::move(m)});
        }
    }
    // Ids grow with time across all conversations, as on a real server.
    std::stable_sort(pending.begin(), pending.end(), [](const Pending& a, const Pending& b) { return a.at < b.at; });
    // The stable sort keeps messages with equal times in seed order. The conversation is looked up
    // by id, and the message is moved out, so `pending` is spent after this loop.
    for (Pending& p : pending) store.insertSeedMessage(*store.conversation(p.conversationId), std::move(p.message));

    for (const auto& [id, c] : store.conversations()) {
        DevConversation& conversation = *store.conversation(id);
        const qint64 unseen = unreadCounts[id];
        // Index of the last message that counts as seen. With 10 messages and 3 unseen it is 6,
        // which leaves 7, 8 and 9 unread. When the unseen count reaches the number of messages it
        // turns negative.
        const qsizetype seenIndex = qsizetype(c.messages.size()) - 1 - unseen;
        for (qint64 memberId : c.memberIds) {
            const auto& unread = unreadFor[id];
            const bool isUnread = std::find(unread.begin(), unread.end(), memberId) != unread.end();
            if (!isUnread) store.markSeen(conversation, memberId);
            else conversation.seenUpTo[memberId] = seenIndex >= 0 ? c.messages[size_t(seenIndex)].id : 0;
        }
    }
    return true;
}

void DevSeedLoader::loadCalls(const Json& seed, DevServerStore& store) {
    if (!seed.contains("calls") || !seed["calls"].is_array()) return;
    for (const Json& spec : seed["calls"]) {
        const qint64 caller = U::integer(spec, "caller", 0);
        const qint64 callee = U::integer(spec, "callee", 0);
        // Both sides have to be known members; otherwise the call is left out and loading goes on.
        if (!store.member(caller) || !store.member(callee)) continue;
        const DevConversation* c = store.oneToOne(caller, callee);
        // Callers without a one-to-one conversation get 0 as the conversation id.
        DevCall& call = store.createCall(caller, callee, U::flag(spec, "video", false), c ? c->id : 0);
        call.startedAt = store.now() - U::integer(spec, "minutes_ago", 60) * 60;
        call.status = U::text(spec, "status", QStringLiteral("ended"));
        const qint64 duration = U::integer(spec, "duration_seconds", 0);
        if (call.status == QLatin1String("ended")) call.answeredAt = call.startedAt + 5;
        // Five seconds of ringing come before the duration. An ended call of 120 seconds is
        // answered at 5 and ends at 125; one with no duration ends 5 seconds after it started.
        call.endedAt = call.startedAt + 5 + duration;
    }
}

// Returns the id of the new conversation. Needs the filler phrases that load guarantees, as an
// empty list would divide by zero below.
qint64 DevSeedLoader::generateMessages(DevServerStore& store, int count) {
    DevMember* tester = store.memberByLogin(QStringLiteral("loadtest"));
    // The member is created on the first run and found by login later on, so a repeated call adds
    // a further thread but no second tester.
    if (!tester) {
        DevMember m;
        m.userName = QStringLiteral("loadtest");
        m.email = QStringLiteral("loadtest@velmor.test");
        m.firstName = QStringLiteral("Load");
        m.lastName = QStringLiteral("Tester");
        m.about = QStringLiteral("Sends a lot of messages, for benchmarks.");
        m.lastSeenAt = store.now() - 600;
        tester = &store.addMember(std::move(m));
        tester->picture = QStringLiteral("uploads/avatars/%1.png").arg(tester->id);
        store.media.put(tester->picture, DevSampleMedia::avatarPng(QColor(96, 125, 139), int(tester->id)),
                        QStringLiteral("image/png"));
    }
    const qint64 testerId = tester->id;
    // The first entry in the member map plays the other side. At least the tester is in it by now,
    // so begin() can be read.
    const qint64 viewer = store.members().begin()->first;
    DevConversation& c = store.createConversation({viewer, testerId}, QStringLiteral("Benchmark thread"));
    const qint64 last = store.now() - 60;
    for (int i = 0; i < count; ++i) {
        DevMessage m;
        // The two take turns, with the tester sending the odd-numbered messages: "#1" has index 0.
        m.userId = i % 2 == 0 ? testerId : viewer;
        m.text = QStringLiteral("#%1 ").arg(i + 1) + store.fillerPhrases.at(i % store.fillerPhrases.size());
        // A realistic mix: links, emoji, pictures and reactions among the plain lines.
        if (i % 9 == 4) m.text += QStringLiteral(" https://example.org/notes/%1").arg(i);
        // The different steps make the extras overlap now and then: index 58 gets both a link, as
        // 58 % 9 = 4, and emoji, as 58 % 7 = 2. Nothing is random, so equal counts give the same
        // mix.
        if (i % 7 == 2) m.text += QStringLiteral(" \U0001F600\u2728");
        // Index 21 is the first with a picture and takes photo 21 % 4 = 1, "mountains".
        if (i % 40 == 21) m.image = samplePhotoPath.arg(DevSampleMedia::photoNames().at(i % DevSampleMedia::photoNames().size()));
        // Messages lie 30 seconds apart and end at `last`; with 1000 of them the first is 29970
        // seconds earlier. They are made oldest first, so they can be inserted directly without
        // the sorting that loadConversations needs.
        m.sentAt = last - qint64(count - 1 - i) * 30;
        if (i % 97 == 13) m.reactions[viewer] = QStringLiteral("like");
        if (i % 23 == 5) m.reactions[testerId] = QStringLiteral("love");
        store.insertSeedMessage(c, std::move(m));
    }
    // Runs after the last insert, so that the whole thread counts as read for both members.
    store.markSeen(c, viewer);
    store.markSeen(c, testerId);
    return c.id;
}
