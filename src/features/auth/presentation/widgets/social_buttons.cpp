/*
 * Creates the provider buttons, adds them to the adaptive row in list order, and passes each
 * change of look on to them.
 */
#include "features/auth/presentation/widgets/social_buttons.h"

#include "features/auth/presentation/widgets/social_button.h"

SocialButtons::SocialButtons(QWidget* parent) : AdaptiveRow(Arrangement::equal, parent) {
    setThreshold(460);
    // The lift and shadow room inside each button already separates the stacked ones a little.
    setSpacing(14, 6);
    // Only the second icon is monochrome and turns white or black with the look; the others keep
    // the colours of their files.
    buttons_ = {new SocialButton(QStringLiteral("Google"), QStringLiteral(":/assets/icons/google.svg"), false),
                new SocialButton(QStringLiteral("Apple"), QStringLiteral(":/assets/icons/apple.svg"), true),
                new SocialButton(QStringLiteral("Microsoft"), QStringLiteral(":/assets/icons/microsoft.svg"), false)};
    for (SocialButton* button : buttons_) addWidget(button);
}

void SocialButtons::applyLook(const LoginLook& look) {
    for (SocialButton* button : buttons_) button->applyLook(look);
}
