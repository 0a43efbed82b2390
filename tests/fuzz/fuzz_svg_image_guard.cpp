// Any picture's bytes through the SVG guard. Whatever it lets through as SVG must read as XML
// with no <image> or <feImage> that names anything but lower-case inline data (the renderer opens
// any other address, "DATA:" included, as a file), none without an address or with inline data
// that decodes to nothing, and no inline data that the picture decoder could read as SVG again
// (plain, base64 or compressed, at any depth): a finding traps.
#include "core/media/svg_image_guard.h"
#include "fuzz_input.h"

#include <QBuffer>
#include <QImageReader>
#include <QXmlStreamReader>

namespace {

// The name after any prefix: without namespace processing the reader gives it whole.
QStringView localPart(QStringView qualified)
{
    const qsizetype colon = qualified.lastIndexOf(QLatin1Char(':'));
    return colon < 0 ? qualified : qualified.mid(colon + 1);
}

bool isImage(QStringView name)
{
    return name.compare(QLatin1String("image"), Qt::CaseInsensitive) == 0
        || name.compare(QLatin1String("feImage"), Qt::CaseInsensitive) == 0;
}

// Read by the decoder as SVG (or as markup it might take for SVG).
bool readsAsSvg(const QByteArray& bytes)
{
    if (bytes.startsWith("\x1f\x8b"))
        return true;
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    return QImageReader::imageFormat(&buffer).startsWith("svg") || bytes.trimmed().startsWith('<');
}

// Every reading of inline data: after the last "base64,", and after the first comma, decoded
// from base64 or from percent escapes.
bool hidesSvg(QStringView address)
{
    const qsizetype marker = address.lastIndexOf(QLatin1String("base64,"));
    if (marker >= 0 && readsAsSvg(QByteArray::fromBase64(address.mid(marker + 7).toLatin1())))
        return true;
    const qsizetype comma = address.indexOf(QLatin1Char(','));
    if (comma < 0)
        return false;
    const QByteArray payload = QByteArray::fromPercentEncoding(address.mid(comma + 1).toUtf8());
    return readsAsSvg(payload) || readsAsSvg(QByteArray::fromBase64(payload));
}

// What the renderer draws from inline data: the bytes after the last "base64,", when any.
bool drawsNothing(QStringView address)
{
    const qsizetype marker = address.lastIndexOf(QLatin1String("base64,"));
    if (marker < 0)
        return true;
    QByteArray bytes = QByteArray::fromBase64(address.mid(marker + 7).toLatin1());
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    return bytes.isEmpty() || !QImageReader(&buffer).canRead();
}

bool namesOutside(const QXmlStreamReader& reader)
{
    if (!isImage(localPart(reader.qualifiedName())))
        return false;
    bool named = false;
    for (const QXmlStreamAttribute& attribute : reader.attributes()) {
        if (localPart(attribute.qualifiedName()).compare(QLatin1String("href"), Qt::CaseInsensitive) != 0)
            continue;
        named = true;
        const QStringView value = attribute.value().trimmed();
        if (!value.startsWith(QLatin1String("data:")) || drawsNothing(value) || hidesSvg(value))
            return true;
    }
    return !named;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QByteArray out = SvgImageGuard::withoutExternalImages(bytes);
    if (out.isEmpty() || out == bytes)
        return 0;
    QXmlStreamReader reader(out);
    reader.setNamespaceProcessing(false);
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement && namesOutside(reader))
            __builtin_trap();
    }
    if (reader.hasError())
        __builtin_trap();
    return 0;
}
