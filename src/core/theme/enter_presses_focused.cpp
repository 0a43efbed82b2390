#include "core/theme/enter_presses_focused.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QPointer>

void EnterPressesFocused::install()
{
    auto* app = QCoreApplication::instance();
    // One per application object: a test making a new one gets its own.
    static QPointer<QObject> installed;
    if (!app || (installed && installed->parent() == app))
        return;
    installed = new EnterPressesFocused(app);
    app->installEventFilter(installed);
}

bool EnterPressesFocused::presses(const QWidget* focused, const QKeyEvent& key)
{
    if (key.key() != Qt::Key_Return && key.key() != Qt::Key_Enter)
        return false;
    if ((key.modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    const auto* button = qobject_cast<const QAbstractButton*>(focused);
    return button && button->isEnabled() && button->isVisible();
}

bool EnterPressesFocused::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
        return false;
    // Only where the key lands first; its trip up to the parents is the same key.
    auto* focused = QApplication::focusWidget();
    if (watched != focused)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (!presses(focused, *key))
        return false;
    if (event->type() == QEvent::ShortcutOverride) {
        // A window's own Enter shortcut must not take the key from the button.
        event->accept();
        return true;
    }
    if (!key->isAutoRepeat())
        static_cast<QAbstractButton*>(focused)->click();
    return true;
}
