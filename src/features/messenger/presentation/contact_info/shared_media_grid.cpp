/*
 * Lays items out as square tiles in rows of a fixed number of columns. The tiles are made once in
 * the constructor and placed on each resize; the height and the placement both use cellSide(), so
 * they agree for a given width.
 */
#include "features/messenger/presentation/contact_info/shared_media_grid.h"

#include "features/messenger/presentation/contact_info/shared_media_tile.h"

SharedMediaGrid::SharedMediaGrid(const QList<ChatSharedItem>& items, int columns, bool isDark, QWidget* parent)
    : QWidget(parent), columns_(qMax(1, columns)) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    if (items.isEmpty()) {
        for (int i = 0; i < columns_; ++i) tiles_.append(new SharedMediaTile(std::nullopt, isDark, this));
    }
    for (const ChatSharedItem& item : items) {
        auto* tile = new SharedMediaTile(item, isDark, this);
        tiles_.append(tile);
        connect(tile, &QAbstractButton::clicked, this, [this, tile] {
            if (tile->isOpenable()) Q_EMIT itemActivated(*tile->item());
        });
    }
}

// The gaps between columns come off first; pixels left over by the division stay unused at the
// row's end.
int SharedMediaGrid::cellSide(int width) const { return qMax(1, (width - gap * (columns_ - 1)) / columns_); }

int SharedMediaGrid::heightForWidth(int width) const {
    // Rounds up, so a part-filled row counts: 7 tiles in 3 columns give (7 + 2) / 3 = 3 rows.
    const int rows = (int(tiles_.size()) + columns_ - 1) / columns_;
    return rows * cellSide(width) + qMax(0, rows - 1) * gap;
}

QSize SharedMediaGrid::sizeHint() const { return {300, heightForWidth(300)}; }

void SharedMediaGrid::resizeEvent(QResizeEvent*) {
    const int side = cellSide(width());
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    for (int i = 0; i < tiles_.size(); ++i) {
        const int column = i % columns_;
        const int x = column * (side + gap);
        tiles_[i]->setGeometry(rtl ? width() - x - side : x, (i / columns_) * (side + gap), side, side);
    }
}
