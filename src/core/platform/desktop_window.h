#pragma once

#include <QString>
#include <QCoroTask>

// Sets the main window's title through the host's window channel.
class DesktopWindow {
public:
    // Sends the trimmed title; a blank title sends nothing. A host that cannot take the title
    // (no handler, or an error reply) is ignored; a reply that does not decode is passed on.
    static QCoro::Task<void> setTitle(QString title);
};
