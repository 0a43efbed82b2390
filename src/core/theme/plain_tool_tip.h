#pragma once

#include <QString>

// Tool tips guess at markup: a name such as "<img src=/some/file>" would be drawn as a picture
// read from the disk. Text from outside goes through here, so it always shows as written.
class PlainToolTip {
public:
    // Plain text is kept as it stands whenever it cannot be taken for markup (assistive
    // technology reads the tool tip as it is); otherwise it is escaped inside a span.
    static QString of(const QString& text);
};
