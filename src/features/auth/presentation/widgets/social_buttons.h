#pragma once

#include "core/theme/adaptive_row.h"
#include "features/auth/presentation/login_look.h"

#include <QList>

class SocialButton;

// Google, Apple and Microsoft: three equal buttons on one line from 460 wide, else stacked.
class SocialButtons : public AdaptiveRow {
    Q_OBJECT
public:
    explicit SocialButtons(QWidget* parent = nullptr);
    const QList<SocialButton*>& buttons() const { return buttons_; }
    void applyLook(const LoginLook& look);

private:
    QList<SocialButton*> buttons_;
};
