#include "features/messenger/presentation/shell/workspace_ui_host.h"

#include "features/messenger/presentation/shared/dialog_end.h"
#include "features/messenger/presentation/shared/focus_return.h"
#include "features/messenger/presentation/shared/messenger_confirm_dialog.h"
#include "features/messenger/presentation/shared/modal_scrim.h"
#include "features/messenger/presentation/shared/snack_bar_host.h"

#include <QApplication>
#include <QCoroSignal>

#include <memory>


WorkspaceUiHost::WorkspaceUiHost(QWidget* window, SnackBarHost* snackBars) : window_(window), snackBars_(snackBars) {}

WorkspaceUiHost::~WorkspaceUiHost() { closeDialogs(); }

void WorkspaceUiHost::closeDialogs() {
    const QList<QPointer<QDialog>> open = std::exchange(dialogs_, {});
    for (const QPointer<QDialog>& dialog : open) delete dialog.data();
}

void WorkspaceUiHost::showSnackBar(SnackBarRequest request) {
    if (snackBars_) snackBars_->showMessage(request);
}

QWidget* WorkspaceUiHost::dialogParent() const {
    if (QWidget* modal = QApplication::activeModalWidget()) return modal;
    return window_ ? window_->window() : nullptr;
}

QCoro::Task<bool> WorkspaceUiHost::confirm(ConfirmationRequest request) {
    const bool dark = dark_;
    // Named, not a temporary of the co_await: GCC 12 destroys such temporaries twice.
    std::function<QDialog*(QWidget*)> make = [request, dark](QWidget* parent) {
        return new MessengerConfirmDialog(request.title, request.message, request.confirmLabel, dark, parent);
    };
    const int code = co_await runDialog(std::move(make));
    co_return code == QDialog::Accepted;
}

QCoro::Task<int> WorkspaceUiHost::runDialog(std::function<QDialog*(QWidget* parent)> make) {
    // Where the member was: the keyboard goes back there when the dialog closes.
    const QPointer<QWidget> opener = QApplication::focusWidget();
    QDialog* dialog = make ? make(dialogParent()) : nullptr;
    if (!dialog) co_return int(QDialog::Rejected);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // A dialog over another (the contact card, the accounts dialog) shades that one too:
    // nothing under it stays bright above the dimming.
    if (window_) {
        QWidget* main = window_->window();
        ModalScrim::coverWhileOpen(main, dialog);
        QWidget* opener = dialog->parentWidget() ? dialog->parentWidget()->window() : nullptr;
        if (opener && opener != main) ModalScrim::coverWhileOpen(opener, dialog);
    }
    dialogs_.removeAll(nullptr);
    dialogs_.append(dialog);
    auto* end = new DialogEnd(dialog);
    const std::unique_ptr<DialogEnd, void (*)(DialogEnd*)> owned(end, [](DialogEnd* e) { e->deleteLater(); });
    dialog->open();
    // Without a window manager nothing gives a new window the keyboard; Escape must reach it.
    dialog->activateWindow();
    // The host and its window may be gone when the dialog ends (a sign-out): only locals after the wait.
    const QPointer<QWidget> top = window_ ? window_->window() : nullptr;
    if (!end->hasEnded()) co_await qCoro(end, &DialogEnd::ended);
    const int code = end->code();
    FocusReturn::toOpenerOrNear(opener, top);
    co_return code;
}

