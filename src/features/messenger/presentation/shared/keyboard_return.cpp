#include "features/messenger/presentation/shared/keyboard_return.h"

#include "features/messenger/presentation/shared/reading_order_focus.h"

#include <QApplication>

namespace {

bool canTakeKeyboard(const QWidget* control) { return control->isVisible() && control->isEnabled(); }

}  // namespace

void KeyboardReturn::owe(QWidget* control) {
    owed_ = true;
    owner_ = control;
    heldBy_ = QApplication::focusWidget();
}

void KeyboardReturn::across(QWidget* area, const std::function<void()>& change) {
    QWidget* focused = QApplication::focusWidget();
    const bool inside = focused && (focused == area || area->isAncestorOf(focused));
    change();
    if (!inside || QApplication::focusWidget() == focused) return;
    // Passed on again from where it was parked: still owed to the first control.
    if (owed_ && owner_ && focused == heldBy_.data()) heldBy_ = QApplication::focusWidget();
    else owe(focused);
}

void KeyboardReturn::hand(QWidget* control) {
    if (canTakeKeyboard(control)) {
        owed_ = false;
        control->setFocus(Qt::OtherFocusReason);
        return;
    }
    owe(control);
}

void KeyboardReturn::giveBack(QWidget* area) {
    if (!owed_) return;
    // One shown but still disabled (a send under way) waits; one gone is passed over.
    if (owner_ && owner_->isVisible() && !owner_->isEnabled()) return;
    QWidget* target = owner_ && canTakeKeyboard(owner_) ? owner_.data() : nullptr;
    if (!target && area) target = ReadingOrderFocus::stops(area).value(0);
    if (!target) {
        if (!owner_) owed_ = false;
        return;
    }
    owed_ = false;
    // Where it was parked, or put back into the area by Qt as the area came back: the member
    // has not moved it.
    QWidget* focused = QApplication::focusWidget();
    if (focused == heldBy_.data() || (area && focused && area->isAncestorOf(focused)))
        target->setFocus(Qt::OtherFocusReason);
}
