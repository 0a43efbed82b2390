// Renders the application icon's SVG to the PNG sizes of the hicolor icon theme:
//   render_app_icon SVG OUTPUT_DIR    writes OUTPUT_DIR/<N>x<N>/<name of SVG>.png
// Run through scripts/render-app-icon; the PNGs are committed beside the SVG.
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

int main(int argc, char* argv[])
{
    QGuiApplication application(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s SVG OUTPUT_DIR\n", argv[0]);
        return 2;
    }
    const QString svg = QString::fromLocal8Bit(argv[1]);
    QSvgRenderer renderer(svg);
    if (!renderer.isValid()) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    const QString name = QFileInfo(svg).completeBaseName() + QStringLiteral(".png");
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256, 512}) {
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        renderer.render(&painter);
        painter.end();
        const QString dir = QDir(QString::fromLocal8Bit(argv[2])).filePath(QStringLiteral("%1x%1").arg(size));
        if (!QDir().mkpath(dir) || !image.save(QDir(dir).filePath(name))) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(QDir(dir).filePath(name)));
            return 1;
        }
    }
    return 0;
}
