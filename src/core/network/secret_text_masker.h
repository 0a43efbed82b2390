#pragma once

#include <QString>
#include <QStringView>

// Masks the values of secret-looking keys in text of any shape: JSON that is not strict
// (a trailing comma, single quotes, bare keys), a form body, an HTML page, a cut-off excerpt.
// A key is any quoted text or run of word characters followed by ":" or "="; it is secret when
// its name, lowercased, contains "password", "token", "key", "secret" or "signature". Its value
// (a quoted text, a bracketed object or list, or a bare word) becomes "***". Runs in one pass.
class SecretTextMasker {
public:
    static QString mask(QStringView text);
    static bool isSecretName(QStringView name);
};
