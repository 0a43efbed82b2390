#pragma once

#include <QDialog>
#include <QList>

#include "features/messenger/presentation/shell/state/report_choice.h"

class QComboBox;
class QLabel;
class QPlainTextEdit;
class MessengerButton;
class QPushButton;

// The report form: a reason from the flattened categories, the chosen one's description and
// optional details. Submit emits the choice and accepts; anything else closes without one.
class ReportUserDialog : public QDialog {
    Q_OBJECT
public:
    ReportUserDialog(QList<ReportOption> options, const QString& name, QWidget* parent = nullptr);

    QComboBox* reasonBox() const { return reason_; }
    QPlainTextEdit* detailsField() const { return details_; }
    MessengerButton* submitButton() const { return submit_; }
    QPushButton* cancelButton() const { return cancel_; }
    qint64 selectedCategoryId() const { return selected_; }
    // Starts from an earlier choice: its reason when still offered, and its details.
    void restore(const ReportChoice& choice);

Q_SIGNALS:
    void submitted(ReportChoice choice);

private:
    void select(qint64 categoryId);

    QList<ReportOption> options_;
    qint64 selected_ = 0;
    QComboBox* reason_;
    QLabel* description_;
    QPlainTextEdit* details_;
    QPushButton* cancel_;
    MessengerButton* submit_;
};
