#pragma once

#include <QColor>
#include <QString>

#include "core/chat/chat_call_history_item.h"

// How one row of the call history reads: its status and kind (translation keys), the colour
// of its status, and its time.
class CallHistoryRules {
public:
    // "missed", "declined", "answered" or "call_ended": the first that applies.
    static QString statusKey(const ChatCallHistoryItem& item);
    // "incoming_video_call", "incoming_audio_call", "outgoing_video_call", "outgoing_audio_call".
    static QString kindKey(const ChatCallHistoryItem& item);
    // Missed red, answered green, else the palette's primary colour.
    static QColor statusColor(const ChatCallHistoryItem& item);
    // The time-ago text, or the time when that is empty.
    static QString timeText(const ChatCallHistoryItem& item);
};
