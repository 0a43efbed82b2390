#include "features/messenger/presentation/shell/contact_info_dialog.h"

#include "core/theme/app_neutral_colors.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

ContactInfoDialog::ContactInfoDialog(QWidget* panel, bool isDark, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), dark_(isDark) {
    setObjectName(QStringLiteral("contactInfoDialog"));
    setAttribute(Qt::WA_TranslucentBackground);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(panel);
    panel->show();
}

void ContactInfoDialog::showEvent(QShowEvent* event) {
    if (QWidget* window = parentWidget() ? parentWidget()->window() : nullptr) {
        const QRect area = window->geometry().adjusted(inset, inset, -inset, -inset);
        const QSize size(qMin(maxWidth, area.width()), qMin(maxHeight, area.height()));
        setGeometry(QRect(area.center() - QPoint(size.width() / 2, size.height() / 2), size));
    }
    QDialog::showEvent(event);
}

void ContactInfoDialog::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // The panel's square corners stay inside the card's rounded ones.
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), radius, radius);
    setMask(QRegion(path.toFillPolygon().toPolygon()));
}

void ContactInfoDialog::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(AppNeutralColors::border(dark_), 1));
    painter.setBrush(AppNeutralColors::panelCard(dark_));
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
}
