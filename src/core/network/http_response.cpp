#include "core/network/http_response.h"

#include <QRegularExpression>
#include <QStringDecoder>

namespace {

// The charset the content type names; empty when it names none.
QByteArray charsetOf(const QByteArray& contentType) {
    static const QRegularExpression charsetPattern(QStringLiteral("charset\\s*=\\s*\"?([^\";\\s]+)"),
                                                   QRegularExpression::CaseInsensitiveOption);
    const auto match = charsetPattern.match(QString::fromLatin1(contentType));
    return match.hasMatch() ? match.captured(1).toLatin1() : QByteArray();
}

QStringDecoder decoderFor(const QByteArray& contentType) {
    const QByteArray charset = charsetOf(contentType);
    if (!charset.isEmpty()) {
        QStringDecoder decoder(charset.constData());
        if (decoder.isValid()) return decoder;
        return QStringDecoder(QStringDecoder::Latin1);
    }
    // Without a charset, whatever the type (or none at all): the server writes UTF-8.
    return QStringDecoder(QStringDecoder::Utf8);
}

}  // namespace

QString HttpResponse::bodyText() const {
    QStringDecoder decoder = decoderFor(contentType);
    return decoder.decode(body);
}

QByteArray HttpResponse::utf8Body() const {
    const QByteArray charset = charsetOf(contentType);
    const bool utf8 = charset.isEmpty() || qstrcmp(QStringDecoder(charset.constData()).name(), "UTF-8") == 0;
    // A byte-order mark is dropped and bad bytes are replaced by the decoder: only then the long way.
    if (utf8 && !body.startsWith("\xEF\xBB\xBF") && body.isValidUtf8()) return body;
    return bodyText().toUtf8();
}
