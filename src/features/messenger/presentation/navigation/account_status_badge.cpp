/*
 * A label that draws itself as a pill through its own style sheet; setDark rebuilds that sheet and
 * can be called again when the theme changes.
 */
#include "features/messenger/presentation/navigation/account_status_badge.h"

#include "core/theme/app_colors.h"

AccountStatusBadge::AccountStatusBadge(const QString& label, bool isDark, QWidget* parent) : QLabel(label, parent) {
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignCenter);
    setDark(isDark);
}

void AccountStatusBadge::setDark(bool isDark) {
    QColor fill = AppColors::brandPrimary();
    fill.setAlphaF(isDark ? 0.24 : 0.12);
    const QColor text = isDark ? QColor(Qt::white) : AppColors::brandPrimary();
    // The stored alpha can read back slightly off, so two fixed decimals write it as 0.24 or 0.12.
    setStyleSheet(QStringLiteral("QLabel { background: rgba(%1, %2, %3, %4); color: %5; border-radius: 9px;"
                                 " padding: 2px 8px; font-size: 11px; font-weight: 700; }")
                      .arg(fill.red())
                      .arg(fill.green())
                      .arg(fill.blue())
                      .arg(fill.alphaF(), 0, 'f', 2)
                      .arg(text.name()));
}
