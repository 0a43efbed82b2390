#pragma once

#include "core/chat/chat_conversation_details.h"

#include <QRect>
#include <QString>

#include <optional>

// Which of the composer's controls act, and what its field says, for the workspace's values.
// A button that waits for a send or an upload looks the same and does nothing; with no
// conversation, or a blocked one, the buttons are disabled, as the field and the emoji button
// are whenever they may not be used.
struct MessageComposerRules {
    struct Inputs {
        std::optional<ChatConversationDetails> conversation;
        bool isEditing = false;
        bool isSending = false;
        bool isUploading = false;
        bool isRecording = false;
        // Recording, but the microphone has not brought any sound yet.
        bool isMicrophoneWaiting = false;
    };

    QString hint;
    bool fieldEnabled = false;       // also the emoji button
    bool attachActive = false;
    bool microphoneActive = false;
    bool sendActive = false;
    // Attach, the microphone and send: none of them can ever act in this conversation.
    bool buttonsEnabled = false;
    // The send button on the accent gradient (else in the border colour).
    bool sendFilled = false;
    bool sendShowsSpinner = false;

    static MessageComposerRules forInputs(const Inputs& inputs);
    // The hint of a conversation that may not be written to, by who blocked whom.
    static QString blockedHint(const std::optional<ChatConversationDetails>& conversation);
    // An http or https address whose text holds ".gif" in any case.
    static bool isValidGifUrl(const QString& text);
    // The floating panel's place in `room` (the composer's parent) for a composer at `composer`
    // in a window `windowHeight` high, mirrored in a right-to-left layout.
    static QRect pickerPanelGeometry(const QRect& composer, const QRect& room, int windowHeight, bool rightToLeft);
    bool operator==(const MessageComposerRules&) const = default;
};
