#pragma once

#include "core/config/app_settings.h"
#include "core/theme/app_theme_mode.h"
#include "translations/app_locale.h"

#include <QPointer>
#include <QWidget>

class AuthController;
class QLabel;

// The signed-in main screen.
class MessengerWorkspacePage : public QWidget {
    Q_OBJECT
public:
    explicit MessengerWorkspacePage(AuthController* controller, QWidget* parent = nullptr);
    void setValues(AppThemeMode themeMode, const AppLocale& locale, const AppSettings& settings, bool isDark);

Q_SIGNALS:
    void themeModeChangeRequested(AppThemeMode mode);
    void localeChangeRequested(AppLocale locale);

private:
    QPointer<AuthController> controller_;
    QLabel* greeting_;
};
