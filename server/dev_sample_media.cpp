/*
 * Makes the demo media in memory: pictures are painted pixel by pixel and encoded as PNG or JPEG,
 * stickers are assembled as SVG text, and the WAV and AVI files are put together from nested RIFF
 * chunks. The scene functions work back to front, as each paint pass sees the colours left by the
 * one before, so reordering passes changes the picture. Photos, avatars and videos go through one
 * process-wide cache guarded by a mutex; stickers, the voice note and the CSV are built anew on
 * each call.
 */
#include "dev_sample_media.h"

#include <QBuffer>
#include <QHash>
#include <QImage>
#include <QImageWriter>
#include <QMutex>
#include <QMutexLocker>
#include <QtEndian>

#include <cmath>
#include <functional>

namespace {

QByteArray toPng(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Blends from a to b and returns an opaque colour. The clamp matters because callers overshoot:
// the hill in mountains() can reach 107 / 90, which must stop at b instead of running past a
// channel's range.
QRgb mix(QRgb a, QRgb b, double t) {
    t = std::clamp(t, 0.0, 1.0);
    return qRgb(int(qRed(a) + (qRed(b) - qRed(a)) * t), int(qGreen(a) + (qGreen(b) - qGreen(a)) * t),
                int(qBlue(a) + (qBlue(b) - qBlue(a)) * t));
}

// Paints every pixel through `shade`, which gets the pixel's coordinates and its current colour.
void paint(QImage& image, const std::function<QRgb(int, int, QRgb)>& shade) {
    // Needs an image with 32 bits per pixel, since each scan line is read as an array of QRgb. A
    // new QImage holds undefined pixels, so the first passes over it must set every pixel without
    // relying on the current colour.
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) line[x] = shade(x, y, line[x]);
    }
}

// Soft-edged coverage of a disc, for smooth outlines without a painter.
double discCoverage(double x, double y, double cx, double cy, double r) {
    // A pixel half a unit inside the radius is fully covered, one exactly on it gets 0.5, and one
    // half a unit outside gets 0. That one-pixel ramp is what smooths the edge.
    const double d = std::hypot(x - cx, y - cy);
    return std::clamp(r - d + 0.5, 0.0, 1.0);
}

void fillDisc(QImage& image, double cx, double cy, double r, QRgb colour) {
    paint(image, [&](int x, int y, QRgb current) { return mix(current, colour, discCoverage(x, y, cx, cy, r)); });
}

void verticalGradient(QImage& image, QRgb top, QRgb bottom, int from, int to) {
    paint(image, [&](int, int y, QRgb current) {
        // The band runs from `from` up to but not including `to`. Dividing by one less than its
        // height makes the last row exactly `bottom`: for rows 0 to 259 the last step is 259 /
        // 259. The max keeps a one-row band from dividing by zero.
        if (y < from || y >= to) return current;
        return mix(top, bottom, double(y - from) / std::max(1, to - from - 1));
    });
}

// A filled triangle-ish mountain: everything below the ridge line through the peak.
void mountain(QImage& image, double peakX, double peakY, double halfWidth, QRgb colour, QRgb snow) {
    paint(image, [&](int x, int y, QRgb current) {
        // The ridge starts at the peak and falls to the bottom edge at halfWidth to either side.
        // With the peak at (200, 90), a half width of 260 and a height of 420, it drops 330 / 260
        // rows per column and reaches row 420 at x = 460.
        const double ridge = peakY + std::abs(x - peakX) * ((image.height() - peakY) / halfWidth);
        if (y < ridge) return current;
        // Snow covers the top 18 percent of the height: for a peak at row 90 that is down to 90 +
        // 330 * 0.18 = 149.4, so row 149 is the last white one.
        const bool capped = y < peakY + (image.height() - peakY) * 0.18 && y >= ridge;
        return capped ? snow : colour;
    });
}

