/*
 * Drives the state behind the connected accounts dialog against the server of a test rig: listing,
 * adding, removing, revoking and switching accounts. Each test builds a rig, opens a Dialog on it,
 * waits for the first load and then runs the state's tasks to their end. Refusals, delays and lost
 * answers are set with setFault() before the call they are meant for. Outcomes are read from
 * fields(), from the questions the rig's ui recorded and from the requests the server received.
 */
#include <QSignalSpy>
#include <QTest>

#include "translations/app_translations.h"
#include "core/network/api_logger.h"
#include "features/messenger/presentation/navigation/connected_accounts_state.h"
#include "support/workspace_rig.h"
#include "support/patient_waits.h"

namespace {

// The password the rig's server accepts when an account is added. The log check in addAccount()
// searches for it too.
const QString password = QStringLiteral("velmor-demo");

// A missing page and an empty one both give an empty list, so listFailures() looks at the page
// itself.
QStringList userNames(const ConnectedAccountsState& accounts)
{
    QStringList names;
    if (accounts.fields().page) {
        for (const ConnectedAccount& account : accounts.fields().page->items)
            names << account.userName;
    }
    return names;
}

// The page must be loaded before this is called. With no match it returns a default account, so
// callers check a field such as removable or userId before they rely on the result.
ConnectedAccount accountNamed(const ConnectedAccountsState& accounts, const QString& userName)
{
    for (const ConnectedAccount& account : accounts.fields().page->items) {
        if (account.userName == userName)
            return account;
    }
    return {};
}

// The dialog's state over a rig's account controller, opened and loaded.
struct Dialog {
    // Opening starts the first load, so a test calls loaded() before it reads the page. The rig is
    // declared before the dialog in every test and so is destroyed after it.
    explicit Dialog(WorkspaceRig& rig, std::function<QCoro::Task<void>()> onAccountChanged = {})
        : accounts(rig.auth, rig.ui, std::move(onAccountChanged))
    {
        accounts.open();
    }
    // True means that loading has ended, not that it succeeded; a failure shows in fields().error.
    bool loaded() { return QTest::qWaitFor([this] { return !accounts.fields().loading; }, VelmorTest::patienceMs); }
    template <typename T>
    bool run(QCoro::Task<T> task)
    {
        return awaitTask(std::move(task)).succeeded();
    }
    ConnectedAccountsState accounts;
};

} // namespace

