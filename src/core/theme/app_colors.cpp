/*
 * Serves the theme's colours from one settings object shared by the whole process. The getters
 * read it at each call, so `setCurrent` affects later calls, while colours and gradients already
 * handed out are copies and must be fetched again.
 */
#include "core/theme/app_colors.h"

namespace {
AppColorSettings& remoteColors() {
    // Built on the first call, so it is ready even during static initialisation.
    static AppColorSettings colors;
    return colors;
}
}  // namespace

const AppColorSettings& AppColors::current() { return remoteColors(); }
void AppColors::setCurrent(const AppColorSettings& colors) { remoteColors() = colors; }

QColor AppColors::brandPrimary() { return current().primary; }
QColor AppColors::messengerPurple() { return current().primary; }
QColor AppColors::brandSecondary() { return current().secondary; }
QColor AppColors::brandAccent() { return current().accent; }
QColor AppColors::messengerAccentFor(bool) { return current().primary; }

// Starts at x 0 of the painter's coordinates: for width 200 the primary colour sits at 100.
QLinearGradient AppColors::brandGradient(qreal width) {
    QLinearGradient gradient(0, 0, width, 0);
    gradient.setColorAt(0.0, current().secondary);
    gradient.setColorAt(0.5, current().primary);
    gradient.setColorAt(1.0, current().accent);
    return gradient;
}

QLinearGradient AppColors::messengerBubbleGradientFor(bool, qreal width) {
    QLinearGradient gradient(0, 0, width, 0);
    gradient.setColorAt(0.0, current().secondary);
    gradient.setColorAt(1.0, current().primary);
    return gradient;
}
