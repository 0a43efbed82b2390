/*
 * Shows a notice widget and tells the listener and accessibility clients about it, also when it
 * was already on screen.
 */
#include "core/theme/spoken_notice.h"

#include "core/theme/accessible_role.h"

#include <QAccessible>
#include <QWidget>

namespace {
SpokenNotice::Listener& listener() {
    static SpokenNotice::Listener told;
    return told;
}
}  // namespace

void SpokenNotice::setListener(Listener told) { listener() = std::move(told); }

void SpokenNotice::mark(QWidget* notice) { AccessibleRole::set(notice, QAccessible::Notification); }

void SpokenNotice::say(QWidget* notice) {
    // Showing a hidden notice sends the event itself; one already shown sends it again.
    const bool wasShown = notice->isVisible();
    // Visibility has to be read before this call, which changes it. Under a hidden parent the
    // notice stays invisible afterwards, and then the listener is not told.
    notice->show();
    if (listener() && notice->isVisible()) listener()(notice);
    if (!wasShown || !QAccessible::isActive()) return;
    QAccessibleEvent shown(notice, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
}
