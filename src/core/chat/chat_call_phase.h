#pragma once

#include <QString>

// The local state of one call.
enum class ChatCallPhase {
    incomingRinging,
    outgoingRinging,
    connecting,
    active,
    ended,
    failed,
};

// The value's name alone ("incomingRinging"), as console lines show it.
QString enumName(ChatCallPhase value);
// The value's text form ("ChatCallPhase.incomingRinging").
QString enumText(ChatCallPhase value);
