#pragma once

#include <QList>
#include <QStringList>

// The row operations that turn one list of unique keys into another with few moves: rows
// whose keys are gone are removed, the longest run of rows already in order stays put, and
// every other row is moved (or inserted) right after the row that precedes it in the new
// list. Models apply the steps in order, so views keep scroll position, selection and hover
// across an update.
class KeyedListDiff {
public:
    struct Step {
        enum class Kind { remove, insert, move };
        Kind kind = Kind::remove;
        // remove and insert: the first row and the number of rows; insert also the index in
        // the new list of the first inserted key. move: the row at `first` goes before the
        // row `destination` of the list as it was before the move.
        int first = 0;
        int count = 0;
        int nextIndex = 0;
        int destination = 0;
        bool operator==(const Step&) const = default;
    };

    static QList<Step> steps(const QStringList& from, const QStringList& to);
    // `keys` with a repeated key made unique ("#2", "#3", ...), so a server that lists one
    // row twice cannot confuse the diff.
    static QStringList uniqueKeys(const QStringList& keys);
};
