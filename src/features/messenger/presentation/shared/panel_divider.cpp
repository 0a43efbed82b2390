/*
 * Paints a line as tall as its layout allows, looking up the border colour at each paint, so
 * setDark only has to store the flag and ask for a repaint.
 */
#include "features/messenger/presentation/shared/panel_divider.h"

#include "core/theme/app_neutral_colors.h"

#include <QPainter>

PanelDivider::PanelDivider(bool isDark, QWidget* parent) : QWidget(parent), dark_(isDark) {
    setFixedWidth(1);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void PanelDivider::setDark(bool isDark) {
    if (dark_ == isDark) return;
    dark_ = isDark;
    update();
}

void PanelDivider::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), AppNeutralColors::border(dark_));
}
