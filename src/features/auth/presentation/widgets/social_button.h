#pragma once

#include "features/auth/presentation/login_look.h"

#include <QAbstractButton>

class HoverAnimation;

// One outlined sign-in-with button: the provider's icon and its name. It lifts a little
// under the pointer. It has no action of its own.
class SocialButton : public QAbstractButton {
    Q_OBJECT
public:
    // `monochrome`: the icon is drawn in the text colour of the look (plain white or black).
    SocialButton(QString label, QString iconPath, bool monochrome, QWidget* parent = nullptr);
    void applyLook(const LoginLook& look);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;

private:
    QImage iconImage(int pixels) const;

    QString label_;
    QString iconPath_;
    bool monochrome_;
    LoginLook look_;
    HoverAnimation* hover_;
};
