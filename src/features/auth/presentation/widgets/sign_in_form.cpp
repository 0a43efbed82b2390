/*
 * Builds the sign-in form as one vertical column and turns its children's events into the form's
 * own two signals. The constructor creates and connects the widgets, then calls retranslate() for
 * the first texts; colours come later, when the owner calls applyLook(). After that the form keeps
 * no state of its own beyond the widgets, and a receiver reads the entered values through the
 * field accessors.
 */
#include "features/auth/presentation/widgets/sign_in_form.h"

#include "core/theme/primary_auth_button.h"
#include "features/auth/presentation/auth_form_validators.h"
#include "features/auth/presentation/widgets/auth_prompt.h"
#include "features/auth/presentation/widgets/divider_label.h"
#include "features/auth/presentation/widgets/field_label.h"
#include "features/auth/presentation/widgets/form_options_row.h"
#include "features/auth/presentation/widgets/input_field.h"
#include "features/auth/presentation/widgets/security_note.h"
#include "features/auth/presentation/widgets/social_buttons.h"
#include "features/auth/presentation/widgets/text_link_button.h"
#include "translations/app_translations.h"

#include <QLineEdit>
#include <QVBoxLayout>

// The widgets are created without a parent. Adding them to the layout installed on this form makes
// them its children, so a widget left out of the layout would neither show nor be deleted with the
// form.
SignInForm::SignInForm(QWidget* parent)
    : QWidget(parent),
      identifier_(new InputField(AppIconGlyph::mail)),
      password_(new InputField(AppIconGlyph::lock)),
      options_(new FormOptionsRow),
      submit_(new PrimaryAuthButton),
      note_(new SecurityNote),
      divider_(new DividerLabel),
      social_(new SocialButtons),
      prompt_(new AuthPrompt(QStringLiteral("do_not_have_account"), QStringLiteral("sign_up"), AppIconGlyph::personAdd)) {
    setObjectName(QStringLiteral("signInForm"));
    identifier_->lineEdit()->setObjectName(QStringLiteral("identifierField"));
    identifier_->setHintKey(QStringLiteral("enter_email_or_username"));
    identifier_->setKeyboard(InputField::Keyboard::email);
    identifier_->setAction(InputField::Action::next);
    identifier_->setValidator([](const QString& text) { return AuthFormValidators::identifier(text); });

    password_->lineEdit()->setObjectName(QStringLiteral("passwordField"));
    password_->setHintKey(QStringLiteral("enter_password"));
    // Typing ends here: this field's submitted signal is connected to submitRequested below, while
    // the identifier's is not.
    password_->setAction(InputField::Action::done);
    password_->setObscured(true);
    password_->enableVisibilityToggle();
    password_->setValidator([](const QString& text) { return AuthFormValidators::signInPassword(text); });

    submit_->setObjectName(QStringLiteral("signInButton"));
    prompt_->link()->setObjectName(QStringLiteral("signUpLink"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Automatic spacing is off because the gaps differ: 6 between a caption and its field, 12
    // before the next group.
    layout->setSpacing(0);
    auto* identifierLabel = new FieldLabel(QStringLiteral("email_or_username"));
    auto* passwordLabel = new FieldLabel(QStringLiteral("password"));
    // retranslate() and applyLook() reach the captions through this list; one missing from it
    // would keep its old text and colour.
    labels_ = {identifierLabel, passwordLabel};
    identifier_->setLabelKey(QStringLiteral("email_or_username"));
    password_->setLabelKey(QStringLiteral("password"));
    // The buddy is the line edit inside the field, not the InputField around it.
    identifierLabel->setBuddy(identifier_->lineEdit());
    passwordLabel->setBuddy(password_->lineEdit());
    layout->addWidget(identifierLabel);
    layout->addSpacing(6);
    layout->addWidget(identifier_);
    layout->addSpacing(12);
    layout->addWidget(passwordLabel);
    layout->addSpacing(6);
    layout->addWidget(password_);
    layout->addSpacing(8);
    layout->addWidget(options_);
    layout->addSpacing(10);
    layout->addWidget(submit_);
    layout->addSpacing(6);
    layout->addWidget(note_);
    layout->addSpacing(12);
    layout->addWidget(divider_);
    layout->addSpacing(8);
    layout->addWidget(social_);
    layout->addSpacing(4);
    layout->addWidget(prompt_);

    // The button and the password field end in the same signal. It carries no values, and the
    // button's checked flag is dropped.
    connect(submit_, &QAbstractButton::clicked, this, &SignInForm::submitRequested);
    connect(password_, &InputField::submitted, this, &SignInForm::submitRequested);
    connect(prompt_, &AuthPrompt::linkActivated, this, &SignInForm::signUpRequested);
    // Has to come last, since it walks labels_ and gives the button, note and divider their first
    // text.
    retranslate();
}

QList<InputField*> SignInForm::fields() const { return {identifier_, password_}; }

void SignInForm::setBusy(bool busy) { submit_->setBusy(busy); }

// Captions, fields, options row and prompt look after their own texts; the button, note and
// divider are handed finished strings, so these are looked up again here on each call.
void SignInForm::retranslate() {
    for (FieldLabel* label : labels_) label->retranslate();
    identifier_->retranslate();
    password_->retranslate();
    options_->retranslate();
    submit_->setLabel(AppTranslations::text(QStringLiteral("sign_in")));
    note_->setText(AppTranslations::text(QStringLiteral("session_stored_securely")));
    divider_->setText(AppTranslations::text(QStringLiteral("or_continue_with")));
    prompt_->retranslate();
}

// The note and divider take two single colours, the other widgets here the whole look. The
// constructor does not call this, so the owner has to.
void SignInForm::applyLook(const LoginLook& look) {
    for (FieldLabel* label : labels_) label->applyLook(look);
    identifier_->applyLook(look);
    password_->applyLook(look);
    options_->applyLook(look);
    note_->setColors(look.primary, look.mutedText);
    divider_->setColors(look.border, look.mutedText);
    social_->applyLook(look);
    prompt_->applyLook(look);
}
