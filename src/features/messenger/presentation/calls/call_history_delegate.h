#pragma once

#include <QStyledItemDelegate>

// Paints one call history row as a card: the other party's avatar and name, the kind of call
// with its icon in the status colour, and at the end the time, the status pill and the two
// call-back buttons (audio, then video), which it also hit-tests.
class CallHistoryDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit CallHistoryDelegate(QObject* parent = nullptr);
    void setDark(bool isDark) { dark_ = isDark; }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

    // Where a row's parts are, in the row's own direction.
    static QRectF cardRect(const QStyleOptionViewItem& option);
    static QRectF audioButtonRect(const QStyleOptionViewItem& option);
    static QRectF videoButtonRect(const QStyleOptionViewItem& option);

    static constexpr int cardHeight = 126;
    static constexpr int gap = 12;
    static constexpr int avatarSize = 52;
    static constexpr int buttonSize = 36;

Q_SIGNALS:
    void audioCallPressed(const QString& userId);
    void videoCallPressed(const QString& userId);

private:
    bool dark_ = false;
};
