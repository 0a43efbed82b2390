/*
 * Shrinks pictures by area averaging, fed one source row at a time. The constructor works out
 * which source columns and rows each target pixel covers; addRow squeezes a row to the target
 * width, adds it to a running sum, and finishRow writes a target row once its last source row is
 * in. Rows must therefore come from top to bottom. They are supplied either by an image already in
 * memory or by libpng as it decodes a file.
 */
#include "core/media/picture_scaler.h"

#include <QFile>
#include <QImageReader>

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <memory>
#include <optional>

// Works in 1/256 of a source pixel. Shrinking 5 to 2 gives 1280 units, 640 for each target: the
// first takes pixels 0 and 1 whole (256 each) and 128 of pixel 2, the second the other 128 and
// pixels 3 and 4.
std::vector<PictureScaler::Span> PictureScaler::spansFor(int source, int target) {
    std::vector<Span> spans(size_t(qMax(0, target)));
    const qint64 scaled = qint64(source) * 256;
    for (int i = 0; i < target; ++i) {
        // Both edges are computed from i, not accumulated, so neighbouring spans meet exactly and
        // the last one ends at the source's edge.
        const qint64 from = scaled * i / target, to = scaled * (i + 1) / target;
        Span& span = spans[size_t(i)];
        span.first = int(from / 256);
        for (qint64 p = span.first; p * 256 < to && p < source; ++p) {
            const qint64 weight = std::min(to, (p + 1) * 256) - std::max(from, p * 256);
            span.weights.push_back(float(weight));
            span.total += float(weight);
        }
    }
    return spans;
}

// The sum takes its size from line_, so line_ has to stay declared before sum_. Both hold four
// floats per target column: alpha, red, green, blue.
PictureScaler::PictureScaler(QSize source, QSize target)
    : source_(source), columns_(spansFor(source.width(), target.width())),
      rows_(spansFor(source.height(), target.height())),
      line_(size_t(qMax(0, target.width())) * 4), sum_(line_.size()),
      result_(target, QImage::Format_ARGB32_Premultiplied) {}

// Rows beyond the source height are ignored, as is every row when the result image could not be
// allocated.
void PictureScaler::addRow(const uchar* rgba) {
    if (nextSourceRow_ >= source_.height() || result_.isNull()) return;
    const int row = nextSourceRow_++;
    // Premultiplied on the way: colour weighs by its alpha, and a transparent pixel adds nothing.
    for (size_t x = 0; x < columns_.size(); ++x) {
        const Span& span = columns_[x];
        float a = 0, r = 0, g = 0, b = 0;
        const uchar* in = rgba + size_t(span.first) * 4;
        for (size_t i = 0; i < span.weights.size(); ++i, in += 4) {
            if (!in[3]) continue;
            const float weight = span.weights[i] * float(in[3]);
            a += weight;
            r += float(in[0]) * weight;
            g += float(in[1]) * weight;
            b += float(in[2]) * weight;
        }
        // Colour was multiplied by alpha on a 0 to 255 scale, hence the extra division by 255. An
        // opaque pixel of red 255 averaged with a transparent one gives alpha 127.5 and red 127.5.
        const float scale = 1.f / span.total, colourScale = scale / 255.f;
        float* out = &line_[x * 4];
        out[0] = a * scale;
        out[1] = r * colourScale;
        out[2] = g * colourScale;
        out[3] = b * colourScale;
    }
    // A source row on the boundary of two target rows goes into both.
    while (targetRow_ < int(rows_.size())) {
        // With 5 rows shrunk to 2, source row 2 completes target row 0 with weight 128, then the
        // loop comes round and starts target row 1 with its other 128.
        const Span& span = rows_[size_t(targetRow_)];
        if (row < span.first) return;
        const float weight = span.weights[size_t(row - span.first)];
        for (size_t k = 0; k < sum_.size(); ++k) sum_[k] += line_[k] * weight;
        if (row < span.last()) return;
        finishRow();
    }
}

