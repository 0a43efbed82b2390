/*
 * Serves the entries it is given as a one-column list and puts the chosen skin tone in as a cell
 * is read, so a change of tone repaints the cells without a model reset.
 */
#include "features/messenger/presentation/pickers/emoji_grid_model.h"

void EmojiGridModel::setEntries(QList<EmojiCatalogEntry> entries)
{
    beginResetModel();
    entries_ = std::move(entries);
    endResetModel();
}

void EmojiGridModel::setSkinTone(int tone)
{
    tone_ = tone;
    if (!entries_.isEmpty())
        Q_EMIT dataChanged(index(0), index(int(entries_.size()) - 1));
}

QString EmojiGridModel::emojiAt(int row) const
{
    if (row < 0 || row >= entries_.size())
        return {};
    const EmojiCatalogEntry& e = entries_[row];
    // Tone 3 reads skinTones[2]; an emoji without a full set of five keeps its plain form.
    return tone_ > 0 && e.skinTones.size() == 5 ? e.skinTones[tone_ - 1] : e.emoji;
}

int EmojiGridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(entries_.size()); }

QVariant EmojiGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= entries_.size())
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case emojiRole:
        return emojiAt(index.row());
    case Qt::ToolTipRole:
    case Qt::AccessibleTextRole:
        return entries_[index.row()].name;
    default:
        return {};
    }
}
