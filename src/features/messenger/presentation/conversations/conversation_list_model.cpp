/*
 * Holds the list's rows and turns each new list into the smallest signals the view needs.
 * setItems() first brings the keys into the new order by removing, inserting and moving, then
 * compares values row by row. rows_ and keys_ must stay parallel throughout, as that comparison
 * goes by position. The footer and the selection are kept apart from the items, so each can change
 * alone.
 */
#include "features/messenger/presentation/conversations/conversation_list_model.h"

#include "features/messenger/presentation/conversations/conversation_list_texts.h"
#include "features/messenger/presentation/shared/keyed_list_diff.h"
#include "features/messenger/presentation/shared/messenger_image_cache.h"
#include "translations/app_translations.h"

// A failed picture is reported like a loaded one, so its rows are painted again too.
ConversationListModel::ConversationListModel(QObject* parent) : QAbstractListModel(parent) {
    connect(&MessengerImageCache::instance(), &MessengerImageCache::imageReady, this,
            &ConversationListModel::pictureChanged);
    connect(&MessengerImageCache::instance(), &MessengerImageCache::imageFailed, this,
            &ConversationListModel::pictureChanged);
}

// The localised texts are made once here, not at each data() call. The raw item is kept beside
// them so retranslate() can make them again.
ConversationListModel::Row ConversationListModel::rowFor(const ConversationListItem& item) {
    return Row{item, ConversationListTexts::localizedPreviewText(item.previewText),
               ConversationListTexts::localizedRelativeTimeLabel(item.timeLabel)};
}

// Copies the new item, evens out the presence and compares the rest, so a field added to the item
// counts by itself. Equal items also pass: the caller must know already that they differ.
bool ConversationListModel::onlyPresenceDiffers(const ConversationListItem& before, const ConversationListItem& after) {
    ConversationListItem same = after;
    same.isOnline = before.isOnline;
    return same == before;
}

void ConversationListModel::setItems(const QList<ConversationListItem>& items) {
    QStringList next;
    next.reserve(items.size());
    for (const ConversationListItem& item : items) next.append(item.key);
    lastChanged_ = 0;
    // A poll usually keeps the order: then only values are compared.
    const QList<KeyedListDiff::Step> steps = next == keys_ ? QList<KeyedListDiff::Step>() : KeyedListDiff::steps(keys_, next);
    // Steps are applied in order, each to the list the steps before it left; nextIndex points into
    // the new list instead. Both lists change between the begin and end calls, as Qt requires.
    for (const KeyedListDiff::Step& step : steps) {
        switch (step.kind) {
        case KeyedListDiff::Step::Kind::remove:
            beginRemoveRows({}, step.first, step.first + step.count - 1);
            rows_.remove(step.first, step.count);
            keys_.remove(step.first, step.count);
            endRemoveRows();
            break;
        case KeyedListDiff::Step::Kind::insert:
            beginInsertRows({}, step.first, step.first + step.count - 1);
            for (int k = 0; k < step.count; ++k) {
                rows_.insert(step.first + k, rowFor(items[step.nextIndex + k]));
                keys_.insert(step.first + k, next[step.nextIndex + k]);
            }
            endInsertRows();
            lastChanged_ += step.count;
            break;
        case KeyedListDiff::Step::Kind::move: {
            beginMoveRows({}, step.first, step.first, {}, step.destination);
            // Qt names the row to land before, counted with the moved row still in place, while
            // QList::move wants the final position. Moving row 1 before row 4 ends at 3; moving
            // row 4 before row 1 ends at 1.
            const int to = step.first < step.destination ? step.destination - 1 : step.destination;
            rows_.move(step.first, to);
            keys_.move(step.first, to);
            endMoveRows();
            break;
        }
        }
    }
    // Same keys in the same order now: repaint the rows whose values differ, in runs.
    int runStart = -1;
    // Goes one past the last row, where nothing counts as changed, so a run that reaches the end
    // is still sent. If rows 2 and 3 changed, row 4 sends one signal for 2 to 3.
    for (int row = 0; row <= items.size(); ++row) {
        const bool changed = row < items.size() && !(rows_[row].item == items[row]);
        if (changed && onlyPresenceDiffers(rows_[row].item, items[row])) {
            // The cached texts do not depend on presence, so the flag alone is replaced. The open
            // run is sent first, up to the row before, or it would cover this row and repaint it
            // whole.
            rows_[row].item.isOnline = items[row].isOnline;
            if (runStart >= 0) {
                Q_EMIT dataChanged(index(runStart), index(row - 1));
                runStart = -1;
            }
            Q_EMIT presenceChanged(row);
        } else if (changed) {
            rows_[row] = rowFor(items[row]);
            ++lastChanged_;
            if (runStart < 0) runStart = row;
        } else if (runStart >= 0) {
            Q_EMIT dataChanged(index(runStart), index(row - 1));
            runStart = -1;
        }
    }
    items_ = items;
}

