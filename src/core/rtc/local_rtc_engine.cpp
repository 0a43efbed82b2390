/*
 * Runs a call engine on local devices alone: a request checks the engine's state, changes it
 * within the call, and reports results through post(), which queues them for the registered
 * handlers. The bodies contain no co_await, so a task is already finished when it is returned, and
 * a refusal surfaces as RtcEngineException once the task is awaited. Two sources feed the one
 * local sink: the capture session sends it camera frames, while a timer pushes screen grabs
 * through pushLocalFrame. The engine serves from initialize() until release(), which is final.
 */
#include "core/rtc/local_rtc_engine.h"

#include <QAudioDevice>
#include <QCameraDevice>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QVideoFrame>
#include <QVideoFrameFormat>
#include <QVideoSink>

#include <algorithm>
#include <cstring>

#include "core/rtc/rtc_engine_exception.h"

namespace {

// Ids leave the engine as UTF-8 text; chosenCamera relies on the same encoding when it turns a
// camera id back into bytes.
QList<RtcDeviceInfo> deviceInfos(const QList<QAudioDevice>& devices)
{
    QList<RtcDeviceInfo> infos;
    for (const QAudioDevice& device : devices)
        infos.append({QString::fromUtf8(device.id()), device.description()});
    return infos;
}

bool isCamera(Rtc::VideoSourceType source)
{
    return source == Rtc::VideoSourceType::videoSourceCameraPrimary
        || source == Rtc::VideoSourceType::videoSourceCameraSecondary;
}

bool isScreen(Rtc::VideoSourceType source)
{
    return source == Rtc::VideoSourceType::videoSourceScreenPrimary
        || source == Rtc::VideoSourceType::videoSourceScreenSecondary;
}

// Screens are numbered from 1, in the order the system lists them; 0 means none.
QScreen* screenById(qint64 id)
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    // The range is checked on the 64-bit id before the cast to int, so a huge or negative id
    // cannot wrap into a valid index. With two screens, 1 and 2 give indexes 0 and 1, and 3 gives
    // null.
    return id >= 1 && id <= screens.size() ? screens.at(int(id - 1)) : nullptr;
}

// Window id 0 stands for the whole screen. A missing screen gives a null image, which callers test
// with isNull().
QImage grabScreen(QScreen* screen)
{
    return screen ? screen->grabWindow(0).toImage() : QImage();
}

} // namespace

LocalRtcEngine::LocalRtcEngine(QObject* parent)
    : QObject(parent)
{
    // The cameras present at the start are the baseline, so the first change signal reports only
    // real differences and not every camera as new.
    for (const QCameraDevice& camera : QMediaDevices::videoInputs())
        knownCameraIds_.append(camera.id());
    connect(&devices_, &QMediaDevices::videoInputsChanged, this, &LocalRtcEngine::reportVideoDevicesChanged);
    connect(&screenTimer_, &QTimer::timeout, this, &LocalRtcEngine::grabSharedScreen);
}

LocalRtcEngine::~LocalRtcEngine()
{
    // Detaches the camera from the session while all members still exist.
    stopCamera();
}

void LocalRtcEngine::requireUsable() const
{
    if (released_)
        throw RtcEngineException(QStringLiteral("The call engine was already released."));
}

void LocalRtcEngine::requireInitialized() const
{
    requireUsable();
    if (!initialized_)
        throw RtcEngineException(QStringLiteral("The call engine is not initialized."));
}

void LocalRtcEngine::post(std::function<void(RtcEngineEventHandler&)> call)
{
    // The queued call runs after the current method has returned, so a handler sees the finished
    // state and may call the engine again. With this object as context, Qt drops calls still
    // waiting when the engine is destroyed.
    QMetaObject::invokeMethod(
        this,
        [this, call = std::move(call)] {
            // A release between queuing and running silences the event. The handler list is also
            // read only now, so a handler registered in the meantime gets the event too.
            if (released_)
                return;
            // A copy: a callback may unregister its own handler.
            const QList<std::shared_ptr<RtcEngineEventHandler>> handlers = handlers_;
            // The copied pointers keep each handler alive during its call. The check against the
            // live list skips a handler that an earlier callback unregistered, and all the rest
            // once a callback has released the engine.
            for (const auto& handler : handlers) {
                if (handlers_.contains(handler))
                    call(*handler);
            }
        },
        Qt::QueuedConnection);
}

// ---- Set-up ----

