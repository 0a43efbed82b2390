/*
 * Builds the three sign-up steps and keeps their texts, colours and buttons in line with the
 * current step. Input leaves as signals, and the owner answers through setters such as setStep(),
 * setPasswordsHidden() and setAcceptTerms(). The number in step_ links the parts: the header, the
 * panel, the button labels and fieldsOfStep() all count from 0 to 2 in the order in which the
 * constructor adds the steps.
 */
#include "features/auth/presentation/widgets/sign_up_form.h"

#include "core/theme/adaptive_row.h"
#include "core/theme/app_icon.h"
#include "core/theme/primary_auth_button.h"
#include "features/auth/presentation/auth_form_validators.h"
#include "features/auth/presentation/widgets/auth_check_box.h"
#include "features/auth/presentation/widgets/auth_prompt.h"
#include "features/auth/presentation/widgets/field_label.h"
#include "features/auth/presentation/widgets/input_field.h"
#include "features/auth/presentation/widgets/security_note.h"
#include "features/auth/presentation/widgets/sign_up_gender_selector.h"
#include "features/auth/presentation/widgets/sign_up_navigation_row.h"
#include "features/auth/presentation/widgets/sign_up_step_header.h"
#include "features/auth/presentation/widgets/sign_up_step_panel.h"
#include "features/auth/presentation/widgets/text_link_button.h"
#include "translations/app_translations.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

// The fields exist before the body runs, because the build functions configure them and put them
// into their views. Those functions also fill labels_, so they have to run before the closing
// retranslate().
SignUpForm::SignUpForm(QWidget* parent)
    : QWidget(parent),
      username_(new InputField(AppIconGlyph::person)),
      email_(new InputField(AppIconGlyph::mail)),
      firstName_(new InputField(AppIconGlyph::badge)),
      lastName_(new InputField(AppIconGlyph::badge)),
      phone_(new InputField(AppIconGlyph::phone)),
      password_(new InputField(AppIconGlyph::lock)),
      confirm_(new InputField(AppIconGlyph::lock)),
      gender_(new SignUpGenderSelector),
      terms_(new AuthCheckBox),
      termsText_(new QLabel),
      termsRequired_(new QLabel),
      header_(new SignUpStepHeader),
      panel_(new SignUpStepPanel),
      back_(new QToolButton),
      forward_(new PrimaryAuthButton),
      note_(new SecurityNote),
      prompt_(new AuthPrompt(QStringLiteral("already_have_account"), QStringLiteral("sign_in"), AppIconGlyph::login)) {
    setObjectName(QStringLiteral("signUpForm"));
    username_->lineEdit()->setObjectName(QStringLiteral("usernameField"));
    email_->lineEdit()->setObjectName(QStringLiteral("emailField"));
    firstName_->lineEdit()->setObjectName(QStringLiteral("firstNameField"));
    lastName_->lineEdit()->setObjectName(QStringLiteral("lastNameField"));
    phone_->lineEdit()->setObjectName(QStringLiteral("phoneField"));
    password_->lineEdit()->setObjectName(QStringLiteral("signUpPasswordField"));
    confirm_->lineEdit()->setObjectName(QStringLiteral("confirmPasswordField"));
    terms_->setObjectName(QStringLiteral("termsBox"));
    termsRequired_->setObjectName(QStringLiteral("termsRequiredLine"));
    back_->setObjectName(QStringLiteral("signUpBackButton"));
    forward_->setObjectName(QStringLiteral("signUpForwardButton"));
    prompt_->link()->setObjectName(QStringLiteral("signInLink"));

    // The order of these calls sets the step numbers: account 0, profile 1, secure 2.
    // fieldsOfStep(), the header's pills and the label choice in retranslate() depend on the same
    // order, so a moved or added step has to be changed there too.
    panel_->addStep(buildAccountStep());
    panel_->addStep(buildProfileStep());
    panel_->addStep(buildSecureStep());

    back_->setCursor(Qt::PointingHandCursor);
    // A tool button keeps the icon on the leading side in both directions.
    back_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // Matches the size 20 at which applyLook() draws the arrow.
    back_->setIconSize(QSize(20, 20));
    // The row becomes the parent of both buttons and places them itself, so they are not added to
    // the column below.
    auto* navigation = new SignUpNavigationRow(back_, forward_);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(header_);
    layout->addSpacing(18);
    layout->addWidget(panel_);
    layout->addSpacing(18);
    layout->addWidget(navigation);
    layout->addSpacing(8);
    layout->addWidget(note_);
    layout->addSpacing(12);
    layout->addWidget(prompt_);

    connect(back_, &QToolButton::clicked, this, &SignUpForm::backRequested);
    connect(forward_, &QAbstractButton::clicked, this, &SignUpForm::forwardRequested);
    // These are the last fields of steps 0, 1 and 2, the ones given the done action. Finishing one
    // asks for the same thing as pressing the forward button.
    for (InputField* field : {email_, phone_, confirm_})
        connect(field, &InputField::submitted, this, &SignUpForm::forwardRequested);
    // Neither field is changed here. Both toggles ask the owner, whose call to
    // setPasswordsHidden() then switches the two together, so they cannot end up showing different
    // states.
    for (InputField* field : {password_, confirm_})
        connect(field, &InputField::toggleRequested, this, &SignUpForm::passwordsToggleRequested);
    connect(prompt_, &AuthPrompt::linkActivated, this, &SignUpForm::signInRequested);
    // QAbstractButton emits toggled for changes made in code as well, so a setAcceptTerms() call
    // that flips the box is also reported as termsChanged.
    connect(terms_, &QAbstractButton::toggled, this, &SignUpForm::termsChanged);
    connect(gender_, &SignUpGenderSelector::genderChosen, this, &SignUpForm::genderChosen);
    retranslate();
}

