#pragma once

#include <QPointer>
#include <QWidget>

class QDialog;

// After a dialog or a full-window screen closes, the keyboard goes back to the control that
// opened it, when that control is still there to take it.
class FocusReturn {
public:
    static bool to(const QPointer<QWidget>& opener);
    // The opener, or when it is gone (hidden, disabled, deleted, or nothing had the keyboard
    // when the dialog opened), the control of `window` nearest it: the one the window had
    // focused, or the next shown one after it in the Tab order. The keyboard never ends up
    // nowhere.
    static void toOpenerOrNear(const QPointer<QWidget>& opener, QWidget* window);
    // Call as `dialog` opens: the control focused now gets the keyboard back when it finishes.
    static void whenFinished(QDialog* dialog);
};
