#pragma once

#include "core/theme/adaptive_row.h"
#include "features/auth/presentation/login_look.h"

class AuthCheckBox;
class TextLinkButton;

// The remember-me box and the forgot-password link: one line from 440 wide, else the link
// under the box.
class FormOptionsRow : public AdaptiveRow {
    Q_OBJECT
public:
    explicit FormOptionsRow(QWidget* parent = nullptr);
    AuthCheckBox* rememberMe() const { return rememberMe_; }
    TextLinkButton* forgotPassword() const { return forgot_; }
    void retranslate();
    void applyLook(const LoginLook& look);

private:
    AuthCheckBox* rememberMe_;
    TextLinkButton* forgot_;
};
