#pragma once

#include "core/theme/app_icon_glyph.h"
#include "features/auth/presentation/login_look.h"

#include <QWidget>

#include <functional>
#include <optional>

class InputFrame;
class QLabel;
class QLineEdit;
class QToolButton;

// One text field of the sign-in card: the framed editor with its hint and icon, an
// optional show/hide toggle, and the message of its check under it. The check runs only
// when its form is submitted; its message stays until the form is checked again.
class InputField : public QWidget {
    Q_OBJECT
public:
    enum class Keyboard { text, email, number, phone };
    enum class Action { next, done };
    // Gives the translation key of the message, or none when the text is fine.
    using Validator = std::function<std::optional<QString>(const QString& text)>;

    explicit InputField(AppIconGlyph glyph, QWidget* parent = nullptr);

    QLineEdit* lineEdit() const { return edit_; }
    QString text() const;
    void setHintKey(const QString& key);
    // The key of the visible label above the field, which names it to assistive technology.
    void setLabelKey(const QString& key);
    void setKeyboard(Keyboard keyboard);
    void setAction(Action action) { action_ = action; }
    void setValidator(Validator validator) { validator_ = std::move(validator); }
    // Characters shown as dots.
    void setObscured(bool obscured);
    bool isObscured() const;
    // Adds the show/hide icon; pressing it asks for a toggle (the owner flips the flag).
    void enableVisibilityToggle();
    QToolButton* visibilityToggle() const { return toggle_; }

    // Runs the check and shows or clears its message; true when the text passed.
    bool validate();
    std::optional<QString> messageKey() const { return messageKey_; }
    bool isFailed() const { return messageKey_.has_value(); }
    QString messageText() const;
    // The server refused what the field holds (a wrong password): the field says so when
    // the reader comes to it, until the form is checked again.
    void setRefused(const QString& message);

    void retranslate();
    void applyLook(const LoginLook& look);

Q_SIGNALS:
    // Enter pressed in a field whose action is done.
    void submitted();
    void toggleRequested();

private:
    void onReturn();
    void focusNextField();
    void describe();
    void updateToggle();

    InputFrame* frame_;
    QLineEdit* edit_;
    QLabel* message_;
    QToolButton* toggle_ = nullptr;
    QString hintKey_;
    QString labelKey_;
    std::optional<QString> messageKey_;
    QString refusal_;
    Validator validator_;
    Action action_ = Action::next;
    LoginLook look_;
};
