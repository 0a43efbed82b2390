/*
 * Works out and paints the count pill; painting measures the label through the same function
 * callers can use for layout, with one shared bold 11 px font, so the drawn pill matches the
 * measured one.
 */
#include "features/messenger/presentation/navigation/sidebar_badge.h"

#include "core/theme/app_colors.h"

#include <QFontMetricsF>
#include <QPainter>

namespace {

QFont badgeFont() {
    QFont font;
    font.setPixelSize(11);
    font.setWeight(QFont::Bold);
    return font;
}

}  // namespace

QString SidebarBadge::textFor(const QString& itemLabel, int unreadCount) {
    if (itemLabel != u"chats" || unreadCount <= 0) return {};
    return unreadCount >= 100 ? QStringLiteral("99+") : QString::number(unreadCount);
}

QSizeF SidebarBadge::size(const QString& label) {
    // Six pixels on each side of the text, but never narrower than high: text 7 wide gives 19,
    // raised to 20, a circle; text 21 wide gives 33.
    const QFontMetricsF metrics(badgeFont());
    return {qMax(20.0, metrics.horizontalAdvance(label) + 12), 20};
}

void SidebarBadge::paint(QPainter& painter, const QPointF& origin, const QString& label, bool isDark) {
    const QRectF pill(origin, size(label));
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradient = AppColors::messengerBubbleGradientFor(isDark);
    // Gradient ends are in painter coordinates, so they must move with the pill.
    gradient.setStart(pill.left(), 0);
    gradient.setFinalStop(pill.right(), 0);
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    painter.drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);
    painter.setFont(badgeFont());
    painter.setPen(Qt::white);
    painter.drawText(pill, Qt::AlignCenter, label);
    painter.restore();
}
