#include "core/config/api_endpoints.h"

#include "core/config/api_runtime_store.h"

#include <QUrl>

namespace {

bool startsWithAbsoluteScheme(const QString& path) {
    return path.startsWith(QLatin1String("http://")) || path.startsWith(QLatin1String("https://"));
}

// RFC 3986: scheme = ALPHA *( ALPHA / DIGIT / "+" / "-" / "." ) ":". A loop, not a pattern:
// every request's address passes here, from the first one at start.
bool startsWithScheme(const QString& text) {
    const auto alpha = [](char16_t u) { return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z'); };
    if (text.isEmpty() || !alpha(text.front().unicode())) return false;
    for (qsizetype i = 1; i < text.size(); ++i) {
        const char16_t u = text.at(i).unicode();
        if (u == ':') return true;
        if (!alpha(u) && !(u >= '0' && u <= '9') && u != '+' && u != '-' && u != '.') return false;
    }
    return false;
}

QString withoutTrailingSlashes(QString text) {
    while (text.endsWith(QLatin1Char('/'))) text.chop(1);
    return text;
}

QString withoutLeadingSlashes(const QString& text) {
    qsizetype start = 0;
    while (start < text.size() && text.at(start) == QLatin1Char('/')) ++start;
    return text.mid(start);
}

// The server's historical spelling of the desktop API prefix.
QString normalizeDesktopApiPath(QString path) {
    return path.replace(QLatin1String("/api-addon-messenger-desktop"), QLatin1String("/api-addon-messanger-desktop"));
}

// An id from the server or the user must stay one path segment: "../x" or "a?b" cannot
// reach another endpoint. Plain numbers come out unchanged; " /42" is 42, as the joining
// rule would make it.
QString encodedSegment(const QString& segment) {
    return QString::fromLatin1(QUrl::toPercentEncoding(withoutLeadingSlashes(segment.trimmed())));
}

}  // namespace

#define VELMOR_DEFINE_ENDPOINT(name) \
    QString ApiEndpoints::name() { return endpoint(QStringLiteral(#name)); }
VELMOR_ENDPOINT_GETTERS(VELMOR_DEFINE_ENDPOINT)
#undef VELMOR_DEFINE_ENDPOINT

QString ApiEndpoints::endpoint(const QString& key) {
    return absolutePath(ApiRuntimeStore::endpointPath(key));
}

QString ApiEndpoints::absolutePath(const QString& path) {
    const QString normalized = normalizeDesktopApiPath(path.trimmed());
    if (startsWithAbsoluteScheme(normalized)) return withoutTrailingSlashes(normalized);
    return withoutTrailingSlashes(ApiRuntimeStore::readOrigin()) + QLatin1Char('/') +
           withoutLeadingSlashes(normalized);
}

QString ApiEndpoints::appendPath(const QString& base, const QString& segment) {
    return withoutTrailingSlashes(base) + QLatin1Char('/') + withoutLeadingSlashes(segment.trimmed());
}

QString ApiEndpoints::chatConversationById(const QString& conversationId) {
    return appendPath(endpoint(QStringLiteral("chatConversation")), encodedSegment(conversationId));
}
QString ApiEndpoints::chatConversationPin(const QString& id) { return chatConversationById(id) + QStringLiteral("/pin"); }
QString ApiEndpoints::chatConversationUnpin(const QString& id) { return chatConversationById(id) + QStringLiteral("/unpin"); }
QString ApiEndpoints::chatConversationArchive(const QString& id) { return chatConversationById(id) + QStringLiteral("/archive"); }
QString ApiEndpoints::chatConversationUnarchive(const QString& id) { return chatConversationById(id) + QStringLiteral("/unarchive"); }

QString ApiEndpoints::chatMessageById(const QString& messageId) {
    return appendPath(endpoint(QStringLiteral("chatMessage")), encodedSegment(messageId));
}
QString ApiEndpoints::chatMessageEdit(const QString& messageId) { return chatMessageById(messageId) + QStringLiteral("/edit"); }

QString ApiEndpoints::supportTicketById(qint64 n) {
    return appendPath(endpoint(QStringLiteral("supportTickets")), QString::number(n));
}
QString ApiEndpoints::supportTicketReply(qint64 n) {
    return appendPath(endpoint(QStringLiteral("supportTicketReply")), QString::number(n));
}
QString ApiEndpoints::supportTicketUpdate(qint64 n) {
    return appendPath(endpoint(QStringLiteral("supportTicketUpdate")), QString::number(n));
}

QString ApiEndpoints::resolveAssetUrl(const std::optional<QString>& value) {
    if (!value) return {};
    const QString trimmed = value->trimmed();
    if (trimmed.isEmpty() || trimmed.compare(QLatin1String("null"), Qt::CaseInsensitive) == 0) return {};

    // A URI reference with a scheme: RFC 3986 scheme = ALPHA *( ALPHA / DIGIT / "+" / "-" / "." ) ":".
    // The rest is not judged: an absolute address with a raw space or "|" is still absolute,
    // and prefixing the site to it would only make a wrong address.
    if (startsWithScheme(trimmed)) return trimmed;

    const QString origin = ApiRuntimeStore::readOrigin();
    if (trimmed.startsWith(QLatin1String("//"))) {
        const QUrl base(origin);
        const QString baseScheme = base.isValid() ? base.scheme() : QString();
        return (baseScheme.isEmpty() ? QStringLiteral("https") : baseScheme) + QLatin1Char(':') + trimmed;
    }
    return withoutTrailingSlashes(origin) + QLatin1Char('/') + withoutLeadingSlashes(trimmed);
}
