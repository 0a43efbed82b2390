#pragma once

#include "core/theme/spoken_notice.h"

#include <QAccessible>
#include <QStringList>

// What a screen reader is told in passing while the listener lives: the name of every alert
// node that is said (shown, or shown again, which the bridge sends as the showing event
// readers speak alerts on).
class AnnouncementListener {
public:
    AnnouncementListener()
    {
        SpokenNotice::setListener([this](QWidget* notice) {
            QAccessibleInterface* node = QAccessible::queryAccessibleInterface(notice);
            if (node && node->role() == QAccessible::AlertMessage)
                said_ << node->text(QAccessible::Name);
        });
    }
    ~AnnouncementListener() { SpokenNotice::setListener({}); }
    AnnouncementListener(const AnnouncementListener&) = delete;
    AnnouncementListener& operator=(const AnnouncementListener&) = delete;

    const QStringList& said() const { return said_; }
    bool heard(const QString& text) const { return said_.contains(text); }
    void clear() { said_.clear(); }

private:
    QStringList said_;
};
