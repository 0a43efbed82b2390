/*
 * Lays out the call screen as overlapping children and hands one props value to them. The audio
 * view and the video stage both fill the whole widget and exactly one is shown, with the top bar
 * and the buttons floating above. Presses travel the other way: the controls report a button
 * value, which leaves here as a signal of its own. There is no layout object, so positions are
 * worked out by hand after a resize and after each new props value.
 */
#include "features/messenger/presentation/calls/call_screen_view.h"

#include "translations/app_translations.h"

#include <QPainter>

#include "features/messenger/presentation/calls/call_audio_view.h"
#include "features/messenger/presentation/calls/call_controls.h"
#include "features/messenger/presentation/calls/call_top_bar.h"
#include "features/messenger/presentation/calls/call_video_stage.h"

namespace {

constexpr int barInset = 22;
constexpr int controlsBottom = 28;
constexpr int controlsSide = 24;

} // namespace

CallScreenView::CallScreenView(QWidget* parent)
    : QWidget(parent)
    , audio_(new CallAudioView(this))
    , stage_(new CallVideoStage(this))
    , topBar_(new CallTopBar(this))
    , controls_(new CallControls(this))
{
    setAccessibleName(AppTranslations::text(QStringLiteral("call")));
    stage_->hide();
    connect(controls_, &CallControls::pressed, this, &CallScreenView::press);
    connect(stage_, &CallVideoStage::localViewShown, this, &CallScreenView::localViewShown);
    // Default props go through the same path as real ones, so a main view is chosen before the
    // owner supplies the call.
    setProps(props_);
}

QVideoSink* CallScreenView::remoteVideoSink() const
{
    return stage_->remoteVideoSink();
}

QVideoSink* CallScreenView::localVideoSink() const
{
    return stage_->localVideoSink();
}

void CallScreenView::setProps(const CallScreenProps& props)
{
    props_ = props;
    const bool video = CallScreenRules::showsVideoStage(props);
    audio_->setProps(props);
    stage_->setProps(props);
    audio_->setVisible(!video);
    stage_->setVisible(video);
    topBar_->setProps(props);
    // A call that is over keeps the buttons it had for its last moment on screen: a declined
    // ringing call does not flash the controls of a call it never was.
    const bool over = props.phase == ChatCallPhase::ended || props.phase == ChatCallPhase::failed;
    // While no buttons have been set there is nothing to keep, so even a finished call takes its
    // set from the rules.
    if (!over || controls_->controls().isEmpty())
        controls_->setControls(CallScreenRules::controls(props));
    topBar_->raise();
    controls_->raise();
    // New props bring no resize event of their own, yet the buttons may have changed, so the
    // places are worked out again.
    relayout();
}

// Only passes the press on. The buttons change later, when the owner comes back with new props.
void CallScreenView::press(CallScreenRules::Button button)
{
    using B = CallScreenRules::Button;
    switch (button) {
    case B::answer:
        Q_EMIT answerPressed();
        break;
    case B::decline:
        Q_EMIT declinePressed();
        break;
    case B::end:
        Q_EMIT endPressed();
        break;
    case B::microphone:
        Q_EMIT microphonePressed();
        break;
    case B::camera:
        Q_EMIT cameraPressed();
        break;
    case B::share:
        Q_EMIT sharePressed();
        break;
    case B::switchCamera:
        Q_EMIT switchCameraPressed();
        break;
    }
}

void CallScreenView::resizeEvent(QResizeEvent*)
{
    relayout();
}

void CallScreenView::relayout()
{
    audio_->setGeometry(rect());
    stage_->setGeometry(rect());
    // Clamped for very narrow windows: 400 wide gives 400 - 44 = 356, and anything under 44 gives
    // 0, not a negative width.
    topBar_->setGeometry(barInset, barInset, qMax(0, width() - 2 * barInset), topBar_->sizeHint().height());
    const int controlsWidth = qMax(0, width() - 2 * controlsSide);
    // The height depends on the width, so it is asked for first. The block then hangs from the
    // bottom edge: 100 high in a window of 800, its top is at 800 - 28 - 100 = 672.
    const int controlsHeight = controls_->heightFor(controlsWidth);
    controls_->setGeometry(controlsSide, height() - controlsBottom - controlsHeight, controlsWidth, controlsHeight);
}

void CallScreenView::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), QColor::fromRgba(0xFF050A16));
}
