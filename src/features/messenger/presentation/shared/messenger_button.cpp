/*
 * Sizes and paints a button whose look follows from its variant, a dark flag and two progress
 * flags, busy and working. Setters store the new state, then request a repaint, a new layout or
 * both. The size hint, the icon's place and the painting measure the label separately with the
 * same bold 14 pixel font, 18 pixel icon and 8 pixel gap, so a change to one must reach the
 * others. One child spinner serves both progress states and is moved whenever they or the button's
 * size change.
 */
#include "features/messenger/presentation/shared/messenger_button.h"

#include "core/theme/app_colors.h"
#include "core/theme/app_icon.h"
#include "core/theme/app_neutral_colors.h"
#include "core/theme/circular_progress_indicator.h"
#include "translations/app_translations.h"

#include <QEvent>
#include <QPainter>

MessengerButton::MessengerButton(Variant variant, QWidget* parent)
    : QAbstractButton(parent), variant_(variant), spinner_(new CircularProgressIndicator(this, 18, 2.2)) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    // Makes Qt repaint on enter and leave, which the hover wash depends on.
    setAttribute(Qt::WA_Hover);
    spinner_->setAttribute(Qt::WA_TransparentForMouseEvents);
    spinner_->hide();
}

// The raw label is kept for measuring and drawing, because QAbstractButton reads an ampersand in
// its text as a shortcut mark. An empty label leaves the accessible name alone, so an icon-only
// button keeps the one it was given.
void MessengerButton::setLabel(const QString& label) {
    label_ = label;
    setText(AppTranslations::forMnemonic(label));
    if (!label.isEmpty()) setAccessibleName(label);
    updateGeometry();
    update();
}

void MessengerButton::setIcon(std::optional<AppIconGlyph> glyph) {
    glyph_ = glyph;
    updateGeometry();
    update();
}

void MessengerButton::setDark(bool isDark) {
    dark_ = isDark;
    // foreground() reads dark_, so the flag has to be set first.
    spinner_->setColor(foreground());
    update();
}

void MessengerButton::setBusy(bool busy) {
    busy_ = busy;
    placeSpinner();
}

void MessengerButton::setWorking(bool working) {
    working_ = working;
    placeSpinner();
    // Without a glyph, working adds an icon slot and so widens the size hint; busy never does.
    updateGeometry();
}

// Centres icon, gap and label as one block. A 120 by 40 button with an icon and a 60 pixel label
// has a block of 86 starting at x 17: the icon stands at 17 from left to right, at 85 from right
// to left.
QRectF MessengerButton::iconRect() const {
    const QRectF face = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QFont f = font();
    f.setPixelSize(14);
    f.setWeight(QFont::Bold);
    const QFontMetricsF metrics(f);
    const bool icon = glyph_ || working_;
    const qreal textWidth = label_.isEmpty() ? 0 : metrics.horizontalAdvance(label_);
    const qreal iconWidth = icon ? 18 : 0;
    const qreal gap = icon && !label_.isEmpty() ? 8 : 0;
    // Keeps at least 6 pixels free at both ends; a longer label is elided when painted.
    const qreal total = qMin(face.width() - 12, textWidth + iconWidth + gap);
    const qreal x = face.center().x() - total / 2;
    const qreal iconX = layoutDirection() == Qt::RightToLeft ? x + total - iconWidth : x;
    return QRectF(iconX, face.center().y() - 9, iconWidth, 18);
}

void MessengerButton::placeSpinner() {
    spinner_->setColor(foreground());
    spinner_->setVisible(busy_ || working_);
    // Busy wins when both flags are set: the label is gone then, so the spinner takes the middle.
    if (working_ && !busy_) spinner_->move(iconRect().topLeft().toPoint());
    else spinner_->move((width() - 18) / 2, (height() - 18) / 2);
    update();
}

void MessengerButton::setMinimumFace(QSize size) {
    minimumFace_ = size;
    updateGeometry();
}