QImage harbour() {
    QImage image(640, 420, QImage::Format_RGB32);
    verticalGradient(image, qRgb(255, 170, 94), qRgb(255, 214, 165), 0, 260);
    verticalGradient(image, qRgb(38, 84, 124), qRgb(18, 43, 72), 260, 420);
    // Drawn after the water, so the disc shows across the horizon at row 260 and down to about row
    // 297.
    fillDisc(image, 430, 235, 62, qRgb(255, 236, 179));
    // Sun glitter on the water.
    paint(image, [](int x, int y, QRgb current) {
        // The glitter is 70 pixels wide to each side at row 270 and loses one pixel every four
        // rows, leaving 33 at the bottom. Bands of six rows alternate between tinted and plain.
        if (y < 270 || std::abs(x - 430) > 70 - (y - 270) / 4) return current;
        return ((y / 6) % 2 == 0) ? mix(current, qRgb(255, 230, 170), 0.55) : current;
    });
    // A sail.
    paint(image, [](int x, int y, QRgb current) {
        // A right-angled triangle with its upright edge at x = 150; the slanted edge moves out 0.6
        // pixels a row and reaches x = 210 at row 270.
        if (y < 170 || y > 270 || x < 150 || x > 150 + (y - 170) * 0.6) return current;
        return qRgb(250, 250, 245);
    });
    paint(image, [](int x, int y, QRgb current) {
        return (y >= 270 && y < 290 && x > 120 && x < 230 - (y - 270)) ? qRgb(90, 52, 38) : current;
    });
    return image;
}

QImage mountains() {
    QImage image(640, 420, QImage::Format_RGB32);
    verticalGradient(image, qRgb(110, 170, 230), qRgb(205, 230, 250), 0, 420);
    fillDisc(image, 520, 80, 34, qRgb(255, 250, 220));
    mountain(image, 200, 90, 260, qRgb(88, 102, 132), qRgb(242, 246, 252));
    mountain(image, 450, 140, 240, qRgb(67, 80, 108), qRgb(232, 238, 248));
    paint(image, [](int x, int y, QRgb current) {
        const double hill = 330 + 18 * std::sin(x / 60.0);
        return y > hill ? mix(qRgb(74, 140, 78), qRgb(40, 96, 52), (y - hill) / 90.0) : current;
    });
    return image;
}

QImage city() {
    QImage image(640, 420, QImage::Format_RGB32);
    verticalGradient(image, qRgb(24, 26, 68), qRgb(92, 60, 130), 0, 420);
    fillDisc(image, 120, 90, 40, qRgb(240, 238, 220));
    // A second disc in a colour close to the sky covers most of the moon and leaves the crescent,
    // so it has to follow the first.
    fillDisc(image, 135, 82, 36, qRgb(32, 32, 76));   // crescent
    const int widths[] = {70, 50, 90, 60, 80, 55, 75, 65, 60};
    const int heights[] = {180, 260, 140, 300, 200, 240, 160, 280, 190};
    int left = 0;
    // The bound of 9 matches the length of both arrays. The widths add up to 605, so a strip of
    // sky remains at the right edge.
    for (int i = 0; i < 9 && left < 640; ++i) {
        const int right = left + widths[i];
        const int top = 420 - heights[i];
        paint(image, [&](int x, int y, QRgb current) {
            // Leaving out the last four columns of each building keeps a gap to the next one.
            if (x < left || x >= right - 4 || y < top) return current;
            // Windows repeat in cells of 14 by 22 pixels, counted from the building's top left
            // corner, and are 5 wide and 7 high. The last term leaves about a third of them dark,
            // shifted by building.
            const bool window = (x - left) % 14 > 4 && (x - left) % 14 < 10 && (y - top) % 22 > 6 &&
                                (y - top) % 22 < 14 && ((x / 14 + y / 22 + i) % 3 != 0);
            return window ? qRgb(255, 214, 120) : qRgb(30, 30, 48);
        });
        left = right;
    }
    return image;
}

QImage meadow() {
    QImage image(640, 420, QImage::Format_RGB32);
    verticalGradient(image, qRgb(150, 210, 255), qRgb(225, 245, 255), 0, 250);
    verticalGradient(image, qRgb(120, 200, 90), qRgb(60, 140, 60), 250, 420);
    const QRgb petals[] = {qRgb(240, 80, 110), qRgb(250, 200, 60), qRgb(180, 110, 230), qRgb(255, 255, 255)};
    for (int i = 0; i < 26; ++i) {
        // Multiplying by 97 and 53 and wrapping scatters the flowers without random numbers, so
        // each run gives the same picture. Flower 1 lands at (117, 328), flower 7 at (99, 386).
        const double cx = 20 + (i * 97) % 600;
        const double cy = 275 + (i * 53) % 130;
        const double r = 7 + (i % 4) * 2;
        for (int p = 0; p < 5; ++p) {
            const double a = p * 2 * M_PI / 5;
            // Each disc is a pass over the whole image, and 26 flowers of six discs make 156
            // passes, which is why the result is worth caching.
            fillDisc(image, cx + std::cos(a) * r, cy + std::sin(a) * r, r * 0.7, petals[i % 4]);
        }
        fillDisc(image, cx, cy, r * 0.5, qRgb(250, 170, 40));
    }
    fillDisc(image, 90, 70, 30, qRgb(255, 240, 160));
    return image;
}

