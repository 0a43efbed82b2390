/*
 * Runs the account actions behind a dialog as coroutines over one Fields value. Each action marks
 * itself busy through update(), awaits the auth controller, then folds the answer back in through
 * a second update(), and changed() tells the listener to read fields() again. A successful call
 * brings a whole new page that replaces the old one, so the list is never patched by hand.
 * Removing and revoking ask for confirmation before they mark anything busy. The password stays
 * outside Fields, in a member that is overwritten when it is replaced, accepted, closed or
 * destroyed.
 */
#include "features/messenger/presentation/navigation/connected_accounts_state.h"

#include "core/auth/auth_controller.h"
#include "core/chat/chat_json_reader.h"
#include "features/messenger/presentation/shell/state/ui_host.h"
#include "translations/app_translations.h"

// After each co_await the steps check `self` first: the dialog may have closed and deleted us.

ConnectedAccountsState::ConnectedAccountsState(AuthController& authController, UiHost& uiHost,
                                               std::function<QCoro::Task<void>()> onAccountChanged, QObject* parent)
    : QObject(parent)
    , authController_(&authController)
    , uiHost_(uiHost)
    , onAccountChanged_(std::move(onAccountChanged))
{
}

// Covers destruction without a preceding close(), so the password is wiped on that path too.
ConnectedAccountsState::~ConnectedAccountsState()
{
    wipePassword();
}

// Applies a whole batch of edits and then emits changed() once, so a listener never sees a
// half-made step such as a new page with the old busy flag. Code that writes fields_ directly, as
// setUserName() and close() do, sends no signal.
void ConnectedAccountsState::update(const std::function<void(Fields&)>& change)
{
    change(fields_);
    Q_EMIT changed();
}

// Silent on purpose of the data flow: the text came from the input field, so there is nothing to
// send back to it.
void ConnectedAccountsState::setUserName(QString text)
{
    fields_.userName = std::move(text);
}

// Wipes the previous text before taking the new one, since a plain assignment would release the
// old characters without overwriting them. No signal is sent, as password_ is not part of Fields.
void ConnectedAccountsState::setPassword(QString text)
{
    wipePassword();
    password_ = std::move(text);
}

void ConnectedAccountsState::togglePasswordHidden()
{
    update([](Fields& f) { f.passwordHidden = !f.passwordHidden; });
}

void ConnectedAccountsState::wipePassword()
{
    // Overwrites our copy in place before releasing it; a copy shared with someone else is theirs.
    if (password_.isDetached())
        password_.fill(QChar(u'\0'));
    // Runs in both cases: a shared buffer is only let go, with its characters left intact for the
    // other holder.
    password_ = QString();
}

void ConnectedAccountsState::open()
{
    // Set before the load starts, because loadAccounts() drops its answer when open_ is false. The
    // task is not awaited: a QCoro task starts at once and goes on after open() returns.
    open_ = true;
    loadAccounts();
}

// Leaves the page and the busy marks as they are and clears just what the user typed. Lowering
// open_ is what makes a suspended action stop at its next check.
void ConnectedAccountsState::close()
{
    open_ = false;
    wipePassword();
    fields_.userName.clear();
}

// Prefers the controller's own message and uses the fallback when there is none, when it is empty,
// or when the controller is gone. Call it right after the failed await, since it reads the
// controller's current message, not one tied to a particular call.
QString ConnectedAccountsState::controllerErrorOr(const QString& fallback) const
{
    const std::optional<QString> error = authController_ ? authController_->errorMessage() : std::nullopt;
    return error && !error->isEmpty() ? *error : fallback;
}

// Not a coroutine itself: it hands back the host's task, and the arguments are moved into the
// request before it returns.
QCoro::Task<bool> ConnectedAccountsState::confirmDangerAction(QString title, QString message, QString confirmLabel)
{
    return uiHost_.confirm(ConfirmationRequest{
        .title = std::move(title),
        .message = std::move(message),
        .confirmLabel = std::move(confirmLabel),
        .destructive = true,
    });
}

QCoro::Task<void> ConnectedAccountsState::loadAccounts()
{
    const QPointer<ConnectedAccountsState> self(this);
    update([](Fields& f) {
        f.loading = true;
        f.error.reset();
    });
    if (!authController_)
        co_return;
    std::optional<ConnectedAccountsPage> page = co_await authController_->fetchConnectedAccounts();
    if (!self || !open_)
        co_return;
    // Worked out before the page is moved below, because the choice depends on whether the page
    // holds a value.
    const std::optional<QString> error =
        page ? std::nullopt : std::optional(controllerErrorOr(AppTranslations::text(QStringLiteral("unable_to_load_accounts"))));
    update([&](Fields& f) {
        // Assigned even when empty, so a failed load clears the earlier list. The add, remove and
        // revoke steps differ: they keep the old page when they fail.
        f.page = std::move(page);
        f.loading = false;
        f.error = error;
    });
}

