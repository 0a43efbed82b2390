#pragma once

#include <QSize>

class QWidget;

// Where a dialog sits: always against the program's main window, also when the dialog was
// opened from another dialog (the contact card in a narrow window, the story viewer).
class WindowPlacement {
public:
    // The outermost window above `widget` (itself a window or not); null for null.
    static QWidget* mainWindowOf(QWidget* widget);
    // Centres `dialog` over the main window of its parent: as large as that window less
    // `insets` (both edges together), at most `most`. False without such a window.
    static bool centreOverMainWindow(QWidget* dialog, QSize insets, QSize most);
};
