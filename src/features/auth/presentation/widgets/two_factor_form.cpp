/*
 * Builds the form for the verification code and turns its input into two signals, one to submit
 * and one to go back. It does not check the code itself: whoever receives submitRequested reads it
 * through codeField(). The method's name is the only text kept here; the rest is looked up again
 * by retranslate, which runs at the end of construction, on a new method and whenever the owner
 * calls it.
 */
#include "features/auth/presentation/widgets/two_factor_form.h"

#include "core/theme/primary_auth_button.h"
#include "features/auth/presentation/widgets/auth_message_banner.h"
#include "features/auth/presentation/widgets/field_label.h"
#include "features/auth/presentation/widgets/input_field.h"
#include "features/auth/presentation/widgets/text_link_button.h"
#include "translations/app_translations.h"

#include <QLineEdit>
#include <QVBoxLayout>

TwoFactorForm::TwoFactorForm(QWidget* parent)
    : QWidget(parent),
      method_(new AuthMessageBanner(false)),
      label_(new FieldLabel(QStringLiteral("verification_code"))),
      code_(new InputField(AppIconGlyph::keypad)),
      submit_(new PrimaryAuthButton),
      back_(new TextLinkButton(AppIconGlyph::arrowBack)) {
    setObjectName(QStringLiteral("twoFactorForm"));
    method_->setObjectName(QStringLiteral("twoFactorMethodBanner"));
    code_->lineEdit()->setObjectName(QStringLiteral("twoFactorCodeField"));
    code_->setHintKey(QStringLiteral("enter_two_factor_code"));
    code_->setLabelKey(QStringLiteral("verification_code"));
    // The buddy ties the label to the inner line edit, the widget that takes the typing, rather
    // than to its frame.
    label_->setBuddy(code_->lineEdit());
    code_->setKeyboard(InputField::Keyboard::number);
    code_->setAction(InputField::Action::done);
    submit_->setObjectName(QStringLiteral("verifyButton"));
    back_->setObjectName(QStringLiteral("twoFactorBackButton"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The children were made without a parent; adding them to the layout makes this form their
    // parent and owner.
    layout->addWidget(method_);
    layout->addSpacing(22);
    layout->addWidget(label_);
    layout->addSpacing(8);
    layout->addWidget(code_);
    layout->addSpacing(20);
    layout->addWidget(submit_);
    layout->addSpacing(14);
    layout->addWidget(back_, 0, Qt::AlignHCenter);

    // The button and the field's own submit end in the same signal, so receivers need to handle
    // only one.
    connect(submit_, &QAbstractButton::clicked, this, &TwoFactorForm::submitRequested);
    connect(code_, &InputField::submitted, this, &TwoFactorForm::submitRequested);
    connect(back_, &QToolButton::clicked, this, &TwoFactorForm::backRequested);
    // This comes last because it writes to all the child widgets, and it gives the banner its
    // generic name while no method is set.
    retranslate();
}

void TwoFactorForm::setMethod(const QString& method) {
    // The name is kept, not just shown, so that a change of language can build the banner's
    // sentence again around it.
    methodName_ = method;
    retranslate();
}

// The state goes straight to the button; the form keeps no busy flag of its own.
void TwoFactorForm::setBusy(bool busy) { submit_->setBusy(busy); }

void TwoFactorForm::retranslate() {
    const QString method =
        methodName_.isEmpty() ? AppTranslations::text(QStringLiteral("two_factor_authentication")) : methodName_;
    // The name is inserted into a translated sentence, so each language can place it where its
    // grammar needs it.
    method_->setText(AppTranslations::text(QStringLiteral("two_factor_method"), {{QStringLiteral("method"), method}}));
    label_->retranslate();
    code_->retranslate();
    submit_->setLabel(AppTranslations::text(QStringLiteral("verify_code")));
    back_->setLabel(AppTranslations::text(QStringLiteral("back_to_sign_in")));
}

void TwoFactorForm::applyLook(const LoginLook& look) {
    method_->applyLook(look);
    label_->applyLook(look);
    code_->applyLook(look);
    back_->applyLook(look);
}
