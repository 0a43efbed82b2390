#pragma once

#include "core/chat/chat_message.h"
#include "core/chat/chat_reaction_type.h"
#include "core/chat/chat_sticker_item.h"
#include "features/messenger/presentation/conversations/conversation_page_props.h"
#include "features/messenger/presentation/shared/elided_label.h"

#include <QPixmap>
#include <QWidget>

class CircularProgressIndicator;
class MessageComposer;
class MessageListModel;
class MessageListView;
class MessengerActionIcon;
class MessengerAvatar;
class MessengerPanelMessage;
class PresenceDot;
class QLabel;
class QShortcut;
class QStackedWidget;

// The right panel of the chats and contacts sections: the open conversation's header, its
// messages, the editing banner, the composer and the error line; or the empty state when
// nothing is open. Keeps no state of its own beyond the list's scroll position.
class ConversationPage : public QWidget {
    Q_OBJECT
public:
    explicit ConversationPage(QWidget* parent = nullptr);
    ~ConversationPage() override;

    void setProps(const ConversationPageProps& props);
    const ConversationPageProps& props() const { return props_; }
    // Keyboard focus for the composer (editing a message) or away from it (sending).
    void focusComposer();
    void clearComposerFocus();
    // Back into the composer, unless the member has put the focus elsewhere in the window.
    void returnComposerFocus();
    // The page comes in place of the column that had the keyboard: the composer takes it, as
    // soon as the conversation may be written in; meanwhile the page's first control holds it.
    void takeKeyboard();

    MessengerPanelMessage* emptyState() const { return empty_; }
    MessengerPanelMessage* noMessages() const { return noMessages_; }
    MessageListView* messageList() const { return list_; }
    MessageListModel* messageModel() const { return model_; }
    MessageComposer* composer() const { return composer_; }
    QLabel* errorLine() const { return error_; }
    QLabel* titleLabel() const { return title_; }
    bool showsConversation() const;
    // What the background pattern keeps drawn, in bytes: one period, whatever the page's size.
    qint64 keptPatternBytes() const;

    static constexpr int headerHeight = 70;
    static constexpr int sideInset = 20;
    static constexpr QSize patternPeriod{92, 156};

Q_SIGNALS:
    void backRequested();
    // The search shortcut while the page stands in place of the list (a narrow window).
    void searchRequested();
    void loadOlderMessagesRequested();
    void composerTextChanged(const QString& text);
    void sendMessageRequested();
    void pickImageRequested();
    void pickVideoRequested();
    void pickFileRequested();
    void pickGifRequested();
    void loadStickersRequested();
    void sendStickerRequested(const ChatStickerItem& sticker);
    void sendGifUrlRequested(const QString& url);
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
    // The message menu's anchor, in global coordinates.
    void messageMenuRequested(const ChatMessage& message, const QRect& anchor);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void refresh();
    static QPixmap patternTile(bool dark, bool firstColumn);
    void layoutHeader();
    QWidget* buildHeader();
    QWidget* buildBanner();

    ConversationPageProps props_;
    QString shownConversationId_;
    std::optional<bool> paintedDark_;
    // One period of the background pattern, and the first column's.
    QPixmap pattern_;
    QPixmap patternFirstColumn_;
    bool patternDark_ = false;
    MessageListModel* model_;
    MessengerPanelMessage* empty_;
    QWidget* content_;
    QWidget* header_;
    MessengerActionIcon* back_;
    MessengerAvatar* avatar_;
    ElidedLabel* title_;
    PresenceDot* presenceDot_;
    ElidedLabel* presence_;
    MessengerActionIcon* search_;
    MessengerActionIcon* pin_;
    MessengerActionIcon* audio_;
    MessengerActionIcon* video_;
    MessengerActionIcon* more_;
    QStackedWidget* area_;
    CircularProgressIndicator* spinner_;
    MessengerPanelMessage* noMessages_;
    MessageListView* list_;
    QWidget* banner_;
    QLabel* bannerText_;
    MessengerActionIcon* bannerClose_;
    MessageComposer* composer_;
    QLabel* error_;
    QShortcut* searchShortcut_;
};
