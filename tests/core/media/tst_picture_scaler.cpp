/*
 * Checks PictureScaler's shrinking against pixels worked out by hand and against Qt's smooth
 * scaling. The helpers build images one pixel high, so each expected value can be computed from a
 * few neighbours. Shrinking has two ways in: shrunk takes a decoded image and readPngShrunk takes
 * a path, and the preview test demands equal results from both before it compares them with Qt's.
 * Input that cannot be used shows up as a null image.
 */
#include "core/media/picture_scaler.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The format is not premultiplied, so a pixel with alpha 0 keeps its colour; the transparent case
// needs that green to be there.
QImage row(const QList<QRgb>& pixels) {
    QImage image(int(pixels.size()), 1, QImage::Format_ARGB32);
    for (int x = 0; x < pixels.size(); ++x) image.setPixel(x, 0, pixels.at(x));
    return image;
}

// Pixel x holds index x, which points to the colour at place x. The table is set first because in
// this format setPixel takes an index and refuses one outside the table.
QImage indexed(const QList<QRgb>& pixels) {
    QImage image(int(pixels.size()), 1, QImage::Format_Indexed8);
    image.setColorTable(pixels);
    for (int x = 0; x < pixels.size(); ++x) image.setPixel(x, 0, uint(x));
    return image;
}

}  // namespace

class PictureScalerTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each target pixel is the mean of the area it covers. Three pixels into two gives each target
    // 1.5 source pixels, so half a white one yields 0.5 * 255 / 1.5 = 85.
    void averagesWhatEachPixelCovers_data() {
        QTest::addColumn<QImage>("source");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QList<QRgb>>("expected");
        QImage plain(4, 4, QImage::Format_RGB32);
        plain.fill(qRgb(10, 120, 230));
        QTest::newRow("one colour stays") << plain << QSize(2, 2) << QList<QRgb>{qRgb(10, 120, 230), qRgb(10, 120, 230)};
        QTest::newRow("black and white make grey")
            << row({qRgb(0, 0, 0), qRgb(255, 255, 255)}) << QSize(1, 1) << QList<QRgb>{qRgb(128, 128, 128)};
        // The middle pixel is split between both: a third of each target pixel.
        QTest::newRow("three into two") << row({qRgb(0, 0, 0), qRgb(255, 255, 255), qRgb(0, 0, 0)}) << QSize(2, 1)
                                        << QList<QRgb>{qRgb(85, 85, 85), qRgb(85, 85, 85)};
        // A transparent pixel's colour is not seen: the edge of a picture does not take it on.
        QTest::newRow("transparent colour unseen")
            << row({qRgba(255, 0, 0, 255), qRgba(0, 255, 0, 0)}) << QSize(1, 1) << QList<QRgb>{qRgba(128, 0, 0, 128)};
        // Alpha and premultiplied red both average to 127.5 and round to 128. The green has alpha
        // 0 and adds nothing.
        QTest::newRow("indexed through its table")
            << indexed({qRgba(255, 0, 0, 255), qRgba(0, 255, 0, 0)}) << QSize(1, 1) << QList<QRgb>{qRgba(128, 0, 0, 128)};
    }
    void averagesWhatEachPixelCovers() {
        QFETCH(QImage, source);
        QFETCH(QSize, size);
        QFETCH(QList<QRgb>, expected);
        const QImage result = PictureScaler::shrunk(source, size);
        QCOMPARE(result.size(), size);
        QCOMPARE(result.format(), QImage::Format_ARGB32_Premultiplied);
        // Compared as hexadecimal text so that a failure shows the channels. Only the top row is
        // looked at, so expected lists one row even for taller results.
        for (int x = 0; x < expected.size(); ++x)
            QCOMPARE(QString::number(result.pixel(x, 0), 16), QString::number(expected.at(x), 16));
    }

    void growingIsLeftToQt() {
        const QImage result = PictureScaler::shrunk(row({qRgb(0, 0, 0), qRgb(255, 255, 255)}), QSize(4, 2));
        QCOMPARE(result.size(), QSize(4, 2));
        QVERIFY(PictureScaler::shrunk(QImage(), QSize(2, 2)).isNull());
    }

    // The bundled preview shrunk while it is decoded is the whole picture shrunk, and looks as
    // Qt's own smooth scaling makes it.
    void previewAsQtShrinksIt() {
        const QString asset = QStringLiteral(":/assets/privew.png");
        const QImage source(asset);
        QVERIFY(!source.isNull());
        QCOMPARE(PictureScaler::pngSize(asset), source.size());
        const QSize size(652, 400);
        const QImage ours = PictureScaler::readPngShrunk(asset, size);
        // Decoding and shrinking together must match the two separate steps exactly, without any
        // tolerance.
        QCOMPARE(ours, PictureScaler::shrunk(source, size));
        // Converted first so that both images hold premultiplied 32-bit pixels, which the channel
        // comparison and the scan line casts below rely on.
        const QImage qt = source.convertToFormat(QImage::Format_ARGB32_Premultiplied)
                              .scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        qint64 total = 0;
        int largest = 0;
        for (int y = 0; y < size.height(); ++y) {
            const QRgb* a = reinterpret_cast<const QRgb*>(ours.constScanLine(y));
            const QRgb* b = reinterpret_cast<const QRgb*>(qt.constScanLine(y));
            for (int x = 0; x < size.width(); ++x) {
                // The shifts pick blue, green, red and alpha in turn.
                for (int shift : {0, 8, 16, 24}) {
                    const int d = qAbs(int((a[x] >> shift) & 0xff) - int((b[x] >> shift) & 0xff));
                    total += d;
                    largest = qMax(largest, d);
                }
            }
        }
        // The divisor is 652 * 400 * 4 = 1043200 channel values, so a mean under 0.1 allows a
        // total difference below 104320.
        const double mean = double(total) / (qint64(size.width()) * size.height() * 4);
        // The mean catches a slight shift across the picture, the largest difference a single
        // pixel that is far off.
        QVERIFY2(mean < 0.1 && largest <= 2, qPrintable(QStringLiteral("mean %1, largest %2").arg(mean).arg(largest)));
    }

    void unreadablePngIsNull() {
        QVERIFY(PictureScaler::readPngShrunk(QStringLiteral(":/no/such.png"), QSize(10, 10)).isNull());
        // A default QSize is invalid, with -1 for both sides, and gives a null image even though
        // the picture can be read.
        QVERIFY(PictureScaler::readPngShrunk(QStringLiteral(":/assets/privew.png"), QSize()).isNull());
    }

    // A cut file ends the decoding cleanly.
    void truncatedPngIsNull() {
        QFile file(QStringLiteral(":/assets/privew.png"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("cut.png"));
        QFile cut(path);
        QVERIFY(cut.open(QIODevice::WriteOnly));
        // The first 4000 bytes include the PNG header, so decoding can start and then runs out of
        // data. The asset has to be longer than that for the test to mean anything.
        cut.write(file.readAll().left(4000));
        cut.close();
        // The rows decoded before the end are not handed out as a partly filled picture.
        QVERIFY(PictureScaler::readPngShrunk(path, QSize(100, 60)).isNull());
    }
};

QTEST_MAIN(PictureScalerTest)
#include "tst_picture_scaler.moc"
