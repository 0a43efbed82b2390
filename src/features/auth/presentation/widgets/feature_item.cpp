/*
 * Paints a fixed-size tile with an icon, a title and a subtitle, which lifts and gains a stronger
 * shadow and border under the pointer. Enter and leave events set the target of a hover animation,
 * and paintEvent() reads its current value to blend between the resting and raised looks. Texts
 * are cached from their keys, so retranslate() must run after a language change.
 */
#include "features/auth/presentation/widgets/feature_item.h"

#include "core/theme/app_icon.h"
#include "core/theme/color_mix.h"
#include "core/theme/hover_animation.h"
#include "core/theme/soft_shadow.h"
#include "translations/app_translations.h"

#include <QPainter>

FeatureItem::FeatureItem(AppIconGlyph glyph, QString titleKey, QString subtitleKey, QWidget* parent)
    : QWidget(parent),
      glyph_(glyph),
      titleKey_(std::move(titleKey)),
      subtitleKey_(std::move(subtitleKey)),
      hover_(new HoverAnimation(this, 180)) {
    setAttribute(Qt::WA_Hover);
    setFixedSize(tileWidth, tileHeight);
    retranslate();
}

// Reports the state the animation is heading for, so the answer changes as soon as the pointer
// enters or leaves, not when the movement ends.
bool FeatureItem::isHovered() const { return hover_->target(); }

void FeatureItem::retranslate() {
    title_ = AppTranslations::text(titleKey_);
    subtitle_ = AppTranslations::text(subtitleKey_);
    setAccessibleName(title_);
    setAccessibleDescription(subtitle_);
    update();
}

void FeatureItem::applyLook(const LoginLook& look) {
    look_ = look;
    update();
}

void FeatureItem::enterEvent(QEnterEvent* event) {
    hover_->setTarget(true);
    QWidget::enterEvent(event);
}

void FeatureItem::leaveEvent(QEvent* event) {
    hover_->setTarget(false);
    QWidget::leaveEvent(event);
}

void FeatureItem::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal t = hover_->value();
    QRectF face(sideRoom, topRoom, width() - 2 * sideRoom, height() - topRoom - bottomRoom);
    // The face rises by 3% of its height at t = 1, so one 100 high would move 3 pixels. Icon and
    // text positions are derived from the moved face and rise with it.
    face.translate(0, -face.height() * 0.03 * t);

    QColor shadow = look_.dark ? QColor(0, 0, 0) : QColor(0x3B, 0x3F, 0x7A);
    // From t = 0 to t = 1 the opacity grows by half: 0.30 to 0.45 when dark, 0.08 to 0.12 when
    // light. The next call likewise moves its last two values from 16 to 24 and from 8 to 13.
    shadow.setAlphaF((look_.dark ? 0.30 : 0.08) * (1 + 0.5 * t));
    SoftShadow::paint(painter, face.adjusted(6, 4, -6, 0), 20, shadow, 16 + 8 * t, 8 + 5 * t);

    QColor fill = look_.dark ? QColor(0x0F, 0x17, 0x26, 235) : QColor(255, 255, 255, 235);
    QColor border = look_.dark ? QColor(255, 255, 255, 20) : look_.border;
    const QColor accent = look_.primaryAt(0.26);
    border = ColorMix::between(border, accent, t);
    painter.setPen(QPen(border, 1));
    painter.setBrush(fill);
    painter.drawRoundedRect(face.adjusted(0.5, 0.5, -0.5, -0.5), 20, 20);

    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const qreal pad = 14, tile = 56, gap = 14;
    // The icon tile sits at the leading edge, which is the right one in a right-to-left layout;
    // the text then starts from the left padding instead.
    const QRectF iconTile(rtl ? face.right() - pad - tile : face.left() + pad, face.center().y() - tile / 2, tile, tile);
    painter.setPen(Qt::NoPen);
    painter.setBrush(look_.primaryAt(look_.dark ? 0.16 : 0.10));
    painter.drawRoundedRect(iconTile, 16, 16);
    AppIcon::paint(painter, iconTile.adjusted(15, 15, -15, -15), glyph_, look_.primary);

    // Padding, tile and gap use 98 pixels, so a face 260 wide leaves 162 for each text line before
    // it is elided.
    const qreal textWidth = face.width() - pad * 2 - tile - gap;
    const qreal textX = rtl ? face.left() + pad : iconTile.right() + gap;
    QFont titleFont = font();
    titleFont.setPixelSize(16);
    titleFont.setWeight(QFont::Bold);
    QFont subtitleFont = font();
    subtitleFont.setPixelSize(13);
    const QFontMetricsF titleMetrics(titleFont), subtitleMetrics(subtitleFont);
    // Both lines are centred as one block: heights of 19 and 16 with the 4 pixel gap make 39, so
    // the title starts 19.5 above the middle of the face.
    const qreal block = titleMetrics.height() + 4 + subtitleMetrics.height();
    const qreal top = face.center().y() - block / 2;
    painter.setFont(titleFont);
    painter.setPen(look_.strongText);
    painter.drawText(QRectF(textX, top, textWidth, titleMetrics.height()),
                     Qt::AlignLeading | Qt::AlignVCenter | Qt::TextSingleLine,
                     titleMetrics.elidedText(title_, Qt::ElideRight, textWidth));
    painter.setFont(subtitleFont);
    painter.setPen(look_.mutedText);
    painter.drawText(QRectF(textX, top + titleMetrics.height() + 4, textWidth, subtitleMetrics.height()),
                     Qt::AlignLeading | Qt::AlignVCenter | Qt::TextSingleLine,
                     subtitleMetrics.elidedText(subtitle_, Qt::ElideRight, textWidth));
}
