/*
 * Runs calls between two members by polling: one side starts a call, the callee finds it through
 * checkNew and answers or declines, and the caller follows its status through checkResponse. The
 * calls live in the store, and handle() lets the store advance them before an endpoint looks at
 * one. Endpoints that name a call fetch it through viewerCall, which admits only its two parties.
 */
#include "dev_call_api.h"

using U = DevJson;

std::optional<DevApiReply> DevCallApi::handle(const QString& key, const DevServerRequest& request, const Json& body,
                                              qint64 viewerId) {
    if (!key.startsWith(QLatin1String("chatCall"))) return std::nullopt;
    store.advanceCalls();
    if (key == QLatin1String("chatCalls")) return history(viewerId);
    if (key == QLatin1String("chatCallStart")) return start(body, viewerId);
    if (key == QLatin1String("chatCallCheckNew")) return checkNew(viewerId);
    if (key == QLatin1String("chatCallCheckResponse")) return checkResponse(request, viewerId);
    if (key == QLatin1String("chatCallAnswer")) return answer(body, viewerId);
    if (key == QLatin1String("chatCallDecline") || key == QLatin1String("chatCallCancel") ||
        key == QLatin1String("chatCallEnd")) {
        return hangUp(key, body, viewerId);
    }
    if (key == QLatin1String("chatCallSettings")) return settings();
    return std::nullopt;
}

// A call that does not exist and one between other members give the same 404, so the viewer cannot
// tell them apart. On null, `failure` holds the reply to return.
DevCall* DevCallApi::viewerCall(const Json& idValue, qint64 viewerId, DevApiReply& failure) {
    const auto id = U::integer(idValue);
    DevCall* call = id ? store.call(*id) : nullptr;
    if (!call || (call->callerId != viewerId && call->calleeId != viewerId)) {
        failure = DevApiReply::error(404, QStringLiteral("This call does not exist."));
        return nullptr;
    }
    return call;
}

DevApiReply DevCallApi::history(qint64 viewerId) {
    std::vector<const DevCall*> rows;
    for (const auto& [id, call] : store.calls) {
        if ((call.callerId == viewerId || call.calleeId == viewerId) && !call.isOpen()) rows.push_back(&call);
    }
    // Newest first. Sorting pointers leaves the stored calls where they are and copies none of
    // them.
    std::sort(rows.begin(), rows.end(), [](const DevCall* a, const DevCall* b) { return a->startedAt > b->startedAt; });
    Json items = Json::array();
    for (const DevCall* call : rows) items.push_back(views.callHistoryItem(*call, viewerId));
    return DevApiReply::ok(Json{{"items", items}});
}

DevApiReply DevCallApi::start(const Json& body, qint64 viewerId) {
    const auto to = U::integer(body.is_object() && body.contains("to_user_id") ? body["to_user_id"] : Json());
    if (!to || !store.member(*to) || *to == viewerId) {
        return DevApiReply::error(400, QStringLiteral("No recipient user was selected for this call."));
    }
    // A block in either direction stops the call.
    if (store.hasBlocked(viewerId, *to) || store.hasBlocked(*to, viewerId)) {
        return DevApiReply::error(403, QStringLiteral("You can't call this member."));
    }
    const bool video = U::flag(body, "is_video_call", false) || U::text(body, "type") == QLatin1String("video");
    qint64 conversationId = U::integer(body, "conversation_id", 0);
    // Without an id from the client the call is tied to the pair's one-to-one conversation; 0
    // stays when they have none.
    if (conversationId == 0) {
        if (const DevConversation* c = store.oneToOne(viewerId, *to)) conversationId = c->id;
    }
    DevCall& call = store.createCall(viewerId, *to, video, conversationId);
    call.autoAnswer = autoAnswer;
    // declineCalls affects every call started here, the member's own setting only calls to them.
    // The dereference relies on the member check at the top.
    call.autoDecline = declineCalls || store.member(*to)->declinesCalls;
    return DevApiReply::ok(views.callPayload(call, viewerId), QStringLiteral("Calling…"));
}

DevApiReply DevCallApi::checkNew(qint64 viewerId) {
    const DevCall* ringing = nullptr;
    for (const auto& [id, call] : store.calls) {
        if (call.calleeId == viewerId && call.status == QLatin1String("ringing")) ringing = &call;
    }
    // No call: an empty object, which clients read as "nothing is ringing".
    if (!ringing) return DevApiReply::ok(Json::object(), QStringLiteral("No incoming call."));
    return DevApiReply::ok(views.callPayload(*ringing, viewerId), QStringLiteral("Incoming call."));
}

DevApiReply DevCallApi::checkResponse(const DevServerRequest& request, qint64 viewerId) {
    DevApiReply failure;
    // The query holds text, so it is wrapped as a JSON string to pass through the same lookup as
    // ids from a body.
    DevCall* call = viewerCall(Json(U::u8(request.queryValue(QStringLiteral("call_id")))), viewerId, failure);
    if (!call) return failure;
    return DevApiReply::ok(views.callPayload(*call, viewerId));
}

DevApiReply DevCallApi::answer(const Json& body, qint64 viewerId) {
    DevApiReply failure;
    DevCall* call = viewerCall(body.is_object() && body.contains("call_id") ? body["call_id"] : Json(), viewerId, failure);
    if (!call) return failure;
    if (call->calleeId != viewerId) return DevApiReply::error(403, QStringLiteral("Only the person called can answer."));
    // A second answer, or one after the call has ended, stops here, so answeredAt keeps its first
    // value.
    if (call->status != QLatin1String("ringing")) {
        return DevApiReply::error(409, QStringLiteral("This call is no longer ringing."));
    }
    call->status = QStringLiteral("answered");
    call->answeredAt = store.now();
    return DevApiReply::ok(views.callPayload(*call, viewerId), QStringLiteral("Call answered."));
}

// Serves three keys, but the call's state and the viewer's side weigh more than the key. An
// answered call becomes "ended" whichever key came. While it rings, the callee's hang-up counts as
// "declined", even through chatCallCancel; the caller's counts as "canceled" unless the key is
// chatCallDecline.
DevApiReply DevCallApi::hangUp(const QString& key, const Json& body, qint64 viewerId) {
    DevApiReply failure;
    DevCall* call = viewerCall(body.is_object() && body.contains("call_id") ? body["call_id"] : Json(), viewerId, failure);
    if (!call) return failure;
    if (call->isOpen()) {
        QString status;
        if (call->status == QLatin1String("answered")) status = QStringLiteral("ended");
        else if (key == QLatin1String("chatCallDecline") || call->calleeId == viewerId) status = QStringLiteral("declined");
        else status = QStringLiteral("canceled");
        store.finishCall(*call, status);
    }
    // Hanging up a call that is already over is not an error: both sides may do it.
    return DevApiReply::ok(views.callPayload(*call, viewerId), QStringLiteral("Call %1.").arg(call->status));
}

DevApiReply DevCallApi::settings() const {
    const QString appId = U::text(store.settings, "agoraAppId");
    return DevApiReply::ok(Json{{"agora_app_id", U::u8(appId)}});
}
