#include "core/network/http_response.h"

#include <QStringDecoder>

namespace {

// The charset the content type names (charset, blanks, "=", blanks, an optional quote, then the
// name up to a quote, ";" or blank); empty when it names none. Read by hand: every reply passes
// here, and a compiled pattern would cost more memory than the reading.
QByteArray charsetOf(const QByteArray& contentType) {
    const QString text = QString::fromLatin1(contentType);
    const qsizetype size = text.size();
    const auto skipBlanks = [&](qsizetype i) {
        while (i < size && text.at(i).isSpace()) ++i;
        return i;
    };
    for (qsizetype from = text.indexOf(QLatin1String("charset"), 0, Qt::CaseInsensitive); from >= 0;
         from = text.indexOf(QLatin1String("charset"), from + 1, Qt::CaseInsensitive)) {
        qsizetype i = skipBlanks(from + 7);
        if (i >= size || text.at(i) != QLatin1Char('=')) continue;
        i = skipBlanks(i + 1);
        if (i < size && text.at(i) == QLatin1Char('"')) ++i;
        qsizetype end = i;
        while (end < size && text.at(end) != QLatin1Char('"') && text.at(end) != QLatin1Char(';') && !text.at(end).isSpace())
            ++end;
        if (end > i) return text.mid(i, end - i).toLatin1();
    }
    return QByteArray();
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
