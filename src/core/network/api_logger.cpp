/*
 * Formats requests, responses, errors and named events as labelled text blocks and passes them to
 * one writer, which feeds the installed sink or standard output. The log functions do nothing
 * while the shared flag is off. JSON values are masked by key first and then printed with a size
 * limit, while response text is either decoded and treated the same way or reduced to a masked
 * excerpt. The flag and the sink are function-local statics, so every caller shares them.
 */
#include "core/network/api_logger.h"

#include "core/json_parser.h"
#include "core/network/bounded_json_printer.h"
#include "core/network/secret_text_masker.h"

#include <cstdio>

namespace {

// Built on first use, so it works whatever the order of static initialization. It stays empty
// until setSink is called, which write() takes as standard output.
std::function<void(const QString&)>& sinkSlot() {
    static std::function<void(const QString&)> sink;
    return sink;
}

// Uses the text masker's own test, so decoded JSON and plain text agree on which names are secret.
bool nameIsSecret(const std::string& key) { return SecretTextMasker::isSecretName(QString::fromStdString(key)); }

// Passing the length keeps text after an embedded zero byte.
QString fromUtf8(const std::string& text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

// A body too large to be worth decoding: its start, masked as text, as one JSON string.
QString textExcerpt(const QString& body) {
    const qsizetype limit = ApiLogger::maxExcerptCharacters;
    // Cutting before masking keeps the work bounded by the limit, however large the body is.
    const QString excerpt = SecretTextMasker::mask(QStringView(body).first(qMin(body.size(), limit)));
    // An indent of -1 prints on one line with line breaks escaped, and the replace handler keeps
    // dump from throwing on invalid UTF-8.
    QString printed = fromUtf8(Json(excerpt.toStdString()).dump(-1, ' ', false, Json::error_handler_t::replace));
    // Escapes can make the printed form longer than the text.
    if (body.size() <= limit && printed.size() <= limit) return printed;
    // The quotes count too: 16384 plain letters print as 16386 characters and are cut here, losing
    // the closing quote. The number appended is the length of the whole body, not of the excerpt.
    printed.truncate(limit);
    return printed + QStringLiteral(" ... (%1 characters in all)").arg(body.size());
}

}  // namespace

// The value is stored before the signal, so a slot that calls value() sees the new state. Setting
// the same value again emits nothing.
void ApiLoggerSwitch::setValue(bool value) {
    const bool different = value != value_;
    value_ = value;
    if (different) Q_EMIT changed(value);
}

// Never deleted, so it stays usable while other statics are destroyed at exit. As a QObject it
// belongs to the thread that made the first call.
ApiLoggerSwitch* ApiLogger::enabledListenable() {
    static ApiLoggerSwitch* flag = new ApiLoggerSwitch;
    return flag;
}

void ApiLogger::initialize() { setEnabled(false); }

// The state line bypasses the flag, so it is written when logging goes off and also when nothing
// changed. Listeners are told before it is written.
void ApiLogger::setEnabled(bool enabled) {
    enabledListenable()->setValue(enabled);
    write(QStringLiteral("[API LOGGER] ") + (enabled ? QStringLiteral("ENABLED") : QStringLiteral("DISABLED")));
}

bool ApiLogger::isEnabled() { return enabledListenable()->value(); }

// An empty function brings back standard output.
void ApiLogger::setSink(std::function<void(const QString&)> sink) { sinkSlot() = std::move(sink); }

void ApiLogger::write(const QString& block) {
    if (sinkSlot()) {
        // The sink gets the block without the newline that is added for standard output.
        sinkSlot()(block);
        return;
    }
    const QByteArray bytes = block.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
    // Flushed per block, so a later crash does not lose it in the stdio buffer.
    std::fflush(stdout);
}

// Compares names in lower case but returns them as given, in the same order. Headers other than
// these four keep their value.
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

// Builds a masked copy by recursion and leaves the argument untouched.
Json ApiLogger::sanitizeBody(const Json& value) {
    if (value.is_string()) {
        const std::string& text = value.get_ref<const std::string&>();
        // JSON carried inside a string is masked by key as well, so the result may have another
        // type: the string {"token":"a"} comes back as an object.
        if (std::optional<Json> decoded = JsonParser::parse(text)) return sanitizeBody(*decoded);
        // Not JSON, but it may still carry a secret under a name.
        return Json(SecretTextMasker::mask(fromUtf8(text)).toStdString());
    }
    if (value.is_object()) {
        Json masked = Json::object();
        for (auto it = value.begin(); it != value.end(); ++it) {
            // A secret name hides its whole value without descending: {"token":{"a":1}} becomes
            // {"token":"***"}.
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
    bool cut = false;
    QString text = BoundedJsonPrinter::print(*value, maxExcerptCharacters, &cut);
    if (cut) text += QStringLiteral(" ... (cut)");
    return text;
}

QString ApiLogger::maskedBody(const QString& body) {
    // Checked before parsing, so no tree is built for a huge body: 262144 characters are still
    // decoded, 262145 are not.
    if (body.size() > maxDecodedCharacters) return textExcerpt(body);
    std::optional<Json> decoded = JsonParser::parse(body.toStdString());
    if (!decoded) return textExcerpt(body);
    return pretty(sanitizeBody(*decoded));
}

void ApiLogger::logRequest(const QString& method, const QString& url, const ApiHeaders& headers,
                           const std::optional<Json>& body) {
    if (!isEnabled()) return;
    Json headerJson = Json::object();
    // Assigning by name means that a repeated header shows only its last value.
    for (const auto& [name, value] : sanitizeHeaders(headers)) headerJson[name.toStdString()] = value.toStdString();
    // An absent body stays empty here, and pretty prints it as null.
    const std::optional<Json> maskedBody = body ? std::optional<Json>(sanitizeBody(*body)) : std::nullopt;
    write(QStringLiteral("[API REQUEST]\nmethod: ") + method + QStringLiteral("\nurl: ") + url +
          QStringLiteral("\nheaders: ") + pretty(headerJson) + QStringLiteral("\nbody: ") + pretty(maskedBody) +
          QStringLiteral("\n"));
}

void ApiLogger::logResponse(const QString& body, const QString& method, int statusCode, const QString& url) {
    if (!isEnabled()) return;
    write(QStringLiteral("[API RESPONSE]\nmethod: ") + method + QStringLiteral("\nurl: ") + url +
          QStringLiteral("\nstatus: ") + QString::number(statusCode) + QStringLiteral("\nbody: ") + maskedBody(body) +
          QStringLiteral("\n"));
}

void ApiLogger::logError(const QString& error, const QString& method, const QString& stackTrace, const QString& url) {
    if (!isEnabled()) return;
    // Error and stack are each cut at 16384 characters, with no mark to show it.
    write(QStringLiteral("[API ERROR]\nmethod: ") + method + QStringLiteral("\nurl: ") + url +
          QStringLiteral("\nerror: ") + error.left(maxExcerptCharacters) + QStringLiteral("\nstack: ") +
          stackTrace.left(maxExcerptCharacters) + QStringLiteral("\n"));
}

void ApiLogger::logEvent(const QString& label, const std::optional<Json>& data) {
    if (!isEnabled()) return;
    const std::optional<Json> masked = data ? std::optional<Json>(sanitizeBody(*data)) : std::nullopt;
    write(QStringLiteral("[APP DEBUG]\nlabel: ") + label + QStringLiteral("\ndata: ") + pretty(masked) +
          QStringLiteral("\n"));
}
