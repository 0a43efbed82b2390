#pragma once

#include <QDialog>

class MessengerButton;
class QPushButton;

// The confirmation before a destructive action: a title, a message, a cancel button (its word
// from the tables, which speak every language Qt's own do not) and a confirm button in the
// error colour. Accepted means yes; closing it any
// other way means no. Open it with open() and wait for finished().
class MessengerConfirmDialog : public QDialog {
    Q_OBJECT
public:
    MessengerConfirmDialog(const QString& title, const QString& message, const QString& confirmLabel, bool isDark,
                           QWidget* parent = nullptr);

    QPushButton* cancelButton() const { return cancel_; }
    MessengerButton* confirmButton() const { return confirm_; }

private:
    QPushButton* cancel_;
    MessengerButton* confirm_;
};
