/*
 * A square icon button whose look blends between unselected and selected through one animated
 * value. A click does not change the selection: the owner reacts to it and calls setSelected(),
 * which updates the accessible state and drives the value that paintEvent() reads.
 */
#include "core/theme/theme_icon_button.h"

#include "core/theme/accessible_role.h"
#include "core/theme/app_colors.h"
#include "core/theme/app_icon.h"
#include "core/theme/app_neutral_colors.h"
#include "core/theme/color_mix.h"
#include "core/theme/hover_animation.h"

#include <QPainter>

ThemeIconButton::ThemeIconButton(AppIconGlyph glyph, QWidget* parent)
    : QAbstractButton(parent), glyph_(glyph), selection_(new HoverAnimation(this, 180)) {
    setCursor(Qt::PointingHandCursor);
    // Tab reaches the button, but a mouse click leaves the focus where it was.
    setFocusPolicy(Qt::TabFocus);
    setFixedSize(side_, side_);
    AccessibleRole::setChoice(this, AccessibleRole::Choice::radio);
    AccessibleRole::setChosen(this, false);
}

// The accessible state is set even when nothing changed; the animation starts only on a real
// change.
void ThemeIconButton::setSelected(bool selected) {
    AccessibleRole::setChosen(this, selected);
    if (selected == selected_) return;
    selected_ = selected;
    // The first state is shown as it is; later changes animate.
    if (isVisible()) selection_->setTarget(selected);
    else selection_->setImmediately(selected);
}

void ThemeIconButton::setSide(int side) {
    side_ = side;
    setFixedSize(side, side);
}

void ThemeIconButton::setDark(bool dark) {
    dark_ = dark;
    update();
}

void ThemeIconButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // One value drives both tint and icon colour: at 0.5 the tint's alpha is 0.06 and the icon is
    // halfway between muted and primary.
    const qreal t = selection_->value();
    const QColor primary = AppColors::brandPrimary();
    QColor tint = dark_ ? QColor(Qt::white) : primary;
    tint.setAlphaF(0.12 * t);
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
    painter.setPen(Qt::NoPen);
    painter.setBrush(tint);
    painter.drawRoundedRect(box, 12, 12);
    // The hover wash is left out once the button is fully selected.
    if (underMouse() && t < 1) {
        QColor hover = AppNeutralColors::mutedText(dark_);
        hover.setAlphaF(0.10);
        painter.setBrush(hover);
        painter.drawRoundedRect(box, 12, 12);
    }
    if (hasFocus()) {
        painter.setPen(QPen(primary, 1.4));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(box.adjusted(1, 1, -1, -1), 11, 11);
    }
    const QColor muted = AppNeutralColors::mutedText(dark_);
    const QColor icon = ColorMix::between(muted, primary, t);
    // A side of 44 gets a 20 pixel icon, a side of 38 an 18 pixel one.
    const qreal iconSize = side_ >= 44 ? 20 : 18;
    AppIcon::paint(painter, QRectF(box.center().x() - iconSize / 2, box.center().y() - iconSize / 2, iconSize, iconSize),
                   glyph_, icon);
}
