#pragma once

#include <QImage>
#include <QSize>
#include <QString>

#include <vector>

// Shrinks a picture by averaging the source pixels each target pixel covers, row by row, on the
// calling thread. A bundled PNG is shrunk while it is decoded, so its full size never sits in
// memory: on a screen that shows one big picture small, that full-size copy and QImage's pool of
// scaling threads cost more than the picture.
class PictureScaler {
public:
    PictureScaler(QSize source, QSize target);

    // The next source row, straight (not premultiplied) RGBA, 8 bits a channel.
    void addRow(const uchar* rgba);
    // The picture once every source row has been added; premultiplied.
    QImage result() const { return result_; }

    // A premultiplied picture of `size`; a target larger than the source in either direction is
    // left to QImage's own smooth scaling.
    static QImage shrunk(const QImage& source, QSize size);
    // The bundled PNG at `path` decoded straight to `size` (aspect not kept); null when it cannot be
    // read.
    static QImage readPngShrunk(const QString& path, QSize size);
    // A bundled PNG read whole, or its size read from its header, without asking every image
    // plugin whether it reads PNG first (which loads them all).
    static QImage readPng(const QString& path);
    static QSize pngSize(const QString& path);

private:
    // Which source pixels a target pixel covers, and how much of each, in 1/256 of a pixel.
    struct Span {
        int first = 0;
        std::vector<float> weights;
        float total = 0;
        int last() const { return first + int(weights.size()) - 1; }
    };
    static std::vector<Span> spansFor(int source, int target);
    void finishRow();

    QSize source_;
    std::vector<Span> columns_, rows_;
    std::vector<float> line_, sum_;
    int nextSourceRow_ = 0;
    int targetRow_ = 0;
    QImage result_;
};
