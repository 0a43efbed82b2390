/*
 * Steps through one group of stories in a modal dialog, reporting views and sending reactions and
 * replies through the callbacks in props_. currentIndex_ picks the story, and shownItem() lays the
 * reactions made here over the given data for painting, labels and callbacks. A change of state is
 * followed by refresh(), which sets the media, updates the child widgets, lays them out and
 * repaints the overlay. The viewer's own stories get a counts button that opens the activity
 * dialog; others get reactions and a reply field. done() sets closed_, which stops view reports
 * and ends work resumed after a wait.
 */
#include "features/messenger/presentation/shared/focus_return.h"
#include "features/messenger/presentation/contact_info/shared_media_viewer.h"
#include "features/messenger/presentation/stories/story_viewer_dialog.h"
#include "features/messenger/presentation/shared/messenger_view_helpers.h"

#include "translations/app_translations.h"

#include "features/messenger/presentation/shared/bidi_text.h"
#include "core/theme/plain_tool_tip.h"

#include "core/app_exception.h"
#include "core/theme/accessible_role.h"
#include "core/theme/bare_field_style.h"
#include "features/messenger/presentation/conversations/conversation_list_texts.h"
#include "core/theme/app_colors.h"
#include "core/theme/app_icon.h"
#include "features/messenger/presentation/shared/messenger_accent.h"
#include "features/messenger/presentation/shared/messenger_avatar.h"
#include "features/messenger/presentation/shared/modal_scrim.h"
#include "features/messenger/presentation/stories/story_activity_dialog.h"
#include "features/messenger/presentation/stories/story_media_surface.h"
#include "features/messenger/presentation/stories/story_progress_bar.h"
#include "features/messenger/presentation/shared/reaction_icon.h"
#include "features/messenger/presentation/shared/drag_scroll_filter.h"
#include "features/messenger/presentation/shared/snack_bar_host.h"
#include "features/messenger/presentation/stories/story_round_button.h"
#include "features/messenger/presentation/shared/media_player.h"
#include "features/messenger/presentation/stories/story_video_controls.h"
#include "features/messenger/presentation/stories/story_video_player.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QTimer>

namespace {

constexpr int frameRadius = 26;
constexpr int headerTop = 32;
constexpr int pagingTop = 92;
constexpr int sideInset = 18;
constexpr int bottomInset = 18;

// A layer that lets every press through and paints what its owner draws.
class PaintLayer : public QWidget {
public:
    // The drawing is called back into the owner, so the owner's current state is read at each
    // repaint and update() on the layer is enough to show a change.
    PaintLayer(std::function<void(QPainter&)> paint, QWidget* parent) : QWidget(parent), paint_(std::move(paint)) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        paint_(painter);
    }

private:
    std::function<void(QPainter&)> paint_;
};

void paintPill(QPainter& painter, const QRectF& box) {
    // The one pixel border is centred on its path, so the box is drawn half a pixel inwards;
    // otherwise half of the line would fall outside the widget.
    painter.setPen(QPen(QColor(255, 255, 255, 36), 1));
    painter.setBrush(QColor(0, 0, 0, 122));
    painter.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), box.height() / 2, box.height() / 2);
}

// The owner's counts and the way to who viewed and reacted.
class CountsPill : public QAbstractButton {
public:
    explicit CountsPill(QWidget* parent) : QAbstractButton(parent) {
        setCursor(Qt::PointingHandCursor);
        setFixedHeight(44);
        setAccessibleName(AppTranslations::text(QStringLiteral("story_activity")));
    }
    // Fixes the width to the new counts at once. refresh() calls this before layoutChildren(),
    // which centres the pill by that width.
    void setCounts(qint64 views, qint64 reactions) {
        views_ = views;
        reactions_ = reactions;
        setAccessibleDescription(AppTranslations::countedText(CountedTexts::storyViews, views) + QStringLiteral(", ") +
                                 AppTranslations::countedText(CountedTexts::reactions, reactions));
        setFixedWidth(sizeHint().width());
        update();
    }
    // The sum follows paintEvent() from left to right: margin, icon, gap, views, space, icon, gap,
    // reactions, space, label, margin. The fixed parts come to 116, so texts 120 wide give a pill
    // of 236. A change to a size or gap in one place must be made in the other too.
    QSize sizeHint() const override {
        const QFontMetrics metrics(labelFont());
        const int text = metrics.horizontalAdvance(QString::number(views_)) +
                         metrics.horizontalAdvance(QString::number(reactions_)) +
                         metrics.horizontalAdvance(AppTranslations::text(QStringLiteral("story_activity")));
        return {18 + 18 + 6 + 16 + 18 + 6 + 16 + text + 18, 44};
    }

protected:
    static QFont labelFont() {
        QFont font;
        font.setPixelSize(14);
        font.setBold(true);
        return font;
    }
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        paintPill(painter, QRectF(rect()));
        painter.setFont(labelFont());
        const QFontMetrics metrics(painter.font());
        qreal x = 18;
        const qreal mid = height() / 2.0;
        // Both helpers draw at x and then move it on, so the calls below must stay in reading
        // order and their advances must add up to the width from sizeHint().
        const auto icon = [&](AppIconGlyph glyph) {
            AppIcon::paint(painter, QRectF(x, mid - 9, 18, 18), glyph, Qt::white);
            x += 18 + 6;
        };
        const auto text = [&](const QString& value, qreal after) {
            painter.setPen(Qt::white);
            const int w = metrics.horizontalAdvance(value);
            painter.drawText(QRectF(x, 0, w + 1, height()), Qt::AlignVCenter | Qt::AlignLeft, value);
            x += w + after;
        };
        icon(AppIconGlyph::eye);
        text(QString::number(views_), 16);
        icon(AppIconGlyph::heart);
        text(QString::number(reactions_), 16);
        text(AppTranslations::text(QStringLiteral("story_activity")), 0);
        if (hasFocus()) {
            painter.setPen(QPen(QColor(255, 255, 255, 200), 1.5));
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(QRectF(rect()).adjusted(2, 2, -2, -2), height() / 2.0 - 2, height() / 2.0 - 2);
        }
    }

