/*
 * Plays the part of an RTC engine for tests: operations are logged and then answered from a script
 * that all engines of one factory share. Asynchronous operations go through perform(), which logs
 * the call, waits at a gate if one is set for that name, and then fails or returns. Gates and
 * failures are looked up by the operation's name as a string, so the names passed to hold() and
 * fail() must match the logged ones exactly. Events travel the other way: a fire method builds the
 * arguments and each() hands them to the registered handlers. Engines refer back to their factory,
 * so it must outlive their use.
 */
#include "support/scripted_rtc_engine.h"

#include <QMetaObject>

#include "core/rtc/rtc_engine_exception.h"

namespace {

QString flag(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// Flattens the options into one logged argument that tests can compare as text, such as
// "camera=true microphone=true screen=false audio=true video=false".
QString describe(const ChannelMediaOptions& o)
{
    return QStringLiteral("camera=%1 microphone=%2 screen=%3 audio=%4 video=%5")
        .arg(flag(o.publishCameraTrack), flag(o.publishMicrophoneTrack), flag(o.publishScreenTrack),
             flag(o.autoSubscribeAudio), flag(o.autoSubscribeVideo));
}

} // namespace

ScriptedRtcEngine::ScriptedRtcEngine(ScriptedRtcEngineFactory& factory, int index)
    : index(index)
    , factory_(factory)
{
}

QStringList ScriptedRtcEngine::callNames() const
{
    QStringList names;
    for (const RtcEngineCall& call : calls)
        names << call.name;
    return names;
}

QStringList ScriptedRtcEngine::argsOf(const QString& name) const
{
    // Searches from the newest call back. An empty result can also mean that the call was made
    // without arguments.
    for (auto it = calls.crbegin(); it != calls.crend(); ++it) {
        if (it->name == name)
            return it->args;
    }
    return {};
}

int ScriptedRtcEngine::countOf(const QString& name) const
{
    return int(std::count_if(calls.begin(), calls.end(), [&name](const RtcEngineCall& c) { return c.name == name; }));
}

QCoro::Task<void> ScriptedRtcEngine::perform(QString name, QStringList args)
{
    // Logged before the gate and the failure check, so a test can see a call that is still waiting
    // or is about to fail.
    calls.append({name, args});
    // Taken before the wait, so that the steps after the gate do not go through this engine object
    // to reach the script.
    ScriptedRtcEngineFactory& factory = factory_;
    if (Gate* gate = factory.gates_.value(name))
        co_await gate->pass();
    // Looked up after the gate, so a failure set while the call waits still applies to it.
    if (factory.failures_.contains(name))
        throw RtcEngineException(factory.failures_.value(name));
}

// ---- Operations ----

QCoro::Task<void> ScriptedRtcEngine::initialize(RtcEngineContext context)
{
    return perform(QStringLiteral("initialize"), {context.appId, Rtc::enumText(context.channelProfile)});
}

QCoro::Task<QList<RtcDeviceInfo>> ScriptedRtcEngine::enumerateRecordingDevices()
{
    co_await perform(QStringLiteral("enumerateRecordingDevices"), {});
    // The listing is copied after perform() returns, so a test can change the devices while the
    // call is held at its gate.
    co_return QList(factory_.recordingDevices);
}

QCoro::Task<QList<RtcDeviceInfo>> ScriptedRtcEngine::enumeratePlaybackDevices()
{
    co_await perform(QStringLiteral("enumeratePlaybackDevices"), {});
    co_return QList(factory_.playbackDevices);
}

QCoro::Task<QList<RtcDeviceInfo>> ScriptedRtcEngine::enumerateVideoDevices()
{
    co_await perform(QStringLiteral("enumerateVideoDevices"), {});
    co_return QList(factory_.videoDevices);
}

QCoro::Task<void> ScriptedRtcEngine::setRecordingDevice(QString deviceId)
{
    return perform(QStringLiteral("setRecordingDevice"), {deviceId});
}

QCoro::Task<void> ScriptedRtcEngine::setPlaybackDevice(QString deviceId)
{
    return perform(QStringLiteral("setPlaybackDevice"), {deviceId});
}

QCoro::Task<void> ScriptedRtcEngine::setVideoDevice(QString deviceId)
{
    return perform(QStringLiteral("setVideoDevice"), {deviceId});
}

QCoro::Task<void> ScriptedRtcEngine::registerEventHandler(std::shared_ptr<RtcEngineEventHandler> handler)
{
    co_await perform(QStringLiteral("registerEventHandler"), {});
    // Added only once the operation succeeds: a held or failed registration receives no events. A
    // handler registered twice is called twice for each event.
    handlers.append(handler);
}

QCoro::Task<void> ScriptedRtcEngine::unregisterEventHandler(std::shared_ptr<RtcEngineEventHandler> handler)
{
    co_await perform(QStringLiteral("unregisterEventHandler"), {});
    // Drops every registration of this handler at once; if the operation fails, the handler stays
    // registered.
    handlers.removeAll(handler);
}

QCoro::Task<void> ScriptedRtcEngine::setClientRole(Rtc::ClientRoleType role)
{
    return perform(QStringLiteral("setClientRole"), {Rtc::enumText(role)});
}

QCoro::Task<void> ScriptedRtcEngine::enableVideo()
{
    return perform(QStringLiteral("enableVideo"), {});
}

QCoro::Task<void> ScriptedRtcEngine::disableVideo()
{
    return perform(QStringLiteral("disableVideo"), {});
}

QCoro::Task<void> ScriptedRtcEngine::startPreview(Rtc::VideoSourceType source)
{
    return perform(QStringLiteral("startPreview"), {Rtc::enumText(source)});
}

QCoro::Task<void> ScriptedRtcEngine::stopPreview(Rtc::VideoSourceType source)
{
    return perform(QStringLiteral("stopPreview"), {Rtc::enumText(source)});
}

QCoro::Task<void> ScriptedRtcEngine::joinChannel(QString token, QString channelId, qint64 uid,
                                                 ChannelMediaOptions options)
{
    mediaOptions.append(options);
    // The order matters: connection() reads the channel and uid from positions 1 and 2, and
    // fireTokenPrivilegeWillExpire() reads the token from position 0.
    QStringList args{token, channelId, QString::number(uid), describe(options)};
    co_await perform(QStringLiteral("joinChannel"), std::move(args));
    if (factory_.confirmJoin) {
        ScriptedRtcEngineFactory* factory = &factory_;
        const int i = index;
        // Queued, so the confirmation comes from the event loop and not from within the join
        // itself. With the factory's anchor as context, Qt discards it if the factory is destroyed
        // first.
        QMetaObject::invokeMethod(
            &factory_.anchor_,
            [factory, i] {
                // The engine is found again by its index, so the queued step holds no pointer to
                // it; the check covers a list that has become shorter meanwhile.
                if (i < factory->engines.size())
                    factory->engines.at(i)->fireJoinChannelSuccess();
            },
            Qt::QueuedConnection);
    }
}

QCoro::Task<void> ScriptedRtcEngine::updateChannelMediaOptions(ChannelMediaOptions options)
{
    // Kept before the script answers, so options of a failed update are in the list too.
    mediaOptions.append(options);
    return perform(QStringLiteral("updateChannelMediaOptions"), {describe(options)});
}

QCoro::Task<void> ScriptedRtcEngine::renewToken(QString token)
{
    return perform(QStringLiteral("renewToken"), {token});
}

QCoro::Task<void> ScriptedRtcEngine::leaveChannel()
{
    return perform(QStringLiteral("leaveChannel"), {});
}

QCoro::Task<void> ScriptedRtcEngine::release()
{
    // Both counters move before the script answers, so a release that fails or waits is already
    // counted.
    ++factory_.releaseCalls;
    if (!released) {
        released = true;
        ++factory_.released;
    }
    co_await perform(QStringLiteral("release"), {});
    // Reached only when the release succeeds; after a scripted failure the handlers still receive
    // events.
    handlers.clear();
}

QCoro::Task<void> ScriptedRtcEngine::muteLocalAudioStream(bool muted)
{
    return perform(QStringLiteral("muteLocalAudioStream"), {flag(muted)});
}

QCoro::Task<void> ScriptedRtcEngine::muteLocalVideoStream(bool muted)
{
    return perform(QStringLiteral("muteLocalVideoStream"), {flag(muted)});
}

QCoro::Task<void> ScriptedRtcEngine::switchCamera()
{
    return perform(QStringLiteral("switchCamera"), {});
}

QCoro::Task<QList<ScreenCaptureSourceInfo>> ScriptedRtcEngine::getScreenCaptureSources(QSize thumbSize, QSize iconSize,
                                                                                      bool includeScreen)
{
    // Sizes are logged as width x height: a 320 by 180 thumbnail, a 32 by 32 icon and screens
    // included give "320x180", "32x32", "true".
    QStringList args{QStringLiteral("%1x%2").arg(thumbSize.width()).arg(thumbSize.height()),
                     QStringLiteral("%1x%2").arg(iconSize.width()).arg(iconSize.height()), flag(includeScreen)};
    co_await perform(QStringLiteral("getScreenCaptureSources"), std::move(args));
    co_return QList(factory_.screenSources);
}

QCoro::Task<void> ScriptedRtcEngine::startScreenCaptureBySourceType(Rtc::VideoSourceType source,
                                                                    ScreenCaptureConfiguration configuration)
{
    // The configuration is kept here because the logged arguments hold just the source type.
    captureConfigurations.append(configuration);
    return perform(QStringLiteral("startScreenCaptureBySourceType"), {Rtc::enumText(source)});
}

QCoro::Task<void> ScriptedRtcEngine::stopScreenCaptureBySourceType(Rtc::VideoSourceType source)
{
    return perform(QStringLiteral("stopScreenCaptureBySourceType"), {Rtc::enumText(source)});
}

void ScriptedRtcEngine::setupLocalVideo(QVideoSink* sink)
{
    // Video setup is synchronous and bypasses perform(), so gates and scripted failures do not
    // affect it. The log tells only whether a sink was given.
    calls.append({QStringLiteral("setupLocalVideo"), {sink ? QStringLiteral("view") : QStringLiteral("none")}});
    localSink = sink;
}

void ScriptedRtcEngine::setupRemoteVideo(qint64 uid, QString channelId, QVideoSink* sink)
{
    calls.append({QStringLiteral("setupRemoteVideo"),
                  {QString::number(uid), channelId, sink ? QStringLiteral("view") : QStringLiteral("none")}});
}

// ---- Events ----

RtcConnection ScriptedRtcEngine::connection() const
{
    // Built from the logged arguments, so a join that failed or still waits counts as well. A join
    // to "room" with uid 7 gives that channel and 7; without a join the connection is a default
    // one.
    const QStringList join = argsOf(QStringLiteral("joinChannel"));
    return join.size() >= 3 ? RtcConnection{join.at(1), join.at(2).toLongLong()} : RtcConnection{};
}

void ScriptedRtcEngine::each(const std::function<void(RtcEngineEventHandler&)>& call)
{
    // A copy, because a handler may register or unregister others while it runs. Its shared
    // pointers keep each handler alive through the round, and one removed midway still gets this
    // event.
    const QList<std::shared_ptr<RtcEngineEventHandler>> current = handlers;
    for (const auto& handler : current)
        call(*handler);
}

void ScriptedRtcEngine::fireJoinChannelSuccess()
{
    const RtcConnection c = connection();
    each([&](RtcEngineEventHandler& h) {
        // Callbacks are optional: calling an unset one would throw, so each fire method tests it
        // first.
        if (h.onJoinChannelSuccess)
            h.onJoinChannelSuccess(c, 12);
    });
}

void ScriptedRtcEngine::fireUserJoined(qint64 uid)
{
    const RtcConnection c = connection();
    each([&](RtcEngineEventHandler& h) {
        if (h.onUserJoined)
            h.onUserJoined(c, uid, 40);
    });
}

void ScriptedRtcEngine::fireUserOffline(qint64 uid, Rtc::UserOfflineReasonType reason)
{
    const RtcConnection c = connection();
    each([&](RtcEngineEventHandler& h) {
        if (h.onUserOffline)
            h.onUserOffline(c, uid, reason);
    });
}

void ScriptedRtcEngine::fireConnectionStateChanged(Rtc::ConnectionStateType state,
                                                   Rtc::ConnectionChangedReasonType reason)
{
    const RtcConnection c = connection();
    each([&](RtcEngineEventHandler& h) {
        if (h.onConnectionStateChanged)
            h.onConnectionStateChanged(c, state, reason);
    });
}

void ScriptedRtcEngine::fireError(Rtc::ErrorCodeType code, const QString& message)
{
    each([&](RtcEngineEventHandler& h) {
        if (h.onError)
            h.onError(code, message);
    });
}

void ScriptedRtcEngine::fireTokenPrivilegeWillExpire()
{
    const RtcConnection c = connection();
    const QStringList join = argsOf(QStringLiteral("joinChannel"));
    // The token of the last join; a later renewToken() does not change what is reported here.
    const QString token = join.isEmpty() ? QString() : join.at(0);
    each([&](RtcEngineEventHandler& h) {
        if (h.onTokenPrivilegeWillExpire)
            h.onTokenPrivilegeWillExpire(c, token);
    });
}

void ScriptedRtcEngine::fireCameraReady()
{
    each([](RtcEngineEventHandler& h) {
        if (h.onCameraReady)
            h.onCameraReady();
    });
}

void ScriptedRtcEngine::fireLocalVideoStateChanged(Rtc::VideoSourceType source, Rtc::LocalVideoStreamState state,
                                                   Rtc::LocalVideoStreamReason reason)
{
    each([&](RtcEngineEventHandler& h) {
        if (h.onLocalVideoStateChanged)
            h.onLocalVideoStateChanged(source, state, reason);
    });
}

void ScriptedRtcEngine::fireVideoDeviceStateChanged(const QString& deviceId, Rtc::MediaDeviceType type,
                                                    Rtc::MediaDeviceStateType state)
{
    each([&](RtcEngineEventHandler& h) {
        if (h.onVideoDeviceStateChanged)
            h.onVideoDeviceStateChanged(deviceId, type, state);
    });
}

// ---- The factory ----

ScriptedRtcEngineFactory::~ScriptedRtcEngineFactory()
{
    // Whatever still waits at a gate goes on, so no step is left suspended.
    for (Gate* gate : std::as_const(gates_))
        gate->open();
    // Deleted only after all gates are open. The script and the engines are members, so they still
    // exist while this body runs.
    qDeleteAll(gates_);
}

std::shared_ptr<RtcEngine> ScriptedRtcEngineFactory::createRtcEngine()
{
    // The index is the list size before appending, so it equals the engine's position, which the
    // queued join confirmation relies on.
    auto engine = std::make_shared<ScriptedRtcEngine>(*this, int(engines.size()));
    engines.append(engine);
    ++created;
    return engine;
}

int ScriptedRtcEngineFactory::dropped() const
{
    // The list itself holds one reference, so a count of 1 means no other owner is left. The
    // lambda takes the pointer by reference, as a copy would raise the count to 2.
    return int(std::count_if(engines.begin(), engines.end(), [](const auto& e) { return e.use_count() == 1; }));
}

void ScriptedRtcEngineFactory::succeed(const QString& operation)
{
    // Cleared before the gate opens, so a call released here finds no failure. Taking the gate out
    // of the table lets later calls pass without waiting.
    failures_.remove(operation);
    if (Gate* gate = gates_.take(operation)) {
        gate->open();
        // Deletion is left to the event loop, since the gate may still be in use by the calls it
        // has just released.
        gate->deleteLater();
    }
}

void ScriptedRtcEngineFactory::fail(const QString& operation, const QString& message)
{
    // Leaves a gate in place: a held operation goes on waiting and fails once the gate opens. A
    // second message replaces the first.
    failures_.insert(operation, message);
}

Gate& ScriptedRtcEngineFactory::hold(const QString& operation)
{
    // A reference to the table's slot, so the new gate is stored there directly. Holding the same
    // operation again returns the same gate, which the factory owns; the reference must not be
    // used after succeed() removes it.
    Gate*& gate = gates_[operation];
    if (!gate)
        gate = new Gate;
    return *gate;
}
