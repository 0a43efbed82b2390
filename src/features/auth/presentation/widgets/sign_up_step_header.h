#pragma once

#include "features/auth/presentation/login_look.h"

#include <QList>
#include <QWidget>

class SignUpStepPill;

// Three equal pills for the account, profile and secure steps.
class SignUpStepHeader : public QWidget {
    Q_OBJECT
public:
    explicit SignUpStepHeader(QWidget* parent = nullptr);
    void setStep(int step);
    const QList<SignUpStepPill*>& pills() const { return pills_; }
    void retranslate();
    void applyLook(const LoginLook& look);

private:
    QList<SignUpStepPill*> pills_;
    int step_ = 0;
};