private:
    qint64 views_ = 0;
    qint64 reactions_ = 0;
};

class ReplyPill : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        paintPill(painter, QRectF(rect()));
        // The keyboard's reply field: a ring round the pill.
        if (QWidget* focused = focusWidget(); focused && focused->hasFocus() && qobject_cast<QLineEdit*>(focused)) {
            painter.setPen(QPen(Qt::white, 2));
            painter.setBrush(Qt::NoBrush);
            const QRectF ring = QRectF(rect()).adjusted(1, 1, -1, -1);
            painter.drawRoundedRect(ring, ring.height() / 2, ring.height() / 2);
        }
    }
    // The focus goes to the line edit inside, which would not repaint this pill, so the field's
    // focus changes are watched here to draw or remove the ring. The event itself is passed on
    // unchanged.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) update();
        return QWidget::eventFilter(watched, event);
    }
};

QString messageOf(const std::exception_ptr& failure) { return failureText(failure); }

}  // namespace

StoryViewerDialog::StoryViewerDialog(const StoryViewerDialogProps& props, QWidget* parent)
    : BarrierDialog(barrierAlpha, frameRadius, props.isDark, parent),
      props_(props),
      media_(new StoryMediaSurface(this)),
      overlay_(new PaintLayer([this](QPainter& painter) { paintOverlay(painter); }, this)),
      captionNode_(new QWidget(this)),
      progress_(new StoryProgressBar(this)),
      avatar_(new MessengerAvatar(this)),
      close_(new StoryRoundButton(34, this)),
      previous_(new StoryRoundButton(34, this)),
      next_(new StoryRoundButton(34, this)) {
    setObjectName(QStringLiteral("storyViewerDialog"));
    setWindowTitle(props_.group.displayName());
    setAccessibleName(isOwn() ? AppTranslations::text(QStringLiteral("my_story")) : props_.group.displayName());
    // The picture fills the dialog, so presses and moves must fall through it to the dialog's own
    // handlers for paging and for revealing the video controls.
    media_->setAttribute(Qt::WA_TransparentForMouseEvents);
    captionNode_->setObjectName(QStringLiteral("storyCaption"));
    captionNode_->setAttribute(Qt::WA_TransparentForMouseEvents);
    AccessibleRole::set(captionNode_, QAccessible::StaticText);
    AccessibleRole::set(progress_, QAccessible::ProgressBar);

    const QString title = isOwn() ? AppTranslations::text(QStringLiteral("my_story")) : props_.group.displayName();
    avatar_->setValues({title, 38, messengerAccentFromSeed(title), false, false, props_.group.avatarUrl()}, props_.isDark);
    avatar_->setAttribute(Qt::WA_TransparentForMouseEvents);

    close_->setObjectName(QStringLiteral("closeStoryViewer"));
    close_->setGlyph(AppIconGlyph::close, 18);
    close_->setColours(QColor(0, 0, 0, 87), QColor(255, 255, 255, 31));
    close_->setToolTip(AppTranslations::text(QStringLiteral("close_story")));
    close_->setAccessibleName(AppTranslations::text(QStringLiteral("close_story")));
    connect(close_, &QAbstractButton::clicked, this, &QDialog::reject);

    for (StoryRoundButton* arrow : {previous_, next_}) {
        arrow->setColours(QColor(0, 0, 0, 87), Qt::transparent);
        connect(arrow, &QAbstractButton::clicked, this, arrow == previous_ ? &StoryViewerDialog::showPrevious
                                                                           : &StoryViewerDialog::showNext);
    }
    previous_->setObjectName(QStringLiteral("previousStory"));
    previous_->setToolTip(AppTranslations::text(QStringLiteral("previous")));
    previous_->setAccessibleName(AppTranslations::text(QStringLiteral("previous")));
    next_->setObjectName(QStringLiteral("nextStory"));
    next_->setToolTip(AppTranslations::text(QStringLiteral("next")));
    next_->setAccessibleName(AppTranslations::text(QStringLiteral("next")));

    // An own story gets the activity pill; another's gets the reply pill with its error line and,
    // when there are types to offer, the reaction row. Later code tells these cases apart by
    // testing the pointers, so a new control for one side needs the same kind of check.
    if (isOwn()) {
        auto* pill = new CountsPill(this);
        pill->setObjectName(QStringLiteral("storyActivityButton"));
        activityPill_ = pill;
        connect(pill, &QAbstractButton::clicked, this, &StoryViewerDialog::showActivity);
    } else {
        if (!props_.reactionTypes.isEmpty()) {
            // Centred, and turned sideways (wheel or drag) where it does not fit.
            auto* scroller = new QScrollArea(this);
            scroller->setObjectName(QStringLiteral("storyReactionRow"));
            // Its reaction buttons take the keyboard; the scroller itself is no stop.
            scroller->setFocusPolicy(Qt::NoFocus);
            scroller->setFrameShape(QFrame::NoFrame);
            scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            scroller->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            scroller->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
            scroller->setProperty(SnackBarHost::keepClearProperty, true);
            auto* strip = new QWidget(scroller);
            auto* row = new QHBoxLayout(strip);
            row->setContentsMargins(0, 0, 0, 0);
            row->setSpacing(8);
            // Keeps the strip at the full width of its buttons rather than squeezed to the
            // viewport, which is what leaves something to scroll when the row is too wide.
            row->setSizeConstraint(QLayout::SetFixedSize);
            reactionRow_ = scroller;
            auto* drag = new DragScrollFilter(scroller);
            // The buttons are appended in the order of reactionTypes from its start; refresh()
            // relies on this when it matches them by index.
            for (const ChatReactionType& type : props_.reactionTypes.mid(0, maxReactionButtons)) {
                auto* button = new StoryRoundButton(reactionButtonSize, strip);
                // A drag begins on a button as a rule, since the buttons cover most of the strip,
                // so each one is watched.
                drag->watch(button);
                button->setReaction(type, type.key(), 27);
                const QString tip = MessengerViewHelpers::reactionName(type.key(), type.title());
                button->setToolTip(PlainToolTip::of(tip));
                button->setAccessibleName(tip);
                AccessibleRole::setChoice(button, AccessibleRole::Choice::radio);
                // The type is captured by value, because the press comes long after this loop has
                // ended.
                connect(button, &QAbstractButton::clicked, this, [this, type] { react(type); });
                row->addWidget(button);
                reactionButtons_.append(button);
            }
            scroller->setWidget(strip);
        }
        replyPill_ = new ReplyPill(this);
        auto* pill = new QHBoxLayout(replyPill_);
        pill->setContentsMargins(18, 5, 5, 5);
        pill->setSpacing(8);
        replyField_ = new QLineEdit(replyPill_);
        replyField_->setObjectName(QStringLiteral("storyReplyField"));
        replyField_->setPlaceholderText(AppTranslations::text(QStringLiteral("reply_to_story")));
        replyField_->setAccessibleName(AppTranslations::text(QStringLiteral("reply_to_story_name")));
        replyField_->setFrame(false);
        // Lets the pill see when the field gains or loses the focus and redraw its ring.
        replyField_->installEventFilter(replyPill_);
        replyField_->setStyleSheet(BareFieldStyle{Qt::white, {}, QColor(255, 255, 255, 140), 14}.styleSheet());
        QPalette palette = replyField_->palette();
        palette.setColor(QPalette::PlaceholderText, QColor(255, 255, 255, 150));
        replyField_->setPalette(palette);
        send_ = new StoryRoundButton(38, replyPill_);
        send_->setObjectName(QStringLiteral("sendStoryReply"));
        send_->setGlyph(AppIconGlyph::send, 18);
        send_->setColours(AppColors::messengerAccentFor(props_.isDark), Qt::transparent);
        send_->setToolTip(AppTranslations::text(QStringLiteral("send_reply")));
        send_->setAccessibleName(AppTranslations::text(QStringLiteral("send_reply")));
        pill->addWidget(replyField_, 1);
        pill->addWidget(send_);
        connect(replyField_, &QLineEdit::returnPressed, this, [this] { sendReply(); });
        connect(send_, &QAbstractButton::clicked, this, [this] { sendReply(); });
        errorLabel_ = new QLabel(this);
        errorLabel_->setObjectName(QStringLiteral("storyErrorText"));
        // A failure's message is shown literally, even if it holds something that looks like
        // markup.
        errorLabel_->setTextFormat(Qt::PlainText);
        errorLabel_->setAlignment(Qt::AlignCenter);
        errorLabel_->setStyleSheet(QStringLiteral("color: #ff9a9a; font-size: 13px;"));
        errorLabel_->hide();
    }
    videoControls_ = new StoryVideoControls(this);
    connect(videoControls_, &StoryVideoControls::fullScreenRequested, this, &StoryViewerDialog::showVideoFullScreen);
    // Moving over the story reveals a video's controls.
    setMouseTracking(true);
    // Needs the widgets made above. The size may not be final yet; resizeEvent() runs this again
    // once it is.
    refresh();
}

