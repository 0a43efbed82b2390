#include "features/messenger/presentation/shared/focus_return.h"

#include <QApplication>
#include <QDialog>

bool FocusReturn::to(const QPointer<QWidget>& opener) {
    if (!opener || !opener->isVisible() || !opener->isEnabled()) return false;
    // Another modal window still up keeps the keyboard.
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != opener->window()) return false;
    opener->activateWindow();
    opener->setFocus(Qt::OtherFocusReason);
    return true;
}

void FocusReturn::whenFinished(QDialog* dialog) {
    if (!dialog) return;
    const QPointer<QWidget> opener = QApplication::focusWidget();
    QObject::connect(dialog, &QDialog::finished, dialog, [opener] { to(opener); });
}