QByteArray le32(quint32 value) {
    QByteArray bytes(4, 0);
    qToLittleEndian(value, bytes.data());
    return bytes;
}

QByteArray le16(quint16 value) {
    QByteArray bytes(2, 0);
    qToLittleEndian(value, bytes.data());
    return bytes;
}

QByteArray chunk(const QByteArray& fourcc, const QByteArray& data) {
    // The size field counts the data without the padding byte, which is there to start the next
    // chunk at an even offset. Five bytes of data give a size of 5 and 14 bytes in total.
    QByteArray out = fourcc + le32(quint32(data.size())) + data;
    if (data.size() % 2) out.append('\0');
    return out;
}

// The type tag is part of the list's data, so its four bytes count towards the size.
QByteArray list(const QByteArray& type, const QByteArray& data) { return chunk("LIST", type + data); }

}  // namespace

QByteArray DevSampleMedia::cached(const QString& key, const std::function<QByteArray()>& draw) {
    static QMutex mutex;
    static QHash<QString, QByteArray> drawn;
    // The lock is held while drawing, so threads that ask for the same key at once draw it a
    // single time. The draw callback must not call cached itself: the mutex is not recursive and
    // would deadlock.
    QMutexLocker lock(&mutex);
    auto it = drawn.constFind(key);
    if (it != drawn.constEnd()) return it.value();
    const QByteArray bytes = draw();
    // An empty result is stored too, so a drawing that failed is not tried again in this process.
    drawn.insert(key, bytes);
    return bytes;
}

QStringList DevSampleMedia::photoNames() {
    return {QStringLiteral("harbour"), QStringLiteral("mountains"), QStringLiteral("city"), QStringLiteral("meadow")};
}

QByteArray DevSampleMedia::photoPng(const QString& name) {
    return cached(QStringLiteral("photo:") + name, [&] {
        if (name == QLatin1String("harbour")) return toPng(harbour());
        if (name == QLatin1String("city")) return toPng(city());
        if (name == QLatin1String("meadow")) return toPng(meadow());
        // Unknown names share this picture but each takes its own cache entry, as the name is part
        // of the key.
        return toPng(mountains());
    });
}

QByteArray DevSampleMedia::avatarPng(const QColor& colour, int variant) {
    // drawAvatar uses the variant modulo 3 and modulo 2, so the looks repeat every 6 and variants
    // 1 and 7 can share an entry. If another modulus is used there, this 6 has to follow.
    return cached(QStringLiteral("avatar:%1:%2").arg(colour.name()).arg(variant % 6), [&] { return drawAvatar(colour, variant); });
}

QByteArray DevSampleMedia::drawAvatar(const QColor& colour, int variant) {
    QImage image(128, 128, QImage::Format_ARGB32);
    const QRgb base = colour.rgb();
    const QRgb light = QColor(colour).lighter(135).rgb();
    const QRgb dark = QColor(colour).darker(140).rgb();
    // The largest x + y is 127 + 127 = 254, so the gradient ends exactly on the base colour in the
    // bottom right corner.
    paint(image, [&](int x, int y, QRgb) { return mix(light, base, (x + y) / 254.0); });
    const QRgb skin = (variant % 3 == 0) ? qRgb(241, 200, 168) : (variant % 3 == 1) ? qRgb(198, 140, 98) : qRgb(141, 94, 62);
    // Shoulders, then head, then hair.
    paint(image, [&](int x, int y, QRgb current) {
        // The ellipse is centred at row 132, below the last row 127, so just its upper part shows,
        // from row 92 down.
        const double dx = (x - 64) / 46.0, dy = (y - 132) / 40.0;
        return dx * dx + dy * dy <= 1.0 ? dark : current;
    });
    fillDisc(image, 64, 56, 26, skin);
    paint(image, [&](int x, int y, QRgb current) {
        const double d = std::hypot(x - 64.0, y - 50.0);
        // A slightly larger disc, cut off at row 46 for even variants and row 42 for odd ones,
        // covers the top of the head drawn before it.
        const bool hair = d < 28 && y < 46 - (variant % 2) * 4;
        return hair ? QColor(skin).darker(260).rgb() : current;
    });
    return toPng(image);
}

