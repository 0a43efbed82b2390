#include "features/messenger/presentation/shared/messenger_image_cache.h"
#include "dev_server_store.h"
#include "support/animated_gif.h"
#include "support/loopback_server.h"
#include "support/markup_probe.h"
#include "support/nested_svg.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QImage>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include "support/patient_waits.h"

namespace {

QByteArray png(QSize size, QColor colour) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

}  // namespace

class TestMessengerImageCache : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void fetchesOnceAndKeepsThePicture();
    void keepsTheBytesOfAnimatedPicturesOnly();
    void animationsOnAHugeCanvasStayStill();
    void sendsPlainRequestsWithoutApiHeaders();
    void refusesAnythingButTheWeb_data();
    void refusesAnythingButTheWeb();
    void failedAddressIsNotAskedForAgain();
    void capsDownloadsAndDecodedSizes();
    void evictsTheLeastRecentlyUsed();
    void keepsPicturesAtTheSizeShown();
    void viewersPictureGoesWithTheViewer();
    void answersThoseWhoWaitForAPicture();
    void svgPicturesNeverReadLocalFiles_data();
    void svgPicturesNeverReadLocalFiles();
    void svgInsideInlineDataNeverReadsLocalFiles_data();
    void svgInsideInlineDataNeverReadsLocalFiles();
    void svgAddressesNamedLikeInlineDataOpenNoFile_data();
    void svgAddressesNamedLikeInlineDataOpenNoFile();
    // Last: it leaves the shared cache busy for the application's end.
    void sharedCacheEndsFetchesOnTheirWayAtExit();

private:
    QString put(const QString& name, const QByteArray& bytes, const QString& type = QStringLiteral("image/png"));
    int requestsFor(const QString& url) const;

    std::unique_ptr<LoopbackServer> server_;
};

void TestMessengerImageCache::init() {
    server_ = std::make_unique<LoopbackServer>();
    QVERIFY(server_->isListening());
}

void TestMessengerImageCache::svgPicturesNeverReadLocalFiles_data() {
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<QByteArray>("image");
    QTest::addColumn<bool>("drawn");
    const QByteArray local = "<image x='0' y='0' width='16' height='16' xlink:href='%1'/>";
    QTest::newRow("plain") << QByteArray() << local << true;
    QTest::newRow("behind a long comment") << "<?xml version='1.0'?><!--" + QByteArray(6000, ' ') + "-->" << local << true;
    QTest::newRow("behind white space") << QByteArray(5000, '\n') << local << true;
    QTest::newRow("file address, prefixed, with content")
        << QByteArray()
        << QByteArray("<g><svg:image xmlns:svg='http://www.w3.org/2000/svg' width='16' height='16' "
                      "xlink:href='file://%1'>t</svg:image></g>")
        << true;
    QTest::newRow("filter picture") << QByteArray() << QByteArray("<filter id='f'><feImage href='%1'/></filter>") << true;
    QTest::newRow("not well formed") << QByteArray() << QByteArray("<image href='%1'>") << false;
}

// Whatever comes before the picture, an SVG that names a local file is drawn without it, and
// one the guard cannot read is not drawn at all.
void TestMessengerImageCache::svgPicturesNeverReadLocalFiles() {
    QFETCH(QByteArray, head);
    QFETCH(QByteArray, image);
    QFETCH(bool, drawn);
    MarkupProbe probe;
    const QByteArray svg = head +
        "<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink' width='16' height='16'>"
        "<rect width='16' height='16' fill='#00ff00'/>" +
        QString::fromLatin1(image).arg(probe.canaryPath()).toUtf8() + "</svg>";
    MessengerImageCache cache({});
    const QString url = put(QStringLiteral("p.svg"), svg, QStringLiteral("image/svg+xml"));
    QSignalSpy ready(&cache, &MessengerImageCache::imageReady);
    QSignalSpy failed(&cache, &MessengerImageCache::imageFailed);
    cache.request(url);
    QTRY_VERIFY(ready.count() + failed.count() == 1);
    QCOMPARE(ready.count(), int(drawn));
    if (drawn) QCOMPARE(cache.image(url).pixelColor(8, 8), QColor(0, 255, 0));
    QVERIFY(!probe.canaryOpened());
}

void TestMessengerImageCache::svgInsideInlineDataNeverReadsLocalFiles_data() {
    QTest::addColumn<QString>("form");
    for (const QString& form : NestedSvg::forms()) QTest::newRow(form.toUtf8().constData()) << form;
}