QCoro::Task<void> LocalRtcEngine::initialize(RtcEngineContext context)
{
    requireUsable();
    if (context.appId.trimmed().isEmpty())
        throw RtcEngineException(QStringLiteral("The call engine needs an app id."));
    context_ = std::move(context);
    initialized_ = true;
    // Without co_await in the body, this statement is what makes the function a coroutine; the
    // same holds for the other methods that end this way.
    co_return;
}

QCoro::Task<QList<RtcDeviceInfo>> LocalRtcEngine::enumerateRecordingDevices()
{
    requireInitialized();
    co_return deviceInfos(QMediaDevices::audioInputs());
}

QCoro::Task<QList<RtcDeviceInfo>> LocalRtcEngine::enumeratePlaybackDevices()
{
    requireInitialized();
    co_return deviceInfos(QMediaDevices::audioOutputs());
}

QCoro::Task<QList<RtcDeviceInfo>> LocalRtcEngine::enumerateVideoDevices()
{
    requireInitialized();
    QList<RtcDeviceInfo> infos;
    for (const QCameraDevice& camera : QMediaDevices::videoInputs())
        infos.append({QString::fromUtf8(camera.id()), camera.description()});
    co_return infos;
}

// A remembered device that is no longer listed leaves the system default in use.
QCoro::Task<void> LocalRtcEngine::setRecordingDevice(QString deviceId)
{
    requireInitialized();
    recordingDeviceId_ = std::move(deviceId);
    co_return;
}

QCoro::Task<void> LocalRtcEngine::setPlaybackDevice(QString deviceId)
{
    requireInitialized();
    playbackDeviceId_ = std::move(deviceId);
    co_return;
}

QCoro::Task<void> LocalRtcEngine::setVideoDevice(QString deviceId)
{
    requireInitialized();
    // A running preview moves to the new camera at once. Otherwise the id just waits for the next
    // startCamera().
    const bool restart = isPreviewing();
    videoDeviceId_ = std::move(deviceId);
    if (restart)
        startCamera();
    co_return;
}

QCoro::Task<void> LocalRtcEngine::registerEventHandler(std::shared_ptr<RtcEngineEventHandler> handler)
{
    requireInitialized();
    // A null handler is ignored, and so is one already in the list, which would otherwise get each
    // event twice.
    if (handler && !handlers_.contains(handler))
        handlers_.append(std::move(handler));
    co_return;
}

QCoro::Task<void> LocalRtcEngine::unregisterEventHandler(std::shared_ptr<RtcEngineEventHandler> handler)
{
    // Needs no initialize(), so a user can clean up even when the set-up failed; an unknown
    // handler changes nothing.
    requireUsable();
    handlers_.removeAll(handler);
    co_return;
}

QCoro::Task<void> LocalRtcEngine::setClientRole(Rtc::ClientRoleType role)
{
    requireInitialized();
    role_ = role;
    co_return;
}

// Opens no camera; that is left to startPreview().
QCoro::Task<void> LocalRtcEngine::enableVideo()
{
    requireInitialized();
    videoEnabled_ = true;
    co_return;
}

QCoro::Task<void> LocalRtcEngine::disableVideo()
{
    requireInitialized();
    videoEnabled_ = false;
    stopCamera();
    co_return;
}

// ---- Camera ----

bool LocalRtcEngine::isPreviewing() const
{
    return camera_ && camera_->isActive();
}

QCameraDevice LocalRtcEngine::chosenCamera() const
{
    const QList<QCameraDevice> cameras = QMediaDevices::videoInputs();
    const QByteArray wanted = videoDeviceId_.trimmed().toUtf8();
    for (const QCameraDevice& camera : cameras) {
        // An empty id matches no camera, and neither does one that was unplugged. Both fall
        // through to the system default, which is a null device when there is no camera at all.
        if (!wanted.isEmpty() && camera.id() == wanted)
            return camera;
    }
    return QMediaDevices::defaultVideoInput();
}