StoryViewerDialog::~StoryViewerDialog() = default;

// Hands the shown video to the shared media viewer as a view only item, starting at the position
// the controls report. The viewer deletes itself on closing, so no pointer to it is kept here.
void StoryViewerDialog::showVideoFullScreen(std::chrono::milliseconds position) {
    const StoryItem item = shownItem();
    ChatSharedItem::Fields video;
    video.id = item.id();
    video.type = QStringLiteral("video");
    video.message = item.text();
    video.source = video.url = video.mediaUrl = item.mediaUrl().trimmed();
    video.thumbnail = item.thumbnailUrl();
    auto* viewer = new SharedMediaViewer(ChatSharedItem(video), window());
    viewer->setAttribute(Qt::WA_DeleteOnClose);
    viewer->setVideoStart(position);
    viewer->setViewOnly();
    FocusReturn::whenFinished(viewer);
    viewer->open();
}

// Centres the row and ends it at `bottom`, never wider than the space between the side insets.
// With an inset of 18, a 300 wide row in a 500 wide dialog starts at 100; a 400 wide row in a 320
// wide one is cut to 284, starts at 18 and scrolls. A dialog narrower than both insets gives a
// width of 0.
QRect StoryViewerDialog::reactionRowGeometry(int width, int rowWidth, int bottom, int sideInset) {
    const int shown = qMax(0, qMin(rowWidth, width - 2 * sideInset));
    return QRect((width - shown) / 2, bottom - reactionButtonSize, shown, reactionButtonSize);
}

