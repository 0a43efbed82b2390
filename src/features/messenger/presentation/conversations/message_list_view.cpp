/*
 * Paints a conversation as rows placed by hand, measuring just the rows near the viewport instead
 * of the whole list. The scroll position is an anchor, meaning a message id and the y of its
 * bottom edge, or a flag that pins the list to the newest row. Scrolling, resizing and key presses
 * change the anchor; normalize() then lays the rows out from it into placed_, which painting, hit
 * testing and accessibility all read. Painting also creates the inline players of the rows in view
 * and deletes those of rows that left it. Model changes mostly mark state stale and ask for a
 * repaint, so placed_ describes the last layout until normalize() runs again.
 */
#include "features/messenger/presentation/conversations/message_list_view.h"

#include "translations/app_translations.h"
#include "translations/translation_lookup.h"
#include "core/theme/app_colors.h"

#include "features/messenger/presentation/conversations/inline_animation.h"
#include "features/messenger/presentation/conversations/inline_video.h"
#include "features/messenger/presentation/conversations/inline_voice_note.h"
#include "features/messenger/presentation/conversations/message_speech_rules.h"
#include "features/messenger/presentation/conversations/message_list_accessible.h"
#include "features/messenger/presentation/conversations/message_list_model.h"
#include "features/messenger/presentation/conversations/message_text.h"
#include "features/messenger/presentation/message_menu/message_menu_rules.h"
#include "features/messenger/presentation/shared/drag_scroll_filter.h"
#include "features/messenger/presentation/shared/html_sanitizer.h"
#include "features/messenger/presentation/shared/messenger_view_helpers.h"
#include "features/messenger/presentation/shared/remote_image_provider.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QResizeEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSet>
#include <QToolTip>
#include <QWheelEvent>

namespace {
constexpr qreal gap = MessageRowPainter::rowGap;
constexpr qreal bottomInset = 8;
// Stands in for the average row height until a first row has been measured.
constexpr qreal unmeasuredHeight = 76;
// Animations decode frames no larger than the biggest picture box needs on a dense screen.
constexpr int animationMaxSide = 640;

// Deletes the players whose message id is not in keep and drops their entries. erase() returns the
// next iterator, so the loop steps forward by hand only when it keeps an item.
template <typename T>
void releaseExcept(QHash<QString, T*>& items, const QSet<QString>& keep) {
    for (auto it = items.begin(); it != items.end();) {
        if (keep.contains(it.key())) {
            ++it;
            continue;
        }
        delete it.value();
        it = items.erase(it);
    }
}
}  // namespace

MessageListView::MessageListView(MessageListModel* model, RemoteImageProvider* images, QWidget* parent)
    : QAbstractScrollArea(parent), model_(model), images_(images), painter_(images) {
    setObjectName(QStringLiteral("messageList"));
    MessageListAccessible::install();
    setAccessibleName(AppTranslations::text(QStringLiteral("messages")));
    connect(&TranslationLookup::instance(), &TranslationLookup::currentLocaleChanged, this,
            [this] { setAccessibleName(AppTranslations::text(QStringLiteral("messages"))); });
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setAutoFillBackground(false);
    setAttribute(Qt::WA_TranslucentBackground);
    viewport()->setMouseTracking(true);
    drag_ = new DragScrollFilter(this, Qt::Vertical);
    // Dragging goes through the same path as the wheel and the keys, so clamping, the scroll bar
    // and the request for older messages work alike for all of them.
    drag_->setScroller([this](int delta) { scrollByUser(delta); });
    painter_.setImageArrived(this, [this] { viewport()->update(); });
    painter_.setRowPictureArrived([this](const QStringList& messageIds) {
        for (const QString& id : messageIds) repaintRowOf(id);
    });
    verticalScrollBar()->setStyleSheet(QStringLiteral(
        "QScrollBar:vertical { background: transparent; width: 8px; margin: 0; }"
        "QScrollBar::handle:vertical { background: rgba(128,140,160,90); border-radius: 4px; min-height: 32px; }"
        "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
        "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: transparent; }"));
    connect(model_, &QAbstractItemModel::modelReset, this, [this] {
        // The painter's heights and the running average go together: rowHeight() adds a row to the
        // average when the painter has no height for it, so clearing just one of them would skew
        // the estimate.
        painter_.forgetAll();
        measured_ = 0;
        measuredSum_ = 0;
        releaseMediaExcept({});
        accessibleRowsStale_ = true;
        scrollToNewest();
    });
    // Nothing is laid out here. The paint that follows places the rows again, and a screen reader
    // asking earlier makes accessibleRows() do it because of the stale flag.
    const auto rowsChanged = [this] {
        accessibleRowsStale_ = true;
        viewport()->update();
    };
    connect(model_, &QAbstractItemModel::rowsInserted, this, rowsChanged);
    connect(model_, &QAbstractItemModel::rowsRemoved, this, rowsChanged);
    connect(model_, &QAbstractItemModel::rowsMoved, this, rowsChanged);
    connect(model_, &QAbstractItemModel::layoutChanged, this, rowsChanged);
    connect(model_, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& from, const QModelIndex& to) { onRowsChanged(from.row(), to.row()); });
}

