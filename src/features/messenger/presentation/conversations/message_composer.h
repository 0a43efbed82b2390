#pragma once

#include "core/chat/chat_sticker_catalog.h"
#include "core/chat/chat_sticker_item.h"
#include "features/messenger/presentation/conversations/message_composer_rules.h"
#include "features/messenger/presentation/shared/keyboard_return.h"

#include <QPointer>
#include <QWidget>

#include <chrono>
#include <optional>

class QAction;
class QLabel;
class QLineEdit;
class QToolButton;
class QVariantAnimation;
class CircularProgressIndicator;
class EmojiPickerPanel;
class PreferencesStore;

// The input bar under the open conversation: attachments, the text field, emoji, the
// recording time, the microphone and send, and the emoji, sticker and GIF panel that floats
// above it. It sends nothing itself; what it shows comes from the workspace's values, and the
// field never loses what the member typed: the workspace's copy only replaces it when the two
// differ (a send that went through clears it).
class MessageComposer : public QWidget {
    Q_OBJECT
public:
    struct Values {
        bool isDark = false;
        MessageComposerRules::Inputs inputs;
        QString text;
        std::chrono::seconds recordingDuration{0};
        ChatStickerCatalog stickerCatalog;
        bool isLoadingStickers = false;
        std::optional<QString> stickerError;
    };

    explicit MessageComposer(QWidget* parent = nullptr);
    ~MessageComposer() override;
    void setValues(const Values& values);
    // The workspace's text changed between two rebuilds: the field takes it now.
    void replaceText(const QString& text);
    const MessageComposerRules& rules() const { return rules_; }
    QLineEdit* field() const { return field_; }
    QToolButton* emojiButton() const { return emoji_; }
    // Where the panel keeps the recently used emoji; the panel is made when first opened.
    void setPreferences(PreferencesStore* preferences) { preferences_ = preferences; }
    // The panel, once it has been opened (none before).
    EmojiPickerPanel* pickerPanel() const { return picker_; }
    bool isPickerOpen() const { return pickerOpen_; }
    void togglePicker();
    void closePicker();
    // Puts `emoji` where the member writes: at the caret, over a selection, or after the last
    // emoji picked while the panel stayed open.
    void insertEmoji(const QString& emoji);
    // The field takes the keyboard now, or as soon as it may be written in (a conversation
    // still loading), unless the member has taken the keyboard elsewhere by then.
    void takeKeyboard();

    // The composer grows by the open panel's height and this much, so the newest messages stay
    // in sight above the panel; the change moves over resizeMs.
    static constexpr int pickerRoom = 74;
    static constexpr int resizeMs = 180;
    // Growing or shrinking for the panel, towards wantedHeight().
    bool isResizing() const;
    // The panel fades in over fadeInMs and out over fadeOutMs.
    bool isFading() const;
    static constexpr int fadeInMs = 170;
    static constexpr int fadeOutMs = 120;
    int wantedHeight() const;
    static constexpr int barHeight = 54;
    static constexpr int fieldPixelSize = 15;

Q_SIGNALS:
    void textEdited(const QString& text);
    void sendRequested();
    void pickImageRequested();
    void pickVideoRequested();
    void pickFileRequested();
    void toggleVoiceRecordingRequested();
    void stickerSelected(const ChatStickerItem& sticker);
    void pickGifRequested();
    void sendGifUrlRequested(const QString& url);
    void loadStickersRequested();
    // Escape with the panel closed while an own message is being edited.
    void cancelEditRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    void styleButtons();
    // Names and tips of the icon buttons, in the current language and state.
    void nameButtons();
    // Every text the tables give, again on a change of language.
    void retranslate();
    void restyle();
    int hintPixelSize() const;
    void ensurePicker();
    void feedPicker();
    void placePicker();
    void setPickerOpen(bool open);
    void resizeForPicker();
    void fadePicker(bool in);
    void setHeightKeepingBar(int height);
    void sendGifUrl(const QString& text);
    void escape();

    Values values_;
    MessageComposerRules rules_;
    QString styledLook_;
    QToolButton* attach_;
    QLineEdit* field_;
    QToolButton* emoji_;
    QLabel* elapsed_;
    QToolButton* microphone_;
    QToolButton* send_;
    CircularProgressIndicator* spinner_;
    QList<QAction*> attachActions_;
    PreferencesStore* preferences_ = nullptr;
    EmojiPickerPanel* picker_ = nullptr;  // a sibling over the conversation, deleted with the composer
    bool pickerOpen_ = false;
    QVariantAnimation* heightAnimation_ = nullptr;
    QVariantAnimation* fade_ = nullptr;
    // The press that closed the panel was taken; its release is taken too.
    bool swallowingClick_ = false;
    // Right after the last emoji inserted while the panel stayed open; typing or a click in the
    // field forgets it.
    std::optional<int> lastInsertOffset_;
    // The field's selection as the member last left it (the field drops it when it loses focus).
    int selectionStart_ = -1;
    int selectionEnd_ = -1;
    // The keyboard the field had, or was handed, while it could not be written in.
    KeyboardReturn keyboard_;
};
