#pragma once

#include <QString>
#include <QStringList>

#include <chrono>
#include <memory>
#include <optional>

#include "core/chat/chat_call_controller.h"
#include "core/diagnostic_console.h"
#include "core/network/api_http_client.h"
#include "support/await_task.h"
#include "support/call_signal_client.h"
#include "support/loopback_server.h"
#include "support/pending_requests.h"
#include "support/scripted_rtc_engine.h"

// A screen to share, as the engine lists it (without a thumbnail).
inline ScreenCaptureSourceInfo screenSource(qint64 id, const QString& title, bool primary)
{
    ScreenCaptureSourceInfo s;
    s.type = Rtc::ScreenCaptureSourceType::screenCaptureSourceTypeScreen;
    s.sourceId = id;
    s.sourceTitle = title;
    s.primaryMonitor = primary;
    return s;
}

// Calls of maya's against the loopback server, over scripted engines, with the diagnostic
// lines they write.
struct CallLoopbackRig {
    static constexpr qint64 maya = 1;
    static constexpr qint64 lena = 3;

    LoopbackServer server;
    ApiHttpClient http;
    CallSignalClient client{&http};
    QString token = server->issueToken(QStringLiteral("maya"));
    std::shared_ptr<ScriptedRtcEngineFactory> engines = std::make_shared<ScriptedRtcEngineFactory>();
    QStringList console;

    CallLoopbackRig() { DiagnosticConsole::setSink([this](const QString& line) { console << line; }); }
    ~CallLoopbackRig()
    {
        waitForPendingRequests(http);
        DiagnosticConsole::setSink({});
    }
    CallLoopbackRig(const CallLoopbackRig&) = delete;
    CallLoopbackRig& operator=(const CallLoopbackRig&) = delete;

    DevServer& dev() { return server.server(); }

    // maya calls lena; the server's record of the new call.
    ChatCallSessionSeed startOutgoing(bool video = true)
    {
        auto started = awaitTask(client.startCall(std::nullopt, video, QString::number(lena), token));
        return started.value.value_or(ChatCallSessionSeed());
    }
    // lena calls maya; the record the incoming-call check finds.
    ChatCallSessionSeed ringIncoming(bool video = true)
    {
        dev().simulateIncomingCall(lena, maya, video);
        auto found = awaitTask(client.fetchIncomingCall(token));
        return found.value && *found.value ? **found.value : ChatCallSessionSeed();
    }
    // A controller of `seed` as the workspace makes one, with the real intervals.
    std::unique_ptr<ChatCallController> newController(const ChatCallSessionSeed& seed,
                                                      const QString& viewer = QStringLiteral("1"),
                                                      std::optional<QString> camera = {},
                                                      std::optional<QString> speaker = {},
                                                      std::optional<QString> microphone = {})
    {
        return std::make_unique<ChatCallController>(&client, token, viewer, camera, speaker, microphone, seed, engines);
    }
    ScriptedRtcEngine* engine() const { return engines->last(); }
};
