#include "features/messenger/presentation/calls/call_top_bar.h"

#include <QPainter>

#include "features/messenger/presentation/calls/call_screen_rules.h"
#include "features/messenger/presentation/shared/accessible_role.h"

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
    const QRectF pill(width() - pillMetrics.horizontalAdvance(kind_) - 28, 4, pillMetrics.horizontalAdvance(kind_) + 28, 32);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 30));
    painter.drawRoundedRect(pill, 16, 16);
    painter.setFont(pillFont);
    painter.setPen(Qt::white);
    painter.drawText(pill, Qt::AlignCenter, kind_);

    const qreal textWidth = qMax<qreal>(0, pill.left() - 16);
    QFont nameFont = font();
    nameFont.setPixelSize(24);
    nameFont.setWeight(QFont::Bold);
    const QFontMetrics nameMetrics(nameFont);
    painter.setFont(nameFont);
    painter.drawText(QRectF(0, 0, textWidth, nameMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     nameMetrics.elidedText(name_, Qt::ElideRight, int(textWidth)));
    QFont statusFont = font();
    statusFont.setPixelSize(15);
    const QFontMetrics statusMetrics(statusFont);
    painter.setFont(statusFont);
    painter.setPen(error_ ? CallScreenRules::errorText() : QColor(255, 255, 255, 184));
    painter.drawText(QRectF(0, nameMetrics.height() + 6, textWidth, statusMetrics.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, statusMetrics.elidedText(status_, Qt::ElideRight, int(textWidth)));
}
