#pragma once

#include <QStyledItemDelegate>

// One card of the calls column: the call's icon in a tinted circle, the other person's name
// and when it happened.
class RecentCallDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit RecentCallDelegate(QObject* parent = nullptr);
    void setDark(bool isDark) { dark_ = isDark; }

    static constexpr int cardHeight = 62;
    static constexpr int cardGap = 10;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    bool dark_ = false;
};
