#pragma once

#include <QAccessible>
#include <QStringList>

// What a screen reader is told in passing while the listener lives: the text of every alert
// that reports itself showing, the event readers speak alerts on. Qt's bridge drops the
// Alert event itself, so it is not counted.
class AnnouncementListener {
public:
    AnnouncementListener()
    {
        QAccessible::setActive(true);
        previous_ = QAccessible::installUpdateHandler(&record);
        current() = this;
    }
    ~AnnouncementListener()
    {
        QAccessible::installUpdateHandler(previous_);
        current() = nullptr;
    }
    AnnouncementListener(const AnnouncementListener&) = delete;
    AnnouncementListener& operator=(const AnnouncementListener&) = delete;

    const QStringList& said() const { return said_; }
    bool heard(const QString& text) const { return said_.contains(text); }
    void clear() { said_.clear(); }

private:
    static AnnouncementListener*& current()
    {
        static AnnouncementListener* listener = nullptr;
        return listener;
    }
    static void record(QAccessibleEvent* event)
    {
        if (!current() || event->type() != QAccessible::ObjectShow)
            return;
        QAccessibleInterface* node = event->accessibleInterface();
        if (node && node->role() == QAccessible::AlertMessage)
            current()->said_ << node->text(QAccessible::Name);
    }

    QAccessible::UpdateHandler previous_ = nullptr;
    QStringList said_;
};
