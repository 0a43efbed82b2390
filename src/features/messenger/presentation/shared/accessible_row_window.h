#pragma once

#include <QAccessible>
#include <QList>

// Which rows of a long list screen readers are shown. A list exposes the rows in view and
// `margin` rows on either side, plus the keyboard's row wherever it is, so a reader's walk costs
// what the screen holds and never the list's length. Children count from the window's first row;
// the keyboard's row, when outside it, is the first or the last child by its place. Every lookup
// is constant time. When the window moves, the list reports the rows that left as destroyed and
// those that came as created (`announce`), so a reader re-reads only what changed.
class AccessibleRowWindow {
public:
    static constexpr int margin = 10;

    AccessibleRowWindow() = default;
    // Rows [0, total); [shownFirst, shownLast] are in view (none when shownLast < shownFirst:
    // then the first rows stand for them); `keep` is the keyboard's row, or -1.
    static AccessibleRowWindow around(int total, int shownFirst, int shownLast, int keep);

    int count() const { return end_ - first_ + (extra_ >= 0 ? 1 : 0); }
    // The row of a child, -1 when out of range; the child of a row, -1 when not exposed.
    int rowOf(int child) const;
    int childOf(int row) const;
    bool contains(int row) const { return childOf(row) >= 0; }
    bool operator==(const AccessibleRowWindow&) const = default;

    // After a move: lets go of the row objects in `rows` (key to object id) whose row, by
    // `rowOfKey` (-1 for a row that went), left the window; while a reader listens, makes the
    // window's rows with `make(row, &created)`; tells readers of both, then deletes those gone.
    template <typename Rows, typename RowOfKey, typename Make>
    void settle(Rows& rows, RowOfKey rowOfKey, Make make) const {
        QList<QAccessibleInterface*> gone;
        QList<QAccessible::Id> goneIds;
        for (auto it = rows.begin(); it != rows.end();) {
            QAccessibleInterface* known = QAccessible::accessibleInterface(*it);
            if (known && contains(rowOfKey(it.key()))) {
                ++it;
                continue;
            }
            if (known) {
                gone << known;
                goneIds << *it;
            }
            it = rows.erase(it);
        }
        QList<QAccessibleInterface*> came;
        if (QAccessible::isActive()) {
            for (int child = 0; child < count(); ++child) {
                bool created = false;
                QAccessibleInterface* row = make(rowOf(child), &created);
                if (row && created) came << row;
            }
        }
        announce(gone, came);
        for (QAccessible::Id id : std::as_const(goneIds)) QAccessible::deleteAccessibleInterface(id);
    }

private:
    static void announce(const QList<QAccessibleInterface*>& gone, const QList<QAccessibleInterface*>& came);

    int first_ = 0;
    int end_ = 0;
    int extra_ = -1;
};
