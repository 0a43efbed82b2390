/*
 * Paints one step pill and blends its colours when its state changes. setState picks a new target
 * set of colours, startTransition keeps what is now on screen as the starting set, and the
 * animation moves progress_ from 0 to 1 with a repaint at each tick. paintEvent mixes the two sets
 * at progress_. The label's size rules are shared: labelRect gives the room, and showsWholeLabel
 * decides between wrapped and cut text for both painting and callers.
 */
#include "features/auth/presentation/widgets/sign_up_step_pill.h"

#include "core/theme/app_icon.h"
#include "core/theme/color_mix.h"

#include <QPainter>
#include <QtMath>

namespace {
constexpr qreal circleSize = 24;
constexpr qreal gap = 8;
constexpr qreal sideInset = 8;
}  // namespace
#include <QVariantAnimation>

SignUpStepPill::SignUpStepPill(int number, QWidget* parent)
    : QWidget(parent), number_(number), animation_(new QVariantAnimation(this)) {
    QFont f = font();
    f.setPixelSize(13);
    f.setWeight(QFont::Bold);
    setFont(f);
    // The horizontal hint is ignored by layouts, so a pill takes the width it is given and the
    // label adapts to it.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    animation_->setDuration(180);
    animation_->setStartValue(0.0);
    animation_->setEndValue(1.0);
    connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        progress_ = v.toReal();
        update();
    });
}

// Just room for the whole label beside the circle, within the insets.
QSize SignUpStepPill::sizeHint() const {
    // A label 70.2 wide gives 16 + 24 + 8 = 48, plus 71 after rounding up, plus 1 spare, so 120 in
    // all.
    return {int(sideInset * 2 + circleSize + gap) + qCeil(QFontMetricsF(font()).horizontalAdvance(label_)) + 1, 44};
}
QSize SignUpStepPill::minimumSizeHint() const { return {60, 44}; }

QRectF SignUpStepPill::labelRect() const {
    // The same sum as in sizeHint, reversed: a pill 120 wide leaves 72 for the label, and one
    // narrower than 48 leaves 0 rather than a negative width.
    const qreal room = qMax<qreal>(0, width() - sideInset * 2 - circleSize - gap);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    return QRectF(rtl ? sideInset : sideInset + circleSize + gap, 0, room, height());
}

// Measuring and painting must use the same flags, or a label judged to fit could wrap differently
// when drawn.
int SignUpStepPill::twoLineFlags() const { return Qt::AlignVCenter | Qt::AlignLeading | Qt::TextWordWrap; }

bool SignUpStepPill::showsWholeLabel() const {
    const QRectF room = labelRect();
    const QFontMetricsF metrics(font());
    if (metrics.horizontalAdvance(label_) <= room.width()) return true;
    // Word wrap breaks only between words here, so a label without a space counts as not fitting.
    if (!label_.contains(QLatin1Char(' '))) return false;
    const QRectF needed = metrics.boundingRect(room, twoLineFlags(), label_);
    // The wrapped text keeps 4 pixels of height free: at a height of 44 it may take up to 40. The
    // width is checked too, because a single long word can stick out of the room.
    return needed.width() <= room.width() && needed.height() <= room.height() - 4;
}

void SignUpStepPill::setLabel(const QString& label) {
    label_ = label;
    setAccessibleName(label);
    update();
}

SignUpStepPill::Colors SignUpStepPill::colorsFor(State state) const {
    const QColor neutral = look_.dark ? look_.raisedSurface : QColor(Qt::white);
    const QColor grey = look_.mutedText;
    switch (state) {
    case State::completed:
        return {look_.primary, look_.primary, Qt::white, look_.primary, neutral, look_.primaryAt(0.28)};
    case State::active:
        return {look_.primary, look_.primary, Qt::white, look_.primary, look_.primaryAt(look_.dark ? 0.18 : 0.11),
                look_.primaryAt(0.28)};
    case State::later: break;
    }
    // The hollow circle keeps the neutral colour but at alpha 0, so the pill's background shows
    // through it.
    QColor hollow = neutral;
    hollow.setAlpha(0);
    return {hollow, grey, grey, grey, neutral, look_.border};
}

void SignUpStepPill::startTransition() {
    Colors current = to_;
    // A change during a running blend starts from the mixed colours now on screen. Starting from
    // to_ would make the pill jump to a state it had not reached yet.
    if (progress_ < 1) {
        current = {ColorMix::between(from_.circleFill, to_.circleFill, progress_), ColorMix::between(from_.circleOutline, to_.circleOutline, progress_),
                   ColorMix::between(from_.number, to_.number, progress_), ColorMix::between(from_.label, to_.label, progress_),
                   ColorMix::between(from_.background, to_.background, progress_), ColorMix::between(from_.border, to_.border, progress_)};
    }
    from_ = current;
    to_ = colorsFor(state_);
    if (!isVisible()) {
        progress_ = 1;
        update();
        return;
    }
    progress_ = 0;
    animation_->stop();
    animation_->start();
}

void SignUpStepPill::setState(State state) {
    if (state == state_) return;
    state_ = state;
    startTransition();
}

void SignUpStepPill::applyLook(const LoginLook& look) {
    look_ = look;
    // A new look applies at once. With both ends equal, an animation still running has no colour
    // difference left to cross.
    from_ = to_ = colorsFor(state_);
    progress_ = 1;
    update();
}

void SignUpStepPill::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal t = progress_;
    const Colors c{ColorMix::between(from_.circleFill, to_.circleFill, t), ColorMix::between(from_.circleOutline, to_.circleOutline, t),
                   ColorMix::between(from_.number, to_.number, t),         ColorMix::between(from_.label, to_.label, t),
                   ColorMix::between(from_.background, to_.background, t), ColorMix::between(from_.border, to_.border, t)};
    // Half a pixel in on each side centres the 1-pixel border on whole pixels and keeps it inside
    // the widget.
    const QRectF pill = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(c.border, 1));
    painter.setBrush(c.background);
    painter.drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);

    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const QRectF circle(rtl ? width() - sideInset - circleSize : sideInset, (height() - circleSize) / 2, circleSize,
                        circleSize);
    painter.setPen(QPen(c.circleOutline, 1.4));
    painter.setBrush(c.circleFill);
    painter.drawEllipse(circle.adjusted(0.7, 0.7, -0.7, -0.7));
    // The tick or number follows state_ and switches at once, while the colours around it still
    // blend.
    if (state_ == State::completed) {
        AppIcon::paint(painter, QRectF(circle.center().x() - 7.5, circle.center().y() - 7.5, 15, 15), AppIconGlyph::check,
                       Qt::white);
    } else {
        QFont numberFont = font();
        numberFont.setPixelSize(12);
        painter.setFont(numberFont);
        painter.setPen(c.number);
        painter.drawText(circle, Qt::AlignCenter, QString::number(number_));
    }
    painter.setFont(font());
    painter.setPen(c.label);
    const QRectF text = labelRect();
    const QFontMetricsF metrics(font());
    // Wrapping is used only when one line is too narrow and the wrapped text fits. Otherwise the
    // text goes on one line, where elidedText returns it unchanged if it has room.
    if (metrics.horizontalAdvance(label_) > text.width() && showsWholeLabel()) {
        painter.drawText(text, twoLineFlags(), label_);
        return;
    }
    const QString shown = metrics.elidedText(label_, Qt::ElideRight, text.width());
    painter.drawText(text, Qt::AlignVCenter | Qt::AlignLeading | Qt::TextSingleLine, shown);
}