// Makes a caption and records it in labels_, the list through which retranslate() and applyLook()
// reach it. A caption created any other way would miss later language and colour changes. It has
// no parent yet, so the caller must add it to a layout.
FieldLabel* SignUpForm::label(const QString& key) {
    auto* label = new FieldLabel(key);
    labels_.append(label);
    return label;
}

// Stacks a caption over its field in a holder widget and gives both the same key, so that they
// name the field alike. The returned holder has no parent; the caller places it.
QWidget* SignUpForm::namedField(const QString& key, InputField* field) {
    auto* holder = new QWidget;
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    FieldLabel* caption = label(key);
    caption->setBuddy(field->lineEdit());
    field->setLabelKey(key);
    layout->addWidget(caption);
    layout->addSpacing(10);
    layout->addWidget(field);
    // Takes up spare height, so that caption and field stay together at the top when the holder is
    // made taller than they need, for example beside a taller neighbour.
    layout->addStretch();
    return holder;
}

// Step 0. The username passes on to the next field, while the email ends the step through its done
// action. The view is returned without a parent, for addStep().
QWidget* SignUpForm::buildAccountStep() {
    username_->setHintKey(QStringLiteral("choose_username"));
    username_->setAction(InputField::Action::next);
    username_->setValidator([](const QString& text) { return AuthFormValidators::username(text); });
    email_->setHintKey(QStringLiteral("enter_email_address"));
    email_->setKeyboard(InputField::Keyboard::email);
    email_->setAction(InputField::Action::done);
    email_->setValidator([](const QString& text) { return AuthFormValidators::email(text); });

    auto* view = new QWidget;
    view->setObjectName(QStringLiteral("signup-account"));
    auto* layout = new QVBoxLayout(view);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(namedField(QStringLiteral("username"), username_));
    layout->addSpacing(18);
    layout->addWidget(namedField(QStringLiteral("email"), email_));
    return view;
}

