#pragma once

#include <QLabel>

// A small status pill ("Current", "Master") on the primary colour at low opacity.
class AccountStatusBadge : public QLabel {
    Q_OBJECT
public:
    AccountStatusBadge(const QString& label, bool isDark, QWidget* parent = nullptr);
    void setDark(bool isDark);
};
