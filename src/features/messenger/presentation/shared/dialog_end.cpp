/*
 * Joins a dialog's finished and destroyed signals into one end, keeping the code of whichever
 * comes first.
 */
#include "features/messenger/presentation/shared/dialog_end.h"

DialogEnd::DialogEnd(QDialog* dialog) {
    connect(dialog, &QDialog::finished, this, [this](int code) { end(code); });
    connect(dialog, &QObject::destroyed, this, [this] { end(QDialog::Rejected); });
}

void DialogEnd::end(int code) {
    if (ended_) return;
    ended_ = true;
    code_ = code;
    Q_EMIT ended();
}
