#pragma once

#include "features/messenger/presentation/navigation/navigation_item_data.h"

#include <QAbstractButton>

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

protected:
    void paintEvent(QPaintEvent*) override;

private:
    Values values_;
};
