#pragma once

#include "features/auth/presentation/login_look.h"

#include <QWidget>

class QVariantAnimation;

// One step of the sign-up header: a numbered circle (a tick once done) and the step's name.
class SignUpStepPill : public QWidget {
    Q_OBJECT
public:
    enum class State { later, active, completed };

    SignUpStepPill(int number, QWidget* parent = nullptr);
    void setLabel(const QString& label);
    void setState(State state);
    State state() const { return state_; }
    void applyLook(const LoginLook& look);
    QSize sizeHint() const override;
    // Whether the label shows whole at the pill's width: on one line, or on two where it has a
    // space and one line has no room. Only when neither fits is it cut with an ellipsis.
    bool showsWholeLabel() const;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    struct Colors {
        QColor circleFill, circleOutline, number, label, background, border;
    };
    Colors colorsFor(State state) const;
    void startTransition();

    int number_;
    QRectF labelRect() const;
    int twoLineFlags() const;

    QString label_;
    State state_ = State::later;
    LoginLook look_;
    Colors from_, to_;
    qreal progress_ = 1;
    QVariantAnimation* animation_;
};
