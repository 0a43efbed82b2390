#include "features/messenger/presentation/settings/audio_settings_page.h"

#include "features/messenger/presentation/shared/section_placeholder.h"
#include "translations/app_translations.h"

AudioSettingsPage::AudioSettingsPage(QWidget* parent)
    : PlaceholderPanel(QStringLiteral("audioSettingsPage"), parent) {
    refresh();
}

void AudioSettingsPage::setProps(const AudioSettingsPageProps& props) {
    props_ = props;
    refresh();
}

void AudioSettingsPage::refresh() {
    placeholder()->setMessage(AppTranslations::text(QStringLiteral("settings")),
                             AppTranslations::text(QStringLiteral("settings_intro")), props_.isDark);
}