// Answers from the last layout, so a row that was not placed gives an empty rectangle. The height
// is rounded up so that a fractional row is not cut short.
QRect MessageListView::rowRect(int row) const {
    for (const Placed& p : placed_)
        if (p.row == row) return QRect(0, int(p.top), rowWidth(), int(std::ceil(p.height)));
    return {};
}

// The painter gives the bubble relative to its row; adding the row's top makes it viewport
// coordinates, where it is clipped before being mapped to the screen. A message that is unknown,
// not placed or wholly outside the viewport gives an empty rectangle.
QRect MessageListView::bubbleOnScreen(const QString& messageId) {
    const int row = model_->rowOfMessage(messageId);
    const Placed* p = placedRow(row);
    const ChatMessage* message = p ? model_->messageAt(row) : nullptr;
    if (!message) return {};
    const QRect bubble = painter_.bubbleRect(*message, model_->isMine(*message), rowWidth())
                             .translated(0, p->top)
                             .toAlignedRect()
                             .intersected(viewport()->rect());
    return bubble.isValid() ? QRect(viewport()->mapToGlobal(bubble.topLeft()), bubble.size()) : QRect();
}

// Gives -1 in the gaps between rows as well as above and below them.
int MessageListView::rowAt(int y) const {
    const Placed* p = placedAt(y);
    return p ? p->row : -1;
}

const AccessibleRowWindow& MessageListView::accessibleRows() {
    // A request between a model change and the next paint places the rows first.
    if (accessibleRowsStale_) normalize();
    return accessibleRows_;
}

// Works out which messages a screen reader is offered: those in view plus the keyboard's one.
// Numbers here count messages and not rows, so the top row is subtracted: with a top row present,
// rows 1 to 5 become messages 0 to 4. The starting values -1 and -2 stand for an empty range.
void MessageListView::updateAccessibleRows() {
    const int top = model_->hasTopRow() ? 1 : 0;
    const qreal h = viewport()->height();
    int first = -1;
    int last = -2;
    for (const Placed& p : std::as_const(placed_)) {
        if (model_->isTopRow(p.row) || p.top + p.height <= 0 || p.top >= h) continue;
        if (first < 0) first = p.row - top;
        last = p.row - top;
    }
    if (first < 0)  // Nothing in view (a list not shown yet): the rows it would place.
        for (const Placed& p : std::as_const(placed_)) {
            if (model_->isTopRow(p.row)) continue;
            if (first < 0) first = p.row - top;
            last = p.row - top;
        }
    const int current = current_.isEmpty() ? -1 : model_->rowOfMessage(current_);
    const AccessibleRowWindow next =
        AccessibleRowWindow::around(model_->rowCount() - top, first, last, current < 0 ? -1 : current - top);
    // The flag is cleared and the new window stored before anyone is told, so a call back into
    // accessibleRows() gets the new window instead of starting another layout.
    const bool stale = accessibleRowsStale_;
    accessibleRowsStale_ = false;
    // An equal window is still announced when it was stale, because the same numbers may now stand
    // for other messages.
    if (next == accessibleRows_ && !stale) return;
    accessibleRows_ = next;
    if (auto* list = dynamic_cast<MessageListAccessible*>(QAccessible::queryAccessibleInterface(this))) list->windowMoved();
}

// Empty for the top row and for rows out of range. The sender is "you" for the viewer's own
// messages, otherwise the trimmed full name, or the user name when that is blank. A voice note's
// length is filled in only while its player exists.
QString MessageListView::accessibleTextOfRow(int row) const {
    const ChatMessage* message = model_->messageAt(row);
    if (!message) return {};
    MessageSpeechRules::Seen seen;
    seen.isMine = model_->isMine(*message);
    const QString name = message->userFullname().trimmed();
    seen.sender = seen.isMine ? AppTranslations::text(QStringLiteral("you")) : (name.isEmpty() ? message->userName() : name);
    seen.time = painter_.timeLabel(*message);
    if (const InlineVoiceNote* note = voiceNotes_.value(message->id())) seen.voiceNoteLength = note->duration();
    return MessageSpeechRules::spoken(*message, seen);
}

// The players are also QObject children of the view. Deleting them here does it while the view's
// own members still exist, before QObject's destructor would reach them.
MessageListView::~MessageListView() { releaseMediaExcept({}); }

void MessageListView::setLook(const MessageRowPainter::Look& look) {
    if (look == painter_.look()) return;
    painter_.setLook(look);
    viewport()->update();
}

void MessageListView::setReactionTypes(const QList<ChatReactionType>& types) {
    if (types == painter_.reactionTypes()) return;
    painter_.setReactionTypes(types);
    viewport()->update();
}

// The one width used for measuring, painting and hit testing; if these differed, clicks would miss
// what is drawn. A viewport of 400 gives 394, and one of 100 gives 120, so rows may then be wider
// than the viewport.
int MessageListView::rowWidth() const { return std::max(120, viewport()->width() - 6); }

