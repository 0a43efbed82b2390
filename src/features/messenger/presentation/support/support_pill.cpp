/*
 * Measures and paints a capsule with an optional icon before its text. Content and look are set
 * apart and in either order, and each setter asks for both a new layout and a repaint because
 * either can change the width. sizeHint and paintEvent repeat the same padding, icon and gap sums,
 * so a change to one must be made in the other or the text will be cut.
 */
#include "features/messenger/presentation/support/support_pill.h"

#include "core/theme/app_icon.h"
#include "features/messenger/presentation/support/support_look.h"
#include "features/messenger/presentation/support/support_status_text.h"

#include <QPainter>
#include <QPainterPath>
#include <QtMath>

SupportPill::SupportPill(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Gives the pill valid colours before setLook is called; the light look stands until the
    // caller chooses one.
    look_ = neutralLook(false);
}

void SupportPill::setContent(std::optional<AppIconGlyph> glyph, const QString& text) {
    glyph_ = glyph;
    text_ = text;
    setAccessibleName(text);
    updateGeometry();
    update();
}

void SupportPill::setLook(const Look& look) {
    look_ = look;
    updateGeometry();
    update();
}

// Measuring and painting share this font, so the width asked for fits the text drawn.
QFont SupportPill::textFont() const {
    QFont f = font();
    f.setPixelSize(look_.fontPixelSize);
    f.setWeight(look_.bold ? QFont::Bold : QFont::DemiBold);
    return f;
}

// For a 12 pixel font, height 24, an icon and text 30.2 wide: 24 padding + 14 icon + 5 gap + 33
// text = 76. The gap counts only when there is both an icon and a text.
QSize SupportPill::sizeHint() const {
    const int iconSide = glyph_ ? look_.fontPixelSize + 2 : 0;
    // Rounded up a little: an exact fit may be cut by sub-pixel advances.
    const int textWidth = qCeil(QFontMetricsF(textFont()).horizontalAdvance(text_)) + 2;
    const int padding = look_.height / 2;
    return {padding * 2 + iconSide + (glyph_ && !text_.isEmpty() ? 5 : 0) + textWidth, look_.height};
}

void SupportPill::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // A one pixel pen is centred on its path, so the half pixel inset keeps the outline inside the
    // widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(box, box.height() / 2, box.height() / 2);
    p.fillPath(path, look_.fill);
    if (look_.border.isValid()) {
        p.setPen(QPen(look_.border, 1));
        p.drawPath(path);
    }
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const int padding = look_.height / 2;
    const int iconSide = glyph_ ? look_.fontPixelSize + 2 : 0;
    int x = rtl ? width() - padding - iconSide : padding;
    if (glyph_) {
        AppIcon::paint(p, QRectF(x, (height() - iconSide) / 2.0, iconSide, iconSide), *glyph_, look_.icon, rtl);
    }
    p.setFont(textFont());
    p.setPen(look_.text);
    const int gap = glyph_ && !text_.isEmpty() ? 5 : 0;
    // What is left for the text, the reverse of the sum in sizeHint: 76 - 24 - 14 - 5 = 33. If a
    // layout gives less, the text is elided.
    const int textWidth = width() - padding * 2 - iconSide - gap;
    const QRect textBox = rtl ? QRect(padding, 0, textWidth, height()) : QRect(padding + iconSide + gap, 0, textWidth, height());
    // The side is already chosen from rtl; AlignAbsolute stops Qt from mirroring it a second time.
    p.drawText(textBox, Qt::AlignVCenter | (Qt::AlignAbsolute | (rtl ? Qt::AlignRight : Qt::AlignLeft)),
               QFontMetrics(p.font()).elidedText(text_, Qt::ElideRight, textWidth));
}

// One colour serves the text, the icon and a faint fill. The invalid border colour makes
// paintEvent skip the outline.
SupportPill::Look SupportPill::statusLook(const QString& status, bool dark) {
    const QColor color = SupportStatusText::color(status, dark);
    QColor fill = color;
    fill.setAlphaF(dark ? 0.20f : 0.12f);
    return Look{fill, QColor(), color, color, true, 24, 12};
}

SupportPill::Look SupportPill::neutralLook(bool dark) {
    const SupportLook look = SupportLook::forDark(dark);
    return Look{look.surface, look.border, look.mutedText, look.mutedText, false, 24, 12};
}

SupportPill::Look SupportPill::accentLook(bool dark) {
    const SupportLook look = SupportLook::forDark(dark);
    return Look{look.accentAt(dark ? 0.22 : 0.12), QColor(), look.accent, look.accent, true, 22, 12};
}