// Step 1. Both names share one validator; the phone field gets none, in keeping with its hint key,
// which marks it as optional.
QWidget* SignUpForm::buildProfileStep() {
    for (InputField* field : {firstName_, lastName_}) {
        field->setAction(InputField::Action::next);
        field->setValidator([](const QString& text) { return AuthFormValidators::name(text); });
    }
    // The names' hints are their labels.
    firstName_->setHintKey(QStringLiteral("first_name"));
    lastName_->setHintKey(QStringLiteral("last_name"));
    phone_->setHintKey(QStringLiteral("phone_optional_sms"));
    phone_->setKeyboard(InputField::Keyboard::phone);
    phone_->setAction(InputField::Action::done);

    auto* names = new AdaptiveRow(AdaptiveRow::Arrangement::equal);
    names->setThreshold(520);
    names->setSpacing(14, 18);
    names->addWidget(namedField(QStringLiteral("first_name"), firstName_));
    names->addWidget(namedField(QStringLiteral("last_name"), lastName_));

    auto* view = new QWidget;
    view->setObjectName(QStringLiteral("signup-profile"));
    auto* layout = new QVBoxLayout(view);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(names);
    layout->addSpacing(18);
    // The gender selector is not an InputField, so namedField() cannot wrap it. The caption, its
    // buddy and the gap of 10 are repeated by hand to match the other groups.
    FieldLabel* genderLabel = label(QStringLiteral("gender"));
    genderLabel->setBuddy(gender_->comboBox());
    layout->addWidget(genderLabel);
    layout->addSpacing(10);
    layout->addWidget(gender_);
    layout->addSpacing(18);
    layout->addWidget(namedField(QStringLiteral("phone"), phone_));
    return view;
}

// Step 2. Both password fields start obscured, and setPasswordsHidden() later changes them as a
// pair.
QWidget* SignUpForm::buildSecureStep() {
    password_->setHintKey(QStringLiteral("create_strong_password"));
    password_->setAction(InputField::Action::next);
    password_->setObscured(true);
    password_->enableVisibilityToggle();
    password_->setValidator([](const QString& text) { return AuthFormValidators::signUpPassword(text); });
    confirm_->setHintKey(QStringLiteral("repeat_password"));
    confirm_->setAction(InputField::Action::done);
    confirm_->setObscured(true);
    confirm_->enableVisibilityToggle();
    // The password is read when the check runs, not when the validator is set, so the comparison
    // uses what the first field holds at that moment. The lambda captures the form, so the field
    // must not be used after the form is gone.
    confirm_->setValidator(
        [this](const QString& text) { return AuthFormValidators::confirmPassword(text, password_->text()); });

    // Plain text keeps QLabel from guessing the format, so a translation containing markup
    // characters is shown as written.
    termsText_->setTextFormat(Qt::PlainText);
    termsText_->setWordWrap(true);
    termsRequired_->setTextFormat(Qt::PlainText);
    termsRequired_->setWordWrap(true);
    for (QLabel* text : {termsText_, termsRequired_}) {
        QFont f = text->font();
        f.setPixelSize(14);
        f.setWeight(text == termsRequired_ ? QFont::DemiBold : QFont::Normal);
        text->setFont(f);
    }
    auto* termsRow = new QWidget;
    auto* termsLayout = new QHBoxLayout(termsRow);
    termsLayout->setContentsMargins(0, 0, 0, 0);
    termsLayout->setSpacing(10);
    // Aligned to the top so that the box stays beside the first line when the text wraps; the
    // stretch of 1 leaves the remaining width to the text.
    termsLayout->addWidget(terms_, 0, Qt::AlignTop);
    termsLayout->addWidget(termsText_, 1);

    auto* view = new QWidget;
    view->setObjectName(QStringLiteral("signup-secure"));
    auto* layout = new QVBoxLayout(view);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(namedField(QStringLiteral("password"), password_));
    layout->addSpacing(18);
    layout->addWidget(namedField(QStringLiteral("confirm_password"), confirm_));
    layout->addSpacing(14);
    layout->addWidget(termsRow);
    layout->addSpacing(8);
    layout->addWidget(termsRequired_);
    return view;
}

// Follows the order of the addStep() calls. The gender selector and the terms box are not
// InputFields and so are not in the lists; a caller that needs the terms accepted has to check
// that separately. A number outside 0 to 2 gives an empty list.
QList<InputField*> SignUpForm::fieldsOfStep(int step) const {
    switch (step) {
    case 0: return {username_, email_};
    case 1: return {firstName_, lastName_, phone_};
    case 2: return {password_, confirm_};
    }
    return {};
}