// The painter keeps the heights, and a negative known height means the message has not been
// measured yet. That has to be asked before height() measures it, so that repeated layouts do not
// add the same measurement to the average again.
qreal MessageListView::rowHeight(int row) {
    if (model_->isTopRow(row)) return topRowHeight;
    const ChatMessage* message = model_->messageAt(row);
    if (!message) return 0;
    const bool fresh = painter_.knownHeight(message->id()) < 0;
    const int height = painter_.height(*message, model_->isMine(*message), rowWidth());
    if (fresh) {
        ++measured_;
        measuredSum_ += height;
    }
    return height;
}

qreal MessageListView::averageHeight() const { return measured_ > 0 ? measuredSum_ / measured_ : unmeasuredHeight; }

// Lays rows out from the anchor, first upwards and then downwards, until the viewport is covered.
// With a height of 600 and the list pinned, the newest row ends at 592; if it is 100 high its top
// is 492, and the row above ends one gap higher. An anchor message that has been removed falls
// back to the newest row at the bottom. With at least one row in the model, the result is never
// empty.
QList<MessageListView::Placed> MessageListView::place() {
    QList<Placed> out;
    const int count = model_->rowCount();
    if (count == 0) return out;
    const qreal h = viewport()->height();
    int anchor = count - 1;
    qreal bottom = h - bottomInset;
    if (!pinnedToNewest_) {
        const int row = model_->rowOfMessage(anchorKey_);
        if (row >= 0) {
            anchor = row;
            bottom = anchorBottom_;
        }
    }
    // Upwards from the anchor until the rows cover the viewport's top.
    for (int row = anchor; row >= 0; --row) {
        const qreal height = rowHeight(row);
        out.prepend({row, bottom - height, height});
        bottom -= height + gap;
        if (bottom < 0) break;
    }
    // The anchor is still the last item, since the rows above it were prepended. When pinned it is
    // the model's last row, so nothing is added below.
    qreal top = out.last().top + out.last().height + gap;
    for (int row = anchor + 1; row < count && top < h; ++row) {
        const qreal height = rowHeight(row);
        out.append({row, top, height});
        top += height + gap;
    }
    return out;
}

// Lays out the rows, corrects a position beyond either end and then picks a new anchor. Callers
// run it before they read placed_ after a change, and it replaces placed_, so pointers into the
// old layout must not be used afterwards.
void MessageListView::normalize() {
    const int count = model_->rowCount();
    if (count == 0) {
        placed_.clear();
        updateAccessibleRows();
        return;
    }
    const qreal h = viewport()->height();
    // One correction can call for another. In a viewport of 600, a lone row 100 high dragged to a
    // top of 550 is first moved to 0, then found to end at 100, above 592, and pinned, and the
    // third pass places it at 492.
    for (int pass = 0; pass < 3; ++pass) {
        placed_ = place();
        const Placed& first = placed_.first();
        const Placed& last = placed_.last();
        const bool lastShown = last.row == count - 1;
        const qreal lastBottom = last.top + last.height;
        // Tested before the oldest end, so a conversation shorter than the viewport rests at the
        // bottom. Once pinned, the check below leaves it there.
        if (lastShown && lastBottom < h - bottomInset) {
            // Nothing below the newest row: it sits at the bottom.
            pinnedToNewest_ = true;
            continue;
        }
        if (first.row == 0 && first.top > 0 && !pinnedToNewest_) {
            // Scrolled past the oldest row: it goes back to the top.
            anchorBottom_ -= first.top;
            continue;
        }
        break;
    }
    // Re-anchor on the row at the viewport's bottom edge.
    for (qsizetype i = placed_.size() - 1; i >= 0; --i) {
        // Walking back from the last placed row finds the lowest one that starts inside the
        // viewport. Keeping the anchor there means place() need not measure its way back from a
        // distant row, and rows inserted above it do not move what is being read.
        const Placed& p = placed_[i];
        if (p.top >= h && i > 0) continue;
        const ChatMessage* message = model_->messageAt(p.row);
        // The top row has no message id to anchor on, so the previous anchor stays.
        if (!message) break;
        anchorKey_ = message->id();
        anchorBottom_ = p.top + p.height;
        break;
    }
    updateAccessibleRows();
}

// The anchor is not needed while pinned; the next normalize() sets it again from the row at the
// bottom edge.
void MessageListView::scrollToNewest() {
    pinnedToNewest_ = true;
    anchorKey_.clear();
    viewport()->update();
}

bool MessageListView::isAtNewest() const { return pinnedToNewest_; }

// A positive dy moves the rows down, towards older messages: a bottom edge at 592 scrolled by 40
// goes to 632. normalize() clamps the result, and pins the list again if the newest row would end
// too high.
void MessageListView::scrollByUser(qreal dy) {
    if (model_->rowCount() == 0 || dy == 0) return;
    if (pinnedToNewest_) {
        // While pinned the stored anchor may be out of date or empty, so it is refreshed from the
        // current layout before the pin is released. Otherwise the scroll would start from an old
        // position.
        normalize();
        pinnedToNewest_ = false;
    }
    anchorBottom_ += dy;
    normalize();
    syncScrollBar();
    viewport()->update();
    afterUserScroll();
}