bool StoryViewerDialog::isOwn() const { return props_.group.isMine(props_.viewerUserId); }

// Gives a copy of the current story with the reaction and count set here, looked up by its media
// id. The items in props_ stay as they were given, so code that wants what the member sees must
// ask here.
StoryItem StoryViewerDialog::shownItem() const {
    const QList<StoryItem>& items = props_.group.items();
    // Also guards the qBound() below, which needs an upper limit of at least 0.
    if (items.isEmpty()) return StoryItem();
    const StoryItem& item = items.at(qBound(0, currentIndex_, int(items.size()) - 1));
    StoryItem::Changes changes;
    if (const auto reaction = reactionOverrides_.constFind(item.storyMediaId()); reaction != reactionOverrides_.cend())
        changes.currentUserReaction = *reaction;
    if (const auto count = reactionCountOverrides_.constFind(item.storyMediaId());
        count != reactionCountOverrides_.cend())
        changes.reactionsCount = *count;
    return item.copyWith(changes);
}

// Kept as separate parts so that paintOverlay() can isolate the direction of each; metaLabel()
// joins them plainly for the accessible description. Zero views are left out, and with no time
// either the list is empty.
QStringList StoryViewerDialog::metaParts(const StoryItem& item) {
    QStringList parts;
    // The server words the time in English; it shows in the member's language, as in the lists.
    if (!item.timeAgo().trimmed().isEmpty()) parts << ConversationListTexts::localizedRelativeTimeLabel(item.timeAgo().trimmed());
    if (item.viewsCount() > 0) parts << AppTranslations::countedText(CountedTexts::storyViews, item.viewsCount());
    return parts;
}

QString StoryViewerDialog::metaLabel(const StoryItem& item) { return metaParts(item).join(QStringLiteral("  ")); }

QString StoryViewerDialog::metaText() const { return metaLabel(shownItem()); }

bool StoryViewerDialog::hasCaption() const { return !shownItem().text().trimmed().isEmpty(); }

QAbstractButton* StoryViewerDialog::previousButton() const { return previous_; }
QAbstractButton* StoryViewerDialog::nextButton() const { return next_; }
QAbstractButton* StoryViewerDialog::closeButton() const { return close_; }
QAbstractButton* StoryViewerDialog::sendButton() const { return send_; }
StoryActivityDialog* StoryViewerDialog::activityDialog() const { return activity_; }

