/*
 * Paints a gradient button with a label and an arrow, lifting its face and deepening its shadow on
 * hover. Enter and leave events set the hover target, and the resulting 0-to-1 value drives the
 * lift, shadow and gradient together. Setting it busy disables the button and swaps label and
 * arrow for a child spinner, which sits centred on the face.
 */
#include "core/theme/primary_auth_button.h"

#include "core/theme/app_colors.h"
#include "core/theme/app_icon.h"
#include "core/theme/circular_progress_indicator.h"
#include "core/theme/color_mix.h"
#include "core/theme/hover_animation.h"
#include "core/theme/soft_shadow.h"
#include "translations/app_translations.h"

#include <QPainter>

namespace {
// Room above the face for the lift and below it for the shadow.
constexpr int topRoom = PrimaryAuthButton::faceTop;
constexpr int bottomRoom = 6;

}  // namespace

PrimaryAuthButton::PrimaryAuthButton(QWidget* parent)
    : QAbstractButton(parent), hover_(new HoverAnimation(this, 180)), spinner_(new CircularProgressIndicator(this, 24, 2.4)) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    spinner_->setColor(Qt::white);
    // Lets the mouse through to the button, so the child covering its middle does not take over
    // the pointer.
    spinner_->setAttribute(Qt::WA_TransparentForMouseEvents);
    spinner_->hide();
}

QSize PrimaryAuthButton::sizeHint() const {
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(label_) + 96, topRoom + faceHeight + bottomRoom};
}

// Narrower than the hint on purpose of the layout: painting elides the label when the width falls
// short.
QSize PrimaryAuthButton::minimumSizeHint() const { return {96, topRoom + faceHeight + bottomRoom}; }

// The raw label is kept for measuring and painting, while the base class gets a separately
// prepared text, because QAbstractButton reads an ampersand there as a shortcut marker.
void PrimaryAuthButton::setLabel(const QString& label) {
    label_ = label;
    setText(AppTranslations::forMnemonic(label));
    setAccessibleName(label);
    updateGeometry();
    update();
}

void PrimaryAuthButton::setBusy(bool busy) {
    if (busy == busy_) return;
    busy_ = busy;
    // Busy means no presses: a second submission cannot start while one runs.
    setEnabled(!busy);
    spinner_->setVisible(busy);
    update();
}

void PrimaryAuthButton::enterEvent(QEnterEvent* event) {
    hover_->setTarget(true);
    QAbstractButton::enterEvent(event);
}

void PrimaryAuthButton::leaveEvent(QEvent* event) {
    hover_->setTarget(false);
    QAbstractButton::leaveEvent(event);
}

void PrimaryAuthButton::resizeEvent(QResizeEvent*) {
    const QRectF face = faceRect();
    // 12 is half the spinner's diameter of 24 given in the constructor; the two must change
    // together.
    spinner_->move(int(face.center().x() - 12), int(face.center().y() - 12));
}

QRectF PrimaryAuthButton::faceRect() const { return QRectF(0, topRoom, width(), faceHeight); }

void PrimaryAuthButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Busy drops the hover look at once, whatever the animation's value. At full hover the face
    // rises by 3.5% of its height, into the room kept above it.
    const qreal h = busy_ ? 0.0 : hover_->value();
    const QRectF face = faceRect().translated(0, -faceHeight * 0.035 * h);
    const qreal radius = 18;

    QColor shadow = AppColors::brandPrimary();
    shadow.setAlphaF(0.26 + 0.14 * h);
    SoftShadow::paint(painter, face.adjusted(8, 6, -8, 0), radius, shadow, 14 + 8 * h, 4 + 3 * h);

    QLinearGradient gradient(face.topLeft(), face.topRight());
    gradient.setColorAt(0.0, ColorMix::between(QColor(0x5B, 0x4B, 0xFF), QColor(0x4F, 0x46, 0xE5), h));
    gradient.setColorAt(0.5, ColorMix::between(QColor(0x6C, 0x63, 0xFF), QColor(0x7C, 0x3A, 0xED), h));
    gradient.setColorAt(1.0, ColorMix::between(QColor(0x84, 0x73, 0xFF), QColor(0x9B, 0x8C, 0xFF), h));
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    painter.drawRoundedRect(face, radius, radius);

    // The ring is inset by 2.5 to stay inside the face, with a smaller radius to follow its
    // corners.
    if (hasFocus() && !busy_) {
        painter.setPen(QPen(QColor(255, 255, 255, 170), 1.6));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(face.adjusted(2.5, 2.5, -2.5, -2.5), radius - 2, radius - 2);
    }
    // Label and arrow are left out here, since the spinner child draws itself over the bare face.
    if (busy_) return;

    QFont label = font();
    label.setPixelSize(18);
    label.setWeight(QFont::Bold);
    painter.setFont(label);
    const QFontMetricsF metrics(label);
    const qreal iconSize = 22, gap = 10;
    // Keeps 48 free for the sides together: a 300 wide face leaves 300 - 48 - 22 - 10 = 220 for
    // text, and longer labels are elided. The max guards a very narrow face from a negative width.
    const qreal room = face.width() - 48 - iconSize - gap;
    const QString shown = metrics.elidedText(label_, Qt::ElideRight, qMax<qreal>(0, room));
    const qreal textWidth = metrics.horizontalAdvance(shown);
    const qreal total = textWidth + gap + iconSize;
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const qreal start = face.center().x() - total / 2;
    // Label first, then the arrow, in reading order.
    const QRectF textRect(rtl ? start + iconSize + gap : start, face.top(), textWidth, face.height());
    // With a 300 wide face and 100 of text the group is 132 wide and starts at 84. Left to right
    // puts the text at 84 and the arrow at 194; right to left puts the arrow at 84 and the text at
    // 116.
    const QRectF iconRect(rtl ? start : start + textWidth + gap, face.center().y() - iconSize / 2, iconSize, iconSize);
    painter.setPen(Qt::white);
    painter.drawText(textRect, Qt::AlignCenter | Qt::TextSingleLine, shown);
    AppIcon::paint(painter, iconRect, AppIconGlyph::arrowForward, Qt::white, rtl);
}
