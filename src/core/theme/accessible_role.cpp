#include "core/theme/accessible_role.h"

#include <QAbstractButton>
#include <QAccessibleWidget>
#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

namespace {

const char* const roleProperty = "accessibleRoleOverride";
const char* const choiceProperty = "accessibleChoice";
const char* const chosenProperty = "accessibleChosen";

QString withoutMnemonic(const QString& text) {
    QString plain;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == u'&' && i + 1 < text.size()) ++i;
        plain += text.at(i);
    }
    return plain;
}

// A widget whose focus proxy holds the keyboard (a scroll area's inside, a wrapper around its
// field) would report the focus along with that proxy; a screen reader then meets two focused
// nodes. Only the proxy, which has its own node, reports it.
bool focusIsThroughProxy(const QWidget* widget) {
    const QWidget* proxy = widget->focusProxy();
    return proxy && proxy != widget;
}

// What Qt gives a plain widget, without the focus its proxy holds.
class PlainAccessible : public QAccessibleWidget {
public:
    explicit PlainAccessible(QWidget* widget) : QAccessibleWidget(widget) {}

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        if (focusIsThroughProxy(widget())) s.focused = false;
        return s;
    }
};

class RoleAccessible : public QAccessibleWidget {
public:
    RoleAccessible(QWidget* widget, QAccessible::Role role) : QAccessibleWidget(widget, role) {}

    QString text(QAccessible::Text t) const override {
        QString value = QAccessibleWidget::text(t);
        if (t == QAccessible::Name && value.isEmpty()) {
            if (auto* button = qobject_cast<QAbstractButton*>(widget())) value = withoutMnemonic(button->text());
            else if (auto* label = qobject_cast<QLabel*>(widget())) value = label->text();
        }
        return value;
    }

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        if (focusIsThroughProxy(widget())) s.focused = false;
        if (!isChoice()) return s;
        s.checkable = true;
        s.checked = isChosen();
        if (choice() == AccessibleRole::Choice::tab) {
            s.selectable = true;
            s.selected = s.checked;
        }
        if (auto* button = qobject_cast<QAbstractButton*>(widget()); button && button->isDown()) s.pressed = true;
        return s;
    }

    QStringList actionNames() const override {
        QStringList names;
        if (isChoice() && widget()->isEnabled()) {
            names << pressAction();
            if (choice() != AccessibleRole::Choice::tab) names << toggleAction();
        }
        return names + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& name) override {
        if (!isChoice() || (name != pressAction() && name != toggleAction())) {
            QAccessibleWidget::doAction(name);
            return;
        }
        QWidget* w = widget();
        if (!w->isEnabled()) return;
        // A chosen radio or tab stays chosen, as with the mouse: the click decides.
        if (auto* button = qobject_cast<QAbstractButton*>(w)) button->click();
        else QMetaObject::invokeMethod(w, "clicked");
    }

private:
    bool isChoice() const { return widget()->property(choiceProperty).isValid(); }
    AccessibleRole::Choice choice() const {
        return AccessibleRole::Choice(widget()->property(choiceProperty).toInt());
    }
    bool isChosen() const {
        const QVariant chosen = widget()->property(chosenProperty);
        if (chosen.isValid()) return chosen.toBool();
        auto* button = qobject_cast<QAbstractButton*>(widget());
        return button && button->isChecked();
    }
};

QAccessible::Role roleOfChoice(AccessibleRole::Choice choice) {
    switch (choice) {
    case AccessibleRole::Choice::radio: return QAccessible::RadioButton;
    case AccessibleRole::Choice::tab: return QAccessible::PageTab;
    case AccessibleRole::Choice::toggle: return QAccessible::CheckBox;
    }
    return QAccessible::Button;
}

// A field reached by Tab selects its text as it takes the focus, before Qt tells of the focus,
// and readers take that selection's caret event for a silent move of the focus: the field is
// never announced. While a reader listens, the field takes the focus plainly and selects its
// text right after, once the focus was told.
class SelectAfterFocus : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::FocusIn || resending_ || !QAccessible::isActive()) return false;
        auto* field = qobject_cast<QLineEdit*>(watched);
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        const bool selects =
            reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason;
        if (!field || !selects || !field->inputMask().isEmpty()) return false;
        QFocusEvent plain(QEvent::FocusIn, Qt::OtherFocusReason);
        resending_ = true;
        QCoreApplication::sendEvent(field, &plain);
        resending_ = false;
        QMetaObject::invokeMethod(
            field,
            [field] {
                if (field->hasFocus() && !field->hasSelectedText() && !field->text().isEmpty()) field->selectAll();
            },
            Qt::QueuedConnection);
        return true;
    }

private:
    bool resending_ = false;
};

QAccessibleInterface* factory(const QString& className, QObject* object) {
    if (!object || !object->isWidgetType()) return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    const QVariant role = object->property(roleProperty);
    if (role.isValid()) return new RoleAccessible(widget, QAccessible::Role(role.toInt()));
    // Reached only when no class nearer the widget's own has an interface of its own.
    if (className == QLatin1String("QWidget") && !widget->isWindow()) return new PlainAccessible(widget);
    return nullptr;
}

}  // namespace

void AccessibleRole::install() {
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    Q_UNUSED(installed);
    static bool filtering = false;
    if (!filtering && qApp) {
        filtering = true;
        qApp->installEventFilter(new SelectAfterFocus(qApp));
    }
}

void AccessibleRole::set(QWidget* widget, QAccessible::Role role) {
    install();
    widget->setProperty(roleProperty, int(role));
    // Any change event (a name, a text) resolves and caches Qt's own interface: replace it.
    QAccessibleInterface* known = QAccessible::queryAccessibleInterface(widget);
    if (known && !dynamic_cast<RoleAccessible*>(known)) {
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(known));
        QAccessible::queryAccessibleInterface(widget);
    }
}

void AccessibleRole::setChoice(QWidget* widget, Choice choice) {
    widget->setProperty(choiceProperty, int(choice));
    set(widget, roleOfChoice(choice));
}

void AccessibleRole::setChosen(QWidget* widget, bool chosen) {
    const QVariant before = widget->property(chosenProperty);
    widget->setProperty(chosenProperty, chosen);
    if (before.isValid() && before.toBool() == chosen) return;
    if (!QAccessible::isActive()) return;
    QAccessible::State changed;
    changed.checked = true;
    if (widget->property(choiceProperty).toInt() == int(Choice::tab)) changed.selected = true;
    QAccessibleStateChangeEvent event(widget, changed);
    QAccessible::updateAccessibility(&event);
}