// Brings everything on screen in line with the current story and the pending work. It is called
// after paging, resizing and each stage of a reaction or reply, so it must be fit to run
// repeatedly for the same story.
void StoryViewerDialog::refresh() {
    const StoryItem item = shownItem();
    const int count = int(props_.group.items().size());
    // The surface gets the item first, because the video asked for next belongs to the item it now
    // holds.
    media_->setItem(item, props_.isDark);
    auto* video = qobject_cast<StoryVideoPlayer*>(media_->video());
    videoControls_->setPlayer(video ? video->player() : nullptr);
    // A caption over a picture or video is painted too; a text story's text is the surface's own.
    const QString caption = media_->kind() == StoryMediaSurface::Kind::text ? QString() : item.text().trimmed();
    captionNode_->setAccessibleName(caption);
    captionNode_->setVisible(!caption.isEmpty());
    // Where the member is among the stories, said with every step.
    const QString position =
        AppTranslations::text(QStringLiteral("story_position"), {{QStringLiteral("position"), QString::number(currentIndex_ + 1)},
                                                                  {QStringLiteral("total"), QString::number(count)}});
    progress_->setAccessibleName(position);
    QStringList described{position, metaLabel(item)};
    // An empty meta label would otherwise leave a trailing comma after the position.
    described.removeAll(QString());
    setAccessibleDescription(described.join(QStringLiteral(", ")));
    progress_->setProgress(count, currentIndex_);
    // The first story has no way back and the last no next arrow, though a press on the forward
    // half of the last one still closes the viewer through showNext().
    previous_->setShown(currentIndex_ > 0);
    next_->setShown(currentIndex_ < count - 1);
    // CountsPill has no Q_OBJECT, so qobject_cast cannot be used on it. On another's story the
    // pointer is null and the cast gives null.
    if (auto* pill = dynamic_cast<CountsPill*>(activityPill_)) pill->setCounts(item.viewsCount(), item.reactionsCount());
    const QString selected = item.currentUserReaction().value_or(QString());
    for (int i = 0; i < reactionButtons_.size(); ++i) {
        const QString key = props_.reactionTypes.at(i).key();
        StoryRoundButton* button = reactionButtons_.at(i);
        const bool isSelected = selected == key;
        button->setColours(isSelected ? QColor(255, 255, 255, 61) : QColor(0, 0, 0, 107),
                           isSelected ? QColor(255, 255, 255, 138) : QColor(255, 255, 255, 31));
        // Busy marks the reaction still being sent, while checked marks the one chosen. During
        // sending both fall on the same button, as react() sets the choice before the answer
        // comes.
        button->setBusy(pendingReaction_ && *pendingReaction_ == key);
        button->setChecked(isSelected);
        AccessibleRole::setChosen(button, isSelected);
    }
    if (replyField_) {
        // The field is locked while a reply is on its way, so its text cannot change between the
        // sending and the clearing that follows success.
        replyField_->setEnabled(!sendingReply_);
        send_->setEnabled(!sendingReply_);
        send_->setBusy(sendingReply_);
    }
    if (errorLabel_) {
        // Visibility is settled before layoutChildren(), which makes room for the line only if it
        // is visible. The text is cut to the present width, which is why a resize goes through
        // refresh() and not just the layout.
        errorLabel_->setVisible(errorText_.has_value());
        errorLabel_->setText(errorText_ ? errorLabel_->fontMetrics().elidedText(*errorText_, Qt::ElideRight,
                                                                               qMax(40, width() - 2 * sideInset))
                                        : QString());
    }
    layoutChildren();
    overlay_->update();
}

// The distance from the bottom edge to the caption, clearing the controls beneath. For an own
// story the 44 high pill starts 62 above the edge, so the caption ends 30 above it; the reply
// field and reactions need more room.
int StoryViewerDialog::captionBottomInset() const { return isOwn() ? 92 : 146; }

// The band where a press pages, below the header and above the bottom controls. At a height of 740
// it runs from 92 to 630 for an own story and to 586 for another's. In a very low dialog its
// height becomes 0 and no press falls inside.
QRect StoryViewerDialog::pagingArea() const {
    const int bottom = height() - (isOwn() ? 110 : 154);
    return QRect(0, pagingTop, width(), qMax(0, bottom - pagingTop));
}

