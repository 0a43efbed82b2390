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

}  // namespace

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
    const QSize source = reader.size();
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
    if (qint64(decoded.source.width()) * decoded.source.height() <= maxAnimationPixels && isAnimated(data))
        decoded.animation = data;
    return decoded;
}