// The decoder reads an SVG inside inline data by itself: a nested document that names a local
// file goes with its element, in every form, while the picture around it is drawn.
void TestMessengerImageCache::svgInsideInlineDataNeverReadsLocalFiles() {
    QFETCH(QString, form);
    MarkupProbe probe;
    MessengerImageCache cache({});
    const QString url = put(QStringLiteral("nested.svg"), NestedSvg::picture(form, probe.canaryPath()),
                            QStringLiteral("image/svg+xml"));
    QSignalSpy ready(&cache, &MessengerImageCache::imageReady);
    QSignalSpy failed(&cache, &MessengerImageCache::imageFailed);
    cache.request(url);
    QTRY_VERIFY(ready.count() + failed.count() == 1);
    QCOMPARE(ready.count(), 1);
    QCOMPARE(cache.image(url).pixelColor(8, 8), QColor(0, 255, 0));
    QVERIFY(!probe.canaryOpened());
    // A raster picture in inline data is still drawn.
    const QByteArray red = NestedSvg::document(NestedSvg::base64Address(png({16, 16}, Qt::red), "image/png"));
    const QString kept = put(QStringLiteral("kept.svg"), red, QStringLiteral("image/svg+xml"));
    cache.request(kept);
    QTRY_COMPARE(ready.count(), 2);
    QCOMPARE(cache.image(kept).pixelColor(8, 8), QColor(255, 0, 0));
}

void TestMessengerImageCache::svgAddressesNamedLikeInlineDataOpenNoFile_data() {
    QTest::addColumn<QByteArray>("folder");
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QColor>("drawn");
    const QByteArray blue = png({16, 16}, Qt::blue).toBase64();
    const QColor green(0, 255, 0);
    QTest::newRow("capitals, nothing inline") << QByteArray("DATA:x") << QByteArray("secret.png") << green;
    QTest::newRow("one capital, nothing inline") << QByteArray("Data:x") << QByteArray("secret.png") << green;
    QTest::newRow("capitals, a picture inline") << "Data:image/png;base64," + blue + "#" << QByteArray("secret.png")
                                                << green;
    QTest::newRow("padded capitals") << QByteArray(" \tDATA:x") << QByteArray("secret.png") << green;
    // Inline data to the renderer: it draws the picture in it, whatever follows.
    QTest::newRow("lower case, a picture before the path")
        << "data:image/png;base64," + blue + "#" << QByteArray("secret.png") << QColor(0, 0, 255);
    QTest::newRow("lower case, nothing inline") << QByteArray("data:x") << QByteArray("secret.png") << green;
    QTest::newRow("no scheme") << QByteArray("pictures") << QByteArray("secret.png") << green;
    // The renderer tries each picture suffix in turn after a name it cannot open.
    QTest::newRow("suffix added") << QByteArray("DATA:y") << QByteArray("secret") << green;
}

// An SVG whose only way to be drawn red is a file beside the program: from a working folder
// that holds the folders such addresses name, and the file they lead to, no file is opened,
// and the picture around the element is drawn.
void TestMessengerImageCache::svgAddressesNamedLikeInlineDataOpenNoFile() {
    QFETCH(QByteArray, folder);
    QFETCH(QByteArray, name);
    QFETCH(QColor, drawn);
    QTemporaryDir workingDir;
    QVERIFY(workingDir.isValid());
    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(workingDir.path()));
    const auto restore = qScopeGuard([&] { QDir::setCurrent(previous); });
    const QByteArray trimmedFolder = folder.trimmed();
    QVERIFY(QDir(workingDir.path()).mkpath(QString::fromLatin1(trimmedFolder)));
    QImage stolen(16, 16, QImage::Format_RGB32);
    stolen.fill(Qt::red);
    const QString secret = workingDir.filePath(QStringLiteral("secret.png"));
    QVERIFY(stolen.save(secret, "PNG"));
    // Back up from every folder the address passes through to the working folder.
    QByteArray href = folder;
    for (qsizetype i = 0, depth = trimmedFolder.count('/') + 1; i < depth; ++i) href += "/..";
    href += "/" + name;
    const QString reached = QString::fromLatin1(href.trimmed()) + (name.endsWith(".png") ? "" : ".png");
    QVERIFY(QFileInfo(reached).canonicalFilePath() == QFileInfo(secret).canonicalFilePath());
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    const auto closeWatch = qScopeGuard([watch] { ::close(watch); });
    QVERIFY(inotify_add_watch(watch, QFile::encodeName(secret).constData(), IN_OPEN | IN_ACCESS) >= 0);
    MessengerImageCache cache({});
    const QString url = put(QStringLiteral("named-") + QString::number(qHash(folder + name)) + ".svg",
                            NestedSvg::document(href), QStringLiteral("image/svg+xml"));
    QSignalSpy ready(&cache, &MessengerImageCache::imageReady);
    QSignalSpy failed(&cache, &MessengerImageCache::imageFailed);
    cache.request(url);
    QTRY_VERIFY(ready.count() + failed.count() == 1);
    QCOMPARE(ready.count(), 1);
    QCOMPARE(cache.image(url).pixelColor(8, 8), drawn);
    char events[4096];
    QVERIFY2(::read(watch, events, sizeof events) <= 0, "a file named by the picture was opened");
}

