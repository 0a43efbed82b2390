/*
 * Builds the header list for a server request from the language, the stored credential, the time
 * and an optional user token. The time is read once per call and becomes a text of whole seconds,
 * which is both sent and signed, so the two cannot differ. The language code and the replaceable
 * clock are statics shared by all callers, while the last signature is kept per thread.
 */
#include "core/network/api_security_headers.h"

#include "core/config/api_runtime_store.h"
#include "translations/app_translations.h"

#include <QDateTime>
#include <QMessageAuthenticationCode>

QString& ApiSecurityHeaders::languageCodeField() {
    static QString code = QStringLiteral("en");
    return code;
}

std::function<qint64()>& ApiSecurityHeaders::clock() {
    static std::function<qint64()> now;
    return now;
}

void ApiSecurityHeaders::setClockForTesting(std::function<qint64()> microsecondsSinceEpoch) {
    clock() = std::move(microsecondsSinceEpoch);
}

void ApiSecurityHeaders::setLanguageCode(const std::optional<QString>& code) {
    // Stores the code of the language the lookup returns, not the caller's text.
    languageCodeField() = AppTranslations::languageForCode(code).code;
}

QString ApiSecurityHeaders::languageCode() { return languageCodeField(); }

QString ApiSecurityHeaders::signature(const QString& message, const QString& secret) {
    return QString::fromLatin1(
        QMessageAuthenticationCode::hash(message.toUtf8(), secret.toUtf8(), QCryptographicHash::Sha256).toHex());
}

namespace {

// The signature changes once a second, and a poll sends several requests within one: the last
// one is reused while its timestamp and seed are the same.
QString signatureOf(const QString& timestamp, const QString& seed) {
    struct Signed {
        QString timestamp;
        QString seed;
        QString signature;
    };
    // One copy per thread, so the cache needs no lock.
    static thread_local Signed last;
    // A SHA-256 signature in hex has 64 characters, so an empty one can only mean that nothing is
    // cached yet.
    if (last.signature.isEmpty() || last.timestamp != timestamp || last.seed != seed)
        last = {timestamp, seed, ApiSecurityHeaders::signature(timestamp, seed)};
    return last.signature;
}

}  // namespace

// A current locale wins; the stored code counts only when there is none.
QString ApiSecurityHeaders::resolveApiLanguage() {
    if (const auto locale = AppTranslations::currentLocale()) {
        return AppTranslations::languageForLocale(*locale).apiLanguageCode;
    }
    return AppTranslations::languageForCode(languageCodeField()).apiLanguageCode;
}

ApiHeaders ApiSecurityHeaders::build(const std::optional<QString>& authToken, bool includeJsonContentType) {
    // The system clock gives milliseconds, scaled here to the microseconds a test clock returns.
    const qint64 micros = clock() ? clock()() : QDateTime::currentDateTimeUtc().toMSecsSinceEpoch() * 1000;
    // Floor to milliseconds, then truncate to seconds.
    const qint64 millis = micros >= 0 ? micros / 1000 : -((-micros + 999) / 1000);
    // 1999999 microseconds give 1999 milliseconds and "1"; -1 gives -1 millisecond and "0".
    const QString timestamp = QString::number(millis / 1000);

    ApiHeaders headers;
    // Seven is the full set: five fixed headers plus the content type and the token.
    headers.reserve(7);
    headers.emplace_back(QStringLiteral("Accept"), QStringLiteral("application/json"));
    headers.emplace_back(QStringLiteral("x-lang"), resolveApiLanguage());
    headers.emplace_back(QStringLiteral("x-api-key"), ApiRuntimeStore::readCredential());
    headers.emplace_back(QStringLiteral("x-timestamp"), timestamp);
    headers.emplace_back(QStringLiteral("x-signature"), signatureOf(timestamp, ApiRuntimeStore::readSignatureSeed()));
    if (includeJsonContentType) headers.emplace_back(QStringLiteral("Content-Type"), QStringLiteral("application/json"));
    if (authToken) {
        const QString token = authToken->trimmed();
        // A token of blanks only counts as no token, so no empty header is sent.
        if (!token.isEmpty()) headers.emplace_back(QStringLiteral("x-auth-token"), token);
    }
    return headers;
}
