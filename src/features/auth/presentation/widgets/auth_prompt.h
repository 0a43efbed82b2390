#pragma once

#include "core/theme/adaptive_row.h"
#include "core/theme/app_icon_glyph.h"
#include "features/auth/presentation/login_look.h"

class QLabel;
class TextLinkButton;

// A centred question and its link, wrapping under each other when narrow: "Do not have an
// account?" with "Sign up", or "Already have an account?" with "Sign in".
class AuthPrompt : public AdaptiveRow {
    Q_OBJECT
public:
    AuthPrompt(QString questionKey, QString linkKey, AppIconGlyph linkGlyph, QWidget* parent = nullptr);
    TextLinkButton* link() const { return link_; }
    void retranslate();
    void applyLook(const LoginLook& look);

Q_SIGNALS:
    void linkActivated();

private:
    QString questionKey_, linkKey_;
    QLabel* question_;
    TextLinkButton* link_;
};
