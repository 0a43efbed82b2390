/*
 * Paints the name, the status line and the kind pill directly, without child labels. setProps
 * copies the texts out of the props and asks for a repaint, so painting needs nothing from the
 * call itself. The pill is measured first, because its width decides how much room is left for the
 * two lines of text.
 */
#include "features/messenger/presentation/calls/call_top_bar.h"

#include <QPainter>

#include "core/theme/accessible_role.h"
#include "features/messenger/presentation/shared/bidi_text.h"
#include "features/messenger/presentation/calls/call_screen_rules.h"

CallTopBar::CallTopBar(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    AccessibleRole::set(this, QAccessible::StaticText);
}

void CallTopBar::setProps(const CallScreenProps& props)
{
    name_ = props.displayName;
    status_ = CallScreenRules::statusLine(props);
    kind_ = CallScreenRules::kindLabel(props);
    error_ = CallScreenRules::showsError(props);
    // Painted text is invisible to a screen reader, so the same words are put in the accessible
    // name.
    setAccessibleName(name_ + QStringLiteral(", ") + status_);
    update();
}

void CallTopBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QFont pillFont = font();
    pillFont.setPixelSize(13);
    pillFont.setWeight(QFont::DemiBold);
    const QFontMetrics pillMetrics(pillFont);
    // The pill sits at the end side, away from the name, in either direction.
    const bool rtl = isRightToLeft();
    // Centred text leaves 14 px at each end. A label 60 wide makes a pill of 88; in a bar of 400
    // it starts at 312, or at 0 from right to left.
    const qreal pillWidth = pillMetrics.horizontalAdvance(kind_) + 28;
    const QRectF pill(rtl ? 0 : width() - pillWidth, 4, pillWidth, 32);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 30));
    // The radius is half the height of 32, which makes the ends full half circles.
    painter.drawRoundedRect(pill, 16, 16);
    painter.setFont(pillFont);
    painter.setPen(Qt::white);
    painter.drawText(pill, Qt::AlignCenter, kind_);

    // The 16 is the gap to the pill: 400 - 88 - 16 = 296 for the text. From right to left the text
    // then starts at 104, clear of the pill.
    const qreal textWidth = qMax<qreal>(0, width() - pillWidth - 16);
    const qreal textLeft = rtl ? width() - textWidth : 0;
    const Qt::Alignment leading = BidiText::leading(layoutDirection());
    QFont nameFont = font();
    nameFont.setPixelSize(24);
    nameFont.setWeight(QFont::Bold);
    const QFontMetrics nameMetrics(nameFont);
    painter.setFont(nameFont);
    painter.drawText(QRectF(textLeft, 0, textWidth, nameMetrics.height()), leading,
                     nameMetrics.elidedText(name_, Qt::ElideRight, int(textWidth)));
    QFont statusFont = font();
    statusFont.setPixelSize(15);
    const QFontMetrics statusMetrics(statusFont);
    painter.setFont(statusFont);
    painter.setPen(error_ ? CallScreenRules::errorText() : QColor(255, 255, 255, 184));
    // English status lines keep their trailing ellipsis at their end in a right-to-left window.
    painter.drawText(QRectF(textLeft, nameMetrics.height() + 6, textWidth, statusMetrics.height()), leading,
                     BidiText::isolated(statusMetrics.elidedText(status_, Qt::ElideRight, int(textWidth))));
}
