#include "features/messenger/presentation/conversations/conversation_list_view.h"

#include "features/messenger/presentation/conversations/conversation_list_model.h"
#include "features/messenger/presentation/shared/item_view_accessible.h"
#include "features/messenger/presentation/shared/transparent_scroll_area.h"

#include <QKeyEvent>
#include <QScrollBar>

ConversationListView::ConversationListView(QWidget* parent) : QListView(parent) {
    setObjectName(QStringLiteral("conversationList"));
    ItemViewAccessible::enable(this, {.chosenRole = ConversationListModel::selectedRole});
    setUniformItemSizes(true);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSelectionMode(QAbstractItemView::NoSelection);
    setFrameShape(QFrame::NoFrame);
    setMouseTracking(true);
    setAttribute(Qt::WA_Hover);
    viewport()->setAttribute(Qt::WA_Hover);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    setDark(false);
    verticalScrollBar()->setSingleStep(24);
    connect(this, &QListView::clicked, this, [this](const QModelIndex& index) {
        if (index.flags() & Qt::ItemIsSelectable) Q_EMIT rowChosen(index.row());
    });
}

void ConversationListView::setDark(bool isDark) {
    setStyleSheet(QStringLiteral("QListView { background: transparent; border: none; outline: none; }") +
                  TransparentScrollArea::scrollBarStyle(isDark));
}

int ConversationListView::extentAfterViewport() const {
    const QScrollBar* bar = verticalScrollBar();
    return qMax(0, bar->maximum() - bar->value());
}

void ConversationListView::focusInEvent(QFocusEvent* event) {
    // The keyboard arrives on the open conversation, not on whatever row is first. A click
    // makes its own row current: moving the rows under the press would open another one.
    if (event->reason() != Qt::MouseFocusReason && !currentIndex().isValid() && model()) {
        const QModelIndexList open = model()->match(model()->index(0, 0, rootIndex()), ConversationListModel::selectedRole,
                                                    true, 1, Qt::MatchExactly);
        if (!open.isEmpty()) setCurrentIndex(open.first());
    }
    QListView::focusInEvent(event);
}

void ConversationListView::keyPressEvent(QKeyEvent* event) {
    const QModelIndex current = currentIndex();
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) &&
        current.isValid() && (current.flags() & Qt::ItemIsSelectable)) {
        Q_EMIT rowChosen(current.row());
        event->accept();
        return;
    }
    QListView::keyPressEvent(event);
}
