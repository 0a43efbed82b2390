#pragma once

#include "core/config/app_settings.h"
#include "core/theme/app_theme_mode.h"
#include "features/auth/presentation/login_look.h"

#include <QWidget>

class AppLogo;
class LanguageSelector;
class ThemeModeSwitcher;

// The sign-in page's top row: the logo at the start, the theme switcher and the language
// pill at the end.
class PageHeader : public QWidget {
    Q_OBJECT
public:
    explicit PageHeader(QWidget* parent = nullptr);

    AppLogo* logo() const { return logo_; }
    ThemeModeSwitcher* themeSwitcher() const { return switcher_; }
    LanguageSelector* languageSelector() const { return language_; }

    void setCompact(bool compact);
    bool isCompact() const { return compact_; }
    void setSettings(const AppSettings& settings);
    void retranslate();
    void applyLook(const LoginLook& look);

private:
    bool compact_ = false;
    AppLogo* logo_;
    ThemeModeSwitcher* switcher_;
    LanguageSelector* language_;
};
