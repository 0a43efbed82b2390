#pragma once

#include <QAccessibleWidget>
#include <QHash>

class MessageListView;

// What screen readers see of the message list: one list item per message, read as the sender,
// the text as shown, the time, the edited mark and the reactions, as Qt's item views expose rows.
class MessageListAccessible : public QAccessibleWidget {
public:
    explicit MessageListAccessible(MessageListView* view);
    ~MessageListAccessible() override;

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* focusChild() const override;

    // Registers the factory once for every MessageListView.
    static void install();

private:
    MessageListView* view() const;
    mutable QHash<QString, QAccessible::Id> rows_;
};
