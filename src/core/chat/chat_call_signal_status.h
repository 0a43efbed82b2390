#pragma once

#include <QString>

// The server's signalling status of a call.
enum class ChatCallSignalStatus {
    pending,
    ringing,
    answered,
    declined,
    canceled,
    ended,
    missed,
    timeout,
    failed,
    unknown,
};

// The server has closed the call: nobody is ringing or talking any more.
bool isClosedCallStatus(ChatCallSignalStatus value);
// The value's name alone ("pending"), as console lines show it.
QString enumName(ChatCallSignalStatus value);
// The value's text form ("ChatCallSignalStatus.pending").
QString enumText(ChatCallSignalStatus value);
