#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

// A control that goes away for a moment (a pane reloading, a field disabled while its
// conversation reloads) gets back the keyboard it had once it can take it again, unless the
// member has taken the keyboard elsewhere meanwhile. Qt hands a hidden or disabled control's
// keyboard to the next one, and the member's next keys would go there.
class KeyboardReturn {
public:
    // Runs `change`; when it takes the keyboard from a control inside `area`, that control is
    // owed it.
    void across(QWidget* area, const std::function<void()>& change);
    // `control` gets the keyboard now, or is owed it until it can take it.
    void hand(QWidget* control);
    // The owed control takes the keyboard if it can and the keyboard is still where it went
    // (or back inside `area`, the part of the window that went away for the moment). One
    // shown but disabled stays owed; one hidden or gone is passed over for the first control
    // of `area` (none: it stays owed while it lives).
    void giveBack(QWidget* area = nullptr);
    bool isOwed() const { return owed_; }

private:
    void owe(QWidget* control);

    bool owed_ = false;
    QPointer<QWidget> owner_;
    QPointer<QWidget> heldBy_;
};
