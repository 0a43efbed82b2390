#pragma once

#include <QString>

#include <chrono>
#include <optional>

#include "core/chat/chat_message.h"

// What a screen reader hears of a message row: what the eye sees of the bubble, in reading
// order. Who sent it; what it is when it is more than text (a story reply or reaction with the
// story's author, a photo, a GIF, a video, a voice note with its length, a sticker by its title,
// a file by its name) and its caption; on one's own messages that it was sent (the check the
// bubble draws); when; "Edited"; the reactions.
namespace MessageSpeechRules {

struct Seen {
    QString sender;  // "You" on one's own messages
    bool isMine = false;
    QString time;
    // Known once the note's player has opened it.
    std::optional<std::chrono::milliseconds> voiceNoteLength;
};

QString spoken(const ChatMessage& message, const Seen& seen);
// The title of a story reply's card, as drawn.
QString storyTitle(const ChatMessage& message, bool isMine);
// The reaction a story card shows: the action's own, else the message's story reaction.
QString storyReactionKey(const ChatMessage& message);
// An image sent as an animation: its address names a GIF.
bool isGif(const ChatMessage& message);

}  // namespace MessageSpeechRules
