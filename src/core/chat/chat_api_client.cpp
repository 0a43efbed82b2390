/*
 * Turns chat, upload, blocking, reporting and call-signalling operations into HTTP requests and
 * typed results. An operation builds a query or JSON body from its arguments, awaits the shared
 * envelope transport and reads the reply into a record. Arguments that are checked here are
 * checked before the request, with an AuthException of cause refused; a reply that lacks an
 * essential field raises one of cause unusableReply. Coroutine arguments are taken by value so
 * that they live in the coroutine's own frame across each suspension.
 */
#include "core/chat/chat_api_client.h"

#include <algorithm>

#include "core/auth/auth_exception.h"
#include "core/chat/chat_json_reader.h"
#include "core/config/api_endpoints.h"
#include "core/network/api_http_client.h"
#include "core/network/form_query.h"

// After each co_await the operations below read only their locals: the client may be gone by then.

namespace {

using Read = ChatJsonReader;

// The result may refer into the envelope, so callers keep the envelope in a named local for as
// long as they read the view.
const Json& payload(const Json& envelope)
{
    return ApiEnvelopeTransport::dataView(envelope);
}

// Call-signalling replies are read leniently: a "data" that is not an object is no call.
const Json& callData(const Json& envelope)
{
    return Read::readMapValue(Read::find(envelope, "data"));
}

std::string utf8(const QString& text)
{
    return text.toStdString();
}

QString decimal(qint64 value)
{
    return QString::number(value);
}

// The trimmed id as a positive number; 0 when it is not one.
qint64 positiveId(const QString& id)
{
    const std::optional<qint64> n = Read::parseIntegerText(id);
    return n && *n > 0 ? *n : 0;
}

// The envelope's "message" as text when it is there and not null (even when empty).
QString confirmation(const Json& envelope, const QString& fallback)
{
    return Read::textOf(Read::find(envelope, "message")).value_or(fallback);
}

// A successful reply that lacks what makes its result usable.
AuthException unusableReply(const QString& message)
{
    return AuthException(message, AuthException::Cause::unusableReply);
}

// The largest conversations page whose reply is kept to be compared with the next one.
constexpr qsizetype maxRememberedPageBytes = 1024 * 1024;

// Whether two replies read alike: the same status, charset and bytes.
bool sameReply(const HttpResponse& a, const HttpResponse& b)
{
    // The bodies are compared last, so a difference in status or type avoids the byte comparison.
    return a.statusCode == b.statusCode && a.contentType == b.contentType && a.body == b.body;
}

// The sort is stable, so records of equal order keep the server's sequence: A with 2, B with 1 and
// C with 2 come out as B, A, C.
template <typename Record, typename Order>
void sortByOrder(QList<Record>& records, Order order)
{
    std::stable_sort(records.begin(), records.end(),
                     [&order](const Record& a, const Record& b) { return order(a) < order(b); });
}

} // namespace

ChatApiClient::ChatApiClient(ApiHttpClient* httpClient, QObject* parent)
    : QObject(parent)
    , httpClient_(httpClient)
    , transport_(httpClient,
                 {QStringLiteral("The server returned an invalid chat response."), QStringLiteral("Chat request failed.")})
{
}

ApiHttpClient* ChatApiClient::httpClient() const
{
    return httpClient_;
}

// An id that reads as an integer is sent as a JSON number and any other as text: "42" becomes 42,
// while "abc" stays "abc". The text branch sends the id untrimmed.
Json ChatApiClient::idValue(const QString& id)
{
    if (const std::optional<qint64> n = Read::parseIntegerText(id))
        return Json(*n);
    return Json(utf8(id));
}

// Hands back the transport's own task instead of awaiting it. No coroutine frame belongs to this
// method, so nothing here touches the client after a suspension.
QCoro::Task<Json> ChatApiClient::get(QString url, QString token)
{
    return transport_.get(std::move(url), std::move(token), false);
}

QCoro::Task<Json> ChatApiClient::getPage(QString url, QString token)
{
    // Polled every few seconds: a page of many megabytes is refused rather than downloaded
    // and read again at every poll.
    return transport_.get(std::move(url), std::move(token), false, maxPageBytes);
}

QCoro::Task<Json> ChatApiClient::post(QString url, Json body, QString token)
{
    return transport_.post(std::move(url), std::move(body), std::move(token));
}

