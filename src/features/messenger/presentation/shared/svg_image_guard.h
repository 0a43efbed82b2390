#pragma once

#include <QByteArray>

// Remote SVG pictures are drawn from their own bytes only. The document is read as XML from
// start to end (linear in its size, whatever comes first: a declaration, comments, padding) and
// written again without what could reach outside it: <image> and <feImage> elements that point
// anywhere but inline data, processing instructions, document types and entities. A document
// that does not read as XML is refused: the renderer would guess at it.
class SvgImageGuard {
public:
    // Whether the picture decoder would take the bytes for SVG (by their content, as it does).
    static bool looksLikeSvg(const QByteArray& bytes);
    // Bytes that are not SVG are returned unchanged; SVG comes back rewritten, or empty when
    // it does not read as XML or is compressed.
    static QByteArray withoutExternalImages(const QByteArray& bytes);
};
