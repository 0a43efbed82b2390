#pragma once

#include <QString>

// A yes-or-no question before a destructive action.
struct ConfirmationRequest {
    QString title;
    QString message;
    QString confirmLabel;
    // The confirm button takes the theme's error colour.
    bool destructive = true;
};