void PictureScaler::finishRow() {
    const float scale = 1.f / rows_[size_t(targetRow_)].total;
    QRgb* out = reinterpret_cast<QRgb*>(result_.scanLine(targetRow_));
    for (size_t x = 0; x < columns_.size(); ++x) {
        const float* in = &sum_[x * 4];
        const int a = std::clamp(int(in[0] * scale + 0.5f), 0, 255);
        // Premultiplied colour may not exceed its alpha, so rounding is capped there.
        auto channel = [&](float value) { return std::clamp(int(value * scale + 0.5f), 0, a); };
        out[x] = qRgba(channel(in[1]), channel(in[2]), channel(in[3]), a);
    }
    // Cleared before addRow goes on, since the same source row may open the next target row.
    std::fill(sum_.begin(), sum_.end(), 0.f);
    ++targetRow_;
}

QImage PictureScaler::shrunk(const QImage& source, QSize size) {
    if (source.isNull() || size.isEmpty()) return {};
    if (size.width() > source.width() || size.height() > source.height())
        return source.convertToFormat(QImage::Format_ARGB32_Premultiplied)
            .scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // This format stores bytes as red, green, blue, alpha on any platform, the order addRow reads.
    const QImage rgba = source.convertToFormat(QImage::Format_RGBA8888);
    PictureScaler scaler(rgba.size(), size);
    for (int y = 0; y < rgba.height(); ++y) scaler.addRow(rgba.constScanLine(y));
    return scaler.result();
}

namespace {

struct PngSource {
    const QByteArray* bytes;
    qsizetype at = 0;
};

void readBytes(png_structp png, png_bytep into, png_size_t length) {
    auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
    // png_error does not return: it jumps back to the setjmp in readPngShrunk, so the copy never
    // runs past the end of the bytes.
    if (source->at + qsizetype(length) > source->bytes->size()) png_error(png, "truncated");
    std::copy_n(source->bytes->constData() + source->at, length, into);
    source->at += qsizetype(length);
}

}  // namespace

QImage PictureScaler::readPngShrunk(const QString& path, QSize size) {
    QFile file(path);
    if (size.isEmpty() || !file.open(QIODevice::ReadOnly)) return {};
    const QByteArray bytes = file.readAll();
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return {};
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return {};
    }
    PngSource source{&bytes};
    // What changes after setjmp lives behind a pointer that does not: a longjmp back here
    // finds it as it was.
    struct Decoding {
        std::vector<uchar> row;
        std::optional<PictureScaler> scaler;
    };
    const auto decoding = std::make_unique<Decoding>();
    // Any libpng error from here on lands in this branch, which frees the reader and gives a null
    // picture.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return {};
    }
    png_set_read_fn(png, &source, readBytes);
    png_read_info(png, info);
    const int width = int(png_get_image_width(png, info)), height = int(png_get_image_height(png, info));
    // Interlaced rows arrive in several passes rather than once from top to bottom, so they cannot
    // feed the scaler.
    if (size.width() > width || size.height() > height || png_get_interlace_type(png, info) != PNG_INTERLACE_NONE) {
        // Rare here: the whole picture is decoded and scaled the ordinary way.
        png_destroy_read_struct(&png, &info, nullptr);
        return shrunk(readPng(path), size);
    }
    // Every colour type arrives as 8-bit RGBA.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
    // Applies the conversions above to the row size; asked for earlier, png_get_rowbytes would
    // describe the file's own format and the buffer could be too small for RGBA.
    png_read_update_info(png, info);
    decoding->row.resize(png_get_rowbytes(png, info));
    decoding->scaler.emplace(QSize(width, height), size);
    for (int y = 0; y < height; ++y) {
        png_read_row(png, decoding->row.data(), nullptr);
        decoding->scaler->addRow(decoding->row.data());
    }
    png_destroy_read_struct(&png, &info, nullptr);
    return decoding->scaler->result();
}

namespace {

// A plugin that claims PNG would be asked first; none of ours does, and asking loads them all.
std::unique_ptr<QImageReader> pngReader(const QString& path) {
    auto reader = std::make_unique<QImageReader>(path, "png");
    // With detection off, the format named above is final and the content is not used to pick
    // another.
    reader->setAutoDetectImageFormat(false);
    return reader;
}

}  // namespace

QImage PictureScaler::readPng(const QString& path) { return pngReader(path)->read(); }

// An unreadable file gives an invalid size, where readPng gives a null image.
QSize PictureScaler::pngSize(const QString& path) { return pngReader(path)->size(); }