// The distance in pixels from the viewport's top to the start of the list. It is exact for the
// placed rows and an estimate for those above them.
qreal MessageListView::remainingTowardsOldest() const {
    if (placed_.isEmpty()) return 0;
    // Rows above the first placed one count at the average height measured so far, so a long
    // conversation costs nothing per frame here.
    const Placed& first = placed_.first();
    return std::max<qreal>(0, -first.top + first.row * (averageHeight() + gap));
}

// Runs after scrolling through scrollByUser(), not after a plain repaint. The signal repeats with
// each scroll while the list stays within the threshold, so its receiver must cope with being
// asked again.
void MessageListView::afterUserScroll() {
    if (remainingTowardsOldest() < olderThreshold) Q_EMIT nearOldestReached();
}

// The bar shows an estimate, since most of a long list may never have been measured. With 50 rows
// at 100 each including the gap and a viewport of 600, the range is 0 to 4400. It shifts as the
// average changes.
void MessageListView::syncScrollBar() {
    const int count = model_->rowCount();
    const qreal total = count * (averageHeight() + gap);
    const qreal h = viewport()->height();
    const qreal above = remainingTowardsOldest();
    // Setting the range or the value makes Qt call scrollContentsBy(). The flag keeps that from
    // being taken for a scroll by the user, which would move the rows and come back here.
    syncing_ = true;
    QScrollBar* bar = verticalScrollBar();
    bar->setPageStep(int(h));
    bar->setSingleStep(40);
    bar->setRange(0, std::max(0, int(total - h)));
    bar->setValue(int(above));
    // Read back after the bar has clamped it, so the next movement of the handle is measured from
    // where the handle really is.
    scrollValue_ = bar->value();
    syncing_ = false;
}

// Only the bar's movement counts, not its position, because the position is an estimate. A handle
// going from 300 to 260 gives a delta of 40, which scrolls towards older messages.
void MessageListView::scrollContentsBy(int, int) {
    if (syncing_) return;
    const int value = verticalScrollBar()->value();
    const int delta = scrollValue_ - value;
    scrollValue_ = value;
    scrollByUser(delta);
}

// The layout is brought up to date first, because model changes merely ask for a repaint. The
// players are released and the bar updated last, when the rows in view and their heights are
// known.
void MessageListView::paintEvent(QPaintEvent* event) {
    normalize();
    QPainter p(viewport());
    const int width = rowWidth();
    QSet<QString> shown;
    lastPainted_ = 0;
    const QColor muted = painter_.mutedColor();
    const QRectF dirty = event->rect();
    bool relayout = false;
    for (const Placed& row : placed_) {
        const QRectF box(0, row.top, width, row.height);
        if (box.bottom() < 0 || box.top() > viewport()->height()) continue;
        // Noted before the test against the dirty area. Otherwise a repaint of one row would leave
        // out the other rows in view, and their players would be deleted at the end.
        if (const ChatMessage* message = model_->messageAt(row.row)) shown.insert(message->id());
        // A poll that changed one row repaints that row only.
        if (!box.intersects(dirty)) continue;
        ++lastPainted_;
        if (model_->isTopRow(row.row)) {
            p.setPen(muted);
            if (model_->topRow() == MessageListModel::TopRow::spinner) {
                p.setRenderHint(QPainter::Antialiasing);
                p.setPen(QPen(muted, 2.2));
                // Angles are in sixteenths of a degree: the arc starts at twelve o'clock and runs
                // 270 degrees clockwise.
                p.drawArc(QRectF(box.center() - QPointF(12, 12), QSizeF(24, 24)), 90 * 16, -270 * 16);
            } else {
                p.drawText(box, Qt::AlignCenter, AppTranslations::text(QStringLiteral("scroll_up_for_older")));
            }
            continue;
        }
        const ChatMessage* message = model_->messageAt(row.row);
        if (!message) continue;
        // Painting asks for players to be created, while hit testing passes false, so moving the
        // mouse does not open any media.
        painter_.paint(p, box, *message, model_->isMine(*message), mediaFor(*message, true));
        if (hasFocus() && keyboardRing_ && message->id() == current_) {
            // The keyboard's message: a ring round its bubble.
            const QRectF bubble = painter_.bubbleRect(*message, model_->isMine(*message), width).translated(0, row.top);
            p.save();
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(QPen(painter_.focusRingColor(model_->isMine(*message)), 2));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(bubble.adjusted(-3, -3, 3, 3), 16, 16);
            p.restore();
        }
        // A player that found its size (or failed) changed the row's height: place again.
        const int known = painter_.knownHeight(message->id());
        if (known >= 0 && known != int(row.height)) relayout = true;
    }
    // An update asked for during a paint is queued, so the new heights are laid out in a following
    // paint and not in the middle of this one.
    if (relayout) viewport()->update();
    releaseMediaExcept(shown);
    syncScrollBar();
}

