#pragma once

#include "features/auth/presentation/login_look.h"

#include <QLabel>

// The bold caption above a form field, in the current language.
class FieldLabel : public QLabel {
    Q_OBJECT
public:
    explicit FieldLabel(QString key, QWidget* parent = nullptr);
    void retranslate();
    void applyLook(const LoginLook& look);

private:
    QString key_;
};
