#pragma once

#include "core/chat/chat_shared_item.h"

#include <QAbstractButton>

// One square cell of the media grid: the picture covering it, or a placeholder with a gallery,
// video or broken-picture icon; videos carry a play mark. Without an item it is an empty tile.
class SharedMediaTile : public QAbstractButton {
    Q_OBJECT
public:
    SharedMediaTile(const std::optional<ChatSharedItem>& item, bool isDark, QWidget* parent = nullptr);
    const std::optional<ChatSharedItem>& item() const { return item_; }
    bool isOpenable() const;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString spokenName() const;
    QString pictureUrl() const;

    std::optional<ChatSharedItem> item_;
    bool dark_;
};