// Places the children by hand from the current size. It reads the activity pill's width and the
// error line's visibility, so refresh() must have set both before.
void StoryViewerDialog::layoutChildren() {
    const int w = width();
    const int h = height();
    media_->setGeometry(rect());
    overlay_->setGeometry(rect());
    captionNode_->setGeometry(22, qMax(0, h - captionBottomInset() - 64), qMax(0, w - 44), 64);
    progress_->setGeometry(16, 14, qMax(0, w - 32), 3);
    // Placed by hand, so mirrored by hand: the header starts, and the story goes on, at the
    // reading side.
    const auto start = [this](QRect r) { return isRightToLeft() ? QRect(width() - r.right() - 1, r.top(), r.width(), r.height()) : r; };
    // In a 500 wide right-to-left window the avatar moves from x 18 to 444, which leaves the same
    // 18 at the right. The extra 1 in the mirroring is there because QRect::right() is the last
    // pixel inside, not the edge after it.
    avatar_->setGeometry(start(QRect(sideInset, headerTop, 38, 38)));
    close_->setGeometry(start(QRect(w - 16 - close_->width(), headerTop + 2, close_->width(), close_->height())));
    // The bar lies inside the paging band, over its top part. Its insets are equal on both sides,
    // so it needs no mirroring.
    videoControls_->setGeometry(sideInset, pagingTop + 4, qMax(0, w - 2 * sideInset), StoryVideoControls::barHeight);
    const QRect paging = pagingArea();
    // Centred in the paging band and not in the dialog, so the arrows sit between the header and
    // the bottom controls.
    const int arrowY = paging.center().y() - previous_->height() / 2;
    previous_->setGeometry(start(QRect(10, arrowY, previous_->width(), previous_->height())));
    // The arrows point the way the stories go: leftwards to the next in a right-to-left window.
    const bool rtl = isRightToLeft();
    // The glyphs are set in pairs, so looking at one arrow is enough to tell whether both fit the
    // present direction.
    if (previous_->glyph() != (rtl ? AppIconGlyph::chevronRight : AppIconGlyph::chevronLeft)) {
        previous_->setGlyph(rtl ? AppIconGlyph::chevronRight : AppIconGlyph::chevronLeft, 24);
        next_->setGlyph(rtl ? AppIconGlyph::chevronLeft : AppIconGlyph::chevronRight, 24);
    }
    next_->setGeometry(start(QRect(w - 10 - next_->width(), arrowY, next_->width(), next_->height())));
    if (activityPill_) activityPill_->move((w - activityPill_->width()) / 2, h - bottomInset - activityPill_->height());
    // Stacked upwards from the bottom edge. At a height of 740 the reply pill covers 674 to 722
    // and the reactions end at 664; with an error line below, the pill starts at 648 and the
    // reactions end at 638.
    if (replyPill_) {
        int bottom = h - bottomInset;
        if (errorLabel_ && errorLabel_->isVisible()) {
            errorLabel_->setGeometry(sideInset, bottom - 18, w - 2 * sideInset, 18);
            bottom -= 18 + 8;
        }
        replyPill_->setGeometry(sideInset, bottom - 48, w - 2 * sideInset, 48);
        bottom -= 48 + 10;
        if (auto* scroller = qobject_cast<QScrollArea*>(reactionRow_); scroller && scroller->widget()) {
            const QRect row = reactionRowGeometry(w, scroller->widget()->sizeHint().width(), bottom, sideInset);
            scroller->setGeometry(row);
        }
    }
    // These were made before the pills, the reaction row and the video controls, and later
    // siblings lie on top by default. Raising them keeps closing and paging within reach where a
    // small window makes them overlap.
    for (QWidget* top : {static_cast<QWidget*>(progress_), static_cast<QWidget*>(avatar_), static_cast<QWidget*>(close_),
                         static_cast<QWidget*>(previous_), static_cast<QWidget*>(next_)})
        top->raise();
}

