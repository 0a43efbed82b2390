#pragma once

#include <QAbstractListModel>
#include <QStringList>

#include "features/messenger/presentation/pickers/emoji_catalog_entry.h"

// The cells of the emoji grid: a category, the recents or a search result. Cells are painted
// by the view's delegate; none is a widget.
class EmojiGridModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { emojiRole = Qt::UserRole + 1 };
    using QAbstractListModel::QAbstractListModel;

    void setEntries(QList<EmojiCatalogEntry> entries);
    // 0 none, 1..5 light to dark; applied to the cells that take a tone.
    void setSkinTone(int tone);
    QString emojiAt(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    QList<EmojiCatalogEntry> entries_;
    int tone_ = 0;
};
