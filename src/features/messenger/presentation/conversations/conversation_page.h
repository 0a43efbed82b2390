#pragma once

#include "core/chat/chat_message.h"
#include "core/chat/chat_reaction_type.h"
#include "core/chat/chat_sticker_item.h"
#include "features/messenger/presentation/conversations/conversation_page_props.h"

#include "features/messenger/presentation/shared/placeholder_panel.h"

class MessengerActionIcon;

// The right panel of the chats and contacts sections: the open conversation with its
// messages and composer. Keeps no state of its own.
class ConversationPage : public PlaceholderPanel {
    Q_OBJECT
public:
    explicit ConversationPage(QWidget* parent = nullptr);

    void setProps(const ConversationPageProps& props);
    const ConversationPageProps& props() const { return props_; }
    // Keyboard focus for the composer (editing a message) or away from it (sending).
    void focusComposer();
    void clearComposerFocus();

Q_SIGNALS:
    void backRequested();
    void loadOlderMessagesRequested();
    void composerTextChanged(const QString& text);
    void sendMessageRequested();
    void pickImageRequested();
    void pickVideoRequested();
    void pickFileRequested();
    void pickGifRequested();
    void loadStickersRequested();
    void sendStickerRequested(const ChatStickerItem& sticker);
    void toggleVoiceRecordingRequested();
    // Calls with the open conversation's other user.
    void startAudioCallRequested();
    void startVideoCallRequested();
    void openContactInfoRequested();
    void togglePinRequested();
    void toggleArchiveRequested();
    void deleteConversationRequested();
    void reactToMessageRequested(const ChatMessage& message, const ChatReactionType& reaction);
    void editMessageRequested(const ChatMessage& message);
    void deleteMessageRequested(const ChatMessage& message);
    void cancelEditingRequested();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh() override;

    ConversationPageProps props_;
    MessengerActionIcon* back_;
    MessengerActionIcon* info_;
};
