#pragma once

#include <QStyledItemDelegate>

// Paints one conversation row (avatar with pin badge, title, time, preview, unread pill and
// the selection highlight) or the footer row. Every row has the same height, so the view
// lays out only the rows it shows.
class ConversationListDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit ConversationListDelegate(QObject* parent = nullptr);

    void setDark(bool isDark) { dark_ = isDark; }
    // The footer's spinner angle, advanced by the panel while a page loads.
    void setSpinnerPhase(qreal phase) { spinnerPhase_ = phase; }
    // 0 to 1 while the selected row's highlight fades in, advanced by the panel.
    void setHighlightProgress(qreal progress) { highlight_ = progress; }

    static constexpr int rowGap = 6;
    static constexpr int rowHeight = 64;
    static constexpr int avatarSize = 44;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // Where a row of this rectangle paints its avatar's online mark, ring included.
    static QRect onlineDotRect(const QRect& rowRect, Qt::LayoutDirection direction);

    // Calls of sizeHint and paint, so a benchmark can check that only visible rows are laid out.
    static void resetCounters();
    static int sizeHintCalls();
    static int paintCalls();

private:
    static constexpr qreal padding = 10;
    // The avatar's place in a row, before it is mirrored for right-to-left.
    static QRectF logicalAvatarRect(const QRect& rowRect);
    void paintFooter(QPainter* painter, const QRectF& box, const QModelIndex& index) const;

    bool dark_ = false;
    qreal spinnerPhase_ = 0;
    qreal highlight_ = 1;
};