QCoro::Task<Json> ChatApiClient::remove(QString url, QString token)
{
    return transport_.deleteResource(std::move(url), std::move(token));
}

// ---- Conversations, contacts and messages ----

QCoro::Task<ChatConversationsPage> ChatApiClient::fetchConversationsPage(QString searchText, QString token,
                                                                         std::optional<qint64> offset)
{
    // A search of blanks counts as no search: "  " asks the plain list without a "query", while "
    // ann " asks the search endpoint for "ann".
    const QString search = Read::trimmed(searchText);
    FormQuery query;
    if (!search.isEmpty())
        query.add(QStringLiteral("query"), search);
    if (offset)
        query.add(QStringLiteral("offset"), decimal(*offset));
    const QString url =
        query.applyTo(search.isEmpty() ? ApiEndpoints::chatConversations() : ApiEndpoints::chatConversationsSearch());
    // The weak pointer turns null if the client is destroyed during the wait, and the texts are
    // fetched now because transport_ would be gone with it. In that case the reply is still
    // decoded and returned; only the remembered pages are left alone.
    const QPointer<ChatApiClient> self(this);
    const ApiEnvelopeTexts texts = transport_.texts();
    const HttpResponse reply = co_await transport_.getReply(url, std::move(token), maxPageBytes);
    if (self) {
        // The request is made each time; a match saves only the decoding. The key is the URL
        // without the token, so the reply comparison is what keeps a page read for one account
        // from being returned for another account's different reply.
        const auto read = self->readConversationsPages_.constFind(url);
        if (read != self->readConversationsPages_.cend() && sameReply(read->reply, reply))
            co_return read->page;
    }
    // This is a second suspension, after which the client may be gone, so self is tested again
    // before the map is touched.
    const Json envelope = co_await ApiEnvelopeTransport::decodeReply(reply, texts, QStringLiteral("GET"), url);
    ChatConversationsPage page = ChatConversationsPage::fromJson(payload(envelope));
    // Only an accepted reply is remembered: a refusal is decoded, and reported, every time.
    // A very long one is not kept twice, as bytes and as rows.
    if (self && reply.body.size() <= maxRememberedPageBytes) {
        // A new URL arriving at a full map empties the whole map instead of evicting one entry,
        // which costs a fresh decoding per page later. A URL already present is replaced without
        // clearing, since the map does not grow.
        if (self->readConversationsPages_.size() >= maxReadConversationsPages && !self->readConversationsPages_.contains(url))
            self->readConversationsPages_.clear();
        self->readConversationsPages_.insert(url, {reply, page});
    }
    co_return page;
}

QCoro::Task<ChatContactsPage> ChatApiClient::fetchContacts(QString searchText, QString token,
                                                           std::optional<qint64> offset)
{
    const QString search = Read::trimmed(searchText);
    FormQuery query;
    if (!search.isEmpty())
        query.add(QStringLiteral("query"), search);
    if (offset)
        query.add(QStringLiteral("offset"), decimal(*offset));
    // Unlike conversations, contacts use one endpoint with or without a search; only the "query"
    // value differs.
    const Json envelope = co_await getPage(query.applyTo(ApiEndpoints::chatContacts()), std::move(token));
    co_return ChatContactsPage::fromJson(payload(envelope));
}

QCoro::Task<QList<ChatCallHistoryItem>> ChatApiClient::fetchCalls(QString token)
{
    const Json envelope = co_await get(ApiEndpoints::chatCalls(), std::move(token));
    co_return Read::strictListOfObjects(payload(envelope), "items", &ChatCallHistoryItem::fromJson);
}

// The conversation can be looked up by its own id or by the other user's id. Blank values are left
// out, and both are sent when both are given, with no preference decided here.
QCoro::Task<std::optional<ChatConversationDetails>> ChatApiClient::fetchConversation(
    std::optional<QString> conversationId, QString token, std::optional<QString> userId)
{
    FormQuery query;
    if (!Read::isBlank(conversationId))
        query.add(QStringLiteral("conversation_id"), Read::trimmed(*conversationId));
    if (!Read::isBlank(userId))
        query.add(QStringLiteral("user_id"), Read::trimmed(*userId));
    const Json envelope = co_await getPage(query.applyTo(ApiEndpoints::chatConversation()), std::move(token));
    co_return Read::optionalObject(payload(envelope), "conversation", &ChatConversationDetails::fromJson);
}

