#include "core/media/picture_decoder.h"

#include "core/media/svg_image_guard.h"

#include <QBuffer>
#include <QImageReader>

#include <algorithm>
#include <cmath>

namespace {

bool isAnimated(const QByteArray& bytes) {
    QByteArray data = bytes;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    return reader.supportsAnimation() && reader.imageCount() > 1;
}

// A GIF's screen and the extent of its frames, read from its blocks; invalid when the bytes are
// not a whole GIF up to its last frame.
QSize gifCanvas(const QByteArray& bytes) {
    if (!bytes.startsWith("GIF87a") && !bytes.startsWith("GIF89a")) return {};
    const auto byteAt = [&bytes](qsizetype at) { return at < bytes.size() ? int(uchar(bytes.at(at))) : -1; };
    const auto wordAt = [&byteAt](qsizetype at) { return byteAt(at) < 0 || byteAt(at + 1) < 0 ? -1 : byteAt(at) | byteAt(at + 1) << 8; };
    const auto colourTable = [](int packed) { return packed & 0x80 ? 3 * (2 << (packed & 7)) : 0; };
    // Past a chain of sub-blocks; -1 when it runs off the end.
    const auto skipBlocks = [&byteAt](qsizetype at) -> qsizetype {
        for (int length = byteAt(at); length > 0; length = byteAt(at)) at += length + 1;
        return byteAt(at) == 0 ? at + 1 : -1;
    };
    int width = wordAt(6), height = wordAt(8);
    const int packed = byteAt(10);
    if (width < 0 || height < 0 || packed < 0) return {};
    qsizetype at = 13 + colourTable(packed);
    for (;;) {
        const int block = byteAt(at);
        if (block == 0x21) {
            at = skipBlocks(at + 2);
        } else if (block == 0x2c) {
            const int left = wordAt(at + 1), top = wordAt(at + 3), w = wordAt(at + 5), h = wordAt(at + 7);
            const int local = byteAt(at + 9);
            if (left < 0 || top < 0 || w < 0 || h < 0 || local < 0) return {};
            width = std::max(width, left + w);
            height = std::max(height, top + h);
            at = skipBlocks(at + 10 + colourTable(local) + 1);
        } else {
            // The trailer, or bytes the reader stops at too.
            break;
        }
        if (at < 0) break;
    }
    return {width, height};
}

}  // namespace

QSize PictureDecoder::canvasOf(const QByteArray& bytes) {
    const QSize gif = gifCanvas(bytes);
    if (gif.isValid()) return gif;
    QByteArray data = bytes;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    return QImageReader(&buffer).size();
}

double PictureDecoder::scaleFor(QSize source, const QList<Shown>& shown) {
    if (shown.isEmpty() || source.isEmpty()) return 1;
    double scale = 0;
    for (const Shown& one : shown) {
        if (one.box.isEmpty()) return 1;
        const double w = double(one.box.width()) / source.width();
        const double h = double(one.box.height()) / source.height();
        scale = std::max(scale, one.fit == Fit::cover ? std::max(w, h) : std::min(w, h));
    }
    return std::min(1.0, scale);
}

QSize PictureDecoder::scaledBy(QSize size, double scale) {
    // Up to the next whole pixel, so a box is covered; a rounding error is not a pixel.
    const auto side = [scale](int length) { return std::max(1, int(std::ceil(length * scale - 1e-6))); };
    return {side(size.width()), side(size.height())};
}

PictureDecoder::Decoded PictureDecoder::decode(const QByteArray& bytes, const Caps& caps, const QList<Shown>& shown) {
    Decoded decoded;
    QByteArray data = SvgImageGuard::withoutExternalImages(bytes);
    if (data.isEmpty()) return decoded;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    // A GIF's frames come at its canvas, whatever size the reader tells.
    const QSize canvas = gifCanvas(data);
    if (canvas.isValid() && qint64(canvas.width()) * canvas.height() > caps.maxSourcePixels) return decoded;
    const QSize source = canvas.isValid() ? QSize() : reader.size();
    const auto capScale = [&caps](QSize size) {
        return std::min(1.0, double(caps.maxDecodedSide) / std::max(size.width(), size.height()));
    };
    if (source.isValid()) {
        if (qint64(source.width()) * source.height() > caps.maxSourcePixels) return decoded;
        // The boxes are upright; the source may be stored turned.
        const bool turned = reader.transformation() & QImageIOHandler::TransformationRotate90;
        decoded.source = turned ? source.transposed() : source;
        const double wanted = scaleFor(decoded.source, shown);
        decoded.full = wanted >= capScale(source);
        // SVG is drawn straight at this size, raster formats decoded and then scaled.
        if (decoded.full && capScale(source) < 1)
            reader.setScaledSize(source.scaled(caps.maxDecodedSide, caps.maxDecodedSide, Qt::KeepAspectRatio));
        else if (!decoded.full)
            reader.setScaledSize(scaledBy(source, wanted));
    }
    QImage picture = reader.read();
    if (picture.isNull()) return decoded;
    // A format that could not tell its size up front is scaled once decoded.
    if (!source.isValid() || std::max(picture.width(), picture.height()) > caps.maxDecodedSide) {
        if (!source.isValid()) decoded.source = picture.size();
        const double wanted = scaleFor(picture.size(), shown);
        decoded.full = wanted >= capScale(picture.size());
        if (decoded.full && capScale(picture.size()) < 1)
            picture = picture.scaled(caps.maxDecodedSide, caps.maxDecodedSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        else if (!decoded.full)
            picture = picture.scaled(scaledBy(picture.size(), wanted), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    decoded.image = picture;
    const QSize frames = canvas.isValid() ? canvas : decoded.source;
    if (qint64(frames.width()) * frames.height() <= maxAnimationPixels && isAnimated(data))
        decoded.animation = data;
    return decoded;
}
