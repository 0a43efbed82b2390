#pragma once

#include "core/json.h"
#include "core/network/api_headers.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

// An observable on/off flag; nothing else in the logger is observable.
class ApiLoggerSwitch : public QObject {
    Q_OBJECT
public:
    bool value() const { return value_; }
    void setValue(bool value);
Q_SIGNALS:
    void changed(bool value);

private:
    bool value_ = false;
};

// The diagnostic console trace of requests, responses, failures and named events.
// Off at start; switched by the server's debug setting. Credentials are masked.
class ApiLogger {
public:
    static void initialize();
    static void setEnabled(bool enabled);
    static bool isEnabled();
    static ApiLoggerSwitch* enabledListenable();

    static void logRequest(const QString& method, const QString& url, const ApiHeaders& headers,
                           const std::optional<Json>& body = std::nullopt);
    static void logResponse(const QString& body, const QString& method, int statusCode, const QString& url);
    static void logError(const QString& error, const QString& method, const QString& stackTrace, const QString& url);
    static void logEvent(const QString& label, const std::optional<Json>& data = std::nullopt);

    // Where blocks go: standard output unless a test captures them.
    static void setSink(std::function<void(const QString&)> sink);

    // Every printed value stops after this many characters, so a large or deeply nested body
    // costs a bounded amount of memory and log.
    static constexpr qsizetype maxExcerptCharacters = 16 * 1024;
    // Larger bodies are not decoded at all: their start is masked as text.
    static constexpr qsizetype maxDecodedCharacters = 256 * 1024;

    static Json sanitizeBody(const Json& value);
    static ApiHeaders sanitizeHeaders(const ApiHeaders& headers);
    static QString pretty(const std::optional<Json>& value);
    // A response body as the log shows it: decoded and masked by key when it is JSON, else a
    // masked excerpt of its text; bounded either way.
    static QString maskedBody(const QString& body);

private:
    static void write(const QString& block);
};
