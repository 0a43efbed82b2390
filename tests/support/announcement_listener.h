#pragma once

#include "core/theme/spoken_notice.h"

#include <QAccessible>
#include <QStringList>

// What a screen reader is told in passing while the listener lives: the name of every notice
// said, when its node has the role readers speak on becoming showing (a notification; an alert
// is shown silently), as the bridge would send it.
class AnnouncementListener {
public:
    AnnouncementListener()
    {
        SpokenNotice::setListener([this](QWidget* notice) {
            QAccessibleInterface* node = QAccessible::queryAccessibleInterface(notice);
            if (node && node->role() == QAccessible::Notification)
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
