/*
 * Paints a round icon button from one set of values and passes on its clicks while those values
 * carry an action. The constructor and setValues both end in apply, which refreshes tooltip,
 * accessible name and cursor and schedules a repaint; paintEvent then combines the values with the
 * live hover, pressed and focus state.
 */
#include "features/messenger/presentation/shared/messenger_action_icon.h"

#include "core/theme/app_colors.h"
#include "core/theme/app_icon.h"
#include "core/theme/app_neutral_colors.h"

#include <QPainter>

MessengerActionIcon::MessengerActionIcon(const Values& values, QWidget* parent) : QAbstractButton(parent) {
    setFixedSize(side, side);
    // Tab reaches the button, but a click leaves the keyboard where it was.
    setFocusPolicy(Qt::TabFocus);
    // The flag is tested at click time, so a later setValues takes effect without reconnecting.
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (values_.hasAction) Q_EMIT tapped();
    });
    values_ = values;
    apply();
}

void MessengerActionIcon::setValues(const Values& values) {
    if (values == values_) return;
    values_ = values;
    apply();
}

void MessengerActionIcon::apply() {
    const QString tip = values_.tooltip.value_or(QString());
    setToolTip(tip);
    // Screen readers need a name even where no tooltip was asked for.
    setAccessibleName(tip);
    setCursor(values_.hasAction ? Qt::PointingHandCursor : Qt::ArrowCursor);
    update();
}

void MessengerActionIcon::enterEvent(QEnterEvent* event) {
    QAbstractButton::enterEvent(event);
    // The hover tint depends on underMouse, so entering and leaving each need a repaint.
    update();
}

void MessengerActionIcon::leaveEvent(QEvent* event) {
    QAbstractButton::leaveEvent(event);
    update();
}

void MessengerActionIcon::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool dark = values_.isDark;
    QColor fill, border, icon;
    if (values_.isActive) {
        const QColor accent = AppColors::messengerAccentFor(dark);
        fill = accent;
        fill.setAlphaF(dark ? 0.22 : 0.12);
        border = accent;
        border.setAlphaF(0.42);
        icon = accent;
    } else {
        fill = AppNeutralColors::raisedSurface(dark);
        border = AppNeutralColors::border(dark);
        icon = AppNeutralColors::mutedText(dark);
    }
    // Half a pixel in on each side keeps the 1-pixel border whole: at 44 wide the circle runs from
    // 0.5 to 43.5 and its pen from 0 to 44.
    const QRectF circle = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(border, 1));
    painter.setBrush(fill);
    painter.drawEllipse(circle);
    if (values_.hasAction && (underMouse() || isDown())) {
        QColor hover = AppNeutralColors::mutedText(dark);
        hover.setAlphaF(isDown() ? 0.16 : 0.08);
        painter.setPen(Qt::NoPen);
        painter.setBrush(hover);
        painter.drawEllipse(circle);
    }
    if (hasFocus()) {
        painter.setPen(QPen(AppColors::brandPrimary(), 1.4));
        painter.setBrush(Qt::NoBrush);
        // The ring's line lies 2 pixels from the edge, so its 1.4-wide pen covers 1.3 to 2.7 and
        // stays clear of the border.
        painter.drawEllipse(circle.adjusted(1.5, 1.5, -1.5, -1.5));
    }
    const QPointF c = circle.center();
    AppIcon::paint(painter, QRectF(c.x() - iconSize / 2.0, c.y() - iconSize / 2.0, iconSize, iconSize), values_.icon,
                   icon, layoutDirection() == Qt::RightToLeft);
}
