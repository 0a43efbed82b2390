#pragma once

#include "features/messenger/presentation/shared/rounded_card_dialog.h"
#include "features/messenger/presentation/support/support_ticket_draft.h"

class QLabel;
class SupportBusyButton;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// Asks for a subject and a message and checks their lengths when Create is pressed (not
// while typing); each failing field shows its message until Create is pressed again. A valid
// draft leaves as createRequested; the dialog stays open and busy, with the member's text,
// until the opener accepts it or shows why the creation failed.
class SupportNewTicketDialog : public RoundedCardDialog {
    Q_OBJECT
public:
    SupportNewTicketDialog(bool dark, QWidget* parent = nullptr);

    SupportTicketDraft draft() const { return draft_; }
    // While busy nothing can be edited, cancelled or sent again.
    void setBusy(bool busy);
    bool isBusy() const { return busy_; }
    void showFailure(const QString& text);
    QLabel* failureLabel() const { return failure_; }
    void reject() override;

    QLineEdit* subjectField() const { return subject_; }
    QPlainTextEdit* messageField() const { return message_; }
    QLabel* subjectError() const { return subjectError_; }
    QLabel* messageError() const { return messageError_; }
    QPushButton* createButton() const;
    QPushButton* cancelButton() const { return cancel_; }

    static constexpr int contentWidth = 520;

Q_SIGNALS:
    void createRequested(const SupportTicketDraft& draft);

private:
    void tryCreate();

    SupportTicketDraft draft_;
    QLineEdit* subject_;
    QPlainTextEdit* message_;
    QLabel* subjectError_;
    QLabel* messageError_;
    QLabel* failure_;
    QPushButton* cancel_;
    SupportBusyButton* create_;
    bool busy_ = false;
};
