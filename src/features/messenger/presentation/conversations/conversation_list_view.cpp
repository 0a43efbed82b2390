/*
 * Keeps the row a member deliberately reached apart from Qt's current row, which also moves by
 * itself when the model changes. Clicks and key moves record that row in memberRow_, model changes
 * clear it, and focusInEvent reads it to decide where the keyboard lands. A click, Enter or Space
 * on a selectable row ends in rowChosen, and the view leaves it to the receiver to act on that.
 * keyboardRing_ follows the kind of input last used and is exposed through showsKeyboardRing.
 */
#include "features/messenger/presentation/conversations/conversation_list_view.h"

#include "features/messenger/presentation/conversations/conversation_list_model.h"
#include "features/messenger/presentation/shared/item_view_accessible.h"
#include "features/messenger/presentation/shared/transparent_scroll_area.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>

ConversationListView::ConversationListView(QWidget* parent) : QListView(parent) {
    setObjectName(QStringLiteral("conversationList"));
    ItemViewAccessible::enable(this, {.chosenRole = ConversationListModel::selectedRole});
    // The view measures one row and applies its size to the rest, so the delegate must give rows
    // equal heights.
    setUniformItemSizes(true);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The open conversation is marked by the model's selectedRole, not by Qt's selection.
    setSelectionMode(QAbstractItemView::NoSelection);
    setFrameShape(QFrame::NoFrame);
    setMouseTracking(true);
    setAttribute(Qt::WA_Hover);
    viewport()->setAttribute(Qt::WA_Hover);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    setDark(false);
    verticalScrollBar()->setSingleStep(24);
    // A click on a row without the selectable flag still records the member's place but chooses
    // nothing.
    connect(this, &QListView::clicked, this, [this](const QModelIndex& index) {
        memberRow_ = index;
        if (index.flags() & Qt::ItemIsSelectable) Q_EMIT rowChosen(index.row());
    });
}

void ConversationListView::setDark(bool isDark) {
    // Both parts go into one string because setStyleSheet replaces the whole previous sheet.
    setStyleSheet(QStringLiteral("QListView { background: transparent; border: none; outline: none; }") +
                  TransparentScrollArea::scrollBarStyle(isDark));
}

// Relies on ScrollPerPixel, which makes the bar count in pixels: a maximum of 1000 and a value of
// 780 leave 220.
int ConversationListView::extentAfterViewport() const {
    const QScrollBar* bar = verticalScrollBar();
    return qMax(0, bar->maximum() - bar->value());
}

void ConversationListView::setModel(QAbstractItemModel* model) {
    // The old model's connections are cut first; if it outlived the swap, its changes would
    // otherwise clear a place that belongs to the new model.
    for (const QMetaObject::Connection& hook : std::as_const(rowHooks_)) disconnect(hook);
    rowHooks_.clear();
    QListView::setModel(model);
    memberRow_ = QPersistentModelIndex();
    if (!model) return;
    // Qt moves the current row along as rows come and go (a search, a filter, a poll): that
    // row is nobody's choice, so it is not where the keyboard comes back to.
    const auto forget = [this] { memberRow_ = QPersistentModelIndex(); };
    rowHooks_ << connect(model, &QAbstractItemModel::rowsRemoved, this, forget)
              << connect(model, &QAbstractItemModel::rowsInserted, this, forget)
              << connect(model, &QAbstractItemModel::rowsMoved, this, forget)
              << connect(model, &QAbstractItemModel::modelReset, this, forget)
              << connect(model, &QAbstractItemModel::layoutChanged, this, forget);
}

void ConversationListView::focusInEvent(QFocusEvent* event) {
    // The keyboard arrives where the member left it, else on the open conversation, else on
    // the first row. A click makes its own row current: moving the rows under the press would
    // open another one.
    const bool ownPlace = memberRow_.isValid() && QModelIndex(memberRow_) == currentIndex();
    if (event->reason() != Qt::MouseFocusReason && !ownPlace && model()) {
        // The search starts at row 0 and stops at the first hit. In an empty model both candidates
        // are invalid, and the current index is left alone.
        const QModelIndexList open = model()->match(model()->index(0, 0, rootIndex()), ConversationListModel::selectedRole,
                                                    true, 1, Qt::MatchExactly);
        const QModelIndex first = model()->index(0, 0, rootIndex());
        const QModelIndex target = !open.isEmpty() ? open.first() : first;
        if (target.isValid() && target != currentIndex()) setCurrentIndex(target);
    }
    // Other reasons, such as the window becoming active again, keep the ring as it was.
    if (event->reason() == Qt::MouseFocusReason) keyboardRing_ = false;
    else if (event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason ||
             event->reason() == Qt::ShortcutFocusReason)
        keyboardRing_ = true;
    QListView::focusInEvent(event);
}

void ConversationListView::mousePressEvent(QMouseEvent* event) {
    // The viewport is repainted only when the ring actually goes away.
    if (keyboardRing_) {
        keyboardRing_ = false;
        viewport()->update();
    }
    QListView::mousePressEvent(event);
}

void ConversationListView::keyPressEvent(QKeyEvent* event) {
    if (!keyboardRing_) {
        keyboardRing_ = true;
        viewport()->update();
    }
    const QModelIndex current = currentIndex();
    // These keys are consumed here when the current row is selectable; otherwise they continue to
    // QListView like other keys.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) &&
        current.isValid() && (current.flags() & Qt::ItemIsSelectable)) {
        Q_EMIT rowChosen(current.row());
        event->accept();
        return;
    }
    // The base class does the moving, so the row is compared before and after. A key that moves
    // nothing, such as Up on the first row, does not make the current row the member's own place.
    const QModelIndex before = currentIndex();
    QListView::keyPressEvent(event);
    if (currentIndex() != before) memberRow_ = currentIndex();
}
