/*
 * Pairs a question label with a link button in a row and forwards the button's click as
 * linkActivated. Translation keys are stored instead of finished texts, so retranslate() can fill
 * both parts again after a language change. Colours arrive separately through applyLook().
 */
#include "features/auth/presentation/widgets/auth_prompt.h"

#include "features/auth/presentation/widgets/text_link_button.h"
#include "translations/app_translations.h"

#include <QLabel>

AuthPrompt::AuthPrompt(QString questionKey, QString linkKey, AppIconGlyph linkGlyph, QWidget* parent)
    : AdaptiveRow(Arrangement::centred, parent),
      questionKey_(std::move(questionKey)),
      linkKey_(std::move(linkKey)),
      question_(new QLabel),
      link_(new TextLinkButton(linkGlyph)) {
    question_->setTextFormat(Qt::PlainText);
    QFont f = question_->font();
    f.setPixelSize(14);
    question_->setFont(f);
    setSpacing(4, 2);
    addWidget(question_);
    addWidget(link_);
    // Owners can listen to the prompt itself and need not know about the button inside.
    connect(link_, &QToolButton::clicked, this, &AuthPrompt::linkActivated);
    retranslate();
}

void AuthPrompt::retranslate() {
    question_->setText(AppTranslations::text(questionKey_));
    link_->setLabel(AppTranslations::text(linkKey_));
}

void AuthPrompt::applyLook(const LoginLook& look) {
    question_->setStyleSheet(QStringLiteral("QLabel { color: %1; }").arg(look.mutedText.name()));
    link_->applyLook(look);
}
