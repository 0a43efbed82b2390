#pragma once

#include "features/auth/presentation/login_look.h"

#include <QWidget>

class InputFrame;
class QComboBox;

// The gender drop-down of the profile step, in the style of the text fields: "1" male,
// "2" female.
class SignUpGenderSelector : public QWidget {
    Q_OBJECT
public:
    explicit SignUpGenderSelector(QWidget* parent = nullptr);

    void setGender(const QString& value);
    QString gender() const;
    QComboBox* comboBox() const { return combo_; }
    void retranslate();
    void applyLook(const LoginLook& look);

Q_SIGNALS:
    void genderChosen(const QString& value);

private:
    InputFrame* frame_;
    QComboBox* combo_;
    class QLabel* arrow_;
};
