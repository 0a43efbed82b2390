#pragma once

#include <QByteArray>

// Remote SVG pictures (stickers) are drawn from their own bytes only: an <image> that points
// anywhere but inline data (a local file, another address) is removed before decoding.
class SvgImageGuard {
public:
    static bool looksLikeSvg(const QByteArray& bytes);
    // Unchanged when the bytes are not SVG.
    static QByteArray withoutExternalImages(const QByteArray& bytes);
};
