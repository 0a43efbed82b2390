#include "features/messenger/presentation/shared/keyed_list_diff.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace {

// Marks the entries that form a longest strictly increasing subsequence of `values`.
QList<bool> longestIncreasingRun(const QList<int>& values) {
    QList<int> tailIndex;   // index in values of the smallest tail of each run length
    QList<int> previous(values.size(), -1);
    for (int i = 0; i < values.size(); ++i) {
        const auto at = std::lower_bound(tailIndex.begin(), tailIndex.end(), values[i],
                                         [&values](int index, int value) { return values[index] < value; });
        const int length = int(at - tailIndex.begin());
        if (length > 0) previous[i] = tailIndex[length - 1];
        if (at == tailIndex.end()) tailIndex.append(i);
        else *at = i;
    }
    QList<bool> kept(values.size(), false);
    for (int i = tailIndex.isEmpty() ? -1 : tailIndex.last(); i >= 0; i = previous[i]) kept[i] = true;
    return kept;
}

}  // namespace

QStringList KeyedListDiff::uniqueKeys(const QStringList& keys) {
    QHash<QString, int> seen;
    QStringList unique;
    unique.reserve(keys.size());
    for (const QString& key : keys) {
        const int n = ++seen[key];
        unique.append(n == 1 ? key : key + QStringLiteral("#") + QString::number(n));
    }
    return unique;
}

QList<KeyedListDiff::Step> KeyedListDiff::steps(const QStringList& from, const QStringList& to) {
    QList<Step> result;
    QHash<QString, int> target;
    target.reserve(to.size());
    for (int i = 0; i < to.size(); ++i) target.insert(to[i], i);

    // Removals, bottom up, one step per run.
    QStringList working = from;
    for (int i = working.size() - 1; i >= 0;) {
        if (target.contains(working[i])) {
            --i;
            continue;
        }
        int first = i;
        while (first > 0 && !target.contains(working[first - 1])) --first;
        result.append(Step{Step::Kind::remove, first, i - first + 1, 0, 0});
        working.remove(first, i - first + 1);
        i = first - 1;
    }

    QList<int> positions;
    positions.reserve(working.size());
    for (const QString& key : std::as_const(working)) positions.append(target.value(key));
    const QList<bool> kept = longestIncreasingRun(positions);
    QSet<QString> stable;
    for (int i = 0; i < working.size(); ++i)
        if (kept[i]) stable.insert(working[i]);
    QSet<QString> present(working.cbegin(), working.cend());

    // Place every other key after its predecessor, in the new list's order.
    for (int i = 0; i < to.size();) {
        const QString& key = to[i];
        if (stable.contains(key)) {
            ++i;
            continue;
        }
        const int after = i == 0 ? -1 : int(working.indexOf(to[i - 1]));
        if (!present.contains(key)) {
            int count = 1;
            while (i + count < to.size() && !present.contains(to[i + count])) ++count;
            result.append(Step{Step::Kind::insert, after + 1, count, i, 0});
            for (int k = 0; k < count; ++k) working.insert(after + 1 + k, to[i + k]);
            i += count;
            continue;
        }
        const int at = int(working.indexOf(key));
        if (at != after + 1) {
            result.append(Step{Step::Kind::move, at, 1, 0, after + 1});
            working.move(at, at < after + 1 ? after : after + 1);
        }
        ++i;
    }
    return result;
}
