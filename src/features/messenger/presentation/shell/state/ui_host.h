#pragma once

#include <QCoroTask>

#include <functional>

#include "features/messenger/presentation/shell/state/confirmation_request.h"
#include "features/messenger/presentation/shell/state/snack_bar_request.h"

class QDialog;
class QWidget;

// What the widget side does for a state that owns no widgets. Nothing here may block: every
// question is answered through its task once the user has chosen.
class UiHost {
public:
    virtual ~UiHost() = default;

    // A new message replaces the one shown.
    virtual void showSnackBar(SnackBarRequest request) = 0;
    // True only for the confirm button; closing the question any other way answers false.
    virtual QCoro::Task<bool> confirm(ConfirmationRequest request) = 0;
    // Makes a dialog with `make`, open()s it (never exec()) and answers its result code once it
    // has finished. The host owns and deletes the dialog.
    virtual QCoro::Task<int> runDialog(std::function<QDialog*(QWidget* parent)> make) = 0;
};
