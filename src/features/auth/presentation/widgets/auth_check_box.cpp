/*
 * Paints a checkable button as a rounded indicator with an optional label, leaving the toggling to
 * QAbstractButton. The label is kept in its raw form for measuring and drawing, and passed to the
 * base class in a mnemonic-proof form. Every state is drawn from the current check, focus and
 * layout direction, so nothing about them is cached.
 */
#include "features/auth/presentation/widgets/auth_check_box.h"

#include "core/theme/app_icon.h"
#include "translations/app_translations.h"

#include <QPainter>

AuthCheckBox::AuthCheckBox(QWidget* parent) : QAbstractButton(parent) {
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    // Focus arrives by Tab and not by a click, so clicking the box does not bring up the focus
    // ring.
    setFocusPolicy(Qt::TabFocus);
    QFont f = font();
    f.setPixelSize(14);
    f.setWeight(QFont::DemiBold);
    setFont(f);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void AuthCheckBox::setLabel(const QString& label) {
    label_ = label;
    setText(AppTranslations::forMnemonic(label));
    setAccessibleName(label);
    updateGeometry();
    update();
}

void AuthCheckBox::applyLook(const LoginLook& look) {
    look_ = look;
    update();
}

QSize AuthCheckBox::sizeHint() const {
    const QFontMetrics metrics(font());
    // An 80 pixel label gives 22 + 10 + 80 + 2 = 114 in total, while an empty label adds no gap
    // and leaves 22.
    const int text = label_.isEmpty() ? 0 : gap + metrics.horizontalAdvance(label_) + 2;
    return {box + 2 + text, qMax(box + 4, metrics.height() + 4)};
}

void AuthCheckBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const qreal top = (height() - box) / 2.0;
    const QRectF indicator(rtl ? width() - box - 1 : 1, top, box, box);
    if (isChecked()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(look_.primary);
    } else {
        painter.setPen(QPen(look_.mutedText, 1.5));
        painter.setBrush(look_.inputFill);
    }
    painter.drawRoundedRect(indicator.adjusted(0.75, 0.75, -0.75, -0.75), 6, 6);
    if (isChecked()) AppIcon::paint(painter, indicator.adjusted(3, 3, -3, -3), AppIconGlyph::check, Qt::white);
    if (hasFocus()) {
        painter.setPen(QPen(look_.primaryAt(0.6), 1.2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(indicator.adjusted(-2.5, -2.5, 2.5, 2.5), 8, 8);
    }
    if (label_.isEmpty()) return;
    // The label starts 31 pixels in, or ends there from the right in a right-to-left layout. At a
    // hinted width of 114 it has 83 pixels for its 80, so it is not elided.
    const QRectF text(rtl ? 0 : box + gap + 1, 0, width() - box - gap - 1, height());
    painter.setPen(look_.strongText);
    const QString shown = QFontMetricsF(font()).elidedText(label_, Qt::ElideRight, text.width());
    painter.drawText(text, Qt::AlignVCenter | Qt::AlignLeading | Qt::TextSingleLine, shown);
}
