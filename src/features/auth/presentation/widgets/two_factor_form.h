#pragma once

#include "features/auth/presentation/login_look.h"

#include <QWidget>

class AuthMessageBanner;
class FieldLabel;
class InputField;
class PrimaryAuthButton;

// The second sign-in step: the method banner, the code field and the verify button.
class TwoFactorForm : public QWidget {
    Q_OBJECT
public:
    explicit TwoFactorForm(QWidget* parent = nullptr);

    InputField* codeField() const { return code_; }
    PrimaryAuthButton* submitButton() const { return submit_; }
    AuthMessageBanner* methodBanner() const { return method_; }

    // The challenge's method; empty shows the generic two-factor name.
    void setMethod(const QString& method);
    void setBusy(bool busy);
    void retranslate();
    void applyLook(const LoginLook& look);

Q_SIGNALS:
    void submitRequested();

private:
    QString methodName_;
    AuthMessageBanner* method_;
    FieldLabel* label_;
    InputField* code_;
    PrimaryAuthButton* submit_;
};
