/*
 * Paints one sidebar button by hand in a wide or a compact form. setValues() stores the state,
 * refreshes the spoken and tooltip texts, and asks for new layout and paint; paintEvent() then
 * derives colours and positions from those values and the live hover and focus state. Wide
 * geometry is worked out left to right and mirrored at drawing time, while the compact badge gets
 * its side from compactBadgeOrigin(). The title is measured by titleLines(), which may shrink the
 * font, before any text is drawn.
 */
#include "features/messenger/presentation/navigation/navigation_sidebar_item.h"

#include "core/theme/app_colors.h"
#include "core/theme/app_icon.h"
#include "core/theme/app_neutral_colors.h"
#include "features/messenger/presentation/navigation/sidebar_badge.h"
#include "translations/app_translations.h"

#include <QPainter>
#include <QStyle>

NavigationSidebarItem::NavigationSidebarItem(QWidget* parent) : QAbstractButton(parent) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void NavigationSidebarItem::setValues(const Values& values) {
    values_ = values;
    retranslate();
    // The compact flag changes sizeHint(), so the layout has to ask for it again.
    updateGeometry();
    update();
}

QString NavigationSidebarItem::title() const { return AppTranslations::text(values_.item.label); }

void NavigationSidebarItem::retranslate() {
    const QString text = title();
    // A button reads an ampersand in its text as a shortcut marker, so the text goes through
    // forMnemonic() while the accessible name keeps the plain title.
    setText(AppTranslations::forMnemonic(text));
    setAccessibleName(text);
    // The badge's bare number, in words; a capped badge ("99+") counts as its number.
    const QString badge = values_.badge.trimmed();
    qsizetype digits = 0;
    while (digits < badge.size() && badge.at(digits).isDigit()) ++digits;
    // The leading digits choose the counted wording and the full badge is what gets inserted:
    // "99+" gives the count 99 but still reads "99+". A badge with no leading digit counts as 0.
    setAccessibleDescription(badge.isEmpty() ? QString()
                                             : AppTranslations::countedText(CountedTexts::unread, badge.left(digits).toLongLong(),
                                                                            {{QStringLiteral("count"), badge}}));
    setToolTip(values_.compact ? text : QString());
}

QSize NavigationSidebarItem::sizeHint() const { return {values_.compact ? 54 : 160, 48}; }

