#include "features/messenger/presentation/shared/barrier_dialog.h"

#include "features/messenger/presentation/shared/modal_scrim.h"
#include "features/messenger/presentation/shared/window_placement.h"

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

void BarrierDialog::placeOverWindow(QSize insets, QSize most) { WindowPlacement::centreOverMainWindow(this, insets, most); }
