#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QSize>

// What a downloaded picture becomes, on any thread: SVG through its guard, pictures over the
// pixel cap refused before decoding, and each kept no larger than the largest box it is drawn
// in (never above its source size or the side cap). Slow for large or hostile pictures: callers
// run it on a worker.
class PictureDecoder {
public:
    // How a view fits a picture into the box it draws it in: whole inside it, or covering it
    // (cropped).
    enum class Fit { inside, cover };
    // A box a view draws the picture in, in device pixels; an empty one asks for the source size.
    struct Shown {
        QSize box;
        Fit fit = Fit::inside;
    };
    struct Caps {
        // Larger pictures are refused before decoding.
        qint64 maxSourcePixels = 40'000'000;
        // Larger pictures are decoded scaled down to this side.
        int maxDecodedSide = 1600;
    };
    // The picture (null when refused) and, for a picture with more than one frame that may
    // play, its bytes.
    struct Decoded {
        QImage image;
        QByteArray animation;
        // The picture's own size, upright, and whether the image is as large as the caps allow.
        QSize source;
        bool full = true;
    };
    // Animations whose canvas is larger do not play: each frame is composed at the canvas's
    // size on the window's thread. They are kept as their first frame.
    static constexpr qint64 maxAnimationPixels = 1'000'000;

    static Decoded decode(const QByteArray& bytes, const Caps& caps, const QList<Shown>& shown = {});
    // The size every frame of an animation is composed at: for a GIF its screen grown to hold
    // every frame (the reader reports a frame's size for large ones), else the reader's size.
    static QSize canvasOf(const QByteArray& bytes);
    // The share of the source's size the largest of the boxes asks for; 1 for the source size.
    static double scaleFor(QSize source, const QList<Shown>& shown);
    static QSize scaledBy(QSize size, double scale);
};
