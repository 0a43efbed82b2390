/*
 * Shows an audio call as a centred column of avatar, name, phase and duration over a dark
 * gradient. setProps copies the whole state into the child widgets, and nothing else is stored, so
 * phaseText and durationText read back from the labels.
 */
#include "features/messenger/presentation/calls/call_audio_view.h"

#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QVBoxLayout>

#include "features/messenger/presentation/calls/call_label.h"
#include "features/messenger/presentation/calls/call_screen_rules.h"
#include "features/messenger/presentation/shared/messenger_accent.h"
#include "features/messenger/presentation/shared/messenger_avatar.h"


CallAudioView::CallAudioView(QWidget* parent)
    : QWidget(parent)
    , avatar_(new MessengerAvatar)
    , name_(makeCallLabel(QString(), 32, QFont::Bold, 255))
    , phase_(makeCallLabel(QString(), 17, QFont::Normal, 194))
    , duration_(makeCallLabel(QString(), 18, QFont::Bold, 204))
{
    auto* layout = new QVBoxLayout(this);
    // The stretches centre the column between unequal margins, so it sits (140 - 96) / 2 = 22
    // pixels above the middle of the view.
    layout->setContentsMargins(24, 96, 24, 140);
    layout->addStretch();
    layout->addWidget(avatar_, 0, Qt::AlignHCenter);
    layout->addSpacing(24);
    layout->addWidget(name_);
    layout->addSpacing(12);
    layout->addWidget(phase_);
    layout->addSpacing(18);
    layout->addWidget(duration_);
    layout->addStretch();
}

void CallAudioView::setProps(const CallScreenProps& props)
{
    avatar_->setValues(MessengerAvatarValues{props.displayName, 122, messengerAccentFromSeed(props.displayName), false,
                                             false, props.remotePicture},
                       true);
    name_->setText(props.displayName);
    phase_->setText(CallScreenRules::phaseLabel(props));
    const bool active = props.phase == ChatCallPhase::active;
    // Outside the active phase the text is emptied and the label hidden, so no old time remains
    // from an earlier update.
    duration_->setText(active ? CallScreenRules::formatDuration(props.callDuration) : QString());
    duration_->setVisible(active);
}

QString CallAudioView::phaseText() const
{
    return phase_->text();
}

QString CallAudioView::durationText() const
{
    // Asking relative to this view gives the right answer even while the view itself is not on
    // screen, where isVisible() would be false.
    return duration_->isVisibleTo(this) ? duration_->text() : QString();
}

void CallAudioView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The end point makes the gradient lean: in a view of 400 by 800 it runs from the top left
    // corner to (160, 800).
    QLinearGradient gradient(0, 0, width() * 0.4, height());
    gradient.setColorAt(0, QColor::fromRgba(0xFF111C33));
    gradient.setColorAt(1, QColor::fromRgba(0xFF050A16));
    painter.fillRect(rect(), gradient);
}