QString TestMessengerImageCache::put(const QString& name, const QByteArray& bytes, const QString& type) {
    const QString path = QStringLiteral("uploads/test/") + name;
    server_->server().store().media.put(path, bytes, type);
    return server_->server().baseUrl() + QLatin1Char('/') + path;
}

int TestMessengerImageCache::requestsFor(const QString& url) const {
    const QString path = QUrl(url).path();
    int count = 0;
    for (const DevServerRequest& request : server_->server().requests()) count += request.path == path;
    return count;
}

void TestMessengerImageCache::fetchesOnceAndKeepsThePicture() {
    MessengerImageCache cache({});
    const QString url = put(QStringLiteral("a.png"), png({30, 20}, Qt::red));
    QSignalSpy ready(&cache, &MessengerImageCache::imageReady);
    QCOMPARE(cache.request(url), MessengerImageCache::State::loading);
    // A second view asking meanwhile shares the download.
    QCOMPARE(cache.request(url), MessengerImageCache::State::loading);
    QCOMPARE(cache.inFlightCount(), 1);
    QVERIFY(ready.wait(5000));
    QCOMPARE(ready.count(), 1);
    QCOMPARE(cache.state(url), MessengerImageCache::State::loaded);
    QCOMPARE(cache.image(url).size(), QSize(30, 20));
    QCOMPARE(cache.request(url), MessengerImageCache::State::loaded);
    QTest::qWait(20);
    QCOMPARE(requestsFor(url), 1);
}

void TestMessengerImageCache::keepsTheBytesOfAnimatedPicturesOnly() {
    MessengerImageCache cache({});
    const QString gif = put(QStringLiteral("moving.gif"), animatedGif(), QStringLiteral("image/gif"));
    const QString still = put(QStringLiteral("still.png"), png({4, 4}, Qt::red));
    QSignalSpy ready(&cache, &MessengerImageCache::imageReady);
    cache.request(gif);
    cache.request(still);
    QVERIFY(QTest::qWaitFor([&] { return ready.count() == 2; }, VelmorTest::patienceMs));
    QCOMPARE(cache.cachedAnimation(QUrl(gif)), animatedGif());
    QCOMPARE(cache.image(gif).size(), QSize(4, 4));  // the first frame stands in where nothing plays
    QVERIFY(cache.cachedAnimation(QUrl(still)).isEmpty());
    QVERIFY(cache.memoryBytes() >= cache.image(gif).sizeInBytes() + animatedGif().size());
}

// Tiny frames on a canvas of more than a million pixels: each frame would be composed at the
// canvas's size on the window's thread, so the picture stays still; a smaller canvas plays.
void TestMessengerImageCache::animationsOnAHugeCanvasStayStill() {
    MessengerImageCache cache({});
    const QByteArray fairBytes = hugeCanvasGif(800, 600, 3);
    const QString huge = put(QStringLiteral("huge-canvas.gif"), hugeCanvasGif(1200, 1000, 3), QStringLiteral("image/gif"));
    // The reader tells the size of a frame, not of the canvas, for this one.
    const QString vast = put(QStringLiteral("vast-canvas.gif"), hugeCanvasGif(4500, 4500, 3), QStringLiteral("image/gif"));
    const QString fair = put(QStringLiteral("fair-canvas.gif"), fairBytes, QStringLiteral("image/gif"));
    QSignalSpy ready(&cache, &MessengerImageCache::imageReady);
    cache.request(huge);
    cache.request(vast);
    cache.request(fair);
    QVERIFY(QTest::qWaitFor([&] { return ready.count() == 3; }, VelmorTest::patienceMs));
    for (const QString& still : {huge, vast}) {
        QVERIFY(!cache.image(still).isNull());
        QVERIFY(cache.cachedAnimation(QUrl(still)).isEmpty());
    }
    QCOMPARE(cache.image(vast).size(), QSize(1600, 1600));
    QCOMPARE(cache.cachedAnimation(QUrl(fair)), fairBytes);
}