QCoro::Task<void> ConnectedAccountsState::addAccount()
{
    const QPointer<ConnectedAccountsState> self(this);
    const QString userName = ChatJsonReader::trimmed(fields_.userName);
    // The name is tested after trimming and the password as typed: a name of three spaces counts
    // as missing, a password of three spaces does not.
    if (userName.isEmpty() || password_.isEmpty()) {
        update([](Fields& f) { f.error = AppTranslations::text(QStringLiteral("account_credentials_required")); });
        co_return;
    }
    // A second submit while one is running ends here without a message, so Enter and the button
    // cannot add the same account twice.
    if (!authController_ || fields_.adding)
        co_return;
    update([](Fields& f) {
        f.adding = true;
        f.error.reset();
    });
    std::optional<ConnectedAccountsPage> page = co_await authController_->addConnectedAccount(userName, password_);
    if (!self || !open_)
        co_return;
    // Remembered as a flag because the page is moved away inside the update below.
    const bool added = page.has_value();
    const QString error = added ? QString() : controllerErrorOr(AppTranslations::text(QStringLiteral("unable_to_add_account")));
    // Done before update() emits changed(), so a listener that reads password() then finds it
    // empty. After a failure the password and name stay for another try.
    if (added)
        wipePassword();
    update([&](Fields& f) {
        f.adding = false;
        if (added) {
            f.page = std::move(page);
            f.userName.clear();
            f.error.reset();
        } else {
            f.error = error;
        }
    });
}

QCoro::Task<void> ConnectedAccountsState::switchAccount(ConnectedAccount account)
{
    const QPointer<ConnectedAccountsState> self(this);
    if (!authController_)
        co_return;
    update([&account](Fields& f) {
        // Marks this account alone, so several switches can be pending and each failure releases
        // its own entry.
        f.switchingAccountIds.insert(account.userId);
        f.error.reset();
    });
    const bool switched = co_await authController_->switchConnectedAccount(account.userId);
    if (!self || !open_)
        co_return;
    if (!switched) {
        const QString error = controllerErrorOr(AppTranslations::text(QStringLiteral("unable_to_switch_account")));
        update([&error, &account](Fields& f) {
            f.switchingAccountIds.remove(account.userId);
            f.error = error;
        });
        co_return;
    }
    // Closing may delete us; keep what the rest of the step needs.
    const std::function<QCoro::Task<void>()> onAccountChanged = onAccountChanged_;
    // Closing comes before the signal, so the password is gone and isOpen() is false by the time
    // the dialog reacts. From the signal on, the code uses just the local callback, because this
    // object may no longer exist.
    close();
    Q_EMIT closeRequested();
    if (onAccountChanged)
        co_await onAccountChanged();
}

QCoro::Task<void> ConnectedAccountsState::removeAccount(ConnectedAccount account)
{
    const QPointer<ConnectedAccountsState> self(this);
    // Built before the co_await: GCC 12 cannot keep a QStringLiteral's array in its frame.
    const QString title = AppTranslations::text(QStringLiteral("remove_account"));
    const QString message = AppTranslations::text(QStringLiteral("remove_account_body"), {{QStringLiteral("name"), account.title()}});
    const QString label = AppTranslations::text(QStringLiteral("remove"));
    const bool confirmed = co_await confirmDangerAction(title, message, label);
    // The order matters: `self` is tested first, since reading open_ or authController_ through a
    // deleted object would be invalid. A declined prompt ends here with nothing marked busy and
    // any earlier error still shown.
    if (!self || !open_ || !confirmed || !authController_)
        co_return;
    update([&account](Fields& f) {
        f.removingAccountIds.insert(account.userId);
        f.error.reset();
    });
    std::optional<ConnectedAccountsPage> page = co_await authController_->removeConnectedAccount(account.userId);
    if (!self || !open_)
        co_return;
    const QString error = page ? QString() : controllerErrorOr(AppTranslations::text(QStringLiteral("unable_to_remove_account")));
    update([&](Fields& f) {
        // The mark is lifted on success and failure alike, while the page is replaced on success
        // alone.
        f.removingAccountIds.remove(account.userId);
        if (page) {
            f.page = std::move(page);
            f.error.reset();
        } else {
            f.error = error;
        }
    });
}

QCoro::Task<void> ConnectedAccountsState::revokeAccount(ConnectedAccount account)
{
    const QPointer<ConnectedAccountsState> self(this);
    // Built before the co_await: GCC 12 cannot keep a QStringLiteral's array in its frame.
    const QString title = AppTranslations::text(QStringLiteral("revoke_connection"));
    const QString message = AppTranslations::text(QStringLiteral("revoke_connection_body"), {{QStringLiteral("name"), account.title()}});
    const QString label = AppTranslations::text(QStringLiteral("revoke_account"));
    const bool confirmed = co_await confirmDangerAction(title, message, label);
    if (!self || !open_ || !confirmed || !authController_)
        co_return;
    update([](Fields& f) {
        // One flag is enough here, unlike the id sets: the revoke call takes no account id, and
        // `account` serves just to name the connection in the prompt.
        f.revoking = true;
        f.error.reset();
    });
    std::optional<ConnectedAccountsPage> page = co_await authController_->revokeConnectedAccount();
    if (!self || !open_)
        co_return;
    const QString error = page ? QString() : controllerErrorOr(AppTranslations::text(QStringLiteral("unable_to_revoke_account")));
    update([&](Fields& f) {
        f.revoking = false;
        if (page) {
            f.page = std::move(page);
            f.error.reset();
        } else {
            f.error = error;
        }
    });
}
