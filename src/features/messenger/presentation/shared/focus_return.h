#pragma once

#include <QPointer>
#include <QWidget>

class QDialog;

// After a dialog or a full-window screen closes, the keyboard goes back to the control that
// opened it, when that control is still there to take it.
class FocusReturn {
public:
    static bool to(const QPointer<QWidget>& opener);
    // Call as `dialog` opens: the control focused now gets the keyboard back when it finishes.
    static void whenFinished(QDialog* dialog);
};