void TestMessengerImageCache::sendsPlainRequestsWithoutApiHeaders() {
    MessengerImageCache cache({});
    const QString url = put(QStringLiteral("b.png"), png({4, 4}, Qt::blue));
    QSignalSpy ready(&cache, &MessengerImageCache::imageReady);
    cache.request(url);
    QVERIFY(ready.wait(5000));
    const std::vector<DevServerRequest>& requests = server_->server().requests();
    const auto it = std::find_if(requests.begin(), requests.end(),
                                 [&url](const DevServerRequest& r) { return r.path == QUrl(url).path(); });
    QVERIFY(it != requests.end());
    for (const char* header : {"x-api-key", "x-signature", "x-timestamp", "x-auth-token", "x-lang", "authorization"})
        QVERIFY2(!it->hasHeader(header), header);
}

void TestMessengerImageCache::refusesAnythingButTheWeb_data() {
    QTest::addColumn<QString>("url");
    QTest::newRow("file") << "file:///etc/passwd";
    QTest::newRow("data") << "data:image/png;base64,iVBORw0KGgo=";
    QTest::newRow("ftp") << "ftp://127.0.0.1/a.png";
    QTest::newRow("qrc") << "qrc:/assets/logo.png";
    QTest::newRow("no host") << "http:///a.png";
    QTest::newRow("relative") << "uploads/a.png";
    QTest::newRow("empty") << "";
}

void TestMessengerImageCache::refusesAnythingButTheWeb() {
    QFETCH(QString, url);
    MessengerImageCache cache({});
    QCOMPARE(cache.request(url), MessengerImageCache::State::failed);
    QCOMPARE(cache.inFlightCount(), 0);
    QVERIFY(!MessengerImageCache::isFetchableUrl(url));
}

void TestMessengerImageCache::failedAddressIsNotAskedForAgain() {
    MessengerImageCache cache({});
    const QString missing = server_->server().baseUrl() + QStringLiteral("/uploads/test/missing.png");
    const QString notAPicture = put(QStringLiteral("c.png"), QByteArray("not a picture"), QStringLiteral("text/plain"));
    QSignalSpy failed(&cache, &MessengerImageCache::imageFailed);
    cache.request(missing);
    cache.request(notAPicture);
    QTRY_COMPARE_WITH_TIMEOUT(failed.count(), 2, 5000);
    // Rebuilt views ask again: nothing is fetched.
    QCOMPARE(cache.request(missing), MessengerImageCache::State::failed);
    QCOMPARE(cache.request(notAPicture), MessengerImageCache::State::failed);
    QTest::qWait(20);
    QCOMPARE(requestsFor(missing), 1);
    QCOMPARE(requestsFor(notAPicture), 1);
    // After the pause it is tried once more.
    MessengerImageCache::Limits quick;
    quick.failureRetryMs = 0;
    MessengerImageCache retrying(quick);
    QSignalSpy retried(&retrying, &MessengerImageCache::imageFailed);
    retrying.request(missing);
    QVERIFY(retried.wait(5000));
    QCOMPARE(retrying.request(missing), MessengerImageCache::State::loading);
}