void LocalRtcEngine::startCamera()
{
    // Ends the previous camera first, so that a restart never holds two devices and the view is
    // blank until the new one delivers.
    stopCamera();
    const QCameraDevice device = chosenCamera();
    // The failure is an event, not an exception: startPreview() still succeeds, and isPreviewing()
    // is false because camera_ stays null.
    if (device.isNull()) {
        // No camera here: the preview stays empty and the local view shows the camera-off state.
        post([](RtcEngineEventHandler& h) {
            if (h.onLocalVideoStateChanged)
                h.onLocalVideoStateChanged(Rtc::VideoSourceType::videoSourceCameraPrimary,
                                           Rtc::LocalVideoStreamState::localVideoStreamStateFailed,
                                           Rtc::LocalVideoStreamReason::localVideoStreamReasonDeviceNotFound);
        });
        return;
    }
    camera_ = std::make_unique<QCamera>(device);
    // Connected before start(), so that the first activation is not missed. Going inactive reports
    // nothing; going active sends each handler onCameraReady first and the capturing state second.
    connect(camera_.get(), &QCamera::activeChanged, this, [this](bool active) {
        if (!active)
            return;
        post([](RtcEngineEventHandler& h) {
            if (h.onCameraReady)
                h.onCameraReady();
            if (h.onLocalVideoStateChanged)
                h.onLocalVideoStateChanged(Rtc::VideoSourceType::videoSourceCameraPrimary,
                                           Rtc::LocalVideoStreamState::localVideoStreamStateCapturing,
                                           Rtc::LocalVideoStreamReason::localVideoStreamReasonOk);
        });
    });
    connect(camera_.get(), &QCamera::errorOccurred, this, [this](QCamera::Error error) {
        if (error == QCamera::NoError)
            return;
        post([](RtcEngineEventHandler& h) {
            if (h.onLocalVideoStateChanged)
                h.onLocalVideoStateChanged(Rtc::VideoSourceType::videoSourceCameraPrimary,
                                           Rtc::LocalVideoStreamState::localVideoStreamStateFailed,
                                           Rtc::LocalVideoStreamReason::localVideoStreamReasonCaptureFailure);
        });
    });
    session_.setCamera(camera_.get());
    // Repeats the sink that setupLocalVideo gave, so the view may be attached before or after the
    // preview starts.
    session_.setVideoSink(localSink_);
    camera_->start();
}

void LocalRtcEngine::stopCamera()
{
    if (!camera_)
        return;
    camera_->stop();
    // The session holds a plain pointer to the camera, so it is detached before the object is
    // destroyed.
    session_.setCamera(nullptr);
    camera_.reset();
    clearLocalView();
}

// The local view shows no stale picture once its source stopped.
void LocalRtcEngine::clearLocalView()
{
    if (localSink_)
        localSink_->setVideoFrame(QVideoFrame());
}

// Compares the system's list with the last snapshot in both directions. With A and B known and B
// and C listed now, C is reported active and A unplugged, while B causes no event.
void LocalRtcEngine::reportVideoDevicesChanged()
{
    QList<QByteArray> now;
    for (const QCameraDevice& camera : QMediaDevices::videoInputs())
        now.append(camera.id());
    for (const QByteArray& id : now) {
        if (!knownCameraIds_.contains(id)) {
            post([id](RtcEngineEventHandler& h) {
                if (h.onVideoDeviceStateChanged)
                    h.onVideoDeviceStateChanged(QString::fromUtf8(id), Rtc::MediaDeviceType::videoCaptureDevice,
                                                Rtc::MediaDeviceStateType::mediaDeviceStateActive);
            });
        }
    }
    for (const QByteArray& id : std::as_const(knownCameraIds_)) {
        if (!now.contains(id)) {
            post([id](RtcEngineEventHandler& h) {
                if (h.onVideoDeviceStateChanged)
                    h.onVideoDeviceStateChanged(QString::fromUtf8(id), Rtc::MediaDeviceType::videoCaptureDevice,
                                                Rtc::MediaDeviceStateType::mediaDeviceStateUnplugged);
            });
        }
    }
    // Replaced only after both comparisons, which need the old list; the next change is measured
    // from here.
    knownCameraIds_ = now;
}

QCoro::Task<void> LocalRtcEngine::startPreview(Rtc::VideoSourceType source)
{
    requireInitialized();
    // The primary and the secondary camera source open the same chosen device. A source that is no
    // camera is accepted without effect.
    if (isCamera(source))
        startCamera();
    co_return;
}

QCoro::Task<void> LocalRtcEngine::stopPreview(Rtc::VideoSourceType source)
{
    requireInitialized();
    if (isCamera(source))
        stopCamera();
    co_return;
}

QCoro::Task<void> LocalRtcEngine::switchCamera()
{
    requireInitialized();
    const QList<QCameraDevice> cameras = QMediaDevices::videoInputs();
    // With fewer than two cameras there is nothing to switch to, and the request succeeds
    // unchanged.
    if (cameras.size() < 2)
        co_return;
    const QByteArray current = chosenCamera().id();
    int index = 0;
    while (index < cameras.size() && cameras.at(index).id() != current)
        ++index;
    // The remainder wraps the last camera round to the first: with three cameras and the current
    // one at index 2, (2 + 1) % 3 gives 0.
    const QCameraDevice next = cameras.at((index + 1) % cameras.size());
    const bool restart = isPreviewing();
    videoDeviceId_ = QString::fromUtf8(next.id());
    if (restart)
        startCamera();
}

