#include "features/auth/presentation/widgets/sign_up_step_header.h"

#include "features/auth/presentation/widgets/sign_up_step_pill.h"
#include "translations/app_translations.h"

#include <QHBoxLayout>

SignUpStepHeader::SignUpStepHeader(QWidget* parent) : QWidget(parent) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    for (int i = 0; i < 3; ++i) {
        auto* pill = new SignUpStepPill(i + 1, this);
        pills_.append(pill);
        layout->addWidget(pill, 1);
    }
    setStep(0);
    retranslate();
}

void SignUpStepHeader::setStep(int step) {
    step_ = step;
    for (int i = 0; i < pills_.size(); ++i) {
        pills_[i]->setState(i == step ? SignUpStepPill::State::active
                            : i < step ? SignUpStepPill::State::completed
                                       : SignUpStepPill::State::later);
    }
}

void SignUpStepHeader::retranslate() {
    const char* keys[] = {"sign_up_account", "sign_up_profile", "sign_up_secure"};
    for (int i = 0; i < pills_.size(); ++i) pills_[i]->setLabel(AppTranslations::text(QString::fromLatin1(keys[i])));
}

void SignUpStepHeader::applyLook(const LoginLook& look) {
    for (SignUpStepPill* pill : pills_) pill->applyLook(look);
}
