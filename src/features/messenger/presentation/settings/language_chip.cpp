/*
 * Paints a checkable chip with a code badge and a name, mirrored for right-to-left layouts. The
 * selection is fixed at construction: painting reads selected_, and a click puts the checked state
 * back to it, so a new choice shows only on newly built chips. sizeHint and paintEvent both rely
 * on padding, gap and markFont and must change together, or the name no longer fits.
 */
#include "features/messenger/presentation/settings/language_chip.h"

#include <QPainter>

#include "core/theme/accessible_role.h"
#include "translations/language_code_text.h"
#include "core/theme/app_colors.h"
#include "core/theme/app_neutral_colors.h"

namespace {

constexpr int padding = 12;
constexpr int gap = 8;

// Scales the point size, so a 10 point font gives a bold mark of 8.5 points.
QFont markFont(QFont font) {
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 0.85);
    return font;
}

}  // namespace

LanguageChip::LanguageChip(const QString& code, const QString& nativeName, bool selected, bool isDark,
                           QWidget* parent)
    : QAbstractButton(parent), code_(shownLanguageCode(code)), name_(nativeName), selected_(selected), dark_(isDark) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
    setAccessibleName(nativeName);
    setAccessibleDescription(code_);
    // A checkable button flips its state before clicked is emitted, which is why the handler below
    // restores it.
    setCheckable(true);
    setChecked(selected);
    AccessibleRole::setChoice(this, AccessibleRole::Choice::radio);
    // A press of the chosen chip still chooses it: the toggle is only its look.
    connect(this, &QAbstractButton::clicked, this, [this] { setChecked(selected_); });
}

QSize LanguageChip::sizeHint() const {
    const QFontMetrics mark(markFont(font()));
    const QFontMetrics text(font());
    // The 10 is room inside the badge, 5 pixels on each side. A 20 pixel code and a 50 pixel name
    // give 12 + 20 + 10 + 8 + 50 + 12 = 112.
    return {padding + mark.horizontalAdvance(code_) + 10 + gap + text.horizontalAdvance(name_) + padding, 38};
}

void LanguageChip::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor accent = AppColors::messengerAccentFor(dark_);
    const QColor strong = AppNeutralColors::strongText(dark_);
    // The half-pixel inset puts a one pixel outline on whole pixels instead of blurring it over
    // two.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QColor fill = selected_ ? QColor(accent.red(), accent.green(), accent.blue(), dark_ ? 70 : 40) : Qt::transparent;
    if (underMouse() && !selected_) fill = QColor(accent.red(), accent.green(), accent.blue(), 16);
    // Focus shows as a 2 pixel accent outline whether or not the chip is selected; selection alone
    // gives 1 pixel.
    p.setPen(QPen(hasFocus() ? accent : (selected_ ? accent : AppNeutralColors::border(dark_)), hasFocus() ? 2 : 1));
    p.setBrush(fill);
    p.drawRoundedRect(box, 19, 19);

    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const QFont mark = markFont(font());
    const QFontMetrics markMetrics(mark);
    const int markWidth = markMetrics.horizontalAdvance(code_) + 10;
    // Painter coordinates run from the left, so mirroring is done by hand. In a 112 pixel chip a
    // 30 pixel badge starts at 12, or at 112 - 12 - 30 = 70 from right to left.
    const QRect markBox(rtl ? width() - padding - markWidth : padding, (height() - 22) / 2, markWidth, 22);
    p.setPen(Qt::NoPen);
    p.setBrush(selected_ ? accent : QColor(strong.red(), strong.green(), strong.blue(), 24));
    p.drawRoundedRect(markBox, 6, 6);
    p.setFont(mark);
    p.setPen(selected_ ? QColor(Qt::white) : strong);
    p.drawText(markBox, Qt::AlignCenter, code_);
    p.setFont(font());
    p.setPen(strong);
    // QRect::right() is left + width - 1, hence the + 1: a badge from 12 with width 30 has its
    // right at 41, and the name starts at 50.
    const QRect textBox = rtl ? QRect(padding, 0, markBox.left() - gap - padding, height())
                              : QRect(markBox.right() + 1 + gap, 0, width() - markBox.right() - gap - padding, height());
    p.drawText(textBox, (Qt::AlignAbsolute | (rtl ? Qt::AlignRight : Qt::AlignLeft)) | Qt::AlignVCenter, name_);
}
