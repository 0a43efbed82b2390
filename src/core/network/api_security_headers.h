#pragma once

#include "core/network/api_headers.h"

#include <QString>

#include <functional>
#include <optional>

// The one place where the signed header set of every server request is made.
class ApiSecurityHeaders {
public:
    static ApiHeaders build(const std::optional<QString>& authToken = std::nullopt,
                            bool includeJsonContentType = false);

    static void setLanguageCode(const std::optional<QString>& code);
    static QString languageCode();

    // Lowercase hex HMAC-SHA256 of the UTF-8 message keyed with the UTF-8 secret.
    static QString signature(const QString& message, const QString& secret);

    // Tests pin the clock (microseconds since the epoch); an empty function restores the real one.
    static void setClockForTesting(std::function<qint64()> microsecondsSinceEpoch);

private:
    static QString resolveApiLanguage();
    static QString& languageCodeField();
    static std::function<qint64()>& clock();
};
