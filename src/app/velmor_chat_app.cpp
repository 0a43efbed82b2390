/*
 * Runs the application from start to shutdown and decides which page fills the window. start()
 * puts up the loading page and launches bootstrap(), which reads the configuration, opens the
 * stores, creates the account controller, fetches the remote settings and restores the session.
 * Changes of theme, language, settings or sign-in state all end in build(), which reads the
 * current values and shows the matching page. A coroutine may resume after this object has been
 * deleted, so those that use members after a wait hold a QPointer to it and check that first.
 */
#include "app/velmor_chat_app.h"

#include "app/app_configuration_error_view.h"
#include "app/app_loading_view.h"
#include "core/auth/auth_api_client.h"
#include "core/auth/auth_controller.h"
#include "core/auth/auth_exception.h"
#include "core/auth/auth_storage.h"
#include "core/config/api_runtime_store.h"
#include "core/config/app_settings_api_client.h"
#include "core/config/app_settings_storage.h"
#include "core/config/deployment_config.h"
#include "core/network/api_http_client.h"
#include "core/network/api_logger.h"
#include "core/network/api_security_headers.h"
#include "core/network/transport_exception.h"
#include "core/platform/desktop_window.h"
#include "core/storage/keychain_credential_store.h"
#include "core/storage/settings_preferences_store.h"
#include "core/storage/storage_exception.h"
#include "core/theme/accessible_role.h"
#include "core/theme/enter_presses_focused.h"
#include "core/theme/app_theme.h"
#include "core/theme/system_color_scheme.h"
#include "features/auth/presentation/pages/login_preview_page.h"
#include "features/messenger/presentation/shell/messenger_workspace_page.h"
#include "features/messenger/presentation/shell/state/outbox.h"
#include "translations/app_translations.h"

#include <QApplication>
#include <QMainWindow>
#include <QStackedWidget>

namespace {

// Lets the log tell a value that was never saved (null) from one saved as empty text.
Json optionalText(const std::optional<QString>& value) { return value ? Json(value->toStdString()) : Json(nullptr); }

}  // namespace

VelmorChatApp::VelmorChatApp(QMainWindow* window, QStringList arguments, QObject* parent)
    : QObject(parent), window_(window), arguments_(std::move(arguments)) {}

VelmorChatApp::~VelmorChatApp() {
    // The workspace works through the account controller: it goes first.
    delete workspacePage_;
    // The drafts live only as long as the program: recordings kept with them would never be
    // offered again.
    drafts_.outbox()->removeRecordings();
    // Disconnected first, so that nothing the controller emits while being deleted reaches build()
    // in a half-destroyed object. It is deleted in the destructor body because it was built on
    // authClient_ and authStorage_, which are destroyed only after the body has finished.
    if (authController_) {
        disconnect(authController_, nullptr, this, nullptr);
        delete authController_;
    }
}

AuthController* VelmorChatApp::authController() const { return authController_; }

QWidget* VelmorChatApp::currentView() const { return stack_ ? stack_->currentWidget() : nullptr; }

void VelmorChatApp::start() {
    // A second call would otherwise create another stack and another set of clients.
    if (started_) return;
    started_ = true;
    AccessibleRole::install();
    EnterPressesFocused::install();
    // Without a window stack_ stays null; the bootstrap still runs, and build() then only applies
    // the theme.
    if (window_) {
        stack_ = new QStackedWidget(window_);
        window_->setCentralWidget(stack_);
        loadingView_ = new AppLoadingView(stack_);
        stack_->addWidget(loadingView_);
        stack_->setCurrentWidget(loadingView_);
    }
    // Qt 6.4 has no emoji-aware fallback: without this, DejaVu's monochrome glyphs win.
    QFont font = QApplication::font();
    font.setFamilies({QStringLiteral("Noto Sans"), QStringLiteral("Noto Color Emoji")});
    QApplication::setFont(font);
    systemScheme_ = new SystemColorScheme(this);
    // Each system change leads to a rebuild, but isDark() takes it into account only while
    // themeMode_ is system.
    connect(systemScheme_, &SystemColorScheme::changed, this, [this] { build(); });
    applyTheme();
    // Not awaited: the coroutine runs at once up to its first suspension and continues later from
    // the event loop.
    bootstrap();
}

// A fixed mode wins. The system's preference counts only in system mode, and without a
// systemScheme_, as before start(), the answer is light.
bool VelmorChatApp::isDark() const {
    switch (themeMode_) {
    case AppThemeMode::light: return false;
    case AppThemeMode::dark: return true;
    case AppThemeMode::system: break;
    }
    return systemScheme_ && systemScheme_->prefersDark();
}

