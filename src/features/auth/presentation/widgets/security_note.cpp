/*
 * Measures and paints an icon with a note beside it, in one of two forms: centred on one line when
 * the text fits, otherwise wrapped next to an icon at the start edge. heightForWidth() and
 * paintEvent() each choose the form from the width, and both wrap through textHeight(), so the
 * height reserved matches the lines drawn.
 */
#include "features/auth/presentation/widgets/security_note.h"

#include "core/theme/app_icon.h"

#include <QPainter>
#include <QTextLayout>

SecurityNote::SecurityNote(QWidget* parent) : QWidget(parent) {
    QFont f = font();
    f.setPixelSize(13);
    f.setWeight(QFont::DemiBold);
    setFont(f);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Without this flag in the policy, layouts would use the size hint's height and a wrapped note
    // would be cut off.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void SecurityNote::setText(const QString& text) {
    text_ = text;
    setAccessibleName(text);
    // A new text can change the size hint as well as the pixels, so the parent layout is told too.
    updateGeometry();
    update();
}

void SecurityNote::setColors(const QColor& icon, const QColor& text) {
    icon_ = icon;
    textColor_ = text;
    update();
}

// Fills the caller's layout and leaves it ready to draw, which is why paintEvent() calls it and
// ignores the height returned.
qreal SecurityNote::textHeight(qreal width, QTextLayout* layout) const {
    layout->setText(text_);
    layout->setFont(font());
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    option.setTextDirection(layoutDirection());
    option.setAlignment(Qt::AlignLeading);
    layout->setTextOption(option);
    layout->beginLayout();
    qreal y = 0;
    while (true) {
        QTextLine line = layout->createLine();
        if (!line.isValid()) break;
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout->endLayout();
    return y;
}

int SecurityNote::heightForWidth(int width) const {
    const QFontMetrics metrics(font());
    const int oneLine = qMax(iconSize, metrics.height()) + 2;
    // With a text 280 wide, 280 + 18 + 8 = 306: a width of 306 gives one line, while 300 wraps the
    // text into 274.
    if (metrics.horizontalAdvance(text_) + iconSize + gap <= width) return oneLine;
    QTextLayout layout;
    // The floor of 20 keeps the line width positive in a very narrow widget, and the 2 added
    // leaves a pixel above and below the text.
    return qMax(oneLine, int(std::ceil(textHeight(qMax(20, width - iconSize - gap), &layout))) + 2);
}

QSize SecurityNote::sizeHint() const {
    const QFontMetrics metrics(font());
    const int width = metrics.horizontalAdvance(text_) + iconSize + gap + 2;
    return {width, heightForWidth(width)};
}

void SecurityNote::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const QFontMetricsF metrics(font());
    const qreal natural = metrics.horizontalAdvance(text_);
    const qreal firstLine = qMax<qreal>(iconSize, metrics.height());
    // Has to agree with the choice in heightForWidth(), or the text is drawn in a form the height
    // was not made for.
    if (natural + iconSize + gap <= width()) {
        // For a width of 326 and a text of 200, start is 50: the icon sits at 50 and the text at
        // 76, or in right-to-left the text at 50 and the icon at 258.
        const qreal start = (width() - natural - iconSize - gap) / 2;
        const QRectF icon(rtl ? width() - start - iconSize : start, (height() - iconSize) / 2.0, iconSize, iconSize);
        const QRectF text(rtl ? start : start + iconSize + gap, 0, natural + 1, height());
        AppIcon::paint(painter, icon, AppIconGlyph::shield, icon_);
        painter.setPen(textColor_);
        painter.drawText(text, Qt::AlignVCenter | Qt::AlignHCenter | Qt::TextSingleLine, text_);
        return;
    }
    const qreal textWidth = qMax(20, width() - iconSize - gap);
    QTextLayout layout;
    textHeight(textWidth, &layout);
    // Centred on the first line, not on the whole block, with the same 1 pixel top offset as the
    // text.
    const QRectF icon(rtl ? width() - iconSize : 0, (firstLine - iconSize) / 2 + 1, iconSize, iconSize);
    AppIcon::paint(painter, icon, AppIconGlyph::shield, icon_);
    painter.setPen(textColor_);
    layout.draw(&painter, QPointF(rtl ? 0 : iconSize + gap, 1));
}
