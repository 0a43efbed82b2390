#pragma once

#include "features/messenger/presentation/shared/messenger_avatar_values.h"

#include <QImage>
#include <QWidget>

class QPainter;

// The shared round avatar: the picture from the image cache, else (and when it fails) the
// initials; an optional online dot at the lower right. Lists paint it through paint() so no
// row needs a widget.
class MessengerAvatar : public QWidget {
    Q_OBJECT
public:
    explicit MessengerAvatar(QWidget* parent = nullptr);
    MessengerAvatar(const MessengerAvatarValues& values, bool isDark, QWidget* parent = nullptr);

    void setValues(const MessengerAvatarValues& values, bool isDark);
    const MessengerAvatarValues& values() const { return values_; }

    enum class Fill { gradient, picture, none };
    // What the circle shows now: the gradient without a picture, the picture once loaded,
    // nothing while it loads, the initials without a fill once it failed.
    Fill fill() const;
    QString initialsText() const;

    QSize sizeHint() const override;

    // Paints the avatar with its top left at `origin`; asks the image cache for the picture
    // (a fetch starts on first sight). Returns false while the picture is still on its way.
    static bool paint(QPainter& painter, const QPointF& origin, const MessengerAvatarValues& values, bool isDark);
    // The dot's diameter and its ring.
    static qreal onlineDotDiameter(qreal size) { return size * 0.2; }
    static constexpr qreal onlineRingWidth = 1.6;
    // Where the dot sits in an avatar of that size, its top left at the origin.
    static QRectF onlineDotRect(qreal size);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void onImageReady(const QString& url);

    MessengerAvatarValues values_;
    bool dark_ = false;
};
