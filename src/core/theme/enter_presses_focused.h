#pragma once

#include <QObject>

class QKeyEvent;
class QWidget;

// Enter presses the focused button, as Space does, in every window: Qt leaves Enter to a
// dialog's default button (which may be another than the one the member chose) and, outside a
// dialog, to nothing. One application-wide rule, so no button needs its own key handling.
class EnterPressesFocused : public QObject {
public:
    // Once per application; later calls do nothing.
    static void install();
    // Whether `key` on `focused` presses it.
    static bool presses(const QWidget* focused, const QKeyEvent& key);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using QObject::QObject;
};
