#pragma once

#include "features/auth/presentation/login_look.h"

#include <QAbstractButton>

// A tick box in the card's style: a rounded box, filled with the primary colour and a white
// tick when on, and an optional label after it.
class AuthCheckBox : public QAbstractButton {
    Q_OBJECT
public:
    explicit AuthCheckBox(QWidget* parent = nullptr);
    // Shown literally (an "&" is never a shortcut).
    void setLabel(const QString& label);
    void applyLook(const LoginLook& look);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }

private:
    static constexpr int box = 20;
    static constexpr int gap = 10;
    QString label_;
    LoginLook look_;
};
