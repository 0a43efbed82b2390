/*
 * Paints a sign-in button by hand: a soft shadow, a rounded face, and a centred group of icon and
 * label. HoverAnimation supplies a value that enterEvent and leaveEvent steer towards on or off,
 * and paintEvent reads it to raise the face, deepen the shadow and tint the border together. The
 * widget is taller than its face, which leaves room for that movement.
 */
#include "features/auth/presentation/widgets/social_button.h"

#include "core/theme/color_mix.h"
#include "core/theme/hover_animation.h"
#include "core/theme/soft_shadow.h"
#include "translations/app_translations.h"

#include <QPainter>
#include <QSvgRenderer>

namespace {
constexpr int faceHeight = 50;
// The raised face needs this room: at full hover it moves up 50 * 0.025 = 1.25 pixels, which stays
// within 2.
constexpr int topRoom = 2;
constexpr int bottomRoom = 4;
constexpr int iconSide = 20;
}  // namespace

SocialButton::SocialButton(QString label, QString iconPath, bool monochrome, QWidget* parent)
    : QAbstractButton(parent),
      label_(std::move(label)),
      iconPath_(std::move(iconPath)),
      monochrome_(monochrome),
      hover_(new HoverAnimation(this, 160)) {
    // The base class gets the text prepared for its mnemonic handling, while painting, measuring
    // and the accessible name use label_ as it was passed in.
    setText(AppTranslations::forMnemonic(label_));
    setAccessibleName(label_);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    QFont f = font();
    f.setPixelSize(15);
    f.setWeight(QFont::Bold);
    setFont(f);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void SocialButton::applyLook(const LoginLook& look) {
    look_ = look;
    update();
}

QSize SocialButton::sizeHint() const {
    // The 52 covers the gap and side room. A label 80 wide gives a button 152 wide and a face of
    // 151, which leaves 151 - 20 - 10 - 24 = 97 for the text, so it is not cut at the hinted
    // width.
    return {QFontMetrics(font()).horizontalAdvance(label_) + iconSide + 52, topRoom + faceHeight + bottomRoom};
}

QSize SocialButton::minimumSizeHint() const { return {iconSide + 40, topRoom + faceHeight + bottomRoom}; }

void SocialButton::enterEvent(QEnterEvent* event) {
    hover_->setTarget(true);
    QAbstractButton::enterEvent(event);
}

void SocialButton::leaveEvent(QEvent* event) {
    hover_->setTarget(false);
    QAbstractButton::leaveEvent(event);
}

QImage SocialButton::iconImage(int pixels) const {
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QSvgRenderer renderer(iconPath_);
    renderer.render(&painter, QRectF(0, 0, pixels, pixels));
    if (monochrome_) {
        // SourceIn keeps the alpha of the icon just drawn and replaces its colour, so the fill
        // takes the icon's shape instead of covering the square.
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(image.rect(), look_.dark ? Qt::white : Qt::black);
    }
    return image;
}

void SocialButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal h = hover_->value();
    const QRectF face = QRectF(0.5, topRoom + 0.5, width() - 1, faceHeight - 1).translated(0, -faceHeight * 0.025 * h);
    QColor shadow(0, 0, 0, 255);
    // In a light look the shadow's alpha goes from 0.06 at rest to 0.14 at full hover, in a dark
    // one from 0.22 to 0.30.
    shadow.setAlphaF((look_.dark ? 0.22 : 0.06) + 0.08 * h);
    SoftShadow::paint(painter, face.adjusted(6, 4, -6, 0), 14, shadow, 8 + 8 * h, 2 + 3 * h);

    QColor border = look_.border;
    if (h > 0) border = ColorMix::between(border, look_.primaryAt(0.38), h);
    // Keyboard focus wins over hover: the ring is then the full primary colour and thicker.
    painter.setPen(QPen(hasFocus() ? look_.primary : border, hasFocus() ? 1.6 : 1.0));
    painter.setBrush(look_.dark ? look_.raisedSurface : QColor(Qt::white));
    painter.drawRoundedRect(face, 14, 14);

    const QFontMetricsF metrics(font());
    const qreal gap = 10;
    const QString shown = metrics.elidedText(label_, Qt::ElideRight, qMax<qreal>(0, face.width() - iconSide - gap - 24));
    const qreal textWidth = metrics.horizontalAdvance(shown);
    const qreal total = iconSide + gap + textWidth;
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // Icon, gap and the text as shown are centred as one group, so a cut label still sits in the
    // middle. Right-to-left layouts swap the two parts within the same span.
    const qreal start = face.center().x() - total / 2;
    const QRectF icon(rtl ? start + textWidth + gap : start, face.center().y() - iconSide / 2.0, iconSide, iconSide);
    const QRectF text(rtl ? start : start + iconSide + gap, face.top(), textWidth + 1, face.height());
    // The icon is rendered in device pixels to stay sharp: at a ratio of 1.5 it is a 30-pixel
    // image drawn into a 20-unit square.
    const qreal ratio = devicePixelRatioF();
    painter.drawImage(icon, iconImage(qRound(iconSide * ratio)));
    painter.setPen(look_.strongText);
    painter.drawText(text, Qt::AlignVCenter | Qt::AlignHCenter | Qt::TextSingleLine, shown);
}
