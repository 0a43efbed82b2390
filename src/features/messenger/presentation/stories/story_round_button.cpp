/*
 * Paints a round button from two independent animations. fade_ runs from 0 to 1 and mixes the old
 * disc and ring colours into the new ones, while opacity_ fades the painted button in and out. The
 * setters store state and ask for a repaint, and paintEvent combines it all. Busy replaces the
 * icon with the spinner, a child widget, and makes the mouse handlers swallow events.
 */
#include "features/messenger/presentation/stories/story_round_button.h"

#include "core/theme/app_icon.h"
#include "core/theme/circular_progress_indicator.h"
#include "core/theme/color_mix.h"
#include "features/messenger/presentation/shared/messenger_image_cache.h"
#include "features/messenger/presentation/shared/reaction_icon.h"

#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>

StoryRoundButton::StoryRoundButton(int diameter, QWidget* parent)
    : QAbstractButton(parent),
      diameter_(diameter),
      fillFrom_(0, 0, 0, 107),
      fillTo_(0, 0, 0, 107),
      ringFrom_(255, 255, 255, 31),
      ringTo_(255, 255, 255, 31),
      animation_(new QVariantAnimation(this)),
      spinner_(new CircularProgressIndicator(this, qMax(12, diameter / 3), 2)) {
    setFixedSize(diameter, diameter);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    spinner_->setColor(Qt::white);
    spinner_->hide();
    animation_->setDuration(fadeMs);
    animation_->setStartValue(0.0);
    animation_->setEndValue(1.0);
    connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        fade_ = value.toReal();
        update();
    });
}

void StoryRoundButton::setGlyph(AppIconGlyph glyph, int iconSize, QColor colour) {
    glyph_ = glyph;
    iconSize_ = iconSize;
    iconColour_ = colour;
    // This flag decides what is painted. setReaction leaves glyph_ in place, so glyph() still
    // returns the earlier icon while a reaction shows.
    isReaction_ = false;
    update();
}

void StoryRoundButton::setReaction(std::optional<ChatReactionType> type, QString key, int iconSize) {
    isReaction_ = true;
    reaction_ = std::move(type);
    reactionKey_ = std::move(key);
    iconSize_ = iconSize;
    const QString url = reaction_ && reaction_->imageUrl() ? reaction_->imageUrl()->trimmed() : QString();
    if (!url.isEmpty()) {
        connect(&MessengerImageCache::instance(), &MessengerImageCache::imageReady, this, [this, url](const QString& ready) {
            if (ready == url) update();
        }, Qt::UniqueConnection);
    }
    update();
}

void StoryRoundButton::setColours(QColor fill, QColor ring) {
    // Repeating the current target returns early, so a running fade isn't restarted.
    if (fill == fillTo_ && ring == ringTo_) return;
    // The colours on screen become the new start, so these two lines must run before the targets
    // are overwritten. A change at fade_ 0.5 continues from the halfway colour.
    fillFrom_ = ColorMix::between(fillFrom_, fillTo_, fade_);
    ringFrom_ = ColorMix::between(ringFrom_, ringTo_, fade_);
    fillTo_ = fill;
    ringTo_ = ring;
    if (isVisible()) {
        fade_ = 0;
        // start() does nothing on a running animation, hence the stop first.
        animation_->stop();
        animation_->start();
    } else {
        // Off screen there is nothing to fade, so the new colours apply at once.
        fade_ = 1;
    }
    update();
}

void StoryRoundButton::setShown(bool shown) {
    if (shown == shown_) return;
    shown_ = shown;
    // Takes effect as the fade begins, so a button that is fading out no longer catches clicks.
    setAttribute(Qt::WA_TransparentForMouseEvents, !shown);
    if (!showing_) {
        showing_ = new QVariantAnimation(this);
        showing_->setDuration(fadeMs);
        connect(showing_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
            opacity_ = value.toReal();
            update();
        });
        // Gone once faded: out of the Tab order and the screen reader's view too.
        connect(showing_, &QVariantAnimation::finished, this, [this] { setVisible(shown_); });
    }
    // Stopping midway leaves opacity_ where it was, and the next fade starts there. One reversed
    // at 0.4 runs from 0.4 to 1, still over the full fadeMs.
    showing_->stop();
    // A button that had faded out is hidden, so it must be shown before its fade in can be seen.
    if (shown) show();
    // Under a hidden parent the end state is set directly, with no animation.
    if (!parentWidget() || !parentWidget()->isVisible()) {
        opacity_ = shown ? 1 : 0;
        setVisible(shown);
        return;
    }
    showing_->setStartValue(opacity_);
    showing_->setEndValue(shown ? 1.0 : 0.0);
    showing_->start();
}

void StoryRoundButton::setBusy(bool busy) {
    if (busy_ == busy) return;
    busy_ = busy;
    spinner_->setVisible(busy);
    update();
}

void StoryRoundButton::resizeEvent(QResizeEvent*) {
    spinner_->move((width() - spinner_->width()) / 2, (height() - spinner_->height()) / 2);
}

void StoryRoundButton::mousePressEvent(QMouseEvent* event) {
    // The event is accepted rather than ignored, so it doesn't travel on to the parent widget.
    if (busy_) {
        event->accept();
        return;
    }
    QAbstractButton::mousePressEvent(event);
}

void StoryRoundButton::mouseReleaseEvent(QMouseEvent* event) {
    // Covers a button that became busy between press and release: the release then makes no click.
    if (busy_) {
        event->accept();
        return;
    }
    QAbstractButton::mouseReleaseEvent(event);
}

void StoryRoundButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(opacity_);
    const QRectF disc = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QColor fill = ColorMix::between(fillFrom_, fillTo_, fade_);
    // Lowers the existing alpha instead of setting a fixed one, so a transparent disc stays
    // transparent when disabled.
    if (!isEnabled()) fill.setAlphaF(fill.alphaF() * 0.55);
    painter.setPen(QPen(ColorMix::between(ringFrom_, ringTo_, fade_), 1));
    painter.setBrush(fill);
    painter.drawEllipse(disc);
    if (busy_) return;
    // Centres the icon: 18 in a button of 34 starts at (34 - 18) / 2 = 8.
    const QRectF icon(QPointF(width() - iconSize_, height() - iconSize_) / 2, QSizeF(iconSize_, iconSize_));
    if (isReaction_) {
        ReactionIcon::paint(painter, icon, reaction_, reactionKey_);
    } else if (glyph_) {
        QColor colour = iconColour_;
        if (!isEnabled()) colour.setAlphaF(colour.alphaF() * 0.6);
        AppIcon::paint(painter, icon, *glyph_, colour);
    }
    if (hasFocus()) {
        painter.setPen(QPen(QColor(255, 255, 255, 200), 1.5));
        painter.setBrush(Qt::NoBrush);
        // Drawn inside the disc, since anything beyond the widget's edge would be cut off.
        painter.drawEllipse(disc.adjusted(1.5, 1.5, -1.5, -1.5));
    }
}
