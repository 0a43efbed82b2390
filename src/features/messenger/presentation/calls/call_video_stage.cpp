/*
 * Shows the other party's video under a darkening layer, or a waiting view with avatar and text
 * while there is no remote uid. The local preview floats above either one in a frame that also
 * paints its shadow. setProps switches between the two and resizeEvent places everything.
 * localViewShown is emitted from setProps or from showEvent, depending on whether the stage is
 * already on screen when the local picture is wanted; the call page answers it by starting the
 * camera preview.
 */
#include "features/messenger/presentation/calls/call_video_stage.h"

#include "translations/app_translations.h"

#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QVBoxLayout>

#include "core/theme/soft_shadow.h"
#include "features/messenger/presentation/calls/call_label.h"
#include "features/messenger/presentation/calls/call_screen_rules.h"
#include "features/messenger/presentation/calls/call_video_view.h"
#include "features/messenger/presentation/shared/messenger_accent.h"
#include "features/messenger/presentation/shared/messenger_avatar.h"

namespace {

// The waiting view's own gradient behind the avatar.
class WaitingBackdrop : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // Runs slightly slanted: in a view of 1000 by 800 it goes from the top left corner to
        // (300, 800).
        QLinearGradient gradient(0, 0, width() * 0.3, height());
        gradient.setColorAt(0, QColor::fromRgba(0xFF16213A));
        gradient.setColorAt(1, QColor::fromRgba(0xFF070C18));
        painter.fillRect(rect(), gradient);
    }
};

// Darkens the top and the bottom of the video so the name and the buttons stay readable.
class Scrim : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        QLinearGradient top(0, 0, 0, 150);
        top.setColorAt(0, QColor(0, 0, 0, 150));
        top.setColorAt(1, QColor(0, 0, 0, 0));
        painter.fillRect(QRect(0, 0, width(), 150), top);
        // The bottom band is 210 high, so at a height of 800 it starts at 590. Below a height of
        // 360 it overlaps the top band and the two darken the same pixels.
        QLinearGradient bottom(0, height() - 210, 0, height());
        bottom.setColorAt(0, QColor(0, 0, 0, 0));
        bottom.setColorAt(1, QColor(0, 0, 0, 170));
        painter.fillRect(QRect(0, height() - 210, width(), 210), bottom);
    }
};

// Room around the preview box for its shadow.
constexpr int shadowMargin = 20;

// Holds the preview box and paints its drop shadow and thin white border over whatever lies
// behind it.
class PreviewFrame : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The frame is larger than the preview by the margin on each side; taking it off again
        // gives the preview's own box, and the shadow falls in the margin.
        const QRectF box = QRectF(rect()).adjusted(shadowMargin, shadowMargin, -shadowMargin, -shadowMargin);
        SoftShadow::paint(painter, box, 22, QColor(0, 0, 0, 160), 16, 6);
        painter.setPen(QPen(QColor(255, 255, 255, 110), 1.2));
        painter.setBrush(Qt::black);
        // One pixel outside the box, with the radius grown from 22 to 23 to match, so the local
        // view does not cover the border.
        painter.drawRoundedRect(box.adjusted(-1, -1, 1, 1), 23, 23);
    }
};

} // namespace

CallVideoStage::CallVideoStage(QWidget* parent)
    : QWidget(parent)
    , remote_(new CallVideoView(this))
    , waiting_(new WaitingBackdrop(this))
    , waitingAvatar_(new MessengerAvatar)
    , waitingName_(makeCallLabel(QString(), 20, QFont::Bold, 255))
    , waitingText_(makeCallLabel(QString(), 15, QFont::Normal, 184))
    , scrim_(new Scrim(this))
    , frame_(new PreviewFrame(this))
    , local_(new CallVideoView(frame_))
{
    frame_->setAttribute(Qt::WA_TranslucentBackground);
    // The scrim covers the whole stage, so without this it would take the mouse events meant for
    // what lies below.
    scrim_->setAttribute(Qt::WA_TransparentForMouseEvents);
    scrim_->setAttribute(Qt::WA_TranslucentBackground);
    // The avatar is created without a parent; adding it to this layout makes it a child of the
    // waiting view, which then owns it.
    auto* column = new QVBoxLayout(waiting_);
    column->addStretch();
    column->addWidget(waitingAvatar_, 0, Qt::AlignHCenter);
    column->addSpacing(18);
    column->addWidget(waitingName_);
    column->addSpacing(8);
    column->addWidget(waitingText_);
    column->addStretch();
    local_->setCornerRadius(22);
    local_->setObjectName(QStringLiteral("localPreview"));
    local_->setAccessibleName(AppTranslations::text(QStringLiteral("your_video")));
    remote_->setAccessibleName(AppTranslations::text(QStringLiteral("remote_video")));
    remote_->hide();
}

