#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>

// Pictures that hide a local file inside inline SVG data: an SVG whose <image> holds a `data:`
// address of another SVG, which names the file. The forms are the ones the picture decoder reads
// behind a guard that keeps every inline picture: base64 and plain, under another media type,
// gzip-compressed, nested again, behind padding.
namespace NestedSvg {

inline QStringList forms()
{
    return {QStringLiteral("base64"), QStringLiteral("plain"), QStringLiteral("other type"),
            QStringLiteral("compressed"), QStringLiteral("nested twice"), QStringLiteral("padded")};
}

// Gzip's own framing around zlib's stream, as an .svgz file has it.
inline QByteArray gzip(const QByteArray& bytes)
{
    const QByteArray zlib = qCompress(bytes, 9);  // 4 bytes of length, 2 of header, ..., 4 of checksum
    std::uint32_t crc = 0xffffffffu;
    for (const char c : bytes) {
        crc ^= std::uint8_t(c);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    crc ^= 0xffffffffu;
    QByteArray out("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03", 10);
    out += zlib.mid(6, zlib.size() - 10);
    const std::uint32_t size = std::uint32_t(bytes.size());
    for (const std::uint32_t word : {crc, size})
        for (int k = 0; k < 4; ++k)
            out += char((word >> (8 * k)) & 0xff);
    return out;
}

// A 16-pixel SVG, green, with one picture over it named by `href`.
inline QByteArray document(const QByteArray& href, const QByteArray& head = {})
{
    return head
        + "<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink' width='16' height='16'>"
          "<rect width='16' height='16' fill='#00ff00'/>"
          "<image x='0' y='0' width='16' height='16' xlink:href='"
        + href + "'/></svg>";
}

inline QByteArray base64Address(const QByteArray& bytes, const QByteArray& type = "image/svg+xml")
{
    return "data:" + type + ";base64," + bytes.toBase64();
}

// The picture in the given form, whose innermost document names `path`.
inline QByteArray picture(const QString& form, const QString& path)
{
    const QByteArray local = document(path.toUtf8());
    if (form == QLatin1String("base64"))
        return document(base64Address(local));
    if (form == QLatin1String("plain"))
        return document("data:image/svg+xml," + local.toPercentEncoding());
    if (form == QLatin1String("other type"))
        return document(base64Address(local, "image/png"));
    if (form == QLatin1String("compressed"))
        return document(base64Address(gzip(local)));
    if (form == QLatin1String("nested twice"))
        return document(base64Address(document(base64Address(local))));
    const QByteArray padding = "<?xml version='1.0'?><!--" + QByteArray(6000, ' ') + "-->";
    return document(base64Address(document(path.toUtf8(), padding)), padding);
}

}  // namespace NestedSvg
