/*
 * Paints a selectable chip whose fixed size follows from its label and padding. setValues stores
 * the state and sends the selection to an animation, whose value paintEvent uses to blend the fill
 * and the text colour, while the font weight switches at once.
 */
#include "features/messenger/presentation/conversations/filter_chip.h"

#include "core/theme/accessible_role.h"
#include "core/theme/app_colors.h"
#include "core/theme/app_neutral_colors.h"
#include "core/theme/color_mix.h"
#include "core/theme/hover_animation.h"

#include <QPainter>

FilterChip::FilterChip(QWidget* parent) : QAbstractButton(parent), selection_(new HoverAnimation(this, 180)) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_Hover);
    AccessibleRole::setChoice(this, AccessibleRole::Choice::radio);
    AccessibleRole::setChosen(this, false);
}

QFont FilterChip::labelFont(bool selected) const {
    QFont f = font();
    f.setPixelSize(14);
    f.setWeight(selected ? QFont::ExtraBold : QFont::DemiBold);
    return f;
}

void FilterChip::setValues(const QString& label, bool selected, bool isDark) {
    setText(label);
    setAccessibleName(label);
    dark_ = isDark;
    AccessibleRole::setChosen(this, selected);
    if (selected != selected_) {
        selected_ = selected;
        // A hidden chip jumps to its end state, so that no leftover fade plays when it appears.
        if (isVisible()) selection_->setTarget(selected);
        else selection_->setImmediately(selected);
    }
    setFixedSize(sizeHint());
    update();
}

// Measured in the heavier selected font whatever the state, so that selecting a chip neither
// widens it nor shifts its neighbours.
int FilterChip::labelWidth() const { return QFontMetrics(labelFont(true)).horizontalAdvance(text()); }

void FilterChip::setPadding(int padding) {
    if (padding == padding_) return;
    padding_ = padding;
    setFixedSize(sizeHint());
}

// A 60 px label with the full padding of 16 gives 60 + 2 * 16 = 92 px.
QSize FilterChip::sizeHint() const { return {labelWidth() + 2 * padding_, 38}; }

void FilterChip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal t = selection_->value();
    const QColor primary = AppColors::brandPrimary();
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QColor fill = primary;
    // The tint fades in through its alpha: halfway, at t = 0.5, the light theme paints 0.12 * 0.5
    // = 0.06.
    fill.setAlphaF((dark_ ? 0.2 : 0.12) * t);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(box, box.height() / 2, box.height() / 2);
    // A fully selected chip shows no hover layer; one still fading does.
    if (underMouse() && t < 1) {
        QColor hover = AppNeutralColors::mutedText(dark_);
        hover.setAlphaF(0.08);
        painter.setBrush(hover);
        painter.drawRoundedRect(box, box.height() / 2, box.height() / 2);
    }
    if (hasFocus()) {
        painter.setPen(QPen(primary, 1.2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(box.adjusted(1, 1, -1, -1), box.height() / 2 - 1, box.height() / 2 - 1);
    }
    const QColor on = dark_ ? QColor(Qt::white) : primary;
    painter.setPen(ColorMix::between(AppNeutralColors::mutedText(dark_), on, t));
    painter.setFont(labelFont(selected_));
    painter.drawText(rect(), Qt::AlignCenter, text());
}
