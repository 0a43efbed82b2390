#include "core/network/api_logger.h"

#include <cstdio>

namespace {

std::function<void(const QString&)>& sinkSlot() {
    static std::function<void(const QString&)> sink;
    return sink;
}

bool nameIsSecret(const std::string& key) {
    const QString lower = QString::fromStdString(key).toLower();
    for (const char* word : {"password", "token", "key", "secret", "signature"}) {
        if (lower.contains(QLatin1String(word))) return true;
    }
    return false;
}

}  // namespace

void ApiLoggerSwitch::setValue(bool value) {
    const bool different = value != value_;
    value_ = value;
    if (different) Q_EMIT changed(value);
}

ApiLoggerSwitch* ApiLogger::enabledListenable() {
    static ApiLoggerSwitch* flag = new ApiLoggerSwitch;
    return flag;
}

void ApiLogger::initialize() { setEnabled(false); }

void ApiLogger::setEnabled(bool enabled) {
    enabledListenable()->setValue(enabled);
    write(QStringLiteral("[API LOGGER] ") + (enabled ? QStringLiteral("ENABLED") : QStringLiteral("DISABLED")));
}

bool ApiLogger::isEnabled() { return enabledListenable()->value(); }

void ApiLogger::setSink(std::function<void(const QString&)> sink) { sinkSlot() = std::move(sink); }

void ApiLogger::write(const QString& block) {
    if (sinkSlot()) {
        sinkSlot()(block);
        return;
    }
    const QByteArray bytes = block.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
    std::fflush(stdout);
}

ApiHeaders ApiLogger::sanitizeHeaders(const ApiHeaders& headers) {
    ApiHeaders masked;
    masked.reserve(headers.size());
    for (const auto& [name, value] : headers) {
        const QString lower = name.toLower();
        if (lower == QLatin1String("authorization")) {
            masked.emplace_back(name, QStringLiteral("Bearer ***"));
        } else if (lower == QLatin1String("x-api-key") || lower == QLatin1String("x-signature") ||
                   lower == QLatin1String("x-auth-token")) {
            masked.emplace_back(name, QStringLiteral("***"));
        } else {
            masked.emplace_back(name, value);
        }
    }
    return masked;
}

Json ApiLogger::sanitizeBody(const Json& value) {
    if (value.is_string()) {
        const std::string& text = value.get_ref<const std::string&>();
        Json decoded = Json::parse(text, nullptr, false);
        if (decoded.is_discarded()) return value;
        return sanitizeBody(decoded);
    }
    if (value.is_object()) {
        Json masked = Json::object();
        for (auto it = value.begin(); it != value.end(); ++it) {
            masked[it.key()] = nameIsSecret(it.key()) ? Json("***") : sanitizeBody(it.value());
        }
        return masked;
    }
    if (value.is_array()) {
        Json masked = Json::array();
        for (const Json& element : value) masked.push_back(sanitizeBody(element));
        return masked;
    }
    return value;
}

QString ApiLogger::pretty(const std::optional<Json>& value) {
    if (!value) return QStringLiteral("null");
    // Invalid UTF-8 inside a text must not throw out of the logger.
    return QString::fromStdString(value->dump(2, ' ', false, Json::error_handler_t::replace));
}

void ApiLogger::logRequest(const QString& method, const QString& url, const ApiHeaders& headers,
                           const std::optional<Json>& body) {
    if (!isEnabled()) return;
    Json headerJson = Json::object();
    for (const auto& [name, value] : sanitizeHeaders(headers)) headerJson[name.toStdString()] = value.toStdString();
    const std::optional<Json> maskedBody = body ? std::optional<Json>(sanitizeBody(*body)) : std::nullopt;
    write(QStringLiteral("[API REQUEST]\nmethod: ") + method + QStringLiteral("\nurl: ") + url +
          QStringLiteral("\nheaders: ") + pretty(headerJson) + QStringLiteral("\nbody: ") + pretty(maskedBody) +
          QStringLiteral("\n"));
}

void ApiLogger::logResponse(const QString& body, const QString& method, int statusCode, const QString& url) {
    if (!isEnabled()) return;
    write(QStringLiteral("[API RESPONSE]\nmethod: ") + method + QStringLiteral("\nurl: ") + url +
          QStringLiteral("\nstatus: ") + QString::number(statusCode) + QStringLiteral("\nbody: ") +
          pretty(sanitizeBody(Json(body.toStdString()))) + QStringLiteral("\n"));
}

void ApiLogger::logError(const QString& error, const QString& method, const QString& stackTrace, const QString& url) {
    if (!isEnabled()) return;
    write(QStringLiteral("[API ERROR]\nmethod: ") + method + QStringLiteral("\nurl: ") + url +
          QStringLiteral("\nerror: ") + error + QStringLiteral("\nstack: ") + stackTrace + QStringLiteral("\n"));
}

void ApiLogger::logEvent(const QString& label, const std::optional<Json>& data) {
    if (!isEnabled()) return;
    const std::optional<Json> masked = data ? std::optional<Json>(sanitizeBody(*data)) : std::nullopt;
    write(QStringLiteral("[APP DEBUG]\nlabel: ") + label + QStringLiteral("\ndata: ") + pretty(masked) +
          QStringLiteral("\n"));
}
