/*
 * Checks the text of single sign-in and sign-up fields, giving a message key on failure and
 * nullopt on success. A missing text counts as empty throughout. Identifiers, usernames, emails
 * and names are judged after trimming, while passwords are judged exactly as typed, which matches
 * what LoginPreviewPage passes to the controller. The checks keep no state between calls, so their
 * order does not matter.
 */
#include "features/auth/presentation/auth_form_validators.h"

#include "core/chat/chat_json_reader.h"

#include <QRegularExpression>

namespace {

// The white space of the patterns: the Unicode White_Space characters and U+FEFF, the same
// set the forms trim.
const QString whiteSpaceClass = QStringLiteral(
    "\\t\\n\\x{0B}\\f\\r \\x{85}\\x{A0}\\x{1680}\\x{2000}-\\x{200A}\\x{2028}\\x{2029}\\x{202F}\\x{205F}\\x{3000}"
    "\\x{FEFF}");

QString textOf(const std::optional<QString>& text) { return text.value_or(QString()); }

}  // namespace

QString AuthFormValidators::trimmed(const QString& text) { return ChatJsonReader::trimmed(text); }

AuthFormValidators::Result AuthFormValidators::identifier(const std::optional<QString>& text) {
    if (trimmed(textOf(text)).isEmpty()) return QStringLiteral("enter_email_or_username");
    return std::nullopt;
}

AuthFormValidators::Result AuthFormValidators::signInPassword(const std::optional<QString>& text) {
    // Not trimmed: a password of three spaces passes, because spaces count as typed characters.
    if (textOf(text).isEmpty()) return QStringLiteral("enter_password");
    return std::nullopt;
}

AuthFormValidators::Result AuthFormValidators::username(const std::optional<QString>& text) {
    static const QRegularExpression allowed(QRegularExpression::anchoredPattern(QStringLiteral("[a-zA-Z0-9_.]+")));
    const QString value = trimmed(textOf(text));
    // Length is tested first, so a short value gets this message even when it holds forbidden
    // characters: " a! " trims to 2 characters and stops here.
    if (value.size() < 3) return QStringLiteral("username_min_length");
    if (!allowed.match(value).hasMatch()) return QStringLiteral("username_allowed_characters");
    return std::nullopt;
}

AuthFormValidators::Result AuthFormValidators::email(const std::optional<QString>& text) {
    static const QString part = QStringLiteral("[^@") + whiteSpaceClass + QStringLiteral("]+");
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(part + QStringLiteral("@") + part + QStringLiteral("\\.") + part));
    if (!pattern.match(trimmed(textOf(text))).hasMatch()) return QStringLiteral("valid_email_required");
    return std::nullopt;
}

AuthFormValidators::Result AuthFormValidators::name(const std::optional<QString>& text) {
    if (trimmed(textOf(text)).size() < 2) return QStringLiteral("name_min_length");
    return std::nullopt;
}

AuthFormValidators::Result AuthFormValidators::signUpPassword(const std::optional<QString>& text) {
    if (textOf(text).size() < 6) return QStringLiteral("password_min_length");
    return std::nullopt;
}

AuthFormValidators::Result AuthFormValidators::confirmPassword(const std::optional<QString>& text,
                                                               const QString& password) {
    if (textOf(text) != password) return QStringLiteral("passwords_do_not_match");
    return std::nullopt;
}
