#pragma once

#include "features/auth/presentation/login_look.h"

#include <QList>
#include <QWidget>

class SignUpStepPill;

// Three pills for the account, profile and secure steps, of equal width while their labels fit.
class SignUpStepHeader : public QWidget {
    Q_OBJECT
public:
    explicit SignUpStepHeader(QWidget* parent = nullptr);
    // The pills' widths in `width` for labels that need `needs`.
    static QList<int> widthsFor(int width, const QList<int>& needs);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    void setStep(int step);
    const QList<SignUpStepPill*>& pills() const { return pills_; }
    void retranslate();
    void applyLook(const LoginLook& look);

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent*) override;

private:
    void arrange();

    QList<SignUpStepPill*> pills_;
    int step_ = 0;
};
