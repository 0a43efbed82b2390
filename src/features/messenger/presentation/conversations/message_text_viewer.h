#pragma once

#include <QDialog>

class QPlainTextEdit;

// The whole text of a message too long for its bubble, as plain text in a read-only field that
// lays out only what is on screen; it can be read, searched with the keyboard and copied.
class MessageTextViewer : public QDialog {
    Q_OBJECT
public:
    MessageTextViewer(const QString& text, QWidget* window);

    QPlainTextEdit* field() const { return field_; }

private:
    QPlainTextEdit* field_;
};
