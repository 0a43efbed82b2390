#pragma once

#include "core/auth/connected_account.h"
#include "features/messenger/presentation/navigation/connected_accounts_dialog_props.h"

#include "features/messenger/presentation/shared/rounded_card_dialog.h"
#include <QList>

class ConnectedAccountTile;
class ElidedLabel;
class MessengerButton;
class QLabel;
class QLineEdit;
class TransparentScrollArea;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

// The connected-accounts dialog: the member's accounts with their actions, and a form to
// connect another one. A view: the accounts state loads and changes the list and feeds the
// results back as props. Open it with open(); it never blocks. Closing it clears both
// fields, so the password does not outlive the dialog.
class ConnectedAccountsDialog : public RoundedCardDialog {
    Q_OBJECT
public:
    explicit ConnectedAccountsDialog(QWidget* parent = nullptr);
    ~ConnectedAccountsDialog() override;

    void setProps(const ConnectedAccountsDialogProps& props);
    const ConnectedAccountsDialogProps& props() const { return props_; }

    enum class Body { loading, error, nothing, list };
    Body body() const;
    QLineEdit* userNameField() const { return userName_; }
    QLineEdit* passwordField() const { return password_; }
    MessengerButton* addButton() const { return add_; }
    MessengerButton* retryButton() const { return retry_; }
    QToolButton* closeButton() const { return close_; }
    const QList<ConnectedAccountTile*>& tiles() const { return tiles_; }
    // The inline error over the list, the empty line and the notice in place of the form.
    QLabel* inlineError() const { return inlineError_; }
    QLabel* emptyLine() const { return emptyLine_; }
    QLabel* notice() const { return notice_; }
    QWidget* addForm() const { return form_; }
    // Empties both fields.
    void clearAddForm();

    static constexpr int maxWidth = 540;
    static constexpr int maxHeight = 720;
    static constexpr int windowInset = 24;

Q_SIGNALS:
    // "Try again" after a failed load.
    void reloadRequested();
    // Every edit of the two fields, so the state's copies stay current.
    void userNameEdited(const QString& text);
    void passwordEdited(const QString& text);
    // The eye button of the password field.
    void togglePasswordRequested();
    // "Add account" or the password field's submit: the state checks and sends its copies.
    void addRequested();
    void switchRequested(const ConnectedAccount& account);
    void removeRequested(const ConnectedAccount& account);
    void revokeRequested(const ConnectedAccount& account);

public Q_SLOTS:
    void done(int result) override;

protected:
    void showEvent(QShowEvent*) override;

private:
    void buildHeader(QVBoxLayout* layout);
    QWidget* buildForm();
    void rebuildTiles();
    void updateBusy();
    void applyLook();
    void submit();
    void placeOverParent();

    ConnectedAccountsDialogProps props_;
    QList<ConnectedAccount> shownAccounts_;
    QLabel* headerIcon_;
    QLabel* title_;
    ElidedLabel* subtitle_;
    QToolButton* close_;
    QWidget* divider_;
    QStackedWidget* stack_;
    QLabel* errorText_;
    QLabel* errorIcon_;
    MessengerButton* retry_;
    TransparentScrollArea* scroll_;
    QWidget* listColumn_;
    QVBoxLayout* listLayout_;
    QLabel* inlineError_;
    QLabel* emptyLine_;
    QList<ConnectedAccountTile*> tiles_;
    QWidget* form_;
    QLabel* formHeading_;
    QLineEdit* userName_;
    QLineEdit* password_;
    QAction* eye_;
    MessengerButton* add_;
    QLabel* notice_;
};
