#pragma once

#include <QAccessible>

class QWidget;

// What a screen reader is told about a custom-painted widget that Qt cannot describe by its
// class: the role it plays, and for a custom button that stands for a choice, a checked state
// and an action that does exactly what a click does (Qt's own "toggle" only flips the look).
// Call it from the widget's constructor.
class AccessibleRole {
public:
    enum class Choice {
        // One of an exclusive set (a chip, a settings tile): announced as a radio button.
        radio,
        // One tab of a tab row.
        tab,
        // An on/off switch: announced as a check box; its action toggles it.
        toggle,
    };

    // Installs what every widget's node needs (a plain widget reports the focus only when it
    // holds it itself); call before the first window is built. `set` installs it too.
    static void install();
    // A plain or painted widget announced with `role`: a painted text as static text, a screen
    // as a dialog.
    static void set(QWidget* widget, QAccessible::Role role);
    static void setChoice(QWidget* widget, Choice choice);
    // Whether the choice is the chosen one (or the switch is on), for widgets that are not
    // checkable buttons; checkable buttons report their own checked state.
    static void setChosen(QWidget* widget, bool chosen);
};
