#pragma once

#include "core/chat/chat_reaction_type.h"

#include <QString>
#include <QWidget>

#include <optional>

class QPainter;

// A reaction's picture, clipped to a circle, or its emoji while the picture is missing, on its
// way or failed. Buttons and list badges paint it; the widget form is for layouts.
class StoryReactionIcon : public QWidget {
    Q_OBJECT
public:
    StoryReactionIcon(std::optional<ChatReactionType> type, int size, QString key = {}, QWidget* parent = nullptr);

    // Asks the image cache for the picture; returns whether the picture was drawn.
    static bool paint(QPainter& painter, const QRectF& box, const std::optional<ChatReactionType>& type,
                      const QString& key = {});
    // The emoji drawn without a picture: the given key's, else the type's.
    static QString fallbackEmoji(const std::optional<ChatReactionType>& type, const QString& key);
    // The first type whose key equals `key` exactly.
    static std::optional<ChatReactionType> find(const QList<ChatReactionType>& types, const QString& key);

    QSize sizeHint() const override { return {size_, size_}; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    std::optional<ChatReactionType> type_;
    int size_;
    QString key_;
};