QCoro::Task<ChatMessagesPage> ChatApiClient::fetchMessages(QString conversationId, QString token,
                                                           std::optional<QString> lastMessageId,
                                                           std::optional<qint64> offset)
{
    FormQuery query;
    query.add(QStringLiteral("conversation_id"), conversationId);
    // Only an absent offset is left out; an offset of 0 is sent as "0".
    if (offset)
        query.add(QStringLiteral("offset"), decimal(*offset));
    if (!Read::isBlank(lastMessageId))
        query.add(QStringLiteral("last_message_id"), Read::trimmed(*lastMessageId));
    const Json envelope = co_await getPage(query.applyTo(ApiEndpoints::chatMessages()), std::move(token));
    co_return ChatMessagesPage::fromJson(payload(envelope));
}

QCoro::Task<ChatMessageChangesPage> ChatApiClient::fetchMessageChanges(std::optional<qint64> afterEventId,
                                                                       QString conversationId, QString token)
{
    FormQuery query;
    query.add(QStringLiteral("conversation_id"), conversationId);
    // Absent, zero and negative event ids all mean that there is no starting point, so the
    // parameter is dropped: 0 sends nothing, 15 sends "15".
    if (afterEventId && *afterEventId > 0)
        query.add(QStringLiteral("after_event_id"), decimal(*afterEventId));
    const Json envelope = co_await getPage(query.applyTo(ApiEndpoints::chatMessagesChanges()), std::move(token));
    // The whole envelope is passed here, not its data view as for the neighbouring pages. Wrapping
    // it in payload() would change which keys the record sees.
    co_return ChatMessageChangesPage::fromJson(envelope);
}

QCoro::Task<ChatSharedContentPage> ChatApiClient::fetchSharedContent(QString conversationId, qint64 pageSize,
                                                                     QString token, std::optional<QString> category,
                                                                     std::optional<qint64> offset)
{
    FormQuery query;
    query.add(QStringLiteral("conversation_id"), conversationId);
    if (!Read::isBlank(category))
        query.add(QStringLiteral("category"), Read::trimmed(*category));
    if (offset)
        query.add(QStringLiteral("offset"), decimal(*offset));
    // A page size of 0 or less sends no "limit" and leaves the size to the server.
    if (pageSize > 0)
        query.add(QStringLiteral("limit"), decimal(pageSize));
    const Json envelope = co_await get(query.applyTo(ApiEndpoints::chatShared()), std::move(token));
    co_return ChatSharedContentPage::fromJson(payload(envelope));
}

