#pragma once

#include "features/messenger/presentation/shell/state/ui_host.h"

#include <QDialog>
#include <QList>
#include <QPointer>
#include <QWidget>

class SnackBarHost;

// The workspace's UiHost over the window: its one snack bar, and dialogs that are open()ed
// and awaited, never exec()ed. Questions go over whatever modal dialog is up, so a
// confirmation asked for by the accounts dialog sits on top of it.
class WorkspaceUiHost : public UiHost {
public:
    WorkspaceUiHost(QWidget* window, SnackBarHost* snackBars);
    ~WorkspaceUiHost() override;

    void showSnackBar(SnackBarRequest request) override;
    QCoro::Task<bool> confirm(ConfirmationRequest request) override;
    // The dialog is deleted once it has closed. A dialog deleted while open answers Rejected.
    QCoro::Task<int> runDialog(std::function<QDialog*(QWidget* parent)> make) override;

    void setDark(bool isDark) { dark_ = isDark; }
    // Deletes every dialog still open; their waits answer Rejected.
    void closeDialogs();

private:
    QWidget* dialogParent() const;

    QPointer<QWidget> window_;
    QPointer<SnackBarHost> snackBars_;
    QList<QPointer<QDialog>> dialogs_;
    bool dark_ = false;
};
