/*
 * Offers the whole sign-up process as a single widget. Requests leave through the signals, and the
 * owner's decisions come back through the setters, so pressing a button does not by itself change
 * the step. Steps are numbered from 0 to 2 throughout.
 */
#pragma once

#include "features/auth/presentation/login_look.h"

#include <QList>
#include <QWidget>

class AuthCheckBox;
class AuthPrompt;
class FieldLabel;
class InputField;
class PrimaryAuthButton;
class QLabel;
class QToolButton;
class SecurityNote;
class SignUpGenderSelector;
class SignUpStepHeader;
class SignUpStepPanel;

// The three sign-up steps with their header, the back and forward buttons, the security
// note and the link back to sign-in. It only shows and reports; the page moves between
// steps and submits.
class SignUpForm : public QWidget {
    Q_OBJECT
public:
    explicit SignUpForm(QWidget* parent = nullptr);

    // The accessors hand out widgets that belong to the form; callers may use and connect them but
    // must not delete them.
    InputField* usernameField() const { return username_; }
    InputField* emailField() const { return email_; }
    InputField* firstNameField() const { return firstName_; }
    InputField* lastNameField() const { return lastName_; }
    InputField* phoneField() const { return phone_; }
    InputField* passwordField() const { return password_; }
    InputField* confirmPasswordField() const { return confirm_; }
    SignUpGenderSelector* genderSelector() const { return gender_; }
    AuthCheckBox* termsBox() const { return terms_; }
    QLabel* termsRequiredLine() const { return termsRequired_; }
    QToolButton* backButton() const { return back_; }
    PrimaryAuthButton* forwardButton() const { return forward_; }
    SignUpStepHeader* stepHeader() const { return header_; }
    SignUpStepPanel* stepPanel() const { return panel_; }
    // The fields a step checks when the member moves on from it.
    QList<InputField*> fieldsOfStep(int step) const;

    void setStep(int step);
    void setBusy(bool busy);
    void setPasswordsHidden(bool hidden);
    void setAcceptTerms(bool accept);
    void setGender(const QString& gender);
    void retranslate();
    void applyLook(const LoginLook& look);

Q_SIGNALS:
    // Carries no step number: on steps 0 and 1 it means continue, on step 2 sign up, so the
    // receiver has to know the current step.
    void forwardRequested();
    // Also sent on step 0, where the button is labelled as the way back to sign-in.
    void backRequested();
    void signInRequested();
    void passwordsToggleRequested();
    void termsChanged(bool accepted);
    // The value is the selector's item data, "1" or "2", not the translated text.
    void genderChosen(const QString& value);

private:
    QWidget* buildAccountStep();
    QWidget* buildProfileStep();
    QWidget* buildSecureStep();
    QWidget* namedField(const QString& key, InputField* field);
    FieldLabel* label(const QString& key);

    // Changed only by setStep(), so that header, panel and button labels move together.
    int step_ = 0;
    // Filled by label(): seven field captions and the one for gender.
    QList<FieldLabel*> labels_;
    InputField* username_;
    InputField* email_;
    InputField* firstName_;
    InputField* lastName_;
    InputField* phone_;
    InputField* password_;
    InputField* confirm_;
    SignUpGenderSelector* gender_;
    AuthCheckBox* terms_;
    QLabel* termsText_;
    QLabel* termsRequired_;
    SignUpStepHeader* header_;
    SignUpStepPanel* panel_;
    QToolButton* back_;
    PrimaryAuthButton* forward_;
    SecurityNote* note_;
    AuthPrompt* prompt_;
    LoginLook look_;
};