QCoro::Task<ChatSendMessageResult> ChatApiClient::sendMessage(std::optional<QString> conversationId,
                                                              std::optional<QString> recipientUserId, QString token,
                                                              MessageContent content)
{
    const QString text = Read::trimmed(content.message);
    // Blank sources and sticker ids of 0 or less do not count as attachments. A message therefore
    // needs some visible text or at least one real attachment; a photo with a text of spaces
    // passes, and the text is then left out of the body.
    const bool hasAttachment = !Read::isBlank(content.photoSource) || !Read::isBlank(content.videoSource) ||
                               !Read::isBlank(content.voiceNoteSource) || content.stickerId.value_or(0) > 0 ||
                               !Read::isBlank(content.stickerSource) || content.fileAttachment.has_value();
    if (text.isEmpty() && !hasAttachment)
        throw AuthException(QStringLiteral("Please enter a message first."));

    Json body = Json::object();
    if (!text.isEmpty())
        body["message"] = utf8(text);
    // The table points at the members of content instead of copying them. That holds because
    // content is a parameter kept in the coroutine frame, and the table is used up before the
    // first suspension.
    const std::pair<const char*, const std::optional<QString>*> sources[] = {
        {"photo", &content.photoSource},
        {"video", &content.videoSource},
        {"voice_note", &content.voiceNoteSource},
    };
    for (const auto& [key, source] : sources) {
        if (!Read::isBlank(*source))
            body[key] = utf8(Read::trimmed(**source));
    }
    if (content.stickerId.value_or(0) > 0)
        body["sticker_id"] = *content.stickerId;
    if (!Read::isBlank(content.stickerSource))
        body["sticker"] = utf8(Read::trimmed(*content.stickerSource));
    if (content.fileAttachment)
        body["file"] = content.fileAttachment->toMessagePayload();

    // An existing conversation takes precedence over a recipient. With conversation "12" and
    // recipient "7" the body has "conversation_id" 12 and no "recipients"; with a blank
    // conversation it has "recipients" [7]. With neither, the throw comes before anything is sent.
    if (!Read::isBlank(conversationId)) {
        body["conversation_id"] = idValue(*conversationId);
    } else if (Read::isBlank(recipientUserId)) {
        throw AuthException(QStringLiteral("No target conversation was selected."));
    } else {
        body["recipients"] = Json::array({idValue(Read::trimmed(*recipientUserId))});
    }
    const Json envelope = co_await post(ApiEndpoints::endpoint(QStringLiteral("chatMessage")), std::move(body),
                                        std::move(token));
    ChatSendMessageResult result = ChatSendMessageResult::fromJson(payload(envelope));
    // The workspace opens and reloads the conversation the reply names; without one, a
    // first message to a contact would look sent and vanish.
    if (Read::isBlank(result.conversationId())) {
        // A caller that named the conversation gets its own id filled in, so only a first message
        // to a recipient can fail here. The post has already completed at this point, so this
        // error does not mean that nothing was sent.
        if (Read::isBlank(conversationId))
            throw unusableReply(QStringLiteral("The server's reply to the message did not name its conversation."));
        result = result.copyWith({.conversationId = Read::trimmed(*conversationId)});
    }
    co_return result;
}

QCoro::Task<ChatMessage> ChatApiClient::editMessage(ChatMessage message, QString token, QString newText)
{
    const QString text = Read::trimmed(newText);
    if (text.isEmpty())
        throw AuthException(QStringLiteral("Please enter a message first."));
    Json body = Json::object();
    body["message"] = utf8(text);
    const Json envelope = co_await post(ApiEndpoints::chatMessageEdit(message.id()), std::move(body), std::move(token));

    // A reply without a message object still counts as a successful edit: the result is then built
    // from the caller's message with the trimmed new text.
    const Json* stored = Read::find(payload(envelope), "message");
    if (stored == nullptr || !stored->is_object())
        co_return message.copyWith({.message = text, .isEdited = true});
    // The text is taken from "message_decoded" when that is not blank, otherwise from "message".
    // The typed text replaces it only when neither lookup leaves a value, because value_or acts on
    // absence and not on blankness.
    std::optional<QString> storedText = Read::text(*stored, "message_decoded");
    if (Read::isBlank(storedText))
        storedText = Read::text(*stored, "message");
    co_return message.copyWith({
        .conversationId = Read::text(*stored, "conversation_id").value_or(message.conversationId()),
        .message = storedText.value_or(text),
        .isEdited = true,
    });
}

QCoro::Task<void> ChatApiClient::deleteMessage(QString messageId, QString token)
{
    co_await remove(ApiEndpoints::chatMessageById(messageId), std::move(token));
}

QCoro::Task<void> ChatApiClient::reactToMessage(QString action, QString messageId, QString reactionKey, QString token)
{
    Json body = Json::object();
    body["message_id"] = idValue(messageId);
    body["reaction"] = utf8(reactionKey);
    body["do"] = utf8(action);
    co_await post(ApiEndpoints::chatReactionReact(), std::move(body), std::move(token));
}

QCoro::Task<void> ChatApiClient::deleteConversation(QString conversationId, QString token)
{
    // The id goes into the address of the delete request, so a blank one is refused before an
    // address without a conversation can be built.
    const QString id = Read::trimmed(conversationId);
    if (id.isEmpty())
        throw AuthException(QStringLiteral("No conversation was selected."));
    co_await remove(ApiEndpoints::chatConversationById(id), std::move(token));
}

QCoro::Task<void> ChatApiClient::pinConversation(QString conversationId, QString token)
{
    // The conversation is named by the address alone, so the body is an empty object; unpinning,
    // archiving and unarchiving work the same way.
    co_await post(ApiEndpoints::chatConversationPin(conversationId), Json::object(), std::move(token));
}