// Draws the shading, the title with its meta line, and the caption on a layer above the media. It
// takes its texts from shownItem() and isOwn() at each repaint, so a changed story needs no more
// than an update of the layer.
void StoryViewerDialog::paintOverlay(QPainter& painter) {
    const QRectF box(overlay_->rect());
    // Darkens the top and bottom so that white text stays readable on a bright picture, and leaves
    // the middle clear between 24 and 62 percent of the height.
    QLinearGradient shade(box.topLeft(), box.bottomLeft());
    shade.setColorAt(0, QColor(0, 0, 0, 153));
    shade.setColorAt(0.24, QColor(0, 0, 0, 0));
    shade.setColorAt(0.62, QColor(0, 0, 0, 0));
    shade.setColorAt(1, QColor(0, 0, 0, 133));
    painter.fillRect(box, shade);

    const StoryItem item = shownItem();
    const qreal textLeft = sideInset + 38 + 10;
    // What remains between the avatar and the close button with a gap of 10 at each: in a 500 wide
    // dialog the text starts at 66 and may be 374 wide.
    const qreal textWidth = qMax<qreal>(0, box.width() - textLeft - 16 - 34 - 10);
    QFont title = painter.font();
    title.setPixelSize(15);
    title.setBold(true);
    painter.setFont(title);
    painter.setPen(Qt::white);
    const QString name = isOwn() ? AppTranslations::text(QStringLiteral("my_story")) : props_.group.displayName();
    const QString meta = metaLabel(item);
    // Without a meta line the title moves down to be centred on the avatar: 20 high from 41, its
    // middle is at 51, as is that of the 38 high avatar from 32.
    const qreal titleTop = meta.isEmpty() ? headerTop + 9 : headerTop + 1;
    const bool rtl = isRightToLeft();
    const auto start = [&](QRectF r) {
        // QRectF::right() is the true edge, so this mirroring needs no correction by 1, unlike the
        // one with QRect in layoutChildren().
        if (rtl) r.moveLeft(box.width() - r.right());
        return r;
    };
    const Qt::Alignment leading = BidiText::leading(layoutDirection());
    painter.drawText(start(QRectF(textLeft, titleTop, textWidth, 20)), leading,
                     QFontMetrics(title).elidedText(name, Qt::ElideRight, int(textWidth)));
    if (!meta.isEmpty()) {
        QFont small = title;
        small.setBold(false);
        small.setPixelSize(12);
        painter.setFont(small);
        painter.setPen(QColor(255, 255, 255, 200));
        // Each English phrase keeps its number in front in a right-to-left window.
        painter.drawText(start(QRectF(textLeft, headerTop + 21, textWidth, 16)), leading,
                         QFontMetrics(small).elidedText(BidiText::joinIsolated(metaParts(item), QStringLiteral("  ")),
                                                        Qt::ElideRight, int(textWidth)));
    }

    const QString caption = item.text().trimmed();
    if (caption.isEmpty()) return;
    QFont bold = title;
    bold.setPixelSize(15);
    painter.setFont(bold);
    const qreal captionWidth = box.width() - 44;
    // Measured at the width the text will really have, the box less 14 on each side, so that the
    // lines break in the same places when drawn. The 20 added below is the padding of 10 above and
    // beneath.
    const QRectF measured = QFontMetricsF(bold).boundingRect(QRectF(0, 0, captionWidth - 28, 1000),
                                                             Qt::AlignHCenter | Qt::TextWordWrap, caption);
    // Grows upwards from a fixed bottom with the number of lines, up to a third of the dialog, so
    // that a long caption does not cover the whole picture.
    const qreal boxHeight = qMin<qreal>(measured.height() + 20, box.height() / 3);
    const QRectF captionBox(22, box.height() - captionBottomInset() - boxHeight, captionWidth, boxHeight);
    painter.setPen(QPen(QColor(255, 255, 255, 31), 1));
    painter.setBrush(QColor(0, 0, 0, 107));
    painter.drawRoundedRect(captionBox, 18, 18);
    painter.setPen(Qt::white);
    painter.drawText(captionBox.adjusted(14, 10, -14, -10), Qt::AlignCenter | Qt::TextWordWrap, caption);
}

void StoryViewerDialog::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
}

void StoryViewerDialog::showEvent(QShowEvent* event) {
    placeOverWindow(QSize(28, 44), QSize(500, 740));
    BarrierDialog::showEvent(event);
    // A dialog hidden and shown again must not report the opening story a second time.
    if (firstFrameShown_) return;
    firstFrameShown_ = true;
    // After the first frame: the item is on screen.
    QTimer::singleShot(0, this, [this] { notifyViewed(); });
}

// A full refresh, because the error text is shortened to the width as well as the children placed
// by it.
void StoryViewerDialog::resizeEvent(QResizeEvent* event) {
    BarrierDialog::resizeEvent(event);
    refresh();
}

// A press in the paging band turns the story; elsewhere it is left to the base dialog.
void StoryViewerDialog::mousePressEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    if (!pagingArea().contains(at)) {
        BarrierDialog::mousePressEvent(event);
        return;
    }
    event->accept();
    // The leading half goes back and the other half forward. In a left-to-right window a press at
    // x 100 of 500 goes back; in a right-to-left one the same press goes forward.
    if ((at.x() < width() / 2) != isRightToLeft()) showPrevious();
    else showNext();
}

void StoryViewerDialog::mouseMoveEvent(QMouseEvent* event) {
    videoControls_->reveal();
    BarrierDialog::mouseMoveEvent(event);
}

// Going on from the last story closes the viewer as accepted, and so does an empty group.
void StoryViewerDialog::showNext() {
    if (currentIndex_ < int(props_.group.items().size()) - 1) {
        ++currentIndex_;
        refresh();
        notifyViewed();
    } else {
        accept();
    }
}

// On the first story this does nothing, so a press on the leading half neither closes the viewer
// nor reports the story again.
void StoryViewerDialog::showPrevious() {
    if (currentIndex_ <= 0) return;
    --currentIndex_;
    refresh();
    notifyViewed();
}

// Reports the story now shown, after the first showing and after each step. Going back to a story
// reports it once more, so the callback has to cope with repeats.
void StoryViewerDialog::notifyViewed() {
    if (closed_ || props_.group.items().isEmpty() || !props_.onMarkViewed) return;
    props_.onMarkViewed(shownItem());
}

