#pragma once

#include <QAccessible>
#include <QApplication>
#include <QStringList>
#include <QWidget>

#include <functional>

// What a screen reader meets, walked through Qt's accessibility interfaces: the shown nodes of
// every visible window.
namespace AccessibilityWalk {

inline bool isShown(QAccessibleInterface* node)
{
    if (!node || !node->isValid() || node->state().invisible)
        return false;
    if (auto* widget = qobject_cast<QWidget*>(node->object()))
        return widget->isVisible();
    return true;
}

inline bool isPressable(QAccessibleInterface* node)
{
    QAccessibleActionInterface* actions = node->actionInterface();
    if (!actions)
        return false;
    const QStringList names = actions->actionNames();
    return names.contains(QAccessibleActionInterface::pressAction())
        || names.contains(QAccessibleActionInterface::toggleAction())
        || names.contains(QAccessibleActionInterface::showMenuAction());
}

inline void visit(QAccessibleInterface* node, const std::function<bool(QAccessibleInterface*)>& each, int depth = 0)
{
    if (depth > 80 || !isShown(node) || !each(node))
        return;
    for (int i = 0, n = node->childCount(); i < n; ++i)
        visit(node->child(i), each, depth + 1);
}

inline QList<QAccessibleInterface*> windows()
{
    QList<QAccessibleInterface*> roots;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible())
            roots << QAccessible::queryAccessibleInterface(top);
    return roots;
}

inline QString describe(QAccessibleInterface* node)
{
    QString where;
    for (QAccessibleInterface* up = node; up && where.isEmpty(); up = up->parent())
        if (QObject* object = up->object())
            where = QString::fromLatin1(object->metaObject()->className()) + QLatin1Char('#') + object->objectName();
    const QRect r = node->rect();
    return QStringLiteral("role %1 in %2 at %3,%4 %5x%6")
        .arg(int(node->role()))
        .arg(where)
        .arg(r.x())
        .arg(r.y())
        .arg(r.width())
        .arg(r.height());
}

// Every shown node that takes focus or can be pressed and has no name.
inline QStringList unnamedControls()
{
    QStringList unnamed;
    for (QAccessibleInterface* root : windows()) {
        visit(root, [&](QAccessibleInterface* node) {
            if ((node->state().focusable || isPressable(node)) && node->text(QAccessible::Name).trimmed().isEmpty())
                unnamed << describe(node);
            return true;
        });
    }
    return unnamed;
}

// Every shown node that reports the keyboard focus but is neither the focused control nor an
// item of it (the current row of the focused list).
inline QStringList strayFocus()
{
    QWidget* focused = QApplication::focusWidget();
    QAccessibleInterface* owner = focused ? QAccessible::queryAccessibleInterface(focused) : nullptr;
    QStringList stray;
    for (QAccessibleInterface* root : windows()) {
        visit(root, [&](QAccessibleInterface* node) {
            const bool itemOfOwner = !node->object() && node->parent() == owner;
            if (node->state().focused && node != owner && !itemOfOwner)
                stray << describe(node);
            return true;
        });
    }
    return stray;
}

// The first shown node, in every visible window, that `match` accepts.
inline QAccessibleInterface* find(const std::function<bool(QAccessibleInterface*)>& match)
{
    QAccessibleInterface* found = nullptr;
    for (QAccessibleInterface* root : windows()) {
        visit(root, [&](QAccessibleInterface* node) {
            if (!found && match(node))
                found = node;
            return !found;
        });
    }
    return found;
}

inline QAccessibleInterface* find(QAccessible::Role role, const QString& name)
{
    return find([&](QAccessibleInterface* node) { return node->role() == role && node->text(QAccessible::Name) == name; });
}

// Runs the node's action as a screen reader does; false when it offers none of that name.
inline bool act(QAccessibleInterface* node, const QString& action = QAccessibleActionInterface::pressAction())
{
    QAccessibleActionInterface* actions = node ? node->actionInterface() : nullptr;
    if (!actions || !actions->actionNames().contains(action))
        return false;
    actions->doAction(action);
    return true;
}

} // namespace AccessibilityWalk
