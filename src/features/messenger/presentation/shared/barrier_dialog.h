#pragma once

#include "features/messenger/presentation/shared/rounded_card_dialog.h"

// A rounded card dialog over a shade of the window that a press closes. It does not block the
// window (a blocked window never sees the press on its shade); the shade takes every press
// on the window instead, so nothing under it can be reached.
class BarrierDialog : public RoundedCardDialog {
    Q_OBJECT
public:
    void setVisible(bool visible) override;

protected:
    // `alpha`: the shade's black, 0-255.
    BarrierDialog(int alpha, int radius, bool isDark, QWidget* parent);
    // Centred over the parent's window: as large as the window less the insets, at most `most`.
    void placeOverWindow(QSize insets, QSize most);
};
