#pragma once

#include "core/chat/chat_conversation_details.h"
#include "core/chat/chat_message.h"
#include "core/chat/chat_reaction_type.h"
#include "core/chat/chat_sticker_catalog.h"

#include <QList>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

#include <QCoroTask>

// What the open conversation's page shows, in its constructor order. The composer text is
// the workspace's copy of the field (the page reports each edit and takes the value back).
struct ConversationPageProps {
    bool isDark = false;
    QString viewerUserId;
    std::optional<ChatConversationDetails> conversation;
    bool isLoading = false;
    bool showBackButton = false;
    bool isLoadingOlderMessages = false;
    bool hasMoreMessages = false;
    QString composerText;
    bool isSendingMessage = false;
    bool isUploadingAttachment = false;
    bool isRecordingVoiceNote = false;
    // Recording, but no sound has reached the note yet.
    bool isMicrophoneWaiting = false;
    std::chrono::seconds recordingDuration{0};
    ChatStickerCatalog stickerCatalog;
    bool isLoadingStickers = false;
    std::optional<QString> stickersErrorMessage;
    QList<ChatReactionType> reactionTypes;
    bool isStartingCall = false;
    bool isUpdatingPin = false;
    bool isUpdatingArchive = false;
    bool isDeletingConversation = false;
    std::optional<ChatMessage> editingMessage;
    std::optional<QString> errorMessage;
    // The workspace's clock when these props were made: relative times follow it.
    qint64 now = 0;
    // The GIF address send, awaited: the page clears its GIF field once it has completed.
    std::function<QCoro::Task<void>(QString url)> onSendGifUrl;
};
