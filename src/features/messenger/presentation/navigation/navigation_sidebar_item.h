#pragma once

#include "features/messenger/presentation/navigation/navigation_item_data.h"

#include <QAbstractButton>
#include <QStringList>

// One section of the sidebar: icon and title (wide) or the icon alone with the title as its
// tooltip (compact), with the item's badge.
class NavigationSidebarItem : public QAbstractButton {
    Q_OBJECT
public:
    explicit NavigationSidebarItem(QWidget* parent = nullptr);

    struct Values {
        NavigationItemData item;
        bool selected = false;
        bool compact = false;
        bool isDark = false;
        QString badge;
        bool operator==(const Values&) const = default;
    };
    void setValues(const Values& values);
    void retranslate();
    const Values& values() const { return values_; }
    // The translated title.
    QString title() const;
    // Whether the title is drawn (wide) rather than only shown as a tooltip (compact).
    bool showsTitle() const { return !values_.compact; }

    QSize sizeHint() const override;
    // The title as the wide item draws it in `width`: one line in `font`, else one line at
    // 13 px, else two lines at 13 px, each cut with an ellipsis only when a word is too long.
    // Leaves `font` at the size used.
    static QStringList titleLines(const QString& title, QFont& font, qreal width);
    // Where the compact item's count pill stands: on the icon's upper end corner, inside `bounds`.
    static QPointF compactBadgeOrigin(const QRectF& icon, const QSizeF& pill, const QRectF& bounds, bool rtl);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    Values values_;
};
