#pragma once

#include <QPointer>
#include <QWidget>

// After a dialog or a full-window screen closes, the keyboard goes back to the control that
// opened it, when that control is still there to take it.
class FocusReturn {
public:
    static bool to(const QPointer<QWidget>& opener);
};
