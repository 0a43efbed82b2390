#pragma once

#include <QString>

// What the message menu answers; dismissing it answers nothing.
struct MessageMenuResult {
    enum class Action { react, copy, edit, remove, playVoiceNote, openPhoto };
    Action action = Action::copy;
    QString reactionKey;  // only for react
};