void VelmorChatApp::applyTheme() {
    // Both themes are built at every build, light first, so the palette follows the settings.
    const AppThemeData light = AppTheme::light(settings_.colors);
    const AppThemeData dark = AppTheme::dark(settings_.colors);
    const AppThemeData& theme = isDark() ? dark : light;
    // Either one set again, even unchanged, restyles and repaints every widget in the window,
    // and this runs at every change of the sign-in state.
    const QPalette palette = theme.palette();
    if (!(QApplication::palette() == palette)) QApplication::setPalette(palette);
    const QString styleSheet = theme.styleSheet();
    if (qApp && qApp->styleSheet() != styleSheet) qApp->setStyleSheet(styleSheet);
}

QCoro::Task<void> VelmorChatApp::bootstrap() {
    QPointer<VelmorChatApp> self(this);
    ApiLogger::initialize();
    ApiLogger::logEvent(QStringLiteral("bootstrap:start"));

    const DeploymentConfigLoad deployment = DeploymentConfigLoader::load(arguments_);
    if (!deployment.config) {
        // Without a complete configuration nothing may be sent anywhere.
        showConfigurationError(deployment.path, deployment.problems);
        // The error page also ends the start, so a listener waiting for bootstrapFinished() is
        // told on this path as well.
        finished_ = true;
        Q_EMIT bootstrapFinished();
        co_return;
    }
    ApiRuntimeStore::configure(*deployment.config);

    auto preferences = std::make_unique<SettingsPreferencesStore>();
    preferences_ = std::move(preferences);
    credentials_ = std::make_unique<KeychainCredentialStore>();
    // Both storages are built on the stores created just above, so those have to exist first.
    authStorage_ = std::make_unique<AuthStorage>(*preferences_, *credentials_);
    appSettingsStorage_ = std::make_unique<AppSettingsStorage>(*preferences_);

    httpClient_ = new ApiHttpClient(this);
    authClient_ = std::make_unique<AuthApiClient>(httpClient_);
    auto* controller = new AuthController(*authClient_, *authStorage_);
    // Connected before restoreSession() runs, so a status change during the restore already
    // reaches build().
    connect(controller, &AuthController::changed, this, &VelmorChatApp::handleAuthChanges);
    authController_ = controller;

    const std::optional<QString> savedThemeMode = authStorage_->readThemeMode();
    const std::optional<QString> savedLanguageCode = authStorage_->readLanguageCode();
    const std::optional<AppSettings> cachedSettings = appSettingsStorage_->read();

    const std::optional<AppThemeMode> mode = appThemeModeFromValue(savedThemeMode);
    const AppLanguageOption language = AppTranslations::languageForCode(savedLanguageCode);
    // Set before loadRemoteSettings() and restoreSession() below, so the saved language is in
    // place when they run.
    ApiSecurityHeaders::setLanguageCode(language.code);

    // A missing or unknown saved mode leaves the default in place, as missing cached settings do
    // below.
    if (mode) themeMode_ = *mode;
    locale_ = language.locale;
    if (cachedSettings) settings_ = *cachedSettings;
    // From here on build() consults the controller's status; until then it keeps the loading page.
    ready_ = true;
    build();

    Json loaded = Json::object();
    loaded["savedThemeMode"] = optionalText(savedThemeMode);
    loaded["savedLanguageCode"] = optionalText(savedLanguageCode);
    loaded["cachedSettings"] = cachedSettings.has_value();
    loaded["debugLogsEnabled"] = debugLogsEnabled_;
    ApiLogger::logEvent(QStringLiteral("bootstrap:preferences_loaded"), loaded);

    AppTranslations::setCurrentLocale(language.locale);
    build();

    // Uses the cached name, or the default when nothing is cached, so the title does not have to
    // wait for the remote settings.
    co_await setWindowTitle(settings_.appName);
    if (!self) co_return;
    co_await loadRemoteSettings();
    if (!self) co_return;
    co_await authController_->restoreSession();
    if (!self) co_return;
    ApiLogger::logEvent(QStringLiteral("bootstrap:finished"));
    finished_ = true;
    Q_EMIT bootstrapFinished();
}

// A failure ends in the catch and is only logged, so bootstrap() goes on to restore the session
// with the cached or default settings.
QCoro::Task<void> VelmorChatApp::loadRemoteSettings() {
    QPointer<VelmorChatApp> self(this);
    try {
        auto* http = new ApiHttpClient(this);  // its own client, never closed, like the root's
        AppSettingsApiClient client(http);
        const AppSettings fetched = co_await client.fetchSettings();
        if (!self) co_return;
        // If saving throws, the lines below are skipped and settings_ keeps its earlier value for
        // this run.
        appSettingsStorage_->save(fetched);
        settings_ = fetched;
        debugLogsEnabled_ = fetched.isDebugMode;
        build();
        ApiLogger::setEnabled(fetched.isDebugMode);
        Json data = Json::object();
        data["appName"] = fetched.appName.toStdString();
        data["debug"] = fetched.isDebugMode;
        data["debugLogsEnabled"] = debugLogsEnabled_;
        ApiLogger::logEvent(QStringLiteral("app_settings:loaded"), data);
        co_await setWindowTitle(fetched.appName);
    } catch (...) {
        if (self) ApiLogger::logEvent(QStringLiteral("app_settings:error"), Json(failureText(std::current_exception()).toStdString()));
    }
}

