/*
 * Gives keyboard focus back in two strengths: `to` tries the opener alone and reports whether it
 * could, while `toOpenerOrNear` goes on to search the window's focus chain when that fails.
 */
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

namespace {

bool canTakeKeyboard(const QWidget* widget) {
    return widget && widget->isVisible() && widget->isEnabled() && (widget->focusPolicy() & Qt::TabFocus);
}

}  // namespace

void FocusReturn::toOpenerOrNear(const QPointer<QWidget>& opener, QWidget* window) {
    if (to(opener) || !window || !window->isVisible()) return;
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != window) return;
    QWidget* from = opener && window->isAncestorOf(opener) ? opener.data() : window->focusWidget();
    QWidget* target = canTakeKeyboard(from) ? from : nullptr;
    // The focus chain is a ring, so the walk ends on coming back round to `from`, or to `window`
    // itself when there was no control to start from.
    for (QWidget* next = from ? from->nextInFocusChain() : window->nextInFocusChain(); !target && next && next != from;
         next = next->nextInFocusChain()) {
        if (next == window && !from) break;
        if (next->window() == window && canTakeKeyboard(next)) target = next;
    }
    window->activateWindow();
    if (target) target->setFocus(Qt::OtherFocusReason);
}

void FocusReturn::whenFinished(QDialog* dialog) {
    if (!dialog) return;
    const QPointer<QWidget> opener = QApplication::focusWidget();
    // With `dialog` as context the connection goes when it does, and the captured QPointer reads
    // null if the opener is deleted meanwhile.
    QObject::connect(dialog, &QDialog::finished, dialog, [opener] { to(opener); });
}
