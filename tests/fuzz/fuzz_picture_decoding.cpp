// A downloaded picture as the image cache decodes it (on its worker): the SVG guard, the size
// checks before decoding and every image format Qt reads, with the cache's own limits.
#include "features/messenger/presentation/shared/messenger_image_cache.h"
#include "fuzz_input.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // SVG text needs fonts, and fonts need a platform: the offscreen one, made once.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Never torn down: what Qt keeps for fonts stays reachable until the process ends.
    static QGuiApplication* app = new QGuiApplication(*argc, *argv);
    (void)app;
    // Fonts are set up once, before the first input: what fontconfig keeps for the process is
    // not a leak of any one picture.
    QImage canvas(16, 16, QImage::Format_ARGB32);
    QPainter painter(&canvas);
    painter.drawText(canvas.rect(), QStringLiteral("Aa"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const MessengerImageCache::Limits limits = [] {
        MessengerImageCache::Limits l;
        // Smaller than the cache's, so a unit stays fast; the checks are the same.
        l.maxSourcePixels = 4'000'000;
        l.maxDecodedSide = 512;
        return l;
    }();
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const MessengerImageCache::Decoded decoded = MessengerImageCache::decode(bytes, limits);
    if (!decoded.image.isNull() && qMax(decoded.image.width(), decoded.image.height()) > limits.maxDecodedSide)
        __builtin_trap();
    return 0;
}