QVideoSink* CallVideoStage::remoteVideoSink() const
{
    return remote_->videoSink();
}

QVideoSink* CallVideoStage::localVideoSink() const
{
    return local_->videoSink();
}

bool CallVideoStage::showsRemoteVideo() const
{
    // Asks about visibility relative to the stage, so the answer holds even while the stage itself
    // is hidden.
    return remote_->isVisibleTo(this);
}

QString CallVideoStage::waitingText() const
{
    // The label keeps its last text after the remote video takes over, so the text only counts
    // while the waiting view is the one showing.
    return waiting_->isVisibleTo(this) ? waitingText_->text() : QString();
}

QRect CallVideoStage::previewBoxGeometry() const
{
    // The local view's geometry is relative to the frame, so the frame's position is added to get
    // stage coordinates.
    return local_->geometry().translated(frame_->pos());
}

void CallVideoStage::setProps(const CallScreenProps& props)
{
    const bool remote = props.remoteUid.has_value();
    remote_->setVisible(remote);
    scrim_->setVisible(remote);
    remote_->setPlaceholder(CallScreenRules::previewLetter(props.displayName), true);
    waiting_->setVisible(!remote);
    waitingAvatar_->setValues(MessengerAvatarValues{props.displayName, 96, messengerAccentFromSeed(props.displayName),
                                                    false, false, props.remotePicture},
                              true);
    waitingName_->setText(props.displayName);
    waitingText_->setText(CallScreenRules::remoteWaitingText(props));
    const bool showLocal = CallScreenRules::showsLocalVideo(props);
    letter_ = CallScreenRules::previewLetter(CallScreenRules::mutedPreviewLabel(props));
    local_->setPlaceholder(letter_, showLocal);
    // The order matters: the scrim goes over the remote video, then the frame over the scrim, or
    // the preview would be darkened too.
    scrim_->raise();
    frame_->raise();
    // Only the change from not shown to shown counts, so repeated props do not announce the view
    // again. If the stage is still hidden, as when CallScreenView sets its props before making it
    // visible, showEvent makes the announcement instead.
    const bool cameIntoSight = showLocal && !showsLocal_;
    // Stored before the signal, so a slot that leads back into setProps does not set it off a
    // second time.
    showsLocal_ = showLocal;
    if (cameIntoSight && isVisible())
        Q_EMIT localViewShown();
}

// Runs each time the stage comes back on screen, so the local view is announced again after the
// call window was hidden and restored.
void CallVideoStage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (showsLocal_)
        Q_EMIT localViewShown();
}

void CallVideoStage::resizeEvent(QResizeEvent*)
{
    remote_->setGeometry(rect());
    waiting_->setGeometry(rect());
    scrim_->setGeometry(rect());
    // Measured from the right edge whatever the layout direction.
    const QRect box(QPoint(width() - previewRight - previewBox.width(), previewTop), previewBox);
    frame_->setGeometry(box.adjusted(-shadowMargin, -shadowMargin, shadowMargin, shadowMargin));
    // Offset by the margin inside a frame that starts one margin earlier, the local view lands
    // exactly on the box.
    local_->setGeometry(QRect(QPoint(shadowMargin, shadowMargin), previewBox));
    scrim_->raise();
    frame_->raise();
}

void CallVideoStage::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), Qt::black);
}
