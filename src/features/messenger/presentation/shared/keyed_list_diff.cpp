#include "features/messenger/presentation/shared/keyed_list_diff.h"

#include <QHash>

#include <algorithm>
#include <unordered_map>

namespace {

// A plain FNV-1a over the UTF-16 units: several times cheaper than the seeded hash of QHash,
// and keys here are short ids from our own lists.
struct KeyHash {
    size_t operator()(QStringView key) const noexcept {
        size_t hash = 1469598103934665603ull;
        for (const QChar unit : key) {
            hash ^= unit.unicode();
            hash *= 1099511628211ull;
        }
        return hash;
    }
};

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
    // Keys become positions in the new list once; everything after works on integers.
    std::unordered_map<QStringView, int, KeyHash> target;
    target.reserve(size_t(to.size()));
    for (int i = 0; i < to.size(); ++i)
        if (!target.emplace(to[i], i).second) return steps(uniqueKeys(from), uniqueKeys(to));
    QList<int> working;
    working.reserve(from.size());
    for (const QString& key : from) {
        const auto found = target.find(key);
        working.append(found == target.end() ? -1 : found->second);
    }

    QList<Step> result;
    // Removals, bottom up, one step per run.
    for (int i = int(working.size()) - 1; i >= 0;) {
        if (working[i] >= 0) {
            --i;
            continue;
        }
        int first = i;
        while (first > 0 && working[first - 1] < 0) --first;
        result.append(Step{Step::Kind::remove, first, i - first + 1, 0, 0});
        working.remove(first, i - first + 1);
        i = first - 1;
    }

    const QList<bool> kept = longestIncreasingRun(working);
    QList<char> present(to.size(), 0);  // 0 absent, 1 present, 2 stays in place
    for (int i = 0; i < working.size(); ++i) present[working[i]] = kept[i] ? 2 : 1;

    // Place every other key after its predecessor, in the new list's order.
    for (int i = 0; i < to.size();) {
        if (present[i] == 2) {
            ++i;
            continue;
        }
        const int after = i == 0 ? -1 : int(working.indexOf(i - 1));
        if (present[i] == 0) {
            int count = 1;
            while (i + count < to.size() && present[i + count] == 0) ++count;
            result.append(Step{Step::Kind::insert, after + 1, count, i, 0});
            for (int k = 0; k < count; ++k) working.insert(after + 1 + k, i + k);
            i += count;
            continue;
        }
        const int at = int(working.indexOf(i));
        if (at != after + 1) {
            result.append(Step{Step::Kind::move, at, 1, 0, after + 1});
            working.move(at, at < after + 1 ? after : after + 1);
        }
        ++i;
    }
    return result;
}