// Each shape is a template where %1 is the fill and %2 the darker stroke; both are filled in at
// the end. A shape that is not recognised becomes the smiling face.
QByteArray DevSampleMedia::stickerSvg(const QString& shape, const QColor& colour) {
    const QString fill = colour.name();
    const QString stroke = colour.darker(150).name();
    QString body;
    if (shape == QLatin1String("heart")) {
        body = QStringLiteral("<path d=\"M64 112 C20 80 8 58 8 38 C8 20 22 8 38 8 C50 8 58 15 64 26 "
                              "C70 15 78 8 90 8 C106 8 120 20 120 38 C120 58 108 80 64 112 Z\" fill=\"%1\" "
                              "stroke=\"%2\" stroke-width=\"4\"/>");
    } else if (shape == QLatin1String("star")) {
        body = QStringLiteral("<polygon points=\"64,6 80,46 122,48 89,74 100,116 64,92 28,116 39,74 6,48 48,46\" "
                              "fill=\"%1\" stroke=\"%2\" stroke-width=\"4\" stroke-linejoin=\"round\"/>");
    } else if (shape == QLatin1String("sun")) {
        body = QStringLiteral("<g stroke=\"%2\" stroke-width=\"8\" stroke-linecap=\"round\">"
                              "<line x1=\"64\" y1=\"4\" x2=\"64\" y2=\"22\"/><line x1=\"64\" y1=\"106\" x2=\"64\" y2=\"124\"/>"
                              "<line x1=\"4\" y1=\"64\" x2=\"22\" y2=\"64\"/><line x1=\"106\" y1=\"64\" x2=\"124\" y2=\"64\"/>"
                              "<line x1=\"22\" y1=\"22\" x2=\"34\" y2=\"34\"/><line x1=\"94\" y1=\"94\" x2=\"106\" y2=\"106\"/>"
                              "<line x1=\"22\" y1=\"106\" x2=\"34\" y2=\"94\"/><line x1=\"94\" y1=\"34\" x2=\"106\" y2=\"22\"/></g>"
                              "<circle cx=\"64\" cy=\"64\" r=\"32\" fill=\"%1\" stroke=\"%2\" stroke-width=\"4\"/>");
    } else {
        // Faces: smile, wink, cool.
        QString eyes = QStringLiteral("<circle cx=\"44\" cy=\"50\" r=\"8\" fill=\"#1f2430\"/>"
                                      "<circle cx=\"84\" cy=\"50\" r=\"8\" fill=\"#1f2430\"/>");
        if (shape == QLatin1String("wink")) {
            eyes = QStringLiteral("<circle cx=\"44\" cy=\"50\" r=\"8\" fill=\"#1f2430\"/>"
                                  "<path d=\"M74 52 Q84 42 94 52\" stroke=\"#1f2430\" stroke-width=\"6\" fill=\"none\" "
                                  "stroke-linecap=\"round\"/>");
        } else if (shape == QLatin1String("cool")) {
            eyes = QStringLiteral("<rect x=\"26\" y=\"40\" width=\"32\" height=\"18\" rx=\"6\" fill=\"#1f2430\"/>"
                                  "<rect x=\"70\" y=\"40\" width=\"32\" height=\"18\" rx=\"6\" fill=\"#1f2430\"/>"
                                  "<rect x=\"56\" y=\"44\" width=\"16\" height=\"5\" fill=\"#1f2430\"/>");
        }
        body = QStringLiteral("<circle cx=\"64\" cy=\"64\" r=\"58\" fill=\"%1\" stroke=\"%2\" stroke-width=\"4\"/>") + eyes +
               QStringLiteral("<path d=\"M36 76 Q64 106 92 76\" stroke=\"#1f2430\" stroke-width=\"7\" fill=\"none\" "
                              "stroke-linecap=\"round\"/>");
    }
    const QString svg = QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"128\" height=\"128\" "
                                       "viewBox=\"0 0 128 128\">") +
                        body.arg(fill, stroke) + QStringLiteral("</svg>\n");
    return svg.toUtf8();
}

QByteArray DevSampleMedia::voiceNoteWav(double seconds) {
    const int rate = 16000;
    // The default three seconds give 48000 samples, or 96000 bytes. With zero seconds the loop
    // never runs, so the divisions by the note length are not reached.
    const int samples = int(rate * seconds);
    QByteArray pcm;
    pcm.reserve(samples * 2);
    // A short rising three-note phrase with soft attacks, so it sounds like something.
    const double notes[] = {392.0, 493.9, 587.3};
    for (int i = 0; i < samples; ++i) {
        const double t = double(i) / rate;
        // The min guards the array index against rounding at the very end, where the division
        // could reach 3.
        const int note = std::min(2, int(t / (seconds / 3)));
        const double local = t - note * (seconds / 3);
        // Restarts with each note: the volume rises to full over 0.05 seconds, which avoids a
        // click, while the exponential lets it fade to about a fifth after one second.
        const double envelope = std::min(1.0, local * 20) * std::exp(-local * 1.6);
        // The factor 0.45 keeps the peak near 14745, well inside the 16-bit range.
        const double value = 0.45 * envelope * std::sin(2 * M_PI * notes[note] * t);
        pcm.append(le16(quint16(qint16(value * 32767))));
    }
    // Uncompressed PCM, one channel, 16 bits, so two bytes a sample. These fields describe what
    // the loop above wrote and must change along with it.
    QByteArray format = le16(1) + le16(1) + le32(rate) + le32(rate * 2) + le16(2) + le16(16);
    QByteArray riff = "WAVE" + chunk("fmt ", format) + chunk("data", pcm);
    return chunk("RIFF", riff);
}

