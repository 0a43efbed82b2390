#pragma once

#include "features/auth/presentation/login_look.h"

#include <QWidget>

// The pill naming the server the application talks to, "API Base: <address>", on one line.
class ApiBasePill : public QWidget {
    Q_OBJECT
public:
    explicit ApiBasePill(QWidget* parent = nullptr);

    // Reads the configured address again and fills it into the current language's text.
    void refresh();
    QString text() const { return text_; }
    void applyLook(const LoginLook& look);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString text_;
    LoginLook look_;
};
