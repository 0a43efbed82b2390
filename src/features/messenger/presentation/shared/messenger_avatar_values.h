#pragma once

#include <QColor>
#include <QString>

// What one round avatar shows, in the avatar's constructor order.
struct MessengerAvatarValues {
    QString name;
    qreal size = 40;
    QColor accent;
    bool showOnline = false;
    bool isGroup = false;
    // May be empty or blank: initials on the accent gradient then.
    QString imageUrl;

    bool hasPicture() const;
    bool operator==(const MessengerAvatarValues&) const = default;
};
