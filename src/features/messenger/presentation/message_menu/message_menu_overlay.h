#pragma once

#include <QList>
#include <QRect>
#include <QPointer>
#include <QWidget>

#include <optional>

#include "core/chat/chat_reaction_type.h"
#include "features/messenger/presentation/message_menu/message_menu_result.h"

// The values of the message menu's card.
struct MessageMenuProps {
    bool isDark = false;
    QRect anchorRect;  // in the window's coordinates
    // The message's bubble, which the card leaves readable where there is room; empty for
    // none.
    QRect messageRect;
    int topInset = 0;
    // Where the card may go, in the window's coordinates (the conversation column); the
    // window below the top inset when empty.
    QRect bounds;
    QString currentReactionKey;
    QList<ChatReactionType> reactionTypes;
    bool canEdit = false;
    bool canDelete = false;
    // What the bubble's own media offers the keyboard: its voice note (playing or not), its photo.
    bool hasVoiceNote = false;
    bool voiceNotePlaying = false;
    bool hasPhoto = false;
};

// The message menu: a frameless overlay over the whole window with a faint barrier; a click
// outside the card dismisses it. Emits `finished` once, with the choice or nothing, and goes.
class MessageMenuOverlay : public QWidget {
    Q_OBJECT
public:
    MessageMenuOverlay(MessageMenuProps props, QWidget* window);

    QWidget* card() const { return card_; }
    void choose(std::optional<MessageMenuResult> result);

Q_SIGNALS:
    void finished(std::optional<MessageMenuResult> result);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void place();

    MessageMenuProps props_;
    QWidget* card_;
    QPointer<QWidget> opener_;
    bool done_ = false;
};
