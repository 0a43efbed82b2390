/*
 * Finds the outermost window above a widget by climbing from window to parent window, and sizes
 * and centres dialogs against it.
 */
#include "features/messenger/presentation/shared/window_placement.h"

#include <QRect>
#include <QWidget>

QWidget* WindowPlacement::mainWindowOf(QWidget* widget) {
    QWidget* window = widget ? widget->window() : nullptr;
    while (window && window->parentWidget()) window = window->parentWidget()->window();
    return window;
}

bool WindowPlacement::centreOverMainWindow(QWidget* dialog, QSize insets, QSize most) {
    QWidget* window = mainWindowOf(dialog ? dialog->parentWidget() : nullptr);
    if (!window) return false;
    const QRect area = window->geometry();
    // A window 400 wide less insets of 56 gives 344; one smaller than the insets gives 0, not a
    // negative size.
    const QSize size(qMax(0, qMin(area.width() - insets.width(), most.width())),
                     qMax(0, qMin(area.height() - insets.height(), most.height())));
    dialog->setGeometry(QRect(area.center() - QPoint(size.width() / 2, size.height() / 2), size));
    return true;
}
