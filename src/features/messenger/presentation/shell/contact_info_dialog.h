#pragma once

#include "features/messenger/presentation/shared/rounded_card_dialog.h"

// The contact panel as a dialog: at most 380 by 760, 28 pixels from the window's edges, with
// rounded corners over a transparent background. It borrows the workspace's one panel.
class ContactInfoDialog : public RoundedCardDialog {
    Q_OBJECT
public:
    ContactInfoDialog(QWidget* panel, bool isDark, QWidget* parent);

    static constexpr int inset = 28;
    static constexpr int maxWidth = 380;
    static constexpr int maxHeight = 760;
    static constexpr int radius = 18;

protected:
    void showEvent(QShowEvent*) override;
};
