#pragma once

#include <QString>

// Who placed the call, from the local member's point of view.
enum class ChatCallDirection {
    incoming,
    outgoing,
};

// The value's name alone ("incoming"), as console lines show it.
QString enumName(ChatCallDirection value);
// The value's text form ("ChatCallDirection.incoming").
QString enumText(ChatCallDirection value);
