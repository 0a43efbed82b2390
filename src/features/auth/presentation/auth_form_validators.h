#pragma once

#include <QString>

#include <optional>

// The checks the sign-in and sign-up fields run when their form is submitted. Each takes
// the field's text and gives the translation key of its message, or none when valid.
class AuthFormValidators {
public:
    using Result = std::optional<QString>;

    static Result identifier(const std::optional<QString>& text);
    static Result signInPassword(const std::optional<QString>& text);
    static Result username(const std::optional<QString>& text);
    static Result email(const std::optional<QString>& text);
    static Result name(const std::optional<QString>& text);
    static Result signUpPassword(const std::optional<QString>& text);
    static Result confirmPassword(const std::optional<QString>& text, const QString& password);

    // Trimmed of Unicode white space and U+FEFF at both ends, as the forms send it.
    static QString trimmed(const QString& text);
};
