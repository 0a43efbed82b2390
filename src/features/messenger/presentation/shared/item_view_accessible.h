#pragma once

#include "features/messenger/presentation/shared/accessible_row_window.h"

#include <QAccessibleWidget>
#include <QHash>
#include <QPersistentModelIndex>

#include <functional>

class QAbstractItemView;

// What screen readers see of a list whose rows are chosen by a click: a list item per row of
// its exposed window (AccessibleRowWindow: the rows in view, a margin and the current row),
// named by the model's accessible text, whose default action does what a click on the row does
// (makes it current and emits `clicked`). Qt's own cells only offer a "toggle" of the selection,
// which does nothing in a list without selection.
class ItemViewAccessible : public QAccessibleWidget {
public:
    struct Options {
        // A model role that is true on the chosen row (the open conversation); else the
        // selection model tells.
        int chosenRole = -1;
        // Whether a row's press emits `clicked`; rows may offer only their own actions.
        bool press = true;
        // Further named actions of every row, answered by `onRowAction` with the action's index.
        QStringList rowActions;
        std::function<void(const QModelIndex& row, int action)> onRowAction;
    };

    // Call from the view's constructor; calling again replaces the options (action names in a
    // new language).
    static void enable(QAbstractItemView* view, Options options);
    static void enable(QAbstractItemView* view) { enable(view, Options{}); }

    explicit ItemViewAccessible(QAbstractItemView* view);
    ~ItemViewAccessible() override;

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* focusChild() const override;

    QAbstractItemView* view() const;
    const Options& options() const;
    // The rows readers are shown, worked out again once the view scrolled or its rows changed.
    const AccessibleRowWindow& shownRows() const;
    // The window moved: rows that left it are let go, and readers hear what changed.
    void windowMoved();

private:
    QAccessibleInterface* rowInterface(int row, bool* created = nullptr) const;
    mutable QHash<QPersistentModelIndex, QAccessible::Id> rows_;
};
