/*
 * Puts the remember-me check box and the forgot-password link into an adaptive row, and passes new
 * languages and looks on to both.
 */
#include "features/auth/presentation/widgets/form_options_row.h"

#include "features/auth/presentation/widgets/auth_check_box.h"
#include "features/auth/presentation/widgets/text_link_button.h"
#include "translations/app_translations.h"

FormOptionsRow::FormOptionsRow(QWidget* parent)
    : AdaptiveRow(Arrangement::ends, parent), rememberMe_(new AuthCheckBox), forgot_(new TextLinkButton) {
    rememberMe_->setObjectName(QStringLiteral("rememberMeBox"));
    forgot_->setObjectName(QStringLiteral("forgotPasswordButton"));
    setThreshold(440);
    setSpacing(12, 8);
    addWidget(rememberMe_);
    addWidget(forgot_);
    // The controls are constructed without a text; this first lookup supplies it, and later calls
    // replace it.
    retranslate();
}

void FormOptionsRow::retranslate() {
    rememberMe_->setLabel(AppTranslations::text(QStringLiteral("remember_me")));
    forgot_->setLabel(AppTranslations::text(QStringLiteral("forgot_password")));
}

void FormOptionsRow::applyLook(const LoginLook& look) {
    rememberMe_->applyLook(look);
    forgot_->applyLook(look);
}
