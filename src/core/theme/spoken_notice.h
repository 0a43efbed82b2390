#pragma once

#include <functional>

class QWidget;

// What the client says in passing (a snack, a form's error, a call's phase) reaches a screen
// reader. Qt 6.4 has no announcement event, and readers on Linux speak a node that becomes
// showing only for a few roles (notifications, tool tips), not for alerts: a notice is a node
// with the notification role, and each new thing it says is told as that node becoming
// showing, whether it has just appeared or was already on screen.
class SpokenNotice {
public:
    // Call once, from the notice's constructor.
    static void mark(QWidget* notice);
    // Shows `notice` with the text it now holds, and has it read out.
    static void say(QWidget* notice);
    // Told of every notice said, for tests: Qt sends accessibility events only while a screen
    // reader is attached.
    using Listener = std::function<void(QWidget* notice)>;
    static void setListener(Listener listener);
};
