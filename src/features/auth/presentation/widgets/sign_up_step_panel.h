#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

class QGraphicsOpacityEffect;
class QLabel;
class QVariantAnimation;

// Shows one sign-up step at a time; a change of step fades the old view out and the new
// one in over 180 ms.
class SignUpStepPanel : public QWidget {
    Q_OBJECT
public:
    explicit SignUpStepPanel(QWidget* parent = nullptr);

    void addStep(QWidget* view);
    void setStep(int step);
    int step() const { return step_; }
    QWidget* currentView() const;
    bool isFading() const;

private:
    void finishFade();

    QList<QWidget*> views_;
    int step_ = 0;
    QLabel* outgoing_;
    QGraphicsOpacityEffect* outgoingEffect_;
    QPointer<QGraphicsOpacityEffect> incomingEffect_;
    QVariantAnimation* fade_;
};