// ---- Channel ----

QCoro::Task<void> LocalRtcEngine::joinChannel(QString token, QString channelId, qint64 uid, ChannelMediaOptions options)
{
    requireInitialized();
    if (channelId.trimmed().isEmpty())
        throw RtcEngineException(QStringLiteral("The call channel name is empty."));
    // One channel at a time: leaveChannel() has to come before another join.
    if (connection_)
        throw RtcEngineException(QStringLiteral("The call engine is already in a channel."));
    token_ = std::move(token);
    options_ = options;
    const RtcConnection connection{channelId, uid};
    // Set before the events are queued, so isInChannel() is already true when onJoinChannelSuccess
    // arrives.
    connection_ = connection;
    // The connection is captured by value, so the events name this channel even if it was left
    // before they run. One queued call carries all three, so each handler sees connecting, success
    // and connected in that order, with nothing in between.
    post([connection](RtcEngineEventHandler& h) {
        if (h.onConnectionStateChanged)
            h.onConnectionStateChanged(connection, Rtc::ConnectionStateType::connectionStateConnecting,
                                       Rtc::ConnectionChangedReasonType::connectionChangedConnecting);
        if (h.onJoinChannelSuccess)
            h.onJoinChannelSuccess(connection, 0);
        if (h.onConnectionStateChanged)
            h.onConnectionStateChanged(connection, Rtc::ConnectionStateType::connectionStateConnected,
                                       Rtc::ConnectionChangedReasonType::connectionChangedJoinSuccess);
    });
    co_return;
}

QCoro::Task<void> LocalRtcEngine::updateChannelMediaOptions(ChannelMediaOptions options)
{
    requireInitialized();
    if (!connection_)
        throw RtcEngineException(QStringLiteral("The call engine is not in a channel."));
    // Replaces the whole set: a field the caller leaves at its default overwrites the earlier
    // choice.
    options_ = options;
    co_return;
}

QCoro::Task<void> LocalRtcEngine::renewToken(QString token)
{
    requireInitialized();
    token_ = std::move(token);
    co_return;
}

QCoro::Task<void> LocalRtcEngine::leaveChannel()
{
    // Harmless outside a channel and before initialize(). It also ends the screen grabs, but sends
    // no event.
    requireUsable();
    connection_.reset();
    token_.clear();
    screenTimer_.stop();
    co_return;
}

QCoro::Task<void> LocalRtcEngine::release()
{
    if (released_)
        co_return;
    // Set first, so that events already queued are dropped when their turn comes.
    released_ = true;
    initialized_ = false;
    handlers_.clear();
    connection_.reset();
    token_.clear();
    screenTimer_.stop();
    // Runs while localSink_ is still set, because stopping the camera also blanks the view; the
    // sink is let go only afterwards.
    stopCamera();
    session_.setVideoSink(nullptr);
    localSink_.clear();
}

QCoro::Task<void> LocalRtcEngine::muteLocalAudioStream(bool muted)
{
    requireInitialized();
    audioMuted_ = muted;
    co_return;
}

QCoro::Task<void> LocalRtcEngine::muteLocalVideoStream(bool muted)
{
    requireInitialized();
    videoMuted_ = muted;
    co_return;
}

// ---- Screen sharing ----

