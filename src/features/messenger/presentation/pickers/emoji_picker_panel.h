#pragma once

#include <functional>

#include <QWidget>

#include "core/chat/chat_sticker_item.h"
#include "features/messenger/presentation/pickers/emoji_picker_panel_props.h"

class DragScrollFilter;
class EmojiGridModel;
class EmojiRecents;
class PreferencesStore;
class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QListView;
class QListWidget;
class QScrollArea;
class QStackedWidget;
class QToolButton;

// The floating panel over the composer: Emoji, Stickers and GIFs. A plain widget fed one
// value struct; every choice leaves as a signal. Recents are read when the Emoji tab shows.
class EmojiPickerPanel : public QWidget {
    Q_OBJECT
public:
    EmojiPickerPanel(PreferencesStore* preferences, QWidget* parent = nullptr);
    ~EmojiPickerPanel() override;

    void setProps(const EmojiPickerPanelProps& props);
    const EmojiPickerPanelProps& props() const { return props_; }

    QListView* emojiGrid() const { return emojiGrid_; }
    QLineEdit* emojiSearch() const { return emojiSearch_; }
    QListWidget* stickerGrid() const { return stickerGrid_; }
    QLabel* stickerFooter() const { return footer_; }
    QScrollArea* packStrip() const { return packStrip_; }
    QLineEdit* gifUrlField() const { return gifUrl_; }
    // 0 recents, 1.. the table's categories.
    void showEmojiCategory(int index);

Q_SIGNALS:
    void tabSelected(int tab);
    void packSelected(const QString& slug);
    void stickerQueryChanged(const QString& query);
    void emojiSelected(const QString& emoji);
    void retryStickers();
    void stickerSelected(const ChatStickerItem& sticker);
    void pickGif();
    void sendGif(const QString& url);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildEmojiPage();
    QWidget* buildStickerPage();
    QWidget* buildGifPage();
    void refreshStickers();
    // A picture the cache has just brought: the cells and pack chips that show it take it.
    void showArrivedPicture(const QString& url);
    void refreshEmoji();
    // Applies a text of the panel now and again at every change of language.
    void retextWith(std::function<void()> apply);
    void retranslate();
    void applyStyle();

    EmojiPickerPanelProps props_;
    bool styled_ = false;
    std::unique_ptr<EmojiRecents> recents_;
    QButtonGroup* tabs_ = nullptr;
    QStackedWidget* pages_ = nullptr;
    // Emoji
    EmojiGridModel* emojiModel_ = nullptr;
    QListView* emojiGrid_ = nullptr;
    QList<std::function<void()>> retexts_;
    QLabel* emojiEmpty_ = nullptr;
    QStackedWidget* emojiStack_ = nullptr;
    QLineEdit* emojiSearch_ = nullptr;
    QComboBox* skinTone_ = nullptr;
    QButtonGroup* categories_ = nullptr;
    int category_ = 0;
    // Stickers
    QLineEdit* stickerSearch_ = nullptr;
    QScrollArea* packStrip_ = nullptr;
    DragScrollFilter* packDrag_ = nullptr;
    QPoint lastStripPointer_;
    QWidget* packRow_ = nullptr;
    QStackedWidget* stickerContent_ = nullptr;
    QLabel* stickerMessage_ = nullptr;
    QListWidget* stickerGrid_ = nullptr;
    QLabel* footer_ = nullptr;
    // GIFs
    QLineEdit* gifUrl_ = nullptr;
};