QByteArray DevSampleMedia::videoAvi(int frames) {
    return cached(QStringLiteral("video:%1").arg(frames), [&] { return drawVideo(frames); });
}

// Encodes the frames first, because the headers need the size of the largest one before any frame
// data is written. Returns nothing when the JPEG writer fails, and callers have to allow for that.
QByteArray DevSampleMedia::drawVideo(int frames) {
    const int width = 320, height = 180, fps = 12;
    QList<QByteArray> jpegs;
    quint32 largest = 0;
    for (int f = 0; f < frames; ++f) {
        QImage image(width, height, QImage::Format_RGB32);
        const double phase = double(f) / frames;
        verticalGradient(image, mix(qRgb(40, 90, 160), qRgb(120, 60, 160), phase), qRgb(20, 24, 40), 0, height);
        const double x = 30 + (width - 60) * phase;
        // The absolute sine gives three bounces over the clip. The centre moves between row 140
        // and row 40; at 140 the ball of radius 22 touches row 162, where the ground strip begins.
        const double y = height - 40 - std::abs(std::sin(phase * 3 * M_PI)) * (height - 80);
        fillDisc(image, x, y, 22, qRgb(255, 196, 64));
        paint(image, [&](int, int py, QRgb current) { return py >= height - 18 ? qRgb(60, 140, 90) : current; });
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "JPEG");
        writer.setQuality(80);
        if (!writer.write(image)) return {};
        largest = std::max(largest, quint32(jpeg.size()));
        jpegs.append(jpeg);
    }

    // Frame time in microseconds, 83333 at 12 frames a second, then an upper bound for the data
    // rate taken from the largest frame. Frame count and dimensions recur in the stream headers
    // below and must agree.
    QByteArray avih = le32(1000000 / fps) + le32(largest * fps) + le32(0) + le32(0x10) + le32(frames) + le32(0) +
                      le32(1) + le32(largest) + le32(width) + le32(height) + QByteArray(16, '\0');
    QByteArray strh = QByteArray("vids") + QByteArray("MJPG") + le32(0) + le16(0) + le16(0) + le32(0) + le32(1) +
                      le32(fps) + le32(0) + le32(frames) + le32(largest) + le32(quint32(-1)) + le32(0) + le16(0) +
                      le16(0) + le16(width) + le16(height);
    QByteArray strf = le32(40) + le32(width) + le32(height) + le16(1) + le16(24) + QByteArray("MJPG") +
                      le32(width * height * 3) + le32(0) + le32(0) + le32(0) + le32(0);
    const QByteArray hdrl = list("hdrl", chunk("avih", avih) + list("strl", chunk("strh", strh) + chunk("strf", strf)));

    QByteArray movi;
    QByteArray index;
    for (const QByteArray& jpeg : jpegs) {
        // Has to be taken before the frame is appended. The first frame is at 4; if it holds 1001
        // bytes, its chunk takes 8 + 1001 + 1, so the second is at 1014.
        const quint32 offset = quint32(4 + movi.size());   // from the "movi" tag
        movi += chunk("00dc", jpeg);
        // The index gives the JPEG's own length, without chunk header or padding.
        index += QByteArray("00dc") + le32(0x10) + le32(offset) + le32(quint32(jpeg.size()));
    }
    return chunk("RIFF", "AVI " + hdrl + list("movi", movi) + chunk("idx1", index));
}

QByteArray DevSampleMedia::documentCsv() {
    // The total is fixed text that matches 240 + 96 + 58 + 45, so a changed amount needs a changed
    // total.
    return QByteArrayLiteral("item,owner,amount_eur\n"
                             "Cabin (2 nights),Kenji,240\n"
                             "Train tickets,Maya,96\n"
                             "Groceries,Lena,58\n"
                             "Kayak rental,Priya,45\n"
                             "Total,,439\n");
}
