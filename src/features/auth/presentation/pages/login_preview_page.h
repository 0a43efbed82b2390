#pragma once

#include "core/config/app_settings.h"
#include "core/theme/app_theme_mode.h"
#include "translations/app_locale.h"

#include <QPointer>
#include <QWidget>

class AuthController;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;

// The signed-out screen. One instance serves the three signed-out statuses, so typed text
// survives a sign-in attempt.
class LoginPreviewPage : public QWidget {
    Q_OBJECT
public:
    explicit LoginPreviewPage(AuthController* controller, QWidget* parent = nullptr);

    // The root hands its values in at every rebuild.
    void setValues(AppThemeMode themeMode, const AppLocale& locale, const AppSettings& settings, bool isDark);

Q_SIGNALS:
    void themeModeChangeRequested(AppThemeMode mode);
    void localeChangeRequested(AppLocale locale);

private:
    void refresh();
    void submitSignIn();
    void submitTwoFactor();

    QPointer<AuthController> controller_;
    QStackedWidget* forms_;
    QLineEdit* username_;
    QLineEdit* password_;
    QLineEdit* code_;
    QPushButton* signIn_;
    QPushButton* verify_;
    QLabel* error_;
    QLabel* title_;
};
