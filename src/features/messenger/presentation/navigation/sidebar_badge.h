#pragma once

#include <QRectF>
#include <QString>

class QPainter;

// The count pill of a sidebar item, on the own-message gradient with white bold text.
class SidebarBadge {
public:
    // "1" to "99", "99+" from 100; empty (no badge) for the other items and counts below 1.
    static QString textFor(const QString& itemLabel, int unreadCount);
    static QSizeF size(const QString& label);
    // Paints the pill with its top left at `origin`.
    static void paint(QPainter& painter, const QPointF& origin, const QString& label, bool isDark);
};
