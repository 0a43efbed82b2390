#pragma once

#include <QDialog>
#include <QObject>

// Reports a dialog's end once, whether it finished or was deleted first (deletion answers
// Rejected). It outlives the dialog, so a step awaiting `ended` always resumes, even when the
// dialog deletes itself on closing; the awaiting step deletes it.
class DialogEnd : public QObject {
    Q_OBJECT
public:
    explicit DialogEnd(QDialog* dialog);
    int code() const { return code_; }
    bool hasEnded() const { return ended_; }

Q_SIGNALS:
    void ended();

private:
    void end(int code);

    int code_ = QDialog::Rejected;
    bool ended_ = false;
};