QCoro::Task<QList<ScreenCaptureSourceInfo>> LocalRtcEngine::getScreenCaptureSources(QSize thumbSize, QSize,
                                                                                    bool includeScreen)
{
    requireInitialized();
    QList<ScreenCaptureSourceInfo> sources;
    if (!includeScreen)
        co_return sources;
    const QList<QScreen*> screens = QGuiApplication::screens();
    for (int i = 0; i < screens.size(); ++i) {
        QScreen* screen = screens.at(i);
        ScreenCaptureSourceInfo source;
        source.type = Rtc::ScreenCaptureSourceType::screenCaptureSourceTypeScreen;
        // Counts from 1 to match screenById(), so this id can come back as the displayId of a
        // capture. It is a position in the current list and may name another screen after screens
        // were added or removed.
        source.sourceId = i + 1;
        source.sourceName = screen->name();
        source.sourceTitle = screen->model();
        source.primaryMonitor = screen == QGuiApplication::primaryScreen();
        QImage picture = grabScreen(screen);
        // A failed grab or an invalid size leaves only the thumbnail out; the screen is still
        // listed.
        if (!picture.isNull() && thumbSize.isValid()) {
            picture = picture.scaled(thumbSize, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                          .convertToFormat(QImage::Format_RGBA8888);
            ThumbImageBuffer thumb;
            thumb.width = picture.width();
            thumb.height = picture.height();
            // Four bytes a pixel, rows packed without gaps. A picture of 1920 by 1080 fitted into
            // 320 by 320 becomes 320 by 180, so the buffer takes 230400 bytes and each row starts
            // 1280 bytes after the last.
            thumb.buffer.resize(qsizetype(thumb.width) * thumb.height * 4);
            for (int y = 0; y < thumb.height; ++y)
                std::memcpy(thumb.buffer.data() + qsizetype(y) * thumb.width * 4, picture.constScanLine(y),
                            size_t(thumb.width) * 4);
            source.thumbImage = std::move(thumb);
        }
        sources.append(std::move(source));
    }
    co_return sources;
}

QCoro::Task<void> LocalRtcEngine::startScreenCaptureBySourceType(Rtc::VideoSourceType source,
                                                                 ScreenCaptureConfiguration configuration)
{
    requireInitialized();
    if (!isScreen(source))
        throw RtcEngineException(QStringLiteral("Only a screen can be captured as a screen source."));
    if (configuration.isCaptureWindow)
        throw RtcEngineException(QStringLiteral("Sharing a single window is not available here."));
    // A missing display id becomes 0, which screenById() never finds, so it is refused like a
    // screen that is gone.
    QScreen* screen = screenById(configuration.displayId.value_or(0));
    if (!screen)
        throw RtcEngineException(QStringLiteral("The chosen screen is not available any more."));
    sharedScreen_ = screen;
    screenFrameSize_ = configuration.params.dimensions;
    // The lower bound also keeps the division below from dividing by zero. A request for 15 is cut
    // to 5 and gives 200 ms between grabs; 0 is raised to 1 and gives 1000 ms.
    const int fps = std::clamp(configuration.params.frameRate, 1, maxScreenFramesPerSecond);
    screenTimer_.start(1000 / fps);
    // Shows the first picture now; the timer's first tick comes only after a full interval.
    grabSharedScreen();
    co_return;
}

QCoro::Task<void> LocalRtcEngine::stopScreenCaptureBySourceType(Rtc::VideoSourceType source)
{
    requireInitialized();
    if (isScreen(source)) {
        screenTimer_.stop();
        sharedScreen_.clear();
        clearLocalView();
    }
    co_return;
}

void LocalRtcEngine::grabSharedScreen()
{
    // The pointer turns null when Qt removes the screen, for example on unplugging; the sharing
    // then ends by itself.
    if (!sharedScreen_) {
        screenTimer_.stop();
        return;
    }
    QImage picture = grabScreen(sharedScreen_);
    // A failed grab keeps the last picture in view, and the next tick tries again.
    if (picture.isNull())
        return;
    // Only shrinks, keeping the proportions: with a limit of 1920 by 1080, a 3840 by 2160 grab is
    // halved, and a 1280 by 720 one stays as it is. An invalid limit means none.
    if (screenFrameSize_.isValid() && (picture.width() > screenFrameSize_.width()
                                       || picture.height() > screenFrameSize_.height()))
        picture = picture.scaled(screenFrameSize_, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    pushLocalFrame(picture);
}

void LocalRtcEngine::pushLocalFrame(const QImage& image)
{
    if (!localSink_)
        return;
    const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888);
    QVideoFrame frame(QVideoFrameFormat(rgba.size(), QVideoFrameFormat::Format_RGBA8888));
    if (!frame.map(QVideoFrame::WriteOnly))
        return;
    // The frame may pad its rows differently from the image, so rows are copied one by one, each
    // at its own side's stride and no longer than the shorter of the two.
    const int rowBytes = std::min(frame.bytesPerLine(0), int(rgba.bytesPerLine()));
    for (int y = 0; y < rgba.height(); ++y)
        std::memcpy(frame.bits(0) + qsizetype(y) * frame.bytesPerLine(0), rgba.constScanLine(y), size_t(rowBytes));
    // The mapping has to end before the sink gets the frame and reads it.
    frame.unmap();
    localSink_->setVideoFrame(frame);
}

// ---- Views ----

void LocalRtcEngine::setupLocalVideo(QVideoSink* sink)
{
    // A late call from a closing view must not attach a sink to a finished engine.
    if (released_)
        return;
    localSink_ = sink;
    session_.setVideoSink(sink);
}

void LocalRtcEngine::setupRemoteVideo(qint64, QString, QVideoSink*)
{
    // Nobody else ever joins a channel of this engine: no remote picture arrives.
}
