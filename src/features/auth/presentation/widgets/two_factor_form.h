#pragma once

#include "features/auth/presentation/login_look.h"

#include <QWidget>

class AuthMessageBanner;
class FieldLabel;
class InputField;
class PrimaryAuthButton;
class TextLinkButton;

// The second sign-in step: the method banner, the code field, the verify button and the way
// back to the sign-in form.
class TwoFactorForm : public QWidget {
    Q_OBJECT
public:
    explicit TwoFactorForm(QWidget* parent = nullptr);

    InputField* codeField() const { return code_; }
    PrimaryAuthButton* submitButton() const { return submit_; }
    AuthMessageBanner* methodBanner() const { return method_; }
    TextLinkButton* backButton() const { return back_; }

    // The challenge's method; empty shows the generic two-factor name.
    void setMethod(const QString& method);
    void setBusy(bool busy);
    void retranslate();
    void applyLook(const LoginLook& look);

Q_SIGNALS:
    void submitRequested();
    void backRequested();

private:
    QString methodName_;
    AuthMessageBanner* method_;
    FieldLabel* label_;
    InputField* code_;
    PrimaryAuthButton* submit_;
    TextLinkButton* back_;
};