QCoro::Task<void> ChatApiClient::unpinConversation(QString conversationId, QString token)
{
    co_await post(ApiEndpoints::chatConversationUnpin(conversationId), Json::object(), std::move(token));
}

QCoro::Task<void> ChatApiClient::archiveConversation(QString conversationId, QString token)
{
    co_await post(ApiEndpoints::chatConversationArchive(conversationId), Json::object(), std::move(token));
}

QCoro::Task<void> ChatApiClient::unarchiveConversation(QString conversationId, QString token)
{
    co_await post(ApiEndpoints::chatConversationUnarchive(conversationId), Json::object(), std::move(token));
}

// ---- Uploads, stickers, reactions, blocking and reports ----

QCoro::Task<ChatUploadResult> ChatApiClient::upload(QString url, QString filePath, QString token)
{
    // The four public upload methods share this path and differ only in the address they pass. The
    // reply must then give a source or a URL; either one is enough.
    const Json envelope = co_await transport_.uploadFile(std::move(url), std::move(filePath), std::move(token));
    ChatUploadResult result = ChatUploadResult::fromJson(payload(envelope));
    // Without a reference to the stored file there is nothing to send.
    if (Read::isBlank(result.source()) && Read::isBlank(result.url()))
        throw unusableReply(QStringLiteral("The server did not say where the uploaded file was stored."));
    co_return result;
}

// Only chooses the endpoint and returns the task of upload(), whose check of the reply therefore
// applies here and in the three methods below.
QCoro::Task<ChatUploadResult> ChatApiClient::uploadPhoto(QString filePath, QString token)
{
    return upload(ApiEndpoints::chatUploadPhoto(), std::move(filePath), std::move(token));
}

QCoro::Task<ChatUploadResult> ChatApiClient::uploadVideo(QString filePath, QString token)
{
    return upload(ApiEndpoints::chatUploadVideo(), std::move(filePath), std::move(token));
}

QCoro::Task<ChatUploadResult> ChatApiClient::uploadFile(QString filePath, QString token)
{
    return upload(ApiEndpoints::chatUploadFile(), std::move(filePath), std::move(token));
}

QCoro::Task<ChatUploadResult> ChatApiClient::uploadVoiceNote(QString filePath, QString token)
{
    return upload(ApiEndpoints::chatUploadVoiceNote(), std::move(filePath), std::move(token));
}

QCoro::Task<ChatStickerCatalog> ChatApiClient::fetchStickers(QString token)
{
    const Json envelope = co_await get(ApiEndpoints::chatStickers(), std::move(token));
    co_return ChatStickerCatalog::fromJson(payload(envelope));
}

QCoro::Task<QList<ChatReactionType>> ChatApiClient::fetchReactionTypes(QString token)
{
    const Json envelope = co_await get(ApiEndpoints::chatReactionTypes(), std::move(token));
    QList<ChatReactionType> types =
        Read::strictListOfObjects(payload(envelope), "items", &ChatReactionType::fromJson);
    // Types without a key or switched off are dropped before sorting, so callers receive only ones
    // that can be offered.
    types.removeIf([](const ChatReactionType& type) { return Read::isBlank(type.key()) || !type.enabled(); });
    // A type without an order is sorted as 999, after the lower ones: orders 5, none and 1 come
    // out as 1, 5, none.
    sortByOrder(types, [](const ChatReactionType& type) { return type.order().value_or(999); });
    co_return types;
}

QCoro::Task<ChatBlockedUsersPage> ChatApiClient::fetchBlockedUsers(std::optional<qint64> offset, QString token)
{
    FormQuery query;
    if (offset)
        query.add(QStringLiteral("offset"), decimal(*offset));
    const Json envelope = co_await get(query.applyTo(ApiEndpoints::userBlocked()), std::move(token));
    co_return ChatBlockedUsersPage::fromJson(payload(envelope));
}

// Blocking and unblocking share this request and differ in address and fallback text. The fallback
// is returned only when the reply carries no "message"; an empty message from the server is
// returned as it is.
QCoro::Task<QString> ChatApiClient::changeBlock(QString url, QString userId, QString token, QString fallback)
{
    const qint64 n = positiveId(userId);
    // positiveId gives 0 for text that is not a positive number, so "abc", "0" and "-3" all stop
    // here without a request.
    if (n < 1)
        throw AuthException(QStringLiteral("Invalid user id."));
    Json body = Json::object();
    // The same number is sent under both keys, so a change to one must be made to the other.
    body["user_id"] = n;
    body["target_user_id"] = n;
    const Json envelope = co_await post(std::move(url), std::move(body), std::move(token));
    co_return confirmation(envelope, fallback);
}

