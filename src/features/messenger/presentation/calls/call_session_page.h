#pragma once

#include <QDialog>

class ChatCallController;
class SectionPlaceholder;

// The full-screen call screen of one call. It owns the call's controller from the moment it
// is shown and closes by itself once the call is over; the workspace waits for finished().
class CallSessionPage : public QDialog {
    Q_OBJECT
public:
    explicit CallSessionPage(ChatCallController* controller, QWidget* parent = nullptr);

    ChatCallController* controller() const { return controller_; }

private:
    ChatCallController* controller_;
    SectionPlaceholder* placeholder_;
};