void TestMessengerImageCache::capsDownloadsAndDecodedSizes() {
    MessengerImageCache::Limits limits;
    limits.maxDownloadBytes = 30000;
    limits.maxDecodedSide = 100;
    limits.maxSourcePixels = 1'000'000;
    MessengerImageCache cache(limits);
    QByteArray noisy;
    {
        QImage image(200, 200, QImage::Format_RGB32);
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 200; ++x) image.setPixel(x, y, qRgb((x * 37) % 256, (y * 91) % 256, (x * y) % 256));
        QBuffer buffer(&noisy);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
    }
    QVERIFY(noisy.size() > limits.maxDownloadBytes);
    const QString tooMany = put(QStringLiteral("big.png"), noisy);
    const QString wide = put(QStringLiteral("wide.png"), png({400, 50}, Qt::green));
    const QString huge = put(QStringLiteral("huge.png"), png({2000, 1000}, Qt::white));
    QVERIFY(png({2000, 1000}, Qt::white).size() < limits.maxDownloadBytes);
    QSignalSpy failed(&cache, &MessengerImageCache::imageFailed);
    QSignalSpy ready(&cache, &MessengerImageCache::imageReady);
    cache.request(tooMany);
    cache.request(wide);
    cache.request(huge);
    QTRY_COMPARE_WITH_TIMEOUT(failed.count() + ready.count(), 3, 5000);
    QCOMPARE(cache.state(tooMany), MessengerImageCache::State::failed);
    // 2000 × 1000 pixels is over the source cap: never decoded.
    QCOMPARE(cache.state(huge), MessengerImageCache::State::failed);
    QCOMPARE(cache.image(wide).size(), QSize(100, 12));
}

// A thumbnail holds the pixels of its box, not of its source: asked for larger, the picture is
// fetched again at that size, the smaller one shown meanwhile; asked for its source size, it
// comes whole.
void TestMessengerImageCache::keepsPicturesAtTheSizeShown() {
    using Shown = MessengerImageCache::Shown;
    using Fit = MessengerImageCache::Fit;
    MessengerImageCache cache({});
    const QString url = put(QStringLiteral("photo.png"), png({1200, 800}, Qt::red));
    QSignalSpy ready(&cache, &MessengerImageCache::imageReady);
    QCOMPARE(cache.request(url, Shown{QSize(260, 168), Fit::cover}), MessengerImageCache::State::loading);
    // Another view of it meanwhile, smaller and whole inside its box.
    cache.request(url, Shown{QSize(40, 40), Fit::inside});
    QVERIFY(ready.wait(VelmorTest::patienceMs));
    QCOMPARE(cache.image(url).size(), QSize(260, 174));
    QCOMPARE(requestsFor(url), 1);
    // Drawn in the same box again, or a smaller one: nothing is fetched.
    QCOMPARE(cache.request(url, Shown{QSize(260, 168), Fit::cover}), MessengerImageCache::State::loaded);
    QCOMPARE(cache.request(url, Shown{QSize(100, 100), Fit::inside}), MessengerImageCache::State::loaded);
    QCOMPARE(cache.inFlightCount(), 0);

    // At twice the pixel ratio: the larger copy is waited for by those who ask through a callback.
    QSize answered;
    QObject context;
    cache.requestShownImage(QUrl(url), QSize(520, 336), true, &context, [&](const QImage& image) { answered = image.size(); });
    QCOMPARE(cache.state(url), MessengerImageCache::State::loaded);
    QCOMPARE(cache.image(url).size(), QSize(260, 174));
    QTRY_COMPARE(answered, QSize(520, 347));
    QCOMPARE(cache.image(url).size(), QSize(520, 347));
    QCOMPARE(requestsFor(url), 2);
    QCOMPARE(cache.memoryBytes(), cache.image(url).sizeInBytes());

    // A source smaller than the box is kept as it is.
    const QString small = put(QStringLiteral("small.png"), png({50, 30}, Qt::blue));
    cache.request(small, Shown{QSize(260, 168), Fit::cover});
    QTRY_COMPARE(cache.image(small).size(), QSize(50, 30));
    QCOMPARE(cache.request(small, Shown{QSize(520, 336), Fit::cover}), MessengerImageCache::State::loaded);
    QCOMPARE(cache.inFlightCount(), 0);

    // Asked for whole, it comes whole.
    cache.request(url);
    QTRY_COMPARE(cache.image(url).size(), QSize(1200, 800));
}

void TestMessengerImageCache::viewersPictureGoesWithTheViewer() {
    MessengerImageCache cache(MessengerImageCache::viewerLimits());
    const QString url = put(QStringLiteral("full.png"), png({300, 200}, Qt::green));
    QSignalSpy ready(&cache, &MessengerImageCache::imageReady);
    cache.request(url);
    QVERIFY(ready.wait(VelmorTest::patienceMs));
    QVERIFY(cache.memoryBytes() > 0);
    cache.forget(url);
    QCOMPARE(cache.state(url), MessengerImageCache::State::none);
    QCOMPARE(cache.memoryBytes(), 0);
    QCOMPARE(cache.entryCount(), 0);
}

