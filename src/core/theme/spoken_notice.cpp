#include "core/theme/spoken_notice.h"

#include "core/theme/accessible_role.h"

#include <QAccessible>
#include <QWidget>

void SpokenNotice::mark(QWidget* notice) { AccessibleRole::set(notice, QAccessible::AlertMessage); }

void SpokenNotice::say(QWidget* notice) {
    // Showing a hidden notice sends the event itself; one already shown sends it again.
    const bool wasShown = notice->isVisible();
    notice->show();
    if (!wasShown || !QAccessible::isActive()) return;
    QAccessibleEvent shown(notice, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
}
