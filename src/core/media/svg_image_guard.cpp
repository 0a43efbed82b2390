#include "core/media/svg_image_guard.h"

#include <QBuffer>
#include <QList>
#include <QImageReader>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <cctype>

namespace {

bool isImageElement(QStringView qualifiedName) {
    const qsizetype colon = qualifiedName.lastIndexOf(QLatin1Char(':'));
    const QStringView local = colon < 0 ? qualifiedName : qualifiedName.mid(colon + 1);
    return local.compare(QLatin1String("image"), Qt::CaseInsensitive) == 0 ||
           local.compare(QLatin1String("feImage"), Qt::CaseInsensitive) == 0;
}

bool isHref(QStringView qualifiedName) {
    const qsizetype colon = qualifiedName.lastIndexOf(QLatin1Char(':'));
    const QStringView local = colon < 0 ? qualifiedName : qualifiedName.mid(colon + 1);
    return local.compare(QLatin1String("href"), Qt::CaseInsensitive) == 0;
}

bool isCompressed(const QByteArray& bytes) { return bytes.startsWith("\x1f\x8b"); }

// The bytes a `data:` address may stand for. The renderer looks for the last "base64," anywhere
// in it; a reader that follows the address's own rules decodes what follows the first comma,
// from percent escapes and then from base64 when the header says so (whatever it says, here).
QList<QByteArray> inlineBytes(QStringView address) {
    QList<QByteArray> out;
    const qsizetype marker = address.lastIndexOf(QLatin1String("base64,"));
    if (marker >= 0) out << QByteArray::fromBase64(address.mid(marker + 7).toLatin1());
    const qsizetype comma = address.indexOf(QLatin1Char(','));
    if (comma >= 0) {
        const QByteArray payload = QByteArray::fromPercentEncoding(address.mid(comma + 1).toUtf8());
        out << payload << QByteArray::fromBase64(payload);
    }
    return out;
}

// The raster picture the renderer would draw from inline data it takes: decoded from after the
// last "base64,", read by its content. Empty when it would draw nothing.
QByteArray renderedRaster(QStringView address) {
    const qsizetype marker = address.lastIndexOf(QLatin1String("base64,"));
    if (marker < 0) return {};
    QByteArray bytes = QByteArray::fromBase64(address.mid(marker + 7).toLatin1());
    if (bytes.isEmpty() || isCompressed(bytes)) return {};
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QByteArray format = reader.format();
    if (format.isEmpty() || format.startsWith("svg") || !reader.canRead()) return {};
    return bytes;
}

// An image element may stay only when it names an address and every address it names is inline
// data the renderer draws as a raster picture. Anything else it would open as a file.
bool mayReachOutside(const QXmlStreamAttributes& attributes) {
    bool named = false;
    for (const QXmlStreamAttribute& attribute : attributes) {
        if (!isHref(attribute.qualifiedName())) continue;
        if (!SvgImageGuard::isSafeInlinePicture(attribute.value())) return true;
        named = true;
    }
    return !named;
}

}  // namespace

bool SvgImageGuard::looksLikeSvg(const QByteArray& bytes) {
    QByteArray data = bytes;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    if (QImageReader::imageFormat(&buffer).startsWith("svg")) return true;
    // Markup after any white space (or a byte order mark) is read as SVG too: no other picture
    // format starts that way, and the decoder may look further than its first bytes.
    qsizetype at = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    while (at < bytes.size() && std::isspace(static_cast<unsigned char>(bytes.at(at)))) ++at;
    return at < bytes.size() && bytes.at(at) == '<';
}

bool SvgImageGuard::isSafeInlinePicture(QStringView address) {
    const QStringView trimmed = address.trimmed();
    // The renderer takes inline data in lower case only; "DATA:" or "Data:" it opens as a path.
    if (!trimmed.startsWith(QLatin1String("data:"))) return false;
    if (renderedRaster(trimmed).isEmpty()) return false;
    for (const QByteArray& bytes : inlineBytes(trimmed))
        if (isCompressed(bytes) || looksLikeSvg(bytes)) return false;
    return true;
}

QByteArray SvgImageGuard::withoutExternalImages(const QByteArray& bytes) {
    // Compressed SVG is read by the decoder as well, behind the guard's back.
    if (isCompressed(bytes)) return {};
    if (!looksLikeSvg(bytes)) return bytes;
    QXmlStreamReader reader(bytes);
    // Qualified names as written, so the document is written back as it was declared.
    reader.setNamespaceProcessing(false);
    QByteArray out;
    QXmlStreamWriter writer(&out);
    int skipping = 0;  // depth inside a removed element
    bool wroteRoot = false;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            if (skipping > 0 || (isImageElement(reader.qualifiedName()) && mayReachOutside(reader.attributes()))) {
                ++skipping;
                break;
            }
            writer.writeStartElement(reader.qualifiedName().toString());
            writer.writeAttributes(reader.attributes());
            wroteRoot = true;
            break;
        case QXmlStreamReader::EndElement:
            if (skipping > 0) {
                --skipping;
                break;
            }
            writer.writeEndElement();
            break;
        case QXmlStreamReader::Characters:
            if (skipping > 0) break;
            if (reader.isCDATA()) writer.writeCDATA(reader.text().toString());
            else writer.writeCharacters(reader.text().toString());
            break;
        default:  // the declaration, comments, processing instructions, document types, entities
            break;
        }
    }
    if (reader.hasError() || !wroteRoot) return {};
    return out;
}
