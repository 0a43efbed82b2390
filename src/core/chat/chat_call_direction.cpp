/*
 * Gives a call direction as text: enumText puts the type's name before enumName's result, and a
 * value outside the enum yields a null name.
 */
#include "core/chat/chat_call_direction.h"

QString enumName(ChatCallDirection value)
{
    switch (value) {
    case ChatCallDirection::incoming:
        return QStringLiteral("incoming");
    case ChatCallDirection::outgoing:
        return QStringLiteral("outgoing");
    }
    return QString();
}

QString enumText(ChatCallDirection value)
{
    return QStringLiteral("ChatCallDirection.") + enumName(value);
}
