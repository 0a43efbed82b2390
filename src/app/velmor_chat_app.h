/*
 * Declares the object that ties the window, preferences, account services and pages together.
 * Callers use start(), the two setters and the read-only accessors, and follow progress through
 * the signals. Services are held in unique_ptr members, while the window, controllers and views
 * are held in QPointer members, which turn null when their object is destroyed.
 */
#pragma once

#include "core/config/app_settings.h"
#include "core/theme/app_theme_mode.h"
#include "features/messenger/presentation/shell/state/composer_drafts.h"
#include "translations/app_locale.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <memory>
#include <optional>

class QMainWindow;
class QStackedWidget;
class QWidget;
class ApiHttpClient;
class AppSettingsStorage;
class AuthApiClient;
class AuthController;
class AuthStorage;
class CredentialStore;
class LoginPreviewPage;
class MessengerWorkspacePage;
class PreferencesStore;
class SystemColorScheme;

// The root of the application: runs start-up once, owns the long-lived services and
// decides what fills the window (loading view, sign-in screen or workspace).
class VelmorChatApp : public QObject {
    Q_OBJECT
public:
    VelmorChatApp(QMainWindow* window, QStringList arguments, QObject* parent = nullptr);
    // Defined out of line because the unique_ptr members need the complete service types when they
    // are destroyed, and here those are only forward declared.
    ~VelmorChatApp() override;

    // Returns void rather than a task, so a caller has nothing to await and relies on the signals
    // and flags.
    void start();

    // Exposed for tests.
    AuthController* authController() const;
    // This and locale() return references into this object, so they must not be kept beyond its
    // life.
    const AppSettings& settings() const { return settings_; }
    AppThemeMode themeMode() const { return themeMode_; }
    const AppLocale& locale() const { return locale_; }
    bool isReady() const { return ready_; }
    bool isFinished() const { return finished_; }
    QWidget* currentView() const;

    // Taken by value, as coroutine parameters are copied into the frame and survive a suspension,
    // where a reference might dangle.
    QCoro::Task<void> setThemeMode(AppThemeMode mode);
    QCoro::Task<void> setLocale(AppLocale locale);

Q_SIGNALS:
    void bootstrapFinished();
    void viewChanged();

private:
    QCoro::Task<void> bootstrap();
    QCoro::Task<void> loadRemoteSettings();
    QCoro::Task<void> setWindowTitle(QString title);
    void handleAuthChanges();
    void build();
    void applyTheme();
    void showConfigurationError(const QString& path, const QStringList& problems);
    bool isDark() const;

    QPointer<QMainWindow> window_;
    QStringList arguments_;
    AppThemeMode themeMode_ = AppThemeMode::system;
    AppLocale locale_;
    AppSettings settings_;
    bool debugLogsEnabled_ = false;
    bool ready_ = false;
    bool finished_ = false;
    bool started_ = false;

    // Members are destroyed in reverse order, authClient_ first and preferences_ last, and all
    // before the QObject base deletes any children.
    std::unique_ptr<PreferencesStore> preferences_;
    std::unique_ptr<CredentialStore> credentials_;
    std::unique_ptr<AuthStorage> authStorage_;
    std::unique_ptr<AppSettingsStorage> appSettingsStorage_;
    std::unique_ptr<AuthApiClient> authClient_;
    QPointer<ApiHttpClient> httpClient_;
    QPointer<AuthController> authController_;
    QPointer<SystemColorScheme> systemScheme_;

    QPointer<QStackedWidget> stack_;
    QPointer<QWidget> loadingView_;
    QPointer<QWidget> errorView_;
    QPointer<LoginPreviewPage> loginPage_;
    // What the member wrote and did not send, kept across sign-outs while the program runs.
    ComposerDrafts drafts_;
    // Held weakly, while drafts_ is a plain member, so the drafts outlast a page that is
    // destroyed.
    QPointer<MessengerWorkspacePage> workspacePage_;
};
