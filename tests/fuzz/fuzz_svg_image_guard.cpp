// Any picture's bytes through the SVG guard. Whatever it lets through as SVG must read as XML
// with no <image> or <feImage> that names anything but inline data: a finding traps.
#include "features/messenger/presentation/shared/svg_image_guard.h"
#include "fuzz_input.h"

#include <QXmlStreamReader>

namespace {

bool namesOutside(const QXmlStreamReader& reader)
{
    const QStringView name = reader.name();
    if (name.compare(QLatin1String("image"), Qt::CaseInsensitive) != 0
        && name.compare(QLatin1String("feImage"), Qt::CaseInsensitive) != 0)
        return false;
    for (const QXmlStreamAttribute& attribute : reader.attributes()) {
        if (attribute.name().compare(QLatin1String("href"), Qt::CaseInsensitive) == 0
            && !attribute.value().trimmed().startsWith(QLatin1String("data:"), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QByteArray out = SvgImageGuard::withoutExternalImages(bytes);
    if (out.isEmpty() || out == bytes)
        return 0;
    QXmlStreamReader reader(out);
    reader.setNamespaceProcessing(false);
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement && namesOutside(reader))
            __builtin_trap();
    }
    if (reader.hasError())
        __builtin_trap();
    return 0;
}
