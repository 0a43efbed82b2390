/*
 * Keeps the exposed rows as a half-open range, first_ up to but not including end_, plus at most
 * one row outside it in extra_. rowOf and childOf are inverses and must agree on whether the extra
 * row comes first or last.
 */
#include "features/messenger/presentation/shared/accessible_row_window.h"

#include <QAccessible>

#include <algorithm>

AccessibleRowWindow AccessibleRowWindow::around(int total, int shownFirst, int shownLast, int keep) {
    AccessibleRowWindow window;
    if (total <= 0) return window;
    if (shownLast < shownFirst) {
        shownFirst = 0;
        shownLast = 0;
    }
    // With 100 rows and 20 to 29 in view, the range is 10 up to 40.
    window.first_ = std::clamp(shownFirst - margin, 0, total);
    window.end_ = std::clamp(shownLast + 1 + margin, window.first_, total);
    if (keep >= 0 && keep < total && (keep < window.first_ || keep >= window.end_)) window.extra_ = keep;
    return window;
}

int AccessibleRowWindow::rowOf(int child) const {
    if (child < 0 || child >= count()) return -1;
    // With first_ 10 and extra_ 5, child 0 is row 5 and child 1 is row 10.
    if (extra_ >= 0 && extra_ < first_) return child == 0 ? extra_ : first_ + child - 1;
    return child < end_ - first_ ? first_ + child : extra_;
}

int AccessibleRowWindow::childOf(int row) const {
    const bool before = extra_ >= 0 && extra_ < first_;
    if (row >= first_ && row < end_) return row - first_ + (before ? 1 : 0);
    // The check for row >= 0 keeps -1 from matching an unset extra_.
    if (row >= 0 && row == extra_) return before ? 0 : end_ - first_;
    return -1;
}

void AccessibleRowWindow::announce(const QList<QAccessibleInterface*>& gone, const QList<QAccessibleInterface*>& came) {
    for (QAccessibleInterface* row : gone) {
        QAccessibleEvent event(row, QAccessible::ObjectDestroyed);
        QAccessible::updateAccessibility(&event);
    }
    for (QAccessibleInterface* row : came) {
        QAccessibleEvent event(row, QAccessible::ObjectCreated);
        QAccessible::updateAccessibility(&event);
    }
}