// When not pinned, the anchor moves with the bottom edge: shrinking from 600 to 400 takes a row
// ending at 592 to 392. A pinned list needs no change, since place() starts from the current
// height. The old height is not positive at the first resize, which is then left out.
void MessageListView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // The message at the bottom edge stays there as the list grows or shrinks (the composer's
    // panel opening under it), as the newest one does.
    if (!pinnedToNewest_ && event->oldSize().height() > 0)
        anchorBottom_ += event->size().height() - event->oldSize().height();
    accessibleRowsStale_ = true;
    viewport()->update();
}

void MessageListView::wheelEvent(QWheelEvent* event) {
    const QPoint pixels = event->pixelDelta();
    // Touchpads report pixels, which are used as they are. A wheel reports angles, where the usual
    // notch of 120 scrolls 96 pixels.
    const qreal dy = !pixels.isNull() ? pixels.y() : event->angleDelta().y() * 0.8;
    scrollByUser(dy);
    event->accept();
}

void MessageListView::keyPressEvent(QKeyEvent* event) {
    if (!keyboardRing_) {
        keyboardRing_ = true;
        viewport()->update();
    }
    // Less than a full viewport, so part of the old page stays visible: 510 of 600 pixels.
    const qreal page = viewport()->height() * 0.85;
    switch (event->key()) {
    case Qt::Key_PageUp: scrollByUser(page); break;
    case Qt::Key_PageDown: scrollByUser(-page); break;
    case Qt::Key_Up: moveCurrent(-1); break;
    case Qt::Key_Down: moveCurrent(1); break;
    case Qt::Key_End:
        scrollToNewest();
        // Null when the model is empty or holds nothing but the top row, and then the current
        // message stays as it was.
        if (const ChatMessage* newest = model_->messageAt(model_->rowCount() - 1)) setCurrent(newest->id());
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
    case Qt::Key_Menu: openCurrentMenu(); break;
    case Qt::Key_F10:
        // Shift+F10 opens the menu; F10 alone is left to the base class.
        if (!(event->modifiers() & Qt::ShiftModifier)) {
            QAbstractScrollArea::keyPressEvent(event);
            return;
        }
        openCurrentMenu();
        break;
    default: QAbstractScrollArea::keyPressEvent(event); return;
    }
    event->accept();
}

void MessageListView::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    // The ring is the keyboard's: a click takes it away, and focus handed back (a closed menu,
    // the window active again) keeps whatever the member last used.
    if (event->reason() == Qt::MouseFocusReason) keyboardRing_ = false;
    else if (event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason ||
             event->reason() == Qt::ShortcutFocusReason)
        keyboardRing_ = true;
    // The rows may have changed since the last paint, and the checks below need their current
    // places.
    normalize();
    // The keyboard arrives on the newest message in sight, or stays on its own one if shown.
    const Placed* kept = placedRow(model_->rowOfMessage(current_));
    const qreal h = viewport()->height();
    if (!kept || kept->top + kept->height <= 0 || kept->top >= h) {
        QString pick;
        // The placed rows run from top to bottom, so the last match is the newest one in view.
        // With no message in view the id stays empty, and setCurrent() then moves nothing.
        for (const Placed& p : std::as_const(placed_)) {
            const ChatMessage* message = model_->messageAt(p.row);
            if (message && p.top < h && p.top + p.height > 0) pick = message->id();
        }
        current_ = pick;
    }
    // A click gives the focus: moving the rows now would put the press on something else.
    setCurrent(current_, event->reason() == Qt::MouseFocusReason ? Reveal::inPlace : Reveal::scroll);
}

void MessageListView::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

// Null for a row that was not placed. The pointer leads into placed_, so it is good only until the
// next normalize(), which scrolling also triggers.
const MessageListView::Placed* MessageListView::placedRow(int row) const {
    if (row < 0) return nullptr;
    for (const Placed& p : placed_)
        if (p.row == row) return &p;
    return nullptr;
}

// Moves to the next row that holds a message, stepping over the top row. With no current message,
// Up starts just past the end and lands on the newest, while Down starts before row 0 and lands on
// the oldest. Down on the newest does nothing.
void MessageListView::moveCurrent(int step) {
    const int count = model_->rowCount();
    int row = model_->rowOfMessage(current_);
    if (row < 0) row = step < 0 ? count : -1;
    for (row += step; row >= 0 && row < count; row += step)
        if (model_->messageAt(row)) break;
    if (row < 0 || row >= count) {
        // Past the oldest loaded message: the list scrolls on, and loads older ones.
        if (step < 0) scrollByUser(40);
        return;
    }
    setCurrent(model_->messageAt(row)->id());
}

void MessageListView::bringIntoSight(int row) {
    normalize();
    // Into sight, with a little room around it.
    constexpr qreal margin = 8;
    if (const Placed* p = placedRow(row)) {
        const qreal h = viewport()->height();
        // The scroll ends with the whole row in view, or with its top if it is too tall. In a
        // viewport of 600, a row from 580 to 680 moves by -88 and ends at 592. One from 100 to 800
        // would need -208 but gets -92, so its top stops at 8.
        if (p->top < margin) scrollByUser(margin - p->top);
        else if (p->top + p->height > h - margin) scrollByUser(std::max(margin - p->top, h - margin - (p->top + p->height)));
    } else if (const ChatMessage* message = model_->messageAt(row)) {
        // The row is too far away to have been placed, so there is no distance to scroll by.
        // Making it the anchor jumps there directly, with its bottom edge 8 pixels above the
        // viewport's.
        pinnedToNewest_ = false;
        anchorKey_ = message->id();
        anchorBottom_ = viewport()->height() - margin;
        normalize();
        syncScrollBar();
    }
}

