#pragma once

#include <QString>

#include <functional>
#include <optional>

#include "core/auth/auth_exception.h"
#include "core/chat/chat_api_client.h"
#include "support/workspace_fakes.h"

// The chat client over the loopback server with the call-signalling operations a test can
// hold at a gate or answer itself. What was asked is counted per operation.
class CallSignalClient : public ChatApiClient {
public:
    using ChatApiClient::ChatApiClient;

    Gate* answerGate = nullptr;
    Gate* responseGate = nullptr;
    Gate* settingsGate = nullptr;
    // A scripted response check (none: "not answered yet"); unset asks the server.
    std::function<std::optional<ChatCallSessionSeed>()> response;
    std::optional<QString> settingsFailure;
    std::optional<QString> answerFailure;
    // What an accepted answer returns in place of the server's record (the server is still told).
    std::function<ChatCallSessionSeed()> answerRecord;

    int answers = 0;
    int responseChecks = 0;
    int settingsRequests = 0;
    QStringList hangUps;  // "cancel:ID", "decline:ID", "end:ID"

    QCoro::Task<ChatCallSessionSeed> answerCall(QString callId, bool isVideoCall, QString token) override
    {
        ++answers;
        if (Gate* gate = answerGate)
            co_await gate->pass();
        if (answerFailure)
            throw AuthException(*answerFailure);
        ChatCallSessionSeed answered = co_await ChatApiClient::answerCall(callId, isVideoCall, token);
        if (answerRecord)
            co_return answerRecord();
        co_return answered;
    }

    QCoro::Task<std::optional<ChatCallSessionSeed>> checkCallResponse(QString callId, ChatCallDirection direction,
                                                                      bool isVideoCall, QString token) override
    {
        ++responseChecks;
        if (Gate* gate = responseGate)
            co_await gate->pass();
        if (response)
            co_return response();
        co_return co_await ChatApiClient::checkCallResponse(callId, direction, isVideoCall, token);
    }

    QCoro::Task<ChatCallSettings> fetchCallSettings(QString token) override
    {
        ++settingsRequests;
        if (Gate* gate = settingsGate)
            co_await gate->pass();
        if (settingsFailure)
            throw AuthException(*settingsFailure);
        co_return co_await ChatApiClient::fetchCallSettings(token);
    }

    QCoro::Task<void> cancelCall(QString callId, QString token) override
    {
        hangUps << QStringLiteral("cancel:") + callId;
        co_await ChatApiClient::cancelCall(callId, token);
    }
    QCoro::Task<void> declineCall(QString callId, QString token) override
    {
        hangUps << QStringLiteral("decline:") + callId;
        co_await ChatApiClient::declineCall(callId, token);
    }
    QCoro::Task<void> endCall(QString callId, QString token) override
    {
        hangUps << QStringLiteral("end:") + callId;
        co_await ChatApiClient::endCall(callId, token);
    }
};
