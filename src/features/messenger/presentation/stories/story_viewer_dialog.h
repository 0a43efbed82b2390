#pragma once

#include "features/messenger/presentation/shared/barrier_dialog.h"
#include "features/messenger/presentation/stories/story_viewer_dialog_props.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QPointer>

#include <chrono>
#include <optional>

class ElidedLabel;
class MessengerAvatar;
class QAbstractButton;
class QLabel;
class QLineEdit;
class StoryActivityDialog;
class StoryMediaSurface;
class StoryProgressBar;
class StoryRoundButton;
class StoryVideoControls;

// One author's stories, one item at a time, paged by a tap on either half. Each item shown is
// handed over as viewed; another member's story takes reactions and replies (shown at once,
// undone when they fail), the member's own shows its counts and opens its activity. It makes
// no request of its own, and nothing that ends after it closed changes it.
class StoryViewerDialog : public BarrierDialog {
    Q_OBJECT
public:
    explicit StoryViewerDialog(const StoryViewerDialogProps& props, QWidget* parent = nullptr);
    ~StoryViewerDialog() override;

    const StoryViewerDialogProps& props() const { return props_; }
    int currentIndex() const { return currentIndex_; }
    bool isOwn() const;
    // The item at the index with the reaction and its count as this dialog last set them.
    StoryItem shownItem() const;
    const std::optional<QString>& errorText() const { return errorText_; }
    bool isSendingReply() const { return sendingReply_; }
    const std::optional<QString>& pendingReactionKey() const { return pendingReaction_; }

    void showNext();
    void showPrevious();
    // Start the request and complete when it has ended (or when the dialog has gone).
    QCoro::Task<void> react(ChatReactionType type);
    QCoro::Task<void> sendReply();
    void showActivity();
    // The video shown, over the whole window from `position`.
    void showVideoFullScreen(std::chrono::milliseconds position);

    StoryProgressBar* progressBar() const { return progress_; }
    QWidget* captionNode() const { return captionNode_; }
    StoryMediaSurface* media() const { return media_; }
    QAbstractButton* previousButton() const;
    QAbstractButton* nextButton() const;
    QAbstractButton* closeButton() const;
    QAbstractButton* activityButton() const { return activityPill_; }
    const QList<StoryRoundButton*>& reactionButtons() const { return reactionButtons_; }
    QLineEdit* replyField() const { return replyField_; }
    QAbstractButton* sendButton() const;
    QLabel* errorLabel() const { return errorLabel_; }
    StoryActivityDialog* activityDialog() const;
    StoryVideoControls* videoControls() const { return videoControls_; }
    QString metaText() const;
    bool hasCaption() const;

    static QStringList metaParts(const StoryItem& item);
    static QString metaLabel(const StoryItem& item);
    static constexpr int maxReactionButtons = 7;
    static constexpr int reactionButtonSize = 44;
    // The reaction row: centred above `bottom`, as wide as its buttons or the room between the
    // side insets, whichever is less (the rest scrolls sideways).
    static QRect reactionRowGeometry(int width, int rowWidth, int bottom, int sideInset);
    static constexpr int barrierAlpha = 173;

Q_SIGNALS:
    // A reply went out; the window says "Reply sent.".
    void replySent();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void done(int result) override;

private:
    void refresh();
    void layoutChildren();
    void notifyViewed();
    QRect pagingArea() const;
    int captionBottomInset() const;
    void paintOverlay(QPainter& painter);

    StoryViewerDialogProps props_;
    int currentIndex_ = 0;
    QHash<qint64, QString> reactionOverrides_;
    QHash<qint64, qint64> reactionCountOverrides_;
    bool sendingReply_ = false;
    std::optional<QString> pendingReaction_;
    std::optional<QString> errorText_;
    bool closed_ = false;
    bool firstFrameShown_ = false;

    StoryMediaSurface* media_;
    QWidget* overlay_;
    // The painted caption's node for a screen reader; hidden while there is no caption.
    QWidget* captionNode_;
    StoryProgressBar* progress_;
    MessengerAvatar* avatar_;
    StoryRoundButton* close_;
    StoryRoundButton* previous_;
    StoryRoundButton* next_;
    QAbstractButton* activityPill_ = nullptr;
    QWidget* reactionRow_ = nullptr;
    QList<StoryRoundButton*> reactionButtons_;
    QWidget* replyPill_ = nullptr;
    QLineEdit* replyField_ = nullptr;
    StoryRoundButton* send_ = nullptr;
    QLabel* errorLabel_ = nullptr;
    StoryVideoControls* videoControls_ = nullptr;
    QPointer<StoryActivityDialog> activity_;
};
