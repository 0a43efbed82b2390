#include "features/messenger/presentation/shared/reading_order_focus.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHash>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QWidget>

#include <algorithm>
#include <limits>

namespace {

// Floating panels and the controls that open them.
QHash<const QWidget*, QPointer<QWidget>>& openerOfPanel() {
    static QHash<const QWidget*, QPointer<QWidget>> openers;
    return openers;
}

bool takesTab(const QWidget* w) {
    return (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && !w->focusProxy();
}

bool shown(const QWidget* w, const QWidget* root) { return w->isVisibleTo(root) && !w->isWindow(); }

// Children in reading order: rows from the top (a row is a run of children that overlap
// vertically), each row from the start edge.
QList<QWidget*> orderedChildren(QWidget* parent, const QWidget* root) {
    QList<QWidget*> children;
    for (QObject* o : parent->children())
        if (auto* w = qobject_cast<QWidget*>(o); w && shown(w, root)) children << w;
    std::stable_sort(children.begin(), children.end(),
                     [](const QWidget* a, const QWidget* b) { return a->geometry().top() < b->geometry().top(); });
    QList<std::pair<int, QWidget*>> rows;
    int row = -1;
    int rowBottom = std::numeric_limits<int>::min();
    for (QWidget* w : children) {
        const QRect g = w->geometry();
        if (row < 0 || g.top() > rowBottom - 2) {
            ++row;
            rowBottom = g.bottom();
        } else {
            rowBottom = std::max(rowBottom, g.bottom());
        }
        rows.append({row, w});
    }
    const bool rtl = parent->isRightToLeft();
    std::stable_sort(rows.begin(), rows.end(), [rtl](const auto& a, const auto& b) {
        if (a.first != b.first) return a.first < b.first;
        return rtl ? a.second->geometry().right() > b.second->geometry().right()
                   : a.second->geometry().left() < b.second->geometry().left();
    });
    QList<QWidget*> out;
    out.reserve(rows.size());
    for (const auto& [r, w] : rows) out << w;
    return out;
}

void collect(QWidget* parent, const QWidget* root, QList<QWidget*>& out);

void collectPanelsOf(const QWidget* opener, const QWidget* root, QList<QWidget*>& out) {
    for (auto it = openerOfPanel().cbegin(); it != openerOfPanel().cend(); ++it) {
        auto* panel = const_cast<QWidget*>(it.key());
        if (it.value() == opener && shown(panel, root) && (panel == root || root->isAncestorOf(panel)))
            collect(panel, root, out);
    }
}

void collect(QWidget* parent, const QWidget* root, QList<QWidget*>& out) {
    for (QWidget* child : orderedChildren(parent, root)) {
        // Read with its opener instead.
        if (openerOfPanel().contains(child)) continue;
        const qsizetype before = out.size();
        // A list, a text field or a drop-down is one stop with whatever it is made of.
        const bool whole = qobject_cast<QAbstractItemView*>(child) || !child->findChild<QWidget*>();
        if (!whole) collect(child, root, out);
        const bool container = out.size() > before;
        if (!container && takesTab(child) && !qobject_cast<QScrollArea*>(child)) out << child;
        if (!openerOfPanel().isEmpty()) collectPanelsOf(child, root, out);
    }
}

// Qt's own ensureWidgetVisible reads the horizontal offset as left to right, so in a
// right-to-left strip it scrolls the wrong way and leaves the control out of sight.
void scrollIntoView(QScrollArea* area, QWidget* target, int margin) {
    QWidget* viewport = area->viewport();
    if (!viewport->isAncestorOf(target)) return;
    const QRect at(target->mapTo(viewport, QPoint(0, 0)), target->size());
    const QRect room = viewport->rect().adjusted(margin, margin, -margin, -margin);
    const bool rtl = area->isRightToLeft();
    // How far the content has to move right and down.
    int dx = 0;
    if (at.width() > room.width()) dx = rtl ? room.right() - at.right() : room.left() - at.left();
    else if (at.left() < room.left()) dx = room.left() - at.left();
    else if (at.right() > room.right()) dx = room.right() - at.right();
    int dy = 0;
    if (at.height() > room.height() || at.top() < room.top()) dy = room.top() - at.top();
    else if (at.bottom() > room.bottom()) dy = room.bottom() - at.bottom();
    // A right-to-left area moves its content right as its bar's value grows.
    if (dx) area->horizontalScrollBar()->setValue(area->horizontalScrollBar()->value() + (rtl ? dx : -dx));
    if (dy) area->verticalScrollBar()->setValue(area->verticalScrollBar()->value() - dy);
}

}  // namespace

QList<QWidget*> ReadingOrderFocus::stops(QWidget* root) {
    QList<QWidget*> out;
    if (root) collect(root, root, out);
    return out;
}

void ReadingOrderFocus::readAfter(QWidget* panel, QWidget* opener) {
    if (!panel) return;
    if (!openerOfPanel().contains(panel))
        QObject::connect(panel, &QObject::destroyed, [panel] { openerOfPanel().remove(panel); });
    openerOfPanel().insert(panel, opener);
}

bool ReadingOrderFocus::move(QWidget* root, bool forward) {
    const QList<QWidget*> order = stops(root);
    if (order.isEmpty()) return false;
    QWidget* focused = QApplication::focusWidget();
    qsizetype at = -1;
    for (QWidget* w = focused; w && at < 0; w = w->parentWidget()) {
        at = order.indexOf(w);
        if (w == root) break;
    }
    const qsizetype count = order.size();
    const qsizetype next = at < 0 ? (forward ? 0 : count - 1) : (at + (forward ? 1 : count - 1)) % count;
    QWidget* target = order.at(next);
    target->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    for (QWidget* w = target->parentWidget(); w && w != root; w = w->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(w)) scrollIntoView(area, target, 8);
    return true;
}
