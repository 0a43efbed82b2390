#pragma once

#include <QByteArray>
#include <QStringView>

// Remote SVG pictures are drawn from their own bytes only. The document is read as XML from
// start to end (linear in its size, whatever comes first: a declaration, comments, padding) and
// written again without what could reach outside it: <image> and <feImage> elements that name
// anything but a raster picture in inline data, processing instructions, document types and
// entities. A document
// that does not read as XML is refused: the renderer would guess at it.
// Inline data is decoded the ways the renderer may decode it; data that is itself SVG (plain or
// compressed) goes with its element. The renderer would read that inner document without this
// guard, and checking it recursively would buy nothing a remote picture needs: raster data
// pictures, what drawing programs embed, stay.
class SvgImageGuard {
public:
    // Whether the picture decoder would take the bytes for SVG (by their content, as it does).
    static bool looksLikeSvg(const QByteArray& bytes);
    // Whether an address inside an SVG may be drawn: only lower-case inline data (`data:`) that
    // the renderer decodes to a raster picture, and not when any way it may decode it gives SVG,
    // compressed or not. Every other address the renderer would open as a file.
    static bool isSafeInlinePicture(QStringView address);
    // Bytes that are not SVG are returned unchanged; SVG comes back rewritten, or empty when
    // it does not read as XML or is compressed.
    static QByteArray withoutExternalImages(const QByteArray& bytes);
};
