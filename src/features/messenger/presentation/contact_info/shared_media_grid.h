#pragma once

#include "core/chat/chat_shared_item.h"

#include <QList>
#include <QWidget>

class SharedMediaTile;

// Square cells in `columns` columns, 9 pixels apart, as tall as its rows (it does not scroll).
// Without items, one row of empty tiles.
class SharedMediaGrid : public QWidget {
    Q_OBJECT
public:
    SharedMediaGrid(const QList<ChatSharedItem>& items, int columns, bool isDark, QWidget* parent = nullptr);

    const QList<SharedMediaTile*>& tiles() const { return tiles_; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

    static constexpr int gap = 9;

Q_SIGNALS:
    void itemActivated(const ChatSharedItem& item);

protected:
    void resizeEvent(QResizeEvent*) override;

private:
    int cellSide(int width) const;

    int columns_;
    QList<SharedMediaTile*> tiles_;
};
