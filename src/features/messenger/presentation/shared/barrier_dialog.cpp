#include "features/messenger/presentation/shared/barrier_dialog.h"

#include "features/messenger/presentation/shared/modal_scrim.h"

BarrierDialog::BarrierDialog(int alpha, int radius, bool isDark, QWidget* parent)
    : RoundedCardDialog(radius, isDark, parent) {
    setProperty(ModalScrim::alphaProperty, alpha);
    setProperty(ModalScrim::closesProperty, true);
}

void BarrierDialog::setVisible(bool visible) {
    // open() asks for a window-modal dialog; the modality is read when the window is shown.
    if (visible) setWindowModality(Qt::NonModal);
    QDialog::setVisible(visible);
}

void BarrierDialog::placeOverWindow(QSize insets, QSize most) {
    QWidget* window = parentWidget() ? parentWidget()->window() : nullptr;
    if (!window) return;
    const QRect area = window->geometry();
    const QSize size(qMin(area.width() - insets.width(), most.width()), qMin(area.height() - insets.height(), most.height()));
    setGeometry(QRect(area.center() - QPoint(size.width() / 2, size.height() / 2), size));
}