// The title is taken by value so that the text lives in the coroutine for as long as it waits.
QCoro::Task<void> VelmorChatApp::setWindowTitle(QString title) {
    try {
        co_await DesktopWindow::setTitle(title);
    } catch (...) {
        // The title is cosmetic; a host that cannot take it changes nothing else.
    }
}

// The new mode shows at once and is saved afterwards, so a storage failure cannot hold it back.
// authStorage_ is null until bootstrap() has loaded a complete configuration.
QCoro::Task<void> VelmorChatApp::setThemeMode(AppThemeMode mode) {
    themeMode_ = mode;
    build();
    try {
        if (authStorage_) authStorage_->saveThemeMode(appThemeModeName(mode));
    } catch (const StorageException&) {
        // The change stays applied for this run.
    }
    co_return;
}

QCoro::Task<void> VelmorChatApp::setLocale(AppLocale locale) {
    // locale_, the request language code and the saved code all come from this one option, so they
    // cannot drift apart. The language is switched before build(), which then hands the new locale
    // to the page.
    const AppLanguageOption option = AppTranslations::languageForLocale(locale);
    locale_ = option.locale;
    ApiSecurityHeaders::setLanguageCode(option.code);
    AppTranslations::setCurrentLocale(option.locale);
    build();
    try {
        if (authStorage_) authStorage_->saveLanguageCode(option.code);
    } catch (const StorageException&) {
    }
    co_return;
}

void VelmorChatApp::handleAuthChanges() { build(); }

void VelmorChatApp::showConfigurationError(const QString& path, const QStringList& problems) {
    if (!stack_) return;
    // Once errorView_ is set, build() still updates the theme but no longer switches pages, so
    // this page stays.
    errorView_ = new AppConfigurationErrorView(path, problems, stack_);
    stack_->addWidget(errorView_);
    stack_->setCurrentWidget(errorView_);
    Q_EMIT viewChanged();
}

// May be called repeatedly: a page is created only when it is missing, and an existing one just
// receives the current values.
void VelmorChatApp::build() {
    applyTheme();
    if (!stack_ || errorView_) return;
    QWidget* target = loadingView_;
    const bool dark = isDark();
    if (ready_ && authController_) {
        switch (authController_->status()) {
        // The loading page is shown again, while an existing sign-in or workspace page is kept.
        case AuthStatus::checking:
            break;
        case AuthStatus::signedOut:
        case AuthStatus::signingIn:
        case AuthStatus::requiresTwoFactor:
            if (workspacePage_) {
                // Deferred, because build() can be running inside a call that began in this page,
                // such as a sign-out; deleting it at once would return into a destroyed object.
                // The pointer is cleared now, so the next sign-in creates a new page.
                workspacePage_->deleteLater();
                workspacePage_ = nullptr;
            }
            // One page serves all three states, so going from signedOut through signingIn to
            // requiresTwoFactor does not replace it.
            if (!loginPage_) {
                loginPage_ = new LoginPreviewPage(authController_, stack_);
                connect(loginPage_, &LoginPreviewPage::themeModeChangeRequested, this,
                        [this](AppThemeMode mode) { setThemeMode(mode); });
                connect(loginPage_, &LoginPreviewPage::localeChangeRequested, this,
                        [this](AppLocale locale) { setLocale(locale); });
                stack_->addWidget(loginPage_);
            }
            loginPage_->setValues(themeMode_, locale_, settings_, dark);
            target = loginPage_;
            break;
        case AuthStatus::authenticated:
            // A sign-out later shows a fresh sign-in screen with empty fields.
            if (loginPage_) {
                loginPage_->deleteLater();
                loginPage_ = nullptr;
            }
            if (!workspacePage_) {
                // drafts_ belongs to this object, so it outlasts the page and is handed to the
                // next one after a new sign-in.
                workspacePage_ = new MessengerWorkspacePage(authController_, preferences_.get(), &drafts_, stack_);
                connect(workspacePage_, &MessengerWorkspacePage::themeModeChangeRequested, this,
                        [this](AppThemeMode mode) { setThemeMode(mode); });
                connect(workspacePage_, &MessengerWorkspacePage::localeChangeRequested, this,
                        [this](AppLocale locale) { setLocale(locale); });
                stack_->addWidget(workspacePage_);
            }
            workspacePage_->setValues(themeMode_, locale_, settings_, dark);
            target = workspacePage_;
            break;
        }
    }
    // A page marked for deletion above can still be the current one here, so the switch happens
    // before it goes. viewChanged() is emitted only for a real switch, not when the same page is
    // refreshed.
    if (stack_->currentWidget() != target) {
        stack_->setCurrentWidget(target);
        Q_EMIT viewChanged();
    }
}
