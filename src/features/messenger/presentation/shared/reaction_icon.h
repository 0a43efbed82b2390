#pragma once

#include "core/chat/chat_reaction_type.h"

#include <QImage>
#include <QString>
#include <QWidget>

#include <optional>

class QPainter;

// A reaction's picture, clipped to a circle, or its emoji while the picture is missing, on its
// way or failed. Buttons, menus and list badges paint it; the widget form is for layouts.
class ReactionIcon : public QWidget {
    Q_OBJECT
public:
    ReactionIcon(std::optional<ChatReactionType> type, int size, QString key = {}, QWidget* parent = nullptr);

    // Asks the image cache for the picture; returns whether the picture was drawn.
    static bool paint(QPainter& painter, const QRectF& box, const std::optional<ChatReactionType>& type,
                      const QString& key = {});
    // The same with a picture at hand (null: the emoji).
    static bool paint(QPainter& painter, const QRectF& box, const QImage& picture,
                      const std::optional<ChatReactionType>& type, const QString& key);
    // The type's picture address when it has one that may be fetched (http or https), else empty.
    static QString pictureUrl(const std::optional<ChatReactionType>& type);
    // The emoji drawn without a picture: the given key's, else the type's.
    static QString fallbackEmoji(const std::optional<ChatReactionType>& type, const QString& key);
    // The first type whose key equals `key` exactly.
    static std::optional<ChatReactionType> find(const QList<ChatReactionType>& types, const QString& key);

    QSize sizeHint() const override { return {size_, size_}; }
    // Whether the picture (not the emoji) is what the icon shows now.
    bool showsPicture() const;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    std::optional<ChatReactionType> type_;
    int size_;
    QString key_;
};