// The footer is the row after the last item. rowCount() depends on footer_, so it changes between
// the begin and end calls; going from one footer kind to the other only repaints.
void ConversationListModel::setFooter(Footer footer) {
    if (footer == footer_) return;
    const int row = int(rows_.size());
    if (footer_ == Footer::none) {
        beginInsertRows({}, row, row);
        footer_ = footer;
        endInsertRows();
    } else if (footer == Footer::none) {
        beginRemoveRows({}, row, row);
        footer_ = footer;
        endRemoveRows();
    } else {
        footer_ = footer;
        Q_EMIT dataChanged(index(row), index(row));
    }
}

void ConversationListModel::setSelectedKey(const QString& key) {
    if (key == selectedKey_) return;
    const int before = rowOfKey(selectedKey_);
    // Set before either signal, so a view that reads selectedRole in answer gets the new
    // selection. A key without a row is kept, and its row shows as selected once it is inserted.
    selectedKey_ = key;
    if (before >= 0) emitRowChanged(before);
    if (const int after = rowOfKey(key); after >= 0) emitRowChanged(after);
}

void ConversationListModel::retranslate() {
    for (Row& row : rows_) row = rowFor(row.item);
    if (!rows_.isEmpty()) Q_EMIT dataChanged(index(0), index(rowCount() - 1));
}

// Null for the footer and for rows out of range. The pointer goes into rows_, so do not hold it
// across a change of the list.
const ConversationListItem* ConversationListModel::itemAt(int row) const {
    return row >= 0 && row < rows_.size() ? &rows_[row].item : nullptr;
}

int ConversationListModel::rowOfKey(const QString& key) const {
    if (key.isEmpty()) return -1;
    for (int row = 0; row < rows_.size(); ++row)
        if (rows_[row].item.key == key) return row;
    return -1;
}

QString ConversationListModel::accessibleText(int row) const {
    if (isFooterRow(row)) return AppTranslations::text(QStringLiteral("loading_more_items"));
    if (row < 0 || row >= rows_.size()) return {};
    const Row& r = rows_[row];
    QStringList parts{r.item.title};
    if (!r.preview.isEmpty()) parts.append(r.preview);
    if (!r.time.isEmpty()) parts.append(r.time);
    if (r.item.isUnread) parts.append(AppTranslations::text(QStringLiteral("unread")));
    if (r.item.isPinned) parts.append(AppTranslations::text(QStringLiteral("pinned")));
    return parts.join(QStringLiteral(", "));
}

int ConversationListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(rows_.size()) + (footer_ == Footer::none ? 0 : 1);
}

QVariant ConversationListModel::data(const QModelIndex& index, int role) const {
    const int row = index.row();
    if (!index.isValid() || row < 0 || row >= rowCount()) return {};
    // Must come before rows_ is read: with a footer, the range check above lets row ==
    // rows_.size() through.
    if (isFooterRow(row)) {
        switch (role) {
        case footerRole: return int(footer_);
        case Qt::DisplayRole:
        case Qt::AccessibleTextRole: return accessibleText(row);
        default: return {};
        }
    }
    const Row& r = rows_[row];
    switch (role) {
    case Qt::DisplayRole: return r.item.title;
    case Qt::AccessibleTextRole: return accessibleText(row);
    case Qt::AccessibleDescriptionRole: return r.preview;
    case keyRole: return r.item.key;
    case previewRole: return r.preview;
    case timeRole: return r.time;
    case footerRole: return int(Footer::none);
    case selectedRole: return !selectedKey_.isEmpty() && r.item.key == selectedKey_;
    default: return {};
    }
}

// The footer is enabled but cannot be selected.
Qt::ItemFlags ConversationListModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    if (isFooterRow(index.row())) return Qt::ItemIsEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

void ConversationListModel::emitRowChanged(int row) { Q_EMIT dataChanged(index(row), index(row)); }

void ConversationListModel::pictureChanged(const QString& url) {
    // Several rows may share one picture, so the search does not stop at the first.
    for (int row = 0; row < rows_.size(); ++row)
        if (rows_[row].item.pictureUrl == url) emitRowChanged(row);
}