void NavigationSidebarItem::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const bool dark = values_.isDark;
    const QColor accent = dark ? QColor(Qt::white) : AppColors::brandPrimary();
    const QColor muted = AppNeutralColors::mutedText(dark);
    const QColor color = values_.selected ? accent : muted;
    // Inset by half a pixel on each side, so the antialiased shapes stay within the widget.
    QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (values_.compact) {
        // Narrows the highlight to a centred square. At 54 by 48 the box is 47 high, so it becomes
        // 47 wide and starts at x 3.5.
        const qreal side = qMin<qreal>(box.height(), 48);
        box = QRectF(box.center().x() - side / 2, box.top(), side, box.height());
    }
    painter.setPen(Qt::NoPen);
    if (values_.selected) {
        QColor fill = dark ? QColor(Qt::white) : AppColors::brandPrimary();
        fill.setAlphaF(dark ? 0.08 : 0.1);
        painter.setBrush(fill);
        painter.drawRoundedRect(box, 14, 14);
    } else if (underMouse()) {
        QColor hover = muted;
        hover.setAlphaF(0.08);
        painter.setBrush(hover);
        painter.drawRoundedRect(box, 14, 14);
    }
    // Drawn on top of either fill, so keyboard focus shows on a selected item too. The ring is one
    // pixel further in, with its radius reduced from 14 to 13 to match.
    if (hasFocus()) {
        painter.setPen(QPen(AppColors::brandPrimary(), 1.2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(box.adjusted(1, 1, -1, -1), 13, 13);
    }
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // Mirrors a left-to-right rectangle within the widget for right-to-left layouts, after
    // rounding it outwards to whole pixels. In a 160 wide item the icon spans 14.5 to 36.5, is
    // rounded to 14 to 37, and lands at 123 to 146.
    const auto visual = [&](const QRectF& r) { return QRectF(QStyle::visualRect(layoutDirection(), rect(), r.toAlignedRect())); };
    const int iconSize = 22;
    if (values_.compact) {
        const QRectF icon(box.center().x() - iconSize / 2.0, box.center().y() - iconSize / 2.0, iconSize, iconSize);
        AppIcon::paint(painter, icon, values_.item.icon, color);
        if (!values_.badge.isEmpty()) {
            const QSizeF pill = SidebarBadge::size(values_.badge);
            // Takes no mirroring through `visual`: the origin is already chosen for the reading
            // direction, and mirroring it again would put the badge on the wrong side.
            SidebarBadge::paint(painter, compactBadgeOrigin(icon, pill, QRectF(rect()), rtl), values_.badge, dark);
        }
        return;
    }
    const QRectF icon(box.left() + 14, box.center().y() - iconSize / 2.0, iconSize, iconSize);
    AppIcon::paint(painter, visual(icon), values_.item.icon, color);
    // The logical right limit of the title, which a badge moves inwards. At 160 wide it starts at
    // 147.5; a pill 24 wide plus the gap of 8 brings it to 115.5, leaving the title 67 instead of
    // 99.
    qreal textRight = box.right() - 12;
    if (!values_.badge.isEmpty()) {
        const QSizeF pill = SidebarBadge::size(values_.badge);
        const QRectF logical(textRight - pill.width(), box.center().y() - pill.height() / 2, pill.width(), pill.height());
        SidebarBadge::paint(painter, visual(logical).topLeft(), values_.badge, dark);
        textRight -= pill.width() + 8;
    }
    QFont font = this->font();
    font.setPixelSize(15);
    font.setWeight(values_.selected ? QFont::Bold : QFont::Medium);
    const QRectF text(icon.right() + 12, box.top(), textRight - icon.right() - 12, box.height());
    // Must come before setFont() and the line height below, because the call may lower `font` to
    // 13 pixels.
    const QStringList lines = titleLines(title(), font, text.width());
    painter.setFont(font);
    painter.setPen(values_.selected ? accent : AppNeutralColors::mutedText(dark));
    const qreal lineHeight = QFontMetricsF(font).height();
    // Centres the block of lines as a whole, so one line and two lines both sit around the middle
    // of the box.
    const qreal top = box.center().y() - lineHeight * lines.size() / 2;
    for (int i = 0; i < lines.size(); ++i) {
        const QRectF line(text.left(), top + i * lineHeight, text.width(), lineHeight);
        // The side is already picked from `rtl`; AlignAbsolute stops Qt from swapping left and
        // right a second time.
        painter.drawText(visual(line), Qt::AlignVCenter | Qt::AlignAbsolute | (rtl ? Qt::AlignRight : Qt::AlignLeft),
                         lines[i]);
    }
}

QStringList NavigationSidebarItem::titleLines(const QString& title, QFont& font, qreal width) {
    if (QFontMetricsF(font).horizontalAdvance(title) <= width) return {title};
    // A long title (bold when selected, or in a wordy language) gets a smaller size, then a
    // second line, before anything is cut.
    font.setPixelSize(13);
    const QFontMetricsF metrics(font);
    if (metrics.horizontalAdvance(title) <= width) return {title};
    const QStringList words = title.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // value(0) yields an empty string for a title with no words, where plain indexing would be out
    // of range.
    QString first = words.value(0);
    qsizetype next = 1;
    // Fills the first line greedily, always keeping at least one word on it. If "A B" fits and "A
    // B C" does not, the first line is "A B" and everything from C on goes to the second.
    while (next < words.size() && metrics.horizontalAdvance(first + QLatin1Char(' ') + words[next]) <= width)
        first += QLatin1Char(' ') + words[next++];
    const QString rest = words.mid(next).join(QLatin1Char(' '));
    QStringList lines{metrics.elidedText(first, Qt::ElideRight, width)};
    // A title that is one long word leaves nothing over, so it stays a single shortened line.
    if (!rest.isEmpty()) lines.append(metrics.elidedText(rest, Qt::ElideRight, width));
    return lines;
}

QPointF NavigationSidebarItem::compactBadgeOrigin(const QRectF& icon, const QSizeF& pill, const QRectF& bounds, bool rtl) {
    // On the icon's upper end corner, over no more of it than that corner.
    constexpr qreal overlap = 5;
    qreal x = rtl ? icon.left() + overlap - pill.width() : icon.right() - overlap;
    // Keeps the pill one pixel inside the bounds, which must be at least 2 wider than the pill for
    // the range to be valid. With an icon at 16 to 38, a pill 24 wide and bounds 54 wide, x goes
    // from 33 to 29; right-to-left it goes from -3 to 1.
    x = qBound(bounds.left() + 1, x, bounds.right() - 1 - pill.width());
    const qreal y = qMax(bounds.top() + 1, icon.top() + overlap - pill.height());
    return {x, y};
}