// A 60 pixel label with an icon gives 60 + 26 + 36 = 122 pixels; an icon alone gives 18 + 22 = 40,
// a square at the default minimum height.
QSize MessengerButton::sizeHint() const {
    QFont f = font();
    f.setPixelSize(14);
    f.setWeight(QFont::Bold);
    const int text = label_.isEmpty() ? 0 : QFontMetrics(f).horizontalAdvance(label_);
    const int icon = glyph_ || working_ ? 18 + (label_.isEmpty() ? 0 : 8) : 0;
    const int padding = label_.isEmpty() ? 22 : 36;
    return {qMax(minimumFace_.width(), text + icon + padding), qMax(minimumFace_.height(), 36)};
}

void MessengerButton::resizeEvent(QResizeEvent*) { placeSpinner(); }

void MessengerButton::changeEvent(QEvent* event) {
    if (event->type() == QEvent::EnabledChange) update();
    QAbstractButton::changeEvent(event);
}

QColor MessengerButton::foreground() const {
    switch (variant_) {
    case Variant::filled: return Qt::white;
    case Variant::filledDanger: return dark_ ? QColor(Qt::black) : QColor(Qt::white);
    case Variant::text:
    case Variant::outlined: return AppColors::brandPrimary();
    case Variant::danger: return AppNeutralColors::error(dark_);
    }
    return Qt::white;
}

void MessengerButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // The half pixel inset puts the one pixel outline on whole pixels, inside the widget.
    const QRectF face = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal radius = qMin<qreal>(12, face.height() / 2);
    // A button disabled during progress stays at full strength instead of fading.
    painter.setOpacity(isEnabled() || busy_ || working_ ? 1.0 : 0.5);
    painter.setPen(Qt::NoPen);
    const bool filled = variant_ == Variant::filled || variant_ == Variant::filledDanger;
    if (filled) {
        painter.setBrush(variant_ == Variant::filled ? AppColors::brandPrimary() : AppNeutralColors::error(dark_));
        painter.drawRoundedRect(face, radius, radius);
    }
    if (variant_ == Variant::outlined) {
        painter.setPen(QPen(AppColors::brandPrimary(), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(face, radius, radius);
        painter.setPen(Qt::NoPen);
    }
    if (!busy_ && isEnabled() && (underMouse() || isDown())) {
        QColor wash = filled ? QColor(255, 255, 255) : foreground();
        wash.setAlphaF(isDown() ? 0.18 : 0.10);
        painter.setBrush(wash);
        painter.drawRoundedRect(face, radius, radius);
    }
    if (hasFocus()) {
        painter.setPen(QPen(filled ? foreground() : AppColors::brandPrimary(), 1.2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(face.adjusted(1.5, 1.5, -1.5, -1.5), radius - 1, radius - 1);
    }
    // The spinner is a child and paints itself, so nothing more is drawn here.
    if (busy_) return;
    QFont f = font();
    f.setPixelSize(14);
    f.setWeight(QFont::Bold);
    painter.setFont(f);
    const QFontMetricsF metrics(f);
    const QRectF icon = iconRect();
    const QColor color = foreground();
    // While working, the icon's slot stays reserved but empty for the spinner.
    if (glyph_ && !working_) AppIcon::paint(painter, icon, *glyph_, color);
    // Repeats the arithmetic of iconRect() so the label lands beside the icon: at x 43 in the
    // example there, or at 17 from right to left.
    const qreal gap = icon.width() > 0 && !label_.isEmpty() ? 8 : 0;
    const qreal textWidth = label_.isEmpty() ? 0 : metrics.horizontalAdvance(label_);
    const qreal total = qMin(face.width() - 12, textWidth + icon.width() + gap);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const qreal x = face.center().x() - total / 2 + (rtl ? 0 : icon.width() + gap);
    if (!label_.isEmpty()) {
        painter.setPen(color);
        const qreal width = total - icon.width() - gap;
        painter.drawText(QRectF(x, face.top(), width, face.height()), Qt::AlignCenter,
                         metrics.elidedText(label_, Qt::ElideRight, width));
    }
}
