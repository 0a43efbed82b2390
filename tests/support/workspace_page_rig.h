#pragma once

#include <QMap>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QVBoxLayout>
#include <QWidget>

#include <optional>

#include "features/messenger/presentation/shell/messenger_workspace_page.h"
#include "features/messenger/presentation/shell/messenger_workspace_shell.h"
#include "support/workspace_rig.h"
#include "translations/app_translations.h"

// How a test wants the page built; the defaults are the desktop window the member meets first.
struct WorkspacePageOptions {
    QSize size{1440, 900};
    QString member = QStringLiteral("maya");
    std::optional<Json> seed{};  // the server's demo data when none
    bool dark = false;
    AppLocale locale{};
    AppSettings settings{};
    // Preferences the member had chosen before this start.
    QMap<QString, QString> storedPreferences{};
    WorkspacePermissions* permissions = nullptr;  // the rig's granting fake when none
};

// The signed-in page in a window over the loopback server, as the root shows it: built in the
// language already chosen, and handed its inputs again at every change of the account controller.
struct WorkspacePageRig {
    WorkspaceRig rig;
    QWidget window;
    // A test may delete it to see the workspace go.
    QPointer<MessengerWorkspacePage> page;
    bool dark = false;
    AppLocale locale;
    AppSettings appSettings;

    explicit WorkspacePageRig(const WorkspacePageOptions& options = {})
        : rig(options.member, {}, false, options.seed ? *options.seed : DevServer::embeddedSeed())
        , dark(options.dark)
        , locale(options.locale)
        , appSettings(options.settings)
    {
        for (auto it = options.storedPreferences.begin(); it != options.storedPreferences.end(); ++it)
            rig.preferences.values.insert(it.key(), it.value());
        AppTranslations::setCurrentLocale(locale);
        window.resize(options.size);
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        WorkspaceServices services = rig.services();
        if (options.permissions)
            services.permissions = options.permissions;
        page = new MessengerWorkspacePage(&rig.auth, services, &window);
        layout->addWidget(page);
        QObject::connect(&rig.auth, &AuthController::changed, page, [this] { handInputs(); });
        handInputs();
        window.show();
    }
    ~WorkspacePageRig()
    {
        // The page before the window, while everything it works through is still there.
        delete page;
        AppTranslations::setCurrentLocale(AppLocale{});
    }
    WorkspacePageRig(const WorkspacePageRig&) = delete;
    WorkspacePageRig& operator=(const WorkspacePageRig&) = delete;

    void handInputs()
    {
        page->setValues(dark ? AppThemeMode::dark : AppThemeMode::light, locale, appSettings, dark);
    }
    // As the root does on a language change: the lookup first, then the page's inputs.
    void switchTo(const QString& code)
    {
        locale = AppLocale::fromName(code);
        AppTranslations::setCurrentLocale(locale);
        handInputs();
    }

    WorkspaceState& state() { return *page->state(); }
    const WorkspaceFields& fields() { return page->state()->fields(); }
    MessengerWorkspaceShell& shell() { return *page->shell(); }
    bool settle(int timeoutMs = 30000) { return WorkspaceRig::settle(state(), timeoutMs); }
};
