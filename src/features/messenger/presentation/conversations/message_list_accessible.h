#pragma once

#include <QAccessibleWidget>
#include <QHash>

class MessageListView;

// What screen readers see of the message list: a list item per message in the view's exposed
// window (AccessibleRowWindow), read as the sender, the text as shown, the time, the edited mark
// and the reactions, as Qt's item views expose rows. Its description tells the loaded total.
class MessageListAccessible : public QAccessibleWidget {
public:
    explicit MessageListAccessible(MessageListView* view);
    ~MessageListAccessible() override;

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* focusChild() const override;
    QString text(QAccessible::Text t) const override;

    // The view's window moved: rows that left it are let go, and readers hear what changed.
    void windowMoved();
    // These messages changed: readers that keep a row's name hear the new one.
    void rowsRenamed(const QStringList& messageIds);

    // Registers the factory once for every MessageListView.
    static void install();

private:
    MessageListView* view() const;
    QAccessibleInterface* rowInterface(int row, bool* created = nullptr) const;
    // Row objects by message id, only for rows in the window.
    mutable QHash<QString, QAccessible::Id> rows_;
};
