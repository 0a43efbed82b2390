#pragma once

#include "features/messenger/presentation/shared/rounded_card_dialog.h"
#include "features/messenger/presentation/support/support_ticket_draft.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// Asks for a subject and a message and checks their lengths when Create is pressed (not
// while typing); each failing field shows its message until Create is pressed again.
// Open it with open() and read draft() once it finished with Accepted.
class SupportNewTicketDialog : public RoundedCardDialog {
    Q_OBJECT
public:
    SupportNewTicketDialog(bool dark, QWidget* parent = nullptr);

    SupportTicketDraft draft() const { return draft_; }

    QLineEdit* subjectField() const { return subject_; }
    QPlainTextEdit* messageField() const { return message_; }
    QLabel* subjectError() const { return subjectError_; }
    QLabel* messageError() const { return messageError_; }
    QPushButton* createButton() const { return create_; }
    QPushButton* cancelButton() const { return cancel_; }

    static constexpr int contentWidth = 520;

private:
    void tryCreate();

    SupportTicketDraft draft_;
    QLineEdit* subject_;
    QPlainTextEdit* message_;
    QLabel* subjectError_;
    QLabel* messageError_;
    QPushButton* cancel_;
    QPushButton* create_;
};