void MessageListView::toggleVoiceNote(const QString& messageId) {
    const int row = model_->rowOfMessage(messageId);
    const ChatMessage* found = row >= 0 ? model_->messageAt(row) : nullptr;
    if (!found || !found->hasVoiceNote()) return;
    // Copied because the scroll below can emit nearOldestReached, and a change to the model in
    // response could invalidate the pointer.
    const ChatMessage message = *found;
    // Comes before the player is created, since the next paint deletes the players of rows that
    // are out of view.
    bringIntoSight(row);
    InlineVoiceNote* note = mediaFor(message, true).voiceNote;
    if (!note) return;
    // A player still opening is told to start once it is ready; in other states the call switches
    // between playing and not playing.
    if (note->isLoading() && !note->isPlaying()) note->playWhenOpened();
    else note->togglePlayback();
    viewport()->update();
}

// A message without a player counts as not playing. value() adds no entry for it, so asking leaves
// the map unchanged.
bool MessageListView::isVoiceNotePlaying(const QString& messageId) const {
    const InlineVoiceNote* note = voiceNotes_.value(messageId);
    return note && note->isPlaying();
}

// Makes a message the keyboard's and tells screen readers if the view has the focus. With
// Reveal::inPlace the layout is refreshed but not scrolled to the message. An id the model does
// not know is stored, but nothing is moved or announced.
void MessageListView::setCurrent(const QString& messageId, Reveal reveal) {
    current_ = messageId;
    viewport()->update();
    const int row = model_->rowOfMessage(messageId);
    if (row < 0) return;
    if (reveal == Reveal::scroll) bringIntoSight(row);
    else normalize();
    // The window holds the keyboard's message wherever it is, so the event names a child.
    const int child = accessibleRows().childOf(row - (model_->hasTopRow() ? 1 : 0));
    if (hasFocus() && child >= 0) {
        QAccessibleEvent focus(this, QAccessible::Focus);
        focus.setChild(child);
        QAccessible::updateAccessibility(&focus);
    }
}

void MessageListView::takeKeyboardAt(const QString& messageId) {
    if (model_->rowOfMessage(messageId) < 0) return;
    // Set before the focus moves, because focusInEvent() keeps the current message if it is in
    // view and otherwise picks another. The call at the end restores this one in either case, and
    // also covers a view that already had the focus.
    current_ = messageId;
    setFocus(Qt::OtherFocusReason);
    // Where it is: the reader asked for the message, not for the list to move.
    setCurrent(messageId, Reveal::inPlace);
}

void MessageListView::openCurrentMenu() {
    const int row = model_->rowOfMessage(current_);
    const ChatMessage* found = row >= 0 ? model_->messageAt(row) : nullptr;
    if (!found) return;
    // A copy, so the message stays valid for the signal's receivers even if the model changes
    // meanwhile.
    const ChatMessage message = *found;
    normalize();
    const Placed* p = placedRow(row);
    QRectF bubble = painter_.bubbleRect(message, model_->isMine(message), rowWidth());
    bubble.translate(0, p ? p->top : 0);
    const QRect anchor(viewport()->mapToGlobal(bubble.topLeft().toPoint()), bubble.size().toSize());
    Q_EMIT messageMenuRequested(message, anchor);
}

// The bottom edge belongs to no row, so a point in a gap finds nothing. As with placedRow(), the
// pointer lasts until the next layout.
const MessageListView::Placed* MessageListView::placedAt(qreal y) const {
    for (const Placed& p : placed_)
        if (y >= p.top && y < p.top + p.height) return &p;
    return nullptr;
}

void MessageListView::mousePressEvent(QMouseEvent* event) {
    if (keyboardRing_) {
        keyboardRing_ = false;
        viewport()->update();
    }
    // A press that became a drag has its release taken by the drag filter, so the old one may
    // still be stored.
    pressed_.reset();
    const QPointF at = event->position();
    const Placed* row = placedAt(at.y());
    const ChatMessage* found = row ? model_->messageAt(row->row) : nullptr;
    if (!found) return;
    const ChatMessage message = *found;
    // The clicked message is the keyboard's from here on, where it stands.
    current_ = message.id();
    const QPointF inRow = at - QPointF(0, row->top);
    const MessageRowPainter::Hit hit = painter_.hitTest(message, model_->isMine(message), rowWidth(), inRow, mediaFor(message, false));
    using T = MessageRowPainter::Target;
    if (event->button() == Qt::RightButton) {
        // The menu is anchored to a square of 4 by 4 pixels round the pointer, not to the bubble
        // as it is when opened from the keyboard.
        if (hit.target != T::none)
            Q_EMIT messageMenuRequested(message, QRect(viewport()->mapToGlobal(at.toPoint()) - QPoint(2, 2), QSize(4, 4)));
        return;
    }
    if (event->button() != Qt::LeftButton) return;
    if (hit.target == T::voiceSeek || hit.target == T::videoSeek) {
        // A drag on a track seeks; it does not scroll the list.
        drag_->forgetPress();
        // The track is moved from row to viewport coordinates here, so seek() can compare it with
        // the pointer's x directly.
        seeking_ = Seeking{message.id(), hit.target, hit.rect.translated(0, row->top)};
        seek(at.x());
        return;
    }
    // The rest acts on the release, so a press that turns into a drag clicks nothing.
    if (hit.target != T::none && hit.target != T::bubble) pressed_ = Pressed{message.id(), inRow};
    viewport()->update();
}