void TestMessengerImageCache::evictsTheLeastRecentlyUsed() {
    MessengerImageCache::Limits limits;
    limits.memoryBudgetBytes = 2 * 100 * 100 * 4 + 10;
    MessengerImageCache cache(limits);
    const QString a = put(QStringLiteral("la.png"), png({100, 100}, Qt::red));
    const QString b = put(QStringLiteral("lb.png"), png({100, 100}, Qt::green));
    const QString c = put(QStringLiteral("lc.png"), png({100, 100}, Qt::blue));
    QSignalSpy ready(&cache, &MessengerImageCache::imageReady);
    cache.request(a);
    QVERIFY(ready.wait(5000));
    cache.request(b);
    QVERIFY(ready.wait(5000));
    // Using a makes b the oldest.
    QVERIFY(!cache.image(a).isNull());
    cache.request(c);
    QVERIFY(ready.wait(5000));
    QCOMPARE(cache.entryCount(), 2);
    QVERIFY(cache.memoryBytes() <= limits.memoryBudgetBytes);
    QCOMPARE(cache.state(a), MessengerImageCache::State::loaded);
    QCOMPARE(cache.state(b), MessengerImageCache::State::none);
    QCOMPARE(cache.state(c), MessengerImageCache::State::loaded);
}

// Views that take any picture source (rich text) wait on the cache through a callback.
void TestMessengerImageCache::answersThoseWhoWaitForAPicture() {
    MessengerImageCache cache({});
    RemoteImageProvider& images = cache;
    const QUrl url(put(QStringLiteral("w.png"), png({12, 8}, Qt::red)));
    const QUrl missing(server_->server().baseUrl() + QStringLiteral("/uploads/test/gone.png"));
    QObject context;
    auto gone = std::make_unique<QObject>();
    QList<QSize> answers;  // an invalid size for a null picture
    const auto record = [&answers](const QImage& image) { answers.append(image.isNull() ? QSize() : image.size()); };
    int answersToTheGone = 0;
    images.requestImage(url, &context, record);
    images.requestImage(url, gone.get(), [&](const QImage&) { ++answersToTheGone; });
    images.requestImage(missing, &context, record);
    gone.reset();
    QTRY_COMPARE_WITH_TIMEOUT(answers.size(), 2, 5000);
    QVERIFY(answers.contains(QSize(12, 8)));
    QVERIFY(answers.contains(QSize()));
    QCOMPARE(answersToTheGone, 0);
    QCOMPARE(requestsFor(url.toString()), 1);
    QCOMPARE(images.cachedImage(url).size(), QSize(12, 8));
    // Known answers come at once, without another fetch.
    images.requestImage(url, &context, record);
    images.requestImage(missing, &context, record);
    QCOMPARE(answers.size(), 4);
    QCOMPARE(answers.at(2), QSize(12, 8));
    QCOMPARE(answers.at(3), QSize());
    QVERIFY(images.cachedImage(missing).isNull());
}

void TestMessengerImageCache::sharedCacheEndsFetchesOnTheirWayAtExit() {
    // A host that takes the connections and never answers; they stay open until the
    // application goes, so the fetches are still on their way when it does. Any transfer
    // left behind then shows as a leak under the sanitizer build.
    QTcpServer silent;
    QVERIFY(silent.listen(QHostAddress::LocalHost));
    QList<QTcpSocket*> held;
    connect(&silent, &QTcpServer::newConnection, &silent, [&] {
        while (QTcpSocket* socket = silent.nextPendingConnection()) {
            socket->setParent(QCoreApplication::instance());
            held.append(socket);
        }
    });
    MessengerImageCache& cache = MessengerImageCache::instance();
    const QString base = QStringLiteral("http://127.0.0.1:%1/").arg(silent.serverPort());
    QCOMPARE(cache.request(base + QStringLiteral("a.png")), MessengerImageCache::State::loading);
    auto* waiting = new QObject(QCoreApplication::instance());
    const auto answered = std::make_shared<bool>(false);
    cache.requestImage(QUrl(base + QStringLiteral("b.png")), waiting, [answered](const QImage&) { *answered = true; });
    QTRY_COMPARE(held.size(), 2);
    QTest::qWait(50);
    QCOMPARE(cache.inFlightCount(), 2);
    QVERIFY(!*answered);
}

QTEST_MAIN(TestMessengerImageCache)
#include "tst_messenger_image_cache.moc"
