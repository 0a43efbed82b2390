/*
 * Gives each call phase its fixed text, bare or with the type name in front; enumText builds on
 * enumName, so a new phase needs a case only there.
 */
#include "core/chat/chat_call_phase.h"

QString enumName(ChatCallPhase value)
{
    switch (value) {
    case ChatCallPhase::incomingRinging:
        return QStringLiteral("incomingRinging");
    case ChatCallPhase::outgoingRinging:
        return QStringLiteral("outgoingRinging");
    case ChatCallPhase::connecting:
        return QStringLiteral("connecting");
    case ChatCallPhase::active:
        return QStringLiteral("active");
    case ChatCallPhase::ended:
        return QStringLiteral("ended");
    case ChatCallPhase::failed:
        return QStringLiteral("failed");
    }
    // Reached only by a value outside the enumerators.
    return QString();
}

QString enumText(ChatCallPhase value)
{
    return QStringLiteral("ChatCallPhase.") + enumName(value);
}
