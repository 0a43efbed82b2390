/*
 * Puts a panel made elsewhere into a rounded dialog, which takes its size and place from the main
 * window whenever it is shown.
 */
#include "features/messenger/presentation/shell/contact_info_dialog.h"

#include "features/messenger/presentation/shared/window_placement.h"
#include "translations/app_translations.h"

#include <QVBoxLayout>

ContactInfoDialog::ContactInfoDialog(QWidget* panel, bool isDark, QWidget* parent)
    : RoundedCardDialog(radius, isDark, parent) {
    setObjectName(QStringLiteral("contactInfoDialog"));
    setWindowTitle(AppTranslations::text(QStringLiteral("contact_info")));
    setAccessibleName(windowTitle());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(panel);
    panel->show();
}

void ContactInfoDialog::showEvent(QShowEvent* event) {
    // The inset counts for both edges: a main window 400 wide gives 400 - 56 = 344, one of 1280
    // the full 380.
    WindowPlacement::centreOverMainWindow(this, QSize(2 * inset, 2 * inset), QSize(maxWidth, maxHeight));
    RoundedCardDialog::showEvent(event);
}
