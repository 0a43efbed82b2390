#include "core/network/http_response.h"

#include <QRegularExpression>
#include <QStringDecoder>

namespace {

QStringDecoder decoderFor(const QByteArray& contentType) {
    static const QRegularExpression charsetPattern(QStringLiteral("charset\\s*=\\s*\"?([^\";\\s]+)"),
                                                   QRegularExpression::CaseInsensitiveOption);
    const QString type = QString::fromLatin1(contentType);
    const auto match = charsetPattern.match(type);
    if (match.hasMatch()) {
        QStringDecoder decoder(match.captured(1).toLatin1().constData());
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
