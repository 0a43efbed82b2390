/*
 * Paints a selectable tile with an icon square and two text lines, and fades its highlight when it
 * becomes or stops being current. The setters store state and ask for a repaint, and paintEvent
 * derives the picture from that state. highlight_ is the position of the fade from 0 to 1, while
 * current_ flips at once, so a current tile may still be fading in. A click does not change
 * current_ here; that takes a call of setCurrent.
 */
#include "features/messenger/presentation/settings/settings_section_tile.h"

#include "core/theme/plain_tool_tip.h"

#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

#include "core/theme/accessible_role.h"
#include "core/theme/app_colors.h"
#include "core/theme/app_icon.h"
#include "core/theme/app_neutral_colors.h"

namespace {

// Blends each channel linearly, alpha included: 0 gives from, 1 gives to, and a red of 0.2 towards
// 0.6 at 0.5 gives 0.4. The amount must stay between 0 and 1 to keep the channels in range.
QColor mix(const QColor& from, const QColor& to, qreal amount) {
    return QColor::fromRgbF(from.redF() + (to.redF() - from.redF()) * amount,
                            from.greenF() + (to.greenF() - from.greenF()) * amount,
                            from.blueF() + (to.blueF() - from.blueF()) * amount,
                            from.alphaF() + (to.alphaF() - from.alphaF()) * amount);
}

}  // namespace

SettingsSectionTile::SettingsSectionTile(AppIconGlyph glyph, QWidget* parent)
    : QAbstractButton(parent), glyph_(glyph), animation_(new QVariantAnimation(this)) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
    animation_->setDuration(180);
    AccessibleRole::setChoice(this, AccessibleRole::Choice::radio);
    AccessibleRole::setChosen(this, false);
    // Each animation step becomes the new highlight, so painting needs no knowledge of the
    // animation.
    connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        highlight_ = value.toReal();
        update();
    });
}

void SettingsSectionTile::setTexts(const QString& title, const QString& subtitle) {
    title_ = title;
    subtitle_ = subtitle;
    setAccessibleName(title);
    setAccessibleDescription(subtitle);
    // paintEvent may cut the subtitle short, so the tool tip carries it as well.
    setToolTip(PlainToolTip::of(subtitle));
    update();
}

void SettingsSectionTile::setDark(bool isDark) {
    dark_ = isDark;
    update();
}

void SettingsSectionTile::setCurrent(bool current, bool animate) {
    const bool changed = current_ != current;
    current_ = current;
    AccessibleRole::setChosen(this, current);
    const qreal target = current ? 1.0 : 0.0;
    // A running fade has to end first, or its next step would overwrite the highlight set below.
    animation_->stop();
    // Without a change, without animation or while hidden, the highlight jumps to its target. A
    // repeated call with the same value therefore also finishes a fade that was under way.
    if (!changed || !animate || !isVisible()) {
        highlight_ = target;
        update();
        return;
    }
    // Starting from the present highlight avoids a jump when the direction turns midway: reversed
    // at 0.4, the fade runs from 0.4 to 0.
    animation_->setStartValue(highlight_);
    animation_->setEndValue(target);
    animation_->start();
}

void SettingsSectionTile::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor accent = AppColors::messengerAccentFor(dark_);
    const QColor card = AppNeutralColors::panelCard(dark_);
    const QColor tint(accent.red(), accent.green(), accent.blue(), dark_ ? 46 : 28);
    const QColor border = mix(AppNeutralColors::border(dark_), accent, highlight_);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(hasFocus() ? accent : border, hasFocus() ? 2.0 : 1.0));
    p.setBrush(card);
    p.drawRoundedRect(box, 16, 16);
    if (highlight_ > 0) {
        QColor fill = tint;
        // The tint grows with the fade: an alpha of 46 out of 255 is about 0.18, so half a
        // highlight paints about 0.09 over the card.
        fill.setAlphaF(tint.alphaF() * highlight_);
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawRoundedRect(box, 16, 16);
    }
    // The hover wash is for tiles that are not current, which leaves the tint of the current one
    // unchanged.
    if (underMouse() && !current_) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(accent.red(), accent.green(), accent.blue(), 12));
        p.drawRoundedRect(box, 16, 16);
    }

    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const int square = 42;
    const int pad = 14;
    // In a 300 pixel wide tile the square starts at 14, or at 300 - 14 - 42 = 244 from right to
    // left.
    const QRectF iconBox(rtl ? width() - pad - square : pad, (height() - square) / 2.0, square, square);
    const QColor muted = AppNeutralColors::mutedText(dark_);
    const QColor iconBack = mix(QColor(muted.red(), muted.green(), muted.blue(), 30),
                                QColor(accent.red(), accent.green(), accent.blue(), 44), highlight_);
    p.setPen(Qt::NoPen);
    p.setBrush(iconBack);
    p.drawRoundedRect(iconBox, 12, 12);
    // The inset of 11 on each side leaves a 20 pixel icon in the 42 pixel square.
    AppIcon::paint(p, iconBox.adjusted(11, 11, -11, -11), glyph_, mix(muted, accent, highlight_));

    // The text takes what the square leaves: at a width of 300 it starts at 14 + 42 + 12 = 68 and
    // is 300 - 28 - 42 - 12 = 218 wide, ending at the far padding. From right to left it starts at
    // 14 with the same width.
    const int textLeft = rtl ? pad : pad + square + 12;
    const int textWidth = width() - pad * 2 - square - 12;
    QFont titleFont = font();
    titleFont.setBold(true);
    const QFontMetrics titleMetrics(titleFont);
    const QFontMetrics subtitleMetrics(font());
    // Both lines are centred as one block: heights of 20 and 16 with the gap of 2 make 38, so in a
    // 72 pixel tile the title starts at 17.
    const int total = titleMetrics.height() + 2 + subtitleMetrics.height();
    const int top = (height() - total) / 2;
    // Absolute: the painter of a mirrored widget would mirror a plain right back to the left.
    const Qt::Alignment align = Qt::AlignAbsolute | (rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
    p.setFont(titleFont);
    p.setPen(AppNeutralColors::strongText(dark_));
    // Eliding to the same width as the rectangle ends a long title in an ellipsis instead of a
    // hard cut.
    p.drawText(QRect(textLeft, top, textWidth, titleMetrics.height()), align,
               titleMetrics.elidedText(title_, Qt::ElideRight, textWidth));
    p.setFont(font());
    p.setPen(muted);
    p.drawText(QRect(textLeft, top + titleMetrics.height() + 2, textWidth, subtitleMetrics.height()), align,
               subtitleMetrics.elidedText(subtitle_, Qt::ElideRight, textWidth));
}
