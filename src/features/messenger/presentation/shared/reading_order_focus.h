#pragma once

#include <QList>

class QWidget;

// Tab and Shift+Tab in reading order: the columns and, inside each, the controls from top to
// bottom and from the start edge (the right one in a right-to-left window). Only controls a
// member can see and use are stops: no container that merely holds controls, no scroll area
// as such, nothing hidden; one scrolled out of sight is scrolled into view as it takes the focus.
class ReadingOrderFocus {
public:
    // The stops under `root`, in order.
    static QList<QWidget*> stops(QWidget* root);
    // Moves the focus from the focused control to the next (or previous) stop under `root`,
    // wrapping around. False when `root` has no stop.
    static bool move(QWidget* root, bool forward);
    // A panel floating over the page (a picker) is read right after the control that opens
    // it, wherever it is drawn.
    static void readAfter(QWidget* panel, QWidget* opener);
};