// Finds the row again by message id and repeats the hit test at the stored point, so the click
// acts on what is there at the release, even if the row moved after the press. If the message is
// no longer placed, nothing happens.
void MessageListView::activate(const Pressed& pressed) {
    const Placed* row = nullptr;
    for (const Placed& p : placed_)
        if (const ChatMessage* m = model_->messageAt(p.row); m && m->id() == pressed.messageId) row = &p;
    if (!row) return;
    const ChatMessage message = *model_->messageAt(row->row);
    const MessageRowPainter::Media media = mediaFor(message, false);
    const MessageRowPainter::Hit hit = painter_.hitTest(message, model_->isMine(message), rowWidth(), pressed.inRow, media);
    const qreal top = row->top;
    const auto global = [&](const QRectF& r) {
        return QRect(viewport()->mapToGlobal(r.translated(0, top).topLeft().toPoint()), r.size().toSize());
    };
    using T = MessageRowPainter::Target;
    switch (hit.target) {
    case T::link:
        if (hit.url == MessageText::fullTextLink()) Q_EMIT fullTextRequested(message);
        else Q_EMIT linkActivated(hit.url);
        break;
    case T::image: Q_EMIT imageActivated(hit.url); break;
    case T::video:
        if (media.video) media.video->togglePlayback();
        break;
    case T::voicePlay:
        if (media.voiceNote) media.voiceNote->togglePlayback();
        break;
    case T::videoFullScreen:
        if (media.video) {
            // The position is read before the inline player is stopped, so the full screen view
            // can go on from the same moment.
            const std::chrono::milliseconds position = media.video->position();
            if (media.video->isPlaying()) media.video->togglePlayback();
            Q_EMIT videoFullScreenRequested(message, position);
        }
        break;
    case T::videoExternal:
    case T::voiceExternal:
    case T::fileCard: MessengerViewHelpers::openExternalLink(hit.url); break;
    case T::reactionButton:
    case T::chip: Q_EMIT messageMenuRequested(message, global(hit.rect)); break;
    case T::voiceSeek:
    case T::videoSeek:
    case T::bubble:
    case T::none: break;
    }
    viewport()->update();
}

// Sets the position from the pointer's x along the stored track. In a right-to-left layout a voice
// note at 0.25 from the left is at 0.75 of its length; a video's track is not mirrored. If the
// player has been released meanwhile, nothing is sought.
void MessageListView::seek(qreal x) {
    if (!seeking_) return;
    qreal fraction = MessageRowPainter::trackFraction(seeking_->track, x);
    if (seeking_->target == MessageRowPainter::Target::voiceSeek) {
        // A voice note's track runs from its play button, the right one in a mirrored row.
        if (painter_.look().direction == Qt::RightToLeft) fraction = 1 - fraction;
        if (InlineVoiceNote* note = voiceNotes_.value(seeking_->messageId))
            note->seekTo(fraction * note->seekMaximum());
    } else if (InlineVideo* video = videos_.value(seeking_->messageId)) {
        video->seekToFraction(fraction);
    }
    viewport()->update();
}

void MessageListView::mouseReleaseEvent(QMouseEvent* event) {
    if (seeking_ && event->button() == Qt::LeftButton) {
        seek(event->position().x());
        seeking_.reset();
    }
    // A drag that scrolled took its release on the way: only a click gets here.
    if (pressed_ && event->button() == Qt::LeftButton) {
        // Taken out and cleared before activate() emits its signals, so a press that arrives while
        // they are handled is not wiped afterwards.
        const Pressed pressed = *pressed_;
        pressed_.reset();
        activate(pressed);
    }
    QAbstractScrollArea::mouseReleaseEvent(event);
}

void MessageListView::mouseMoveEvent(QMouseEvent* event) {
    const QPointF at = event->position();
    if (seeking_) {
        if (event->buttons() & Qt::LeftButton) {
            seek(at.x());
            return;
        }
        // No left button is held although a seek is open, so its release never arrived here. The
        // seek ends and the move is treated as plain hovering.
        seeking_.reset();
    }
    const Placed* row = placedAt(at.y());
    const ChatMessage* message = row ? model_->messageAt(row->row) : nullptr;
    using T = MessageRowPainter::Target;
    T target = T::none;
    if (message)
        target = painter_.hitTest(*message, model_->isMine(*message), rowWidth(), at - QPointF(0, row->top),
                                  mediaFor(*message, false)).target;
    if (message && message->hasVideo())
        if (InlineVideo* video = videos_.value(message->id()); video && target == T::video) video->showControls();
    const bool active = target != T::none && target != T::bubble;
    viewport()->setCursor(active ? Qt::PointingHandCursor : Qt::ArrowCursor);
    if (target == T::image) QToolTip::showText(event->globalPosition().toPoint(), AppTranslations::text(QStringLiteral("click_to_enlarge")), viewport());
    else QToolTip::hideText();
}

