#pragma once

#include "features/auth/presentation/login_look.h"

#include <QLabel>

// A full-width rounded box with a bold message: the error look or the information look.
class AuthMessageBanner : public QLabel {
    Q_OBJECT
public:
    explicit AuthMessageBanner(bool error, QWidget* parent = nullptr);
    void applyLook(const LoginLook& look);

private:
    bool error_;
};
