#pragma once

#include <QString>

// A relative time the server wrote ("Just now", "5 minutes ago", "Yesterday") read again
// some time later: the phrase it would write now, in its own English wording, so that a
// label kept on screen goes on with the clock. Phrases it does not know (a date) stay.
class RelativeTimeLabel {
public:
    static QString aged(const QString& label, qint64 elapsedMs);
};
