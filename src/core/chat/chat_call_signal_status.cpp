/*
 * Maps call statuses to text and sorts them into closed and still open. Both switches name every
 * status and have no default label, so a compiler that checks enum switches can point out a newly
 * added status left unhandled.
 */
#include "core/chat/chat_call_signal_status.h"

QString enumName(ChatCallSignalStatus value)
{
    switch (value) {
    case ChatCallSignalStatus::pending:
        return QStringLiteral("pending");
    case ChatCallSignalStatus::ringing:
        return QStringLiteral("ringing");
    case ChatCallSignalStatus::answered:
        return QStringLiteral("answered");
    case ChatCallSignalStatus::declined:
        return QStringLiteral("declined");
    case ChatCallSignalStatus::canceled:
        return QStringLiteral("canceled");
    case ChatCallSignalStatus::ended:
        return QStringLiteral("ended");
    case ChatCallSignalStatus::missed:
        return QStringLiteral("missed");
    case ChatCallSignalStatus::timeout:
        return QStringLiteral("timeout");
    case ChatCallSignalStatus::failed:
        return QStringLiteral("failed");
    case ChatCallSignalStatus::unknown:
        return QStringLiteral("unknown");
    }
    // Reached only by a number cast to the enum that matches no status; enumText then gives just
    // "ChatCallSignalStatus.".
    return QString();
}

QString enumText(ChatCallSignalStatus value)
{
    return QStringLiteral("ChatCallSignalStatus.") + enumName(value);
}

bool isClosedCallStatus(ChatCallSignalStatus value)
{
    switch (value) {
    case ChatCallSignalStatus::declined:
    case ChatCallSignalStatus::canceled:
    case ChatCallSignalStatus::ended:
    case ChatCallSignalStatus::missed:
    case ChatCallSignalStatus::timeout:
    case ChatCallSignalStatus::failed:
        return true;
    // An unknown status counts as open, so an unrecognised state does not by itself end a call.
    case ChatCallSignalStatus::pending:
    case ChatCallSignalStatus::ringing:
    case ChatCallSignalStatus::answered:
    case ChatCallSignalStatus::unknown:
        return false;
    }
    // A value outside the enum is likewise treated as open.
    return false;
}