// Collects the players of one message. With create false it returns those that exist and opens
// nothing, so the fields may be null even for a message that has a video or a voice note.
MessageRowPainter::Media MessageListView::mediaFor(const ChatMessage& message, bool create) {
    MessageRowPainter::Media media;
    const QString& id = message.id();
    if (message.hasVideo()) {
        // Looking the id up this way inserts a null entry when there is none. It is either filled
        // with a new player or removed again below, so no empty entries stay behind.
        InlineVideo*& video = videos_[id];
        if (!video && create) {
            video = new InlineVideo(message.video().value_or(QString()), this);
            connect(video, &InlineVideo::changed, viewport(), qOverload<>(&QWidget::update));
            connect(video, &InlineVideo::frameChanged, viewport(), qOverload<>(&QWidget::update));
        }
        if (!video) videos_.remove(id);
        else media.video = video;
    }
    if (message.hasVoiceNote()) {
        InlineVoiceNote*& note = voiceNotes_[id];
        if (!note && create) {
            note = new InlineVoiceNote(message.voiceNote().value_or(QString()), this);
            connect(note, &InlineVoiceNote::changed, viewport(), qOverload<>(&QWidget::update));
        }
        if (!note) voiceNotes_.remove(id);
        else media.voiceNote = note;
    }
    if (InlineAnimation* animation = animations_.value(id)) {
        media.animation = animation;
    } else if (create && images_) {
        // Only once the cache holds the bytes; a still picture plays nothing.
        const QUrl address = HtmlSanitizer::allowedImage(painter_.animatedUrl(message));
        // Empty until the picture is in the cache. No entry is stored in that case, so later
        // paints try again.
        QByteArray bytes = address.isValid() ? images_->cachedAnimation(address) : QByteArray();
        if (!bytes.isEmpty()) {
            animation = new InlineAnimation(std::move(bytes), animationMaxSide, this);
            animations_.insert(id, animation);
            // A new frame repaints its own row only, while changes in a video or voice note
            // repaint the whole viewport.
            connect(animation, &InlineAnimation::frameChanged, this, [this, id] { repaintRowOf(id); });
            media.animation = animation;
        }
    }
    return media;
}

// An empty set releases all players, which is what a model reset and the destructor ask for.
void MessageListView::releaseMediaExcept(const QSet<QString>& keep) {
    // A row that left the screen lets its player go; it opens again when it comes back.
    releaseExcept(videos_, keep);
    releaseExcept(voiceNotes_, keep);
    releaseExcept(animations_, keep);
}

void MessageListView::repaintRowOf(const QString& messageId) {
    for (const Placed& p : placed_) {
        const ChatMessage* message = model_->messageAt(p.row);
        if (message && message->id() == messageId) {
            // The extra pixel makes up for the top being rounded down: a row from 10.9 to 30.9
            // starts at 10, and a height of 20 would end at 30 and miss its last part.
            viewport()->update(QRect(0, int(p.top), viewport()->width(), int(std::ceil(p.height)) + 1));
            return;
        }
    }
}

// Forgets what was cached for the changed messages and repaints as little as it can. A placed row
// measured at 60 before and after repaints alone; one that goes from 60 to 80 moves its
// neighbours, so the whole viewport is painted. Rows that are not placed are measured when they
// are next laid out.
void MessageListView::onRowsChanged(int first, int last) {
    bool heightChanged = false;
    QRegion dirty;
    QStringList renamed;
    for (int row = first; row <= last; ++row) {
        const ChatMessage* message = model_->messageAt(row);
        if (!message) continue;
        renamed << message->id();
        // Has to be read before forget() drops it, or there would be nothing to compare the new
        // height with.
        const int before = painter_.knownHeight(message->id());
        painter_.forget(message->id());
        // The picture may have changed with the message; the next paint plays the new one.
        delete animations_.take(message->id());
        for (const Placed& p : placed_) {
            if (p.row != row) continue;
            if (rowHeight(row) != before) heightChanged = true;
            dirty += QRect(0, int(p.top), viewport()->width(), int(std::ceil(p.height)) + 1);
        }
    }
    if (heightChanged) viewport()->update();
    else if (!dirty.isEmpty()) viewport()->update(dirty);
    // Asking for the interface can create it, so that is done only while an accessibility client
    // is active.
    if (QAccessible::isActive())
        if (auto* list = dynamic_cast<MessageListAccessible*>(QAccessible::queryAccessibleInterface(this)))
            list->rowsRenamed(renamed);
}

// Passes the current time to the painter and repaints only if the painter reports something
// affected by it.
void MessageListView::setNow(qint64 nowMs) {
    if (!painter_.setNow(nowMs).isEmpty()) viewport()->update();
}
