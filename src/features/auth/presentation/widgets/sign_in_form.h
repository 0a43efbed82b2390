#pragma once

#include "features/auth/presentation/login_look.h"

#include <QList>
#include <QWidget>

class AuthPrompt;
class DividerLabel;
class FieldLabel;
class FormOptionsRow;
class InputField;
class PrimaryAuthButton;
class SecurityNote;
class SocialButtons;

// The sign-in form of the card: identifier and password, the options row, the sign-in
// button, the security note, the social buttons and the link to sign up. It only shows and
// reports; the page decides what a submission does.
class SignInForm : public QWidget {
    Q_OBJECT
public:
    explicit SignInForm(QWidget* parent = nullptr);

    InputField* identifierField() const { return identifier_; }
    InputField* passwordField() const { return password_; }
    FormOptionsRow* options() const { return options_; }
    PrimaryAuthButton* submitButton() const { return submit_; }
    AuthPrompt* signUpPrompt() const { return prompt_; }
    QList<InputField*> fields() const;

    void setBusy(bool busy);
    void retranslate();
    void applyLook(const LoginLook& look);

Q_SIGNALS:
    void submitRequested();
    void signUpRequested();

private:
    QList<FieldLabel*> labels_;
    InputField* identifier_;
    InputField* password_;
    FormOptionsRow* options_;
    PrimaryAuthButton* submit_;
    SecurityNote* note_;
    DividerLabel* divider_;
    SocialButtons* social_;
    AuthPrompt* prompt_;
};
