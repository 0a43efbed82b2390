#pragma once

#include <QFrame>

class QLabel;

// A bordered box with the replies icon and a message in muted bold text.
class SupportInlineEmpty : public QFrame {
    Q_OBJECT
public:
    explicit SupportInlineEmpty(QWidget* parent = nullptr);
    void setMessage(const QString& message);
    void setDark(bool dark);
    QLabel* messageLabel() const { return message_; }

private:
    QLabel* icon_;
    QLabel* message_;
};