// Both accept() and reject() end here. The flag is set before the base class acts, so anything
// that runs during closing already sees the dialog as closed.
void StoryViewerDialog::done(int result) {
    closed_ = true;
    BarrierDialog::done(result);
}

// Shows the choice at once and takes it back if the callback fails. The type is taken by value,
// since a coroutine that waits must own what it uses afterwards.
QCoro::Task<void> StoryViewerDialog::react(ChatReactionType type) {
    const StoryItem item = shownItem();
    // One reaction at a time for the whole viewer, not for each story: a second press is ignored
    // until the first is answered. Stories without valid ids are ignored too.
    if (pendingReaction_ || item.storyId() <= 0 || item.storyMediaId() <= 0 || !props_.onReact || closed_) co_return;
    const QString previous = item.currentUserReaction().value_or(QString()).trimmed();
    const QString next = type.key().trimmed();
    const qint64 previousCount = item.reactionsCount();
    const qint64 mediaId = item.storyMediaId();
    pendingReaction_ = next;
    errorText_.reset();
    reactionOverrides_[mediaId] = next;
    // Only a first reaction raises the count. From 4 it goes to 5 when the member had none, and
    // stays 4 when one reaction replaces another.
    reactionCountOverrides_[mediaId] = previous.isEmpty() ? previousCount + 1 : previousCount;
    refresh();
    // The dialog may be destroyed during the wait, so it is tracked from outside and the callback
    // is copied to the coroutine's own frame; after the wait no member may be touched before the
    // check.
    const QPointer<StoryViewerDialog> self(this);
    const auto onReact = props_.onReact;
    std::exception_ptr failure;
    try {
        co_await onReact(item, type);
    } catch (...) {
        failure = std::current_exception();
    }
    // A closed dialog can still exist for a while, so both conditions are needed. The catch above
    // only stores the failure, leaving its handling until this is known.
    if (!self || self->closed_) co_return;
    pendingReaction_.reset();
    // The old values go back under the media id taken before the wait, so the right story is
    // restored even if the member has paged on. On success the overrides stay, as props_ still
    // holds the old data.
    if (failure) {
        if (previous.isEmpty()) reactionOverrides_.remove(mediaId);
        else reactionOverrides_[mediaId] = previous;
        reactionCountOverrides_[mediaId] = previousCount;
        errorText_ = messageOf(failure);
    }
    refresh();
}

// Sends the trimmed text for the story shown at the time of the call. A story reached by paging
// during the wait does not change where the reply goes.
QCoro::Task<void> StoryViewerDialog::sendReply() {
    if (!replyField_ || closed_) co_return;
    const QString text = replyField_->text().trimmed();
    const StoryItem item = shownItem();
    // Enter and the send button both lead here, so a second trigger during sending has to be
    // dropped. Blank text is ignored without an error.
    if (sendingReply_ || text.isEmpty() || item.storyId() <= 0 || item.storyMediaId() <= 0 || !props_.onReply) co_return;
    sendingReply_ = true;
    errorText_.reset();
    refresh();
    const QPointer<StoryViewerDialog> self(this);
    const auto onReply = props_.onReply;
    std::exception_ptr failure;
    try {
        co_await onReply(item, text);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || self->closed_) co_return;
    sendingReply_ = false;
    if (failure) {
        // The text stays in the field, so the member can try again without retyping it.
        errorText_ = messageOf(failure);
    } else {
        replyField_->clear();
        Q_EMIT replySent();
    }
    refresh();
    // After refresh(), because the field was disabled during sending and a disabled widget cannot
    // take the focus.
    if (!failure) replyField_->setFocus();
}

// Opens at most one activity dialog at a time, for the story shown at this moment.
void StoryViewerDialog::showActivity() {
    if (activity_ || closed_) return;
    const StoryItem item = shownItem();
    StoryActivityDialog::Values values;
    values.isDark = props_.isDark;
    values.item = item;
    values.reactionTypes = props_.reactionTypes;
    // The loader holds its own copies of the callback and the item, so it keeps asking about this
    // story whatever the viewer shows later. Without a callback in props_ it is left unset.
    if (props_.loadViewers) values.onLoadViewers = [load = props_.loadViewers, item] { return load(item); };
    if (props_.loadReactions) values.onLoadReactions = [load = props_.loadReactions, item] { return load(item); };
    auto* dialog = new StoryActivityDialog(values, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Its barrier covers the window too: a press anywhere outside it comes back to the viewer,
    // never reaching the viewer's own barrier, which would close the story.
    ModalScrim::coverWindowsWhileOpen(dialog);
    activity_ = dialog;
    FocusReturn::whenFinished(dialog);
    dialog->open();
}