class TstConnectedAccountsState : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // As the application runs: with a display language (English), whose texts the checks read.
        AppTranslations::setCurrentLocale(AppLocale{});
        // An empty sink keeps the log quiet until addAccount() puts in its own.
        ApiLogger::setSink([](const QString&) {});
    }

    void addAccount()
    {
        QStringList logged;
        // The sink and the logger are set before the rig exists, so that requests from its very
        // start are caught as well.
        ApiLogger::setSink([&logged](const QString& block) { logged << block; });
        ApiLogger::setEnabled(true);
        WorkspaceRig rig;
        Dialog dialog(rig);
        QVERIFY(dialog.loaded());
        QCOMPARE(userNames(dialog.accounts), (QStringList{"maya", "sam"}));
        QVERIFY(dialog.accounts.fields().page->canAddAccount);

        // Blank user names send nothing.
        dialog.accounts.setUserName(QStringLiteral("   "));
        dialog.accounts.setPassword(password);
        // The name is blank once trimmed, so the state reports the error itself although the
        // password is right.
        QVERIFY(dialog.run(dialog.accounts.addAccount()));
        QCOMPARE(dialog.accounts.fields().error, std::optional<QString>("Email/username and password are required."));
        QVERIFY(rig.dev().requestsFor(QStringLiteral("userConnectedAccountsAdd")).empty());

        // A refusal keeps what was typed.
        dialog.accounts.setUserName(QStringLiteral(" lena "));
        dialog.accounts.setPassword(QStringLiteral("wrong one"));
        QVERIFY(dialog.run(dialog.accounts.addAccount()));
        QCOMPARE(dialog.accounts.fields().error,
                 std::optional<QString>("The username/email or password you entered is incorrect."));
        // The name is kept just as typed, spaces included. The password has an accessor of its own
        // and is not read from fields().
        QCOMPARE(dialog.accounts.fields().userName, QStringLiteral(" lena "));
        QCOMPARE(dialog.accounts.password(), QStringLiteral("wrong one"));
        QVERIFY(!dialog.accounts.fields().adding);

        // Only the password is typed again: the name left over from the refusal is sent, and the
        // account is listed as lena without the spaces.
        dialog.accounts.setPassword(password);
        QVERIFY(dialog.run(dialog.accounts.addAccount()));
        QCOMPARE(dialog.accounts.fields().error, std::nullopt);
        QCOMPARE(userNames(dialog.accounts), (QStringList{"maya", "sam", "lena"}));
        QCOMPARE(dialog.accounts.fields().userName, QString());
        QCOMPARE(dialog.accounts.password(), QString());

        ApiLogger::setEnabled(false);
        // The sink above writes into a list local to this test, so an empty one takes its place.
        ApiLogger::setSink([](const QString&) {});
        // Without this check an empty log would pass the loop below. Both the accepted and the
        // refused password are searched for.
        QVERIFY(logged.size() > 4);
        for (const QString& block : logged) {
            QVERIFY2(!block.contains(password) && !block.contains(QStringLiteral("wrong one")), qPrintable(block));
        }
    }

    void removeAndRevoke()
    {
        WorkspaceRig rig;
        Dialog dialog(rig);
        QVERIFY(dialog.loaded());
        const ConnectedAccount sam = accountNamed(dialog.accounts, QStringLiteral("sam"));
        QVERIFY(sam.removable);

        // The answer declines the first question, so no request goes out. The removals further
        // down go ahead with no other answer queued.
        rig.ui.answers = {false};
        QVERIFY(dialog.run(dialog.accounts.removeAccount(sam)));
        QVERIFY(rig.dev().requestsFor(QStringLiteral("userConnectedAccountsRemove")).empty());
        QCOMPARE(rig.ui.confirmations.back().title, QStringLiteral("Remove account"));
        QCOMPARE(rig.ui.confirmations.back().message, QStringLiteral("Remove \"Sam Okafor\" from connected accounts?"));
        QCOMPARE(rig.ui.confirmations.back().confirmLabel, QStringLiteral("Remove"));

        // The fault serves one request: this removal is refused with the server's own message, and
        // the same call after it succeeds.
        rig.dev().setFault(QStringLiteral("userConnectedAccountsRemove"),
                           DevServerFault::httpStatus(403, R"({"status": "failed", "message": "Not now."})"));
        QVERIFY(dialog.run(dialog.accounts.removeAccount(sam)));
        QCOMPARE(dialog.accounts.fields().error, std::optional<QString>("Not now."));
        QCOMPARE(userNames(dialog.accounts), (QStringList{"maya", "sam"}));
        // The account must be released after a refusal too, or its buttons would stay held.
        QVERIFY(dialog.accounts.fields().removingAccountIds.isEmpty());

        QVERIFY(dialog.run(dialog.accounts.removeAccount(sam)));
        QCOMPARE(dialog.accounts.fields().error, std::nullopt);
        QCOMPARE(userNames(dialog.accounts), QStringList{"maya"});

        // A master account has no connection of its own to revoke.
        QVERIFY(dialog.run(dialog.accounts.revokeAccount(accountNamed(dialog.accounts, QStringLiteral("maya")))));
        QCOMPARE(dialog.accounts.fields().error,
                 std::optional<QString>("This account is not connected to a master account."));
        QVERIFY(!dialog.accounts.fields().revoking);
        // The question was asked all the same: the last confirmation recorded is the one for
        // revoking, not the earlier one for removing.
        QCOMPARE(rig.ui.confirmations.back().title, QStringLiteral("Revoke connection"));

        // A second rig signed in as a connected account shows the other side: it cannot add
        // accounts but can revoke its own connection.
        WorkspaceRig connected(QStringLiteral("sam"));
        Dialog samDialog(connected);
        QVERIFY(samDialog.loaded());
        QVERIFY(!samDialog.accounts.fields().page->canAddAccount);
        const ConnectedAccount self = accountNamed(samDialog.accounts, QStringLiteral("sam"));
        QVERIFY(self.revokeAvailable);
        QVERIFY(samDialog.run(samDialog.accounts.revokeAccount(self)));
        QCOMPARE(samDialog.accounts.fields().error, std::nullopt);
        QCOMPARE(userNames(samDialog.accounts), QStringList{"sam"});
    }

    // A removal and a switch under way at once each hold their own account's buttons: the end of
    // one frees only its own.
    void removingAndSwitchingHoldTheirOwnAccounts()
    {
        WorkspaceRig rig;
        Dialog dialog(rig);
        QVERIFY(dialog.loaded());
        dialog.accounts.setUserName(QStringLiteral("lena"));
        dialog.accounts.setPassword(password);
        // Two accounts besides the current one are needed, one to remove and one to switch to.
        QVERIFY(dialog.run(dialog.accounts.addAccount()));
        const ConnectedAccount sam = accountNamed(dialog.accounts, QStringLiteral("sam"));
        const ConnectedAccount lena = accountNamed(dialog.accounts, QStringLiteral("lena"));
        // An account that was not found would have an empty id, and the sets compared below would
        // prove nothing.
        QVERIFY(!lena.userId.isEmpty());

        // The removal answers after 300 ms and the switch after 900 ms, so the switch is still
        // under way when the removal ends.
        rig.dev().setFault(QStringLiteral("userConnectedAccountsRemove"), DevServerFault::delay(300));
        rig.dev().setFault(QStringLiteral("userConnectedAccountsSwitch"), DevServerFault::delay(900));
        auto removing = dialog.accounts.removeAccount(lena);
        auto switching = dialog.accounts.switchAccount(sam);
        // A QCoro task starts running when it is called, so both ids are already set here, before
        // either task is awaited.
        QCOMPARE(dialog.accounts.fields().removingAccountIds, QSet<QString>{lena.userId});
        QCOMPARE(dialog.accounts.fields().switchingAccountIds, QSet<QString>{sam.userId});
        QVERIFY(dialog.run(std::move(removing)));
        QVERIFY(dialog.accounts.fields().removingAccountIds.isEmpty());
        QCOMPARE(dialog.accounts.fields().switchingAccountIds, QSet<QString>{sam.userId});
        QVERIFY(dialog.run(std::move(switching)));
    }

    // A switch closes the dialog first, then the workspace reloads for the other member.
    void switchShowsTheOtherWorkspace()
    {
        WorkspaceRig rig;
        QVERIFY(rig.startAndSettle());
        QStringList events;
        // The callback and the closeRequested handler write into one list, which is what makes
        // their order testable.
        Dialog dialog(rig, [&]() -> QCoro::Task<void> {
            events << QStringLiteral("account changed");
            co_await rig.state->handleAccountChanged();
        });
        QObject::connect(&dialog.accounts, &ConnectedAccountsState::closeRequested,
                         [&] { events << QStringLiteral("closed"); });
        QVERIFY(dialog.loaded());
        const ConnectedAccount sam = accountNamed(dialog.accounts, QStringLiteral("sam"));

        rig.dev().setFault(QStringLiteral("userConnectedAccountsSwitch"),
                           DevServerFault::httpStatus(403, R"({"status": "failed", "message": "No switching today."})"));
        QVERIFY(dialog.run(dialog.accounts.switchAccount(sam)));
        QCOMPARE(dialog.accounts.fields().error, std::optional<QString>("No switching today."));
        QVERIFY(dialog.accounts.fields().switchingAccountIds.isEmpty());
        // A refused switch neither closes the dialog nor reports a changed account, so the error
        // stays in view.
        QVERIFY(events.isEmpty());
        QVERIFY(dialog.accounts.isOpen());

        // Taken before the switch that succeeds, to show that the session really changed.
        const QString mayaToken = rig.auth.token();
        QVERIFY(dialog.run(dialog.accounts.switchAccount(sam)));
        QCOMPARE(events, (QStringList{"closed", "account changed"}));
        QVERIFY(!dialog.accounts.isOpen());
        QVERIFY(rig.auth.token() != mayaToken);
        QCOMPARE(rig.fields().activeSessionToken, rig.auth.token());
        // The workspace reloads after the switch, so the viewer and the conversations are read
        // once it has settled.
        QVERIFY(rig.settle());
        QCOMPARE(rig.state->viewerUserName(), QStringLiteral("sam"));
        QVERIFY(!rig.fields().conversations.isEmpty());
    }

    void listFailures()
    {
        WorkspaceRig rig;
        Dialog dialog(rig);
        QVERIFY(dialog.loaded());
        QVERIFY(dialog.accounts.fields().page);

        // A failed reload replaces the list with the error.
        rig.dev().setFault(QStringLiteral("userConnectedAccounts"), DevServerFault::drop(2));
        QVERIFY(dialog.run(dialog.accounts.loadAccounts()));
        // The page left empty here also serves the next part: a late answer that was applied would
        // fill it again.
        QCOMPARE(dialog.accounts.fields().page, std::nullopt);
        QCOMPARE(dialog.accounts.fields().error, std::optional<QString>("Unable to load connected accounts."));

        // What answers after the dialog closed changes nothing.
        rig.dev().setFault(QStringLiteral("userConnectedAccounts"), DevServerFault::delay(200));
        auto late = dialog.accounts.loadAccounts();
        QVERIFY(dialog.accounts.fields().loading);
        // The spy is made after the load has begun, so the signal for its start is not counted,
        // and before close(), which must not report a change either.
        QSignalSpy changed(&dialog.accounts, &ConnectedAccountsState::changed);
        dialog.accounts.close();
        QVERIFY(awaitTask(std::move(late)).succeeded());
        QCOMPARE(changed.count(), 0);
        QCOMPARE(dialog.accounts.fields().page, std::nullopt);
    }
};

// The tasks and waits need an event loop but no widgets, so a QCoreApplication is enough.
QTEST_GUILESS_MAIN(TstConnectedAccountsState)
#include "tst_connected_accounts_state.moc"
