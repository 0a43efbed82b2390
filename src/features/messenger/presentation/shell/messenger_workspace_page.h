#pragma once

#include "core/config/app_settings.h"
#include "core/theme/app_theme_mode.h"
#include "features/messenger/presentation/shell/state/workspace_services.h"
#include "translations/app_locale.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <memory>

class AudioSettingsPage;
class AuthController;
class CallSessionScreenHost;
class ComposerDrafts;
class ConnectedAccountsDialog;
class DesktopWorkspaceServices;
class MessengerWorkspaceShell;
class PreferencesStore;
class RtcEngineFactory;
class WorkspaceState;
class WorkspaceUiHost;

// The signed-in main screen: owns the workspace's services and state, shows the state in the
// shell after every change and hands every panel action back to the state. The root calls
// setValues after every change of the account, the settings, the theme or the locale.
class WorkspaceActionWiring;
class MessengerWorkspacePage : public QWidget {
    Q_OBJECT
public:
    // The desktop's services: a chat and a story client of its own, notifications, permissions;
    // the drafts the program keeps between workspaces, when given.
    MessengerWorkspacePage(AuthController* controller, PreferencesStore* preferences, ComposerDrafts* drafts,
                           QWidget* parent = nullptr);
    // Given services (tests); the page brings the UI host whatever `services` holds.
    MessengerWorkspacePage(AuthController* controller, WorkspaceServices services, QWidget* parent = nullptr);
    ~MessengerWorkspacePage() override;

    // The update step; the first call also starts the workspace.
    void setValues(AppThemeMode themeMode, const AppLocale& locale, const AppSettings& settings, bool isDark);

    WorkspaceState* state() const { return state_.get(); }
    MessengerWorkspaceShell* shell() const { return shell_; }
    WorkspaceUiHost* uiHost() const { return uiHost_.get(); }
    // The open connected-accounts dialog, if any.
    ConnectedAccountsDialog* accountsDialog() const;

    // The profile menu's "accounts": shows the dialog and completes when it has closed.
    QCoro::Task<void> openConnectedAccounts();

Q_SIGNALS:
    void themeModeChangeRequested(AppThemeMode mode);
    void localeChangeRequested(AppLocale locale);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void createShell();
    void setUp(WorkspaceServices services);
    void connectPanels();
    void connectSettings(AudioSettingsPage* page);
    void connectStories();
    void rebuild();
    void openContactInformation();
    void bringWindowForward();

    QPointer<AuthController> controller_;
    MessengerWorkspaceShell* shell_ = nullptr;
    std::unique_ptr<WorkspaceUiHost> uiHost_;
    std::unique_ptr<DesktopWorkspaceServices> desktop_;
    // Calls show over this page, on engines of the machine's own media.
    std::unique_ptr<CallSessionScreenHost> callHost_;
    std::shared_ptr<RtcEngineFactory> engines_;
    // Last: it goes first, before the services it works through.
    std::unique_ptr<WorkspaceState> state_;
    QPointer<ConnectedAccountsDialog> accountsDialog_;
    bool isDark_ = false;
    bool started_ = false;
    WorkspaceActionWiring* actionWiring_ = nullptr;
};