QCoro::Task<QString> ChatApiClient::blockUser(QString token, QString userId)
{
    // The id comes before the token in changeBlock, the reverse of this method's own parameters.
    // Both are QString, so a swapped pair would still compile.
    return changeBlock(ApiEndpoints::userBlock(), std::move(userId), std::move(token), blockConfirmation(true));
}

QCoro::Task<QString> ChatApiClient::unblockUser(QString token, QString userId)
{
    return changeBlock(ApiEndpoints::userUnblock(), std::move(userId), std::move(token), blockConfirmation(false));
}

QString ChatApiClient::blockConfirmation(bool blocked)
{
    return blocked ? QStringLiteral("User blocked successfully") : QStringLiteral("User unblocked successfully");
}

QCoro::Task<QList<ChatReportCategory>> ChatApiClient::fetchReportCategories(QString token)
{
    const Json envelope = co_await get(ApiEndpoints::userReportCategories(), std::move(token));
    QList<ChatReportCategory> categories =
        Read::strictListOfObjects(payload(envelope), "items", &ChatReportCategory::fromJson);
    // Invalid categories are removed first, so the sort reads the order of valid ones only.
    categories.removeIf([](const ChatReportCategory& category) { return !category.isValid(); });
    sortByOrder(categories, [](const ChatReportCategory& category) { return category.order(); });
    co_return categories;
}

QCoro::Task<QString> ChatApiClient::reportUser(qint64 categoryId, QString reason, QString token, QString userId)
{
    const qint64 n = positiveId(userId);
    // Both numbers must be at least 1; a user id that is not a number arrives here as 0 and is
    // refused too.
    if (n < 1 || categoryId < 1)
        throw AuthException(QStringLiteral("Invalid report request."));
    Json body = Json::object();
    body["user_id"] = n;
    body["category"] = categoryId;
    const QString trimmedReason = Read::trimmed(reason);
    // The reason is optional, and one of only blanks is left out of the body instead of being sent
    // empty.
    if (!trimmedReason.isEmpty())
        body["reason"] = utf8(trimmedReason);
    const Json envelope = co_await post(ApiEndpoints::userReport(), std::move(body), std::move(token));
    co_return confirmation(envelope, QStringLiteral("Your report has been submitted"));
}

// ---- Call signalling ----

bool ChatApiClient::looksLikeCallPayload(const Json& data)
{
    // One usable text among these keys is enough. The word "null" in any case counts as missing,
    // so {"call_id": "NULL"} does not pass on that key, while {"room": "r1"} does.
    for (const std::string_view key : {"call_id", "room", "channel", "channel_name", "token", "rtc_token"}) {
        const QString text = Read::trimmed(Read::textOf(Read::find(data, key)).value_or(QString()));
        if (!text.isEmpty() && text.compare(QLatin1String("null"), Qt::CaseInsensitive) != 0)
            return true;
    }
    // Failing that, a nested object under one of these keys is enough, even an empty one, since
    // only its type is tested.
    for (const std::string_view key : {"call", "session", "counterparty", "caller"}) {
        const Json* value = Read::find(data, key);
        if (value != nullptr && value->is_object())
            return true;
    }
    return false;
}

QCoro::Task<std::optional<ChatCallSessionSeed>> ChatApiClient::fetchIncomingCall(QString token)
{
    const Json envelope = co_await get(ApiEndpoints::chatCallCheckNew(), std::move(token));
    const Json& data = callData(envelope);
    if (!looksLikeCallPayload(data))
        co_return std::nullopt;
    ChatCallSessionSeed seed = ChatCallSessionSeed::fromJson(data, ChatCallDirection::incoming,
                                                             ChatCallSignalStatus::ringing);
    // The check above can pass on a room or a token alone. Answering, declining and ending all
    // send a call id, so a seed without one is reported as no incoming call instead of as an
    // error.
    if (Read::isBlank(seed.callId()))
        co_return std::nullopt;
    co_return seed;
}

