/*
 * Fetches the application settings with one GET and turns the reply into AppSettings. The reply
 * must be a JSON object, then have a success status, then hold an object "settings" inside an
 * object "data"; the fields within are read leniently. A reply that fails one of these checks ends
 * in an exception, so the caller never gets defaults in place of a broken reply.
 */
#include "core/config/app_settings_api_client.h"

#include "core/auth/auth_exception.h"
#include "core/config/api_endpoints.h"
#include "core/json_parser.h"
#include "core/json_text.h"
#include "core/json_type_error.h"
#include "core/network/api_http_client.h"
#include "core/network/api_logger.h"
#include "core/network/api_security_headers.h"
#include "core/network/transport_exception.h"

#include <QUrl>

AppSettingsApiClient::AppSettingsApiClient(ApiHttpClient* http) : http_(http) {}

QCoro::Task<AppSettings> AppSettingsApiClient::fetchSettings() {
    const QString url = ApiEndpoints::appSettings();
    const ApiHeaders headers = ApiSecurityHeaders::build();
    ApiLogger::logRequest(QStringLiteral("GET"), url, headers);
    // http_ is a QPointer and turns null once the client object is destroyed, so a late call
    // throws instead of using a dangling pointer.
    if (!http_) throw TransportException(QStringLiteral("The HTTP client is gone."));
    HttpResponse response;
    try {
        response = co_await http_->send("GET", QUrl(url), headers);
    } catch (const TransportException& e) {
        // Logged, then passed on unchanged for the caller to handle.
        ApiLogger::logError(e.message(), QStringLiteral("GET"), QString(), url);
        throw;
    }
    const QString text = response.bodyText();
    ApiLogger::logResponse(text, QStringLiteral("GET"), response.statusCode, url);

    const QString invalid = QStringLiteral("The server returned an invalid app settings response.");
    const std::optional<Json> parsed = JsonParser::parseObject(text.toStdString());
    if (!parsed) throw AuthException(invalid, AuthException::Cause::unusableReply);
    const Json& body = *parsed;
    // Parsing comes before this check because the error text is taken from the body's "message". A
    // failed status with a body that is not a JSON object is thus reported as an invalid response.
    if (!response.isSuccessStatus()) {
        auto message = body.find("message");
        if (message != body.end() && !message->is_null()) {
            throw AuthException(JsonText::of(*message));
        }
        throw AuthException(QStringLiteral("Unable to load app settings."));
    }
    // A reply without settings must not replace the cached ones by defaults.
    auto pick = [&invalid](const Json& object, const char* key) -> const Json& {
        // Missing and null count as an unusable reply; a present value of another type raises
        // JsonTypeError instead.
        auto it = object.find(key);
        if (it == object.end() || it->is_null()) throw AuthException(invalid, AuthException::Cause::unusableReply);
        if (!it->is_object()) throw JsonTypeError(std::string("the settings reply's \"") + key + "\" is not an object");
        return *it;
    };
    co_return AppSettings::fromApiJson(pick(pick(body, "data"), "settings"));
}