// step_ has to be stored before retranslate(), which picks the button labels from it. Step 0 shows
// "back_to_sign_in" and "continue_action", step 1 "back" and "continue_action", step 2 "back" and
// "sign_up". The number is passed on without a range check.
void SignUpForm::setStep(int step) {
    step_ = step;
    header_->setStep(step);
    panel_->setStep(step);
    retranslate();
}

// The back button is simply disabled, while the forward button has a busy state of its own. The
// fields are not touched.
void SignUpForm::setBusy(bool busy) {
    back_->setEnabled(!busy);
    forward_->setBusy(busy);
}

void SignUpForm::setPasswordsHidden(bool hidden) {
    password_->setObscured(hidden);
    confirm_->setObscured(hidden);
}

// The box is changed only when it differs. If the owner calls this in answer to termsChanged, the
// box already agrees and no second signal follows. The reminder line is updated either way, so the
// first call also brings it into line with the stored value.
void SignUpForm::setAcceptTerms(bool accept) {
    if (terms_->isChecked() != accept) terms_->setChecked(accept);
    termsRequired_->setVisible(!accept);
}

// Does not come back as genderChosen, because the selector reports picks made by the user and not
// changes made in code.
void SignUpForm::setGender(const QString& gender) { gender_->setGender(gender); }

// Runs after a language change and also from setStep(), since two of the labels depend on step_.
void SignUpForm::retranslate() {
    for (FieldLabel* label : labels_) label->retranslate();
    for (InputField* field : {username_, email_, firstName_, lastName_, phone_, password_, confirm_}) field->retranslate();
    gender_->retranslate();
    header_->retranslate();
    termsText_->setText(AppTranslations::text(QStringLiteral("terms_agreement")));
    // The terms text sits in a separate label, so the box is given it as its accessible name. This
    // has to follow the setText() above, or the old language would be read.
    terms_->setAccessibleName(termsText_->text());
    termsRequired_->setText(AppTranslations::text(QStringLiteral("terms_agreement_required")));
    // An ampersand in button text marks a shortcut key, hence the extra call around the
    // translation.
    back_->setText(AppTranslations::forMnemonic(
        AppTranslations::text(step_ == 0 ? QStringLiteral("back_to_sign_in") : QStringLiteral("back"))));
    forward_->setLabel(AppTranslations::text(step_ == 2 ? QStringLiteral("sign_up") : QStringLiteral("continue_action")));
    note_->setText(AppTranslations::text(QStringLiteral("session_stored_securely")));
    prompt_->retranslate();
}

void SignUpForm::applyLook(const LoginLook& look) {
    look_ = look;
    for (FieldLabel* label : labels_) label->applyLook(look);
    for (InputField* field : {username_, email_, firstName_, lastName_, phone_, password_, confirm_})
        field->applyLook(look);
    gender_->applyLook(look);
    terms_->applyLook(look);
    header_->applyLook(look);
    termsText_->setStyleSheet(QStringLiteral("QLabel { color: %1; }").arg(look.strongText.name()));
    termsRequired_->setStyleSheet(QStringLiteral("QLabel { color: %1; }").arg(look.error.name()));
    // The icon is drawn in its final colour, as the style sheet's text colour does not reach it.
    // The layout direction is read at this moment, so after a change of direction this method has
    // to run again for the arrow.
    back_->setIcon(AppIcon::icon(AppIconGlyph::arrowBack, 20, look.strongText, layoutDirection() == Qt::RightToLeft));
    // %1 is the text colour, %2 the resting border, %3 the border under hover and focus, and %4
    // the text while setBusy() has the button disabled. The height is not set here; the navigation
    // row fixes it.
    back_->setStyleSheet(QStringLiteral("QToolButton { background: transparent; color: %1; border: 1px solid %2;"
                                        " border-radius: 16px; padding: 0px 14px; font-size: 15px;"
                                        " font-weight: 700; }"
                                        "QToolButton:hover { border-color: %3; }"
                                        "QToolButton:focus { border: 1.6px solid %3; }"
                                        "QToolButton:disabled { color: %4; }")
                             .arg(look.strongText.name(), look.border.name(), look.primary.name(), look.mutedText.name()));
    note_->setColors(look.primary, look.mutedText);
    prompt_->applyLook(look);
}
