#include "features/messenger/presentation/shared/rounded_card_dialog.h"

#include "core/theme/app_neutral_colors.h"

#include <QPainter>
#include <QPainterPath>

RoundedCardDialog::RoundedCardDialog(int radius, bool isDark, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), radius_(radius), dark_(isDark) {
    // Opaque: an alpha window without a compositor shows whatever lay under it.
    setAttribute(Qt::WA_TranslucentBackground, false);
}

void RoundedCardDialog::setDark(bool isDark) {
    if (dark_ == isDark) return;
    dark_ = isDark;
    update();
}

void RoundedCardDialog::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // Square corners of the content stay inside the card's rounded ones.
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), radius_, radius_);
    setMask(QRegion(path.toFillPolygon().toPolygon()));
}

void RoundedCardDialog::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(AppNeutralColors::border(dark_), 1));
    painter.setBrush(AppNeutralColors::panelCard(dark_));
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius_, radius_);
}
