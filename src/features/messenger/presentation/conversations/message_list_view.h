#pragma once

#include "core/chat/chat_message.h"
#include "features/messenger/presentation/conversations/message_row_painter.h"
#include "features/messenger/presentation/shared/accessible_row_window.h"

#include <QAbstractScrollArea>
#include <QHash>
#include <QList>
#include <QPointer>

#include <chrono>
#include <optional>

class DragScrollFilter;
class InlineAnimation;
class InlineVideo;
class InlineVoiceNote;
class MessageListModel;

// The open conversation's messages, newest at the bottom. Rows are measured and painted only
// in and near the viewport; the view keeps its place by the message under the viewport's
// bottom edge, so an older page put in front or a poll changing a message moves nothing on
// screen. Players exist only for the rows on screen.
class MessageListView : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit MessageListView(MessageListModel* model, RemoteImageProvider* images, QWidget* parent = nullptr);
    ~MessageListView() override;

    void setLook(const MessageRowPainter::Look& look);
    void setReactionTypes(const QList<ChatReactionType>& types);
    // The workspace's clock; rows whose relative time now reads differently repaint.
    void setNow(qint64 nowMs);
    // A new conversation starts at its newest message.
    void scrollToNewest();
    // Scrolls by `dy` pixels as the user would (negative towards the oldest).
    void scrollByUser(qreal dy);
    // What remains above the viewport towards the oldest row (estimated for rows not yet
    // measured).
    qreal remainingTowardsOldest() const;
    bool isAtNewest() const;

    MessageListModel* model() const { return model_; }
    // For the accessibility tree: where a row is on screen (null when it is not), the row at a
    // viewport height (-1 for none), and what a screen reader says of a row.
    QRect rowRect(int row) const;
    // Where a message's bubble is on the screen (global coordinates), the part of it in sight;
    // empty while none of it is.
    QRect bubbleOnScreen(const QString& messageId);
    int rowAt(int y) const;
    QString accessibleTextOfRow(int row) const;
    // The messages screen readers are shown (by message index, top row left out): those in
    // view, a margin around them and the keyboard's one; it moves as the list scrolls.
    const AccessibleRowWindow& accessibleRows();
    // The message the keyboard is on while the list has the focus: Up and Down move it, Enter
    // or the menu key open its menu. Empty for none.
    const QString& currentMessageId() const { return current_; }
    // The play button of a message's voice note, for the keyboard's menu and a reader: the row
    // comes into sight (its player lives while it is on screen), then plays or pauses.
    void toggleVoiceNote(const QString& messageId);
    // Gives the keyboard to a message acted on from outside the keys (a reader's action), so
    // what that action opens hands it back to the message.
    void takeKeyboardAt(const QString& messageId);
    bool isVoiceNotePlaying(const QString& messageId) const;

    // Rows laid out and painted by the last paint, for benchmarks and tests.
    int lastPaintedRows() const { return lastPainted_; }
    int measuredRows() const { return measured_; }
    const MessageRowPainter& painter() const { return painter_; }
    // The playing animation of a message on screen, or null.
    const InlineAnimation* animationOf(const QString& messageId) const { return animations_.value(messageId); }
    int animationCount() const { return int(animations_.size()); }
    static constexpr qreal olderThreshold = 240;
    static constexpr int topRowHeight = 40;

Q_SIGNALS:
    // The user scrolled within the threshold of the oldest loaded message.
    void nearOldestReached();
    void linkActivated(const QString& url);
    // The link under a text cut for its length.
    void fullTextRequested(const ChatMessage& message);
    void imageActivated(const QString& url);
    // The full-screen button of a message's video, with where its playback stood.
    void videoFullScreenRequested(const ChatMessage& message, std::chrono::milliseconds position);
    // Right click on a bubble, the reaction button or the chip: the anchor in global coordinates.
    void messageMenuRequested(const ChatMessage& message, const QRect& anchor);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    struct Placed {
        int row;
        qreal top;
        qreal height;
    };
    int rowWidth() const;
    qreal rowHeight(int row);
    qreal averageHeight() const;
    QList<Placed> place();
    void normalize();
    void updateAccessibleRows();
    void syncScrollBar();
    void afterUserScroll();
    void releaseMediaExcept(const QSet<QString>& keep);
    MessageRowPainter::Media mediaFor(const ChatMessage& message, bool create);
    void onRowsChanged(int first, int last);
    void repaintRowOf(const QString& messageId);
    const Placed* placedAt(qreal y) const;
    const Placed* placedRow(int row) const;
    void seek(qreal x);
    // The keyboard's message: moved by `step` rows, scrolled into sight (unless the mouse
    // is at work: a focus from a click never scrolls) and announced.
    enum class Reveal { scroll, inPlace };
    void setCurrent(const QString& messageId, Reveal reveal = Reveal::scroll);
    void bringIntoSight(int row);
    void moveCurrent(int step);
    void openCurrentMenu();

    MessageListModel* model_;
    RemoteImageProvider* images_;
    MessageRowPainter painter_;
    // The row whose bottom edge sits at anchorBottom_ in the viewport, by message id.
    QString anchorKey_;
    qreal anchorBottom_ = 0;
    QString current_;
    // The ring round the current message shows while the keyboard drives the list, not after a click.
    bool keyboardRing_ = false;
    bool pinnedToNewest_ = true;
    QList<Placed> placed_;
    QHash<QString, InlineVideo*> videos_;
    QHash<QString, InlineVoiceNote*> voiceNotes_;
    QHash<QString, InlineAnimation*> animations_;
    int lastPainted_ = 0;
    int measured_ = 0;
    qreal measuredSum_ = 0;
    bool syncing_ = false;
    AccessibleRowWindow accessibleRows_;
    // The model changed since the window was worked out: its row numbers may name other messages.
    bool accessibleRowsStale_ = true;
    int scrollValue_ = 0;
    // A press on a seek track: which message's player, and the track in the viewport, so a
    // drag keeps seeking until the button is let go.
    struct Seeking {
        QString messageId;
        MessageRowPainter::Target target = MessageRowPainter::Target::none;
        QRectF track;
    };
    std::optional<Seeking> seeking_;
    // A left press on a control of a message, acted on at its release unless it became a drag.
    struct Pressed {
        QString messageId;
        QPointF inRow;
    };
    std::optional<Pressed> pressed_;
    void activate(const Pressed& pressed);
    DragScrollFilter* drag_ = nullptr;
};