QCoro::Task<ChatCallSessionSeed> ChatApiClient::startCall(std::optional<QString> conversationId, bool isVideoCall,
                                                          QString recipientUserId, QString token)
{
    const QString recipient = Read::trimmed(recipientUserId);
    if (recipient.isEmpty())
        throw AuthException(QStringLiteral("No recipient user was selected for this call."));
    Json body = Json::object();
    // The kind of call is sent in three matching forms: a video call gives true, false and
    // "video", an audio call gives false, true and "audio". They all derive from isVideoCall and
    // must stay in agreement.
    body["is_video_call"] = isVideoCall;
    body["is_audio_call"] = !isVideoCall;
    body["type"] = isVideoCall ? "video" : "audio";
    body["to_user_id"] = idValue(recipient);
    if (!Read::isBlank(conversationId))
        body["conversation_id"] = idValue(Read::trimmed(*conversationId));
    const Json envelope = co_await post(ApiEndpoints::chatCallStart(), std::move(body), std::move(token));
    // The direction, the ringing status and the kind of call come from this side, because the
    // caller knows them before the reply is read.
    ChatCallSessionSeed seed = ChatCallSessionSeed::fromJson(callData(envelope), ChatCallDirection::outgoing,
                                                             ChatCallSignalStatus::ringing, isVideoCall);
    // A call without an id can be neither polled, cancelled nor ended.
    if (Read::isBlank(seed.callId()))
        throw unusableReply(QStringLiteral("The server did not return an id for the new call."));
    co_return seed;
}

QCoro::Task<ChatCallSessionSeed> ChatApiClient::answerCall(QString callId, bool isVideoCall, QString token)
{
    Json body = Json::object();
    body["call_id"] = idValue(callId);
    body["is_video_call"] = isVideoCall;
    const Json envelope = co_await post(ApiEndpoints::chatCallAnswer(), std::move(body), std::move(token));
    // The seed is read as incoming and answered, since answering is done by the called side. No id
    // is demanded of the reply; the caller already holds the one it passed in.
    co_return ChatCallSessionSeed::fromJson(callData(envelope), ChatCallDirection::incoming,
                                            ChatCallSignalStatus::answered, isVideoCall);
}

// Cancelling, declining and ending share this request. The reply is dropped, so a caller learns
// only that the post completed or threw.
QCoro::Task<void> ChatApiClient::postCallId(QString url, QString callId, QString token)
{
    Json body = Json::object();
    body["call_id"] = idValue(callId);
    co_await post(std::move(url), std::move(body), std::move(token));
}

QCoro::Task<void> ChatApiClient::cancelCall(QString callId, QString token)
{
    return postCallId(ApiEndpoints::chatCallCancel(), std::move(callId), std::move(token));
}

QCoro::Task<void> ChatApiClient::declineCall(QString callId, QString token)
{
    return postCallId(ApiEndpoints::chatCallDecline(), std::move(callId), std::move(token));
}

QCoro::Task<void> ChatApiClient::endCall(QString callId, QString token)
{
    return postCallId(ApiEndpoints::chatCallEnd(), std::move(callId), std::move(token));
}

QCoro::Task<std::optional<ChatCallSessionSeed>> ChatApiClient::checkCallResponse(QString callId,
                                                                                 ChatCallDirection direction,
                                                                                 bool isVideoCall, QString token)
{
    FormQuery query;
    query.add(QStringLiteral("call_id"), callId);
    const Json envelope = co_await get(query.applyTo(ApiEndpoints::chatCallCheckResponse()), std::move(token));
    const Json& data = callData(envelope);
    // An empty data object means there is nothing to report yet, which callers receive as no value
    // and not as a status.
    if (data.empty())
        co_return std::nullopt;
    // No status is supplied here, unlike when a call is started or answered, so the caller is not
    // handed an assumed ringing or answered state.
    co_return ChatCallSessionSeed::fromJson(data, direction, std::nullopt, isVideoCall);
}

QCoro::Task<ChatCallSettings> ChatApiClient::fetchCallSettings(QString token)
{
    const Json envelope = co_await get(ApiEndpoints::chatCallSettings(), std::move(token));
    // The settings go through callData like the other call replies, so a "data" that is not an
    // object is handled leniently here too.
    co_return ChatCallSettings::fromJson(callData(envelope));
}
