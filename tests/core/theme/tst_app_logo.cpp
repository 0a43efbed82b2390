/*
 * Drives the logo widget through setSettings and checks which source it ends in, how large a
 * picture it keeps and what it paints. Network cases are answered by a small HTTP server in the
 * same thread, so nothing arrives until the event loop runs; the tests therefore wait with
 * QTRY_COMPARE before they look at the result. A fetched picture is reused by address across
 * widgets, so a case that must see its own reply needs an address of its own.
 */
#include "core/theme/app_logo.h"
#include "support/markup_probe.h"
#include "support/nested_svg.h"

#include <QBuffer>
#include <QImage>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QtMath>
#include "support/patient_waits.h"

namespace {

// Serves one fixed reply to every request on 127.0.0.1 and keeps the requests' heads.
class TinyHttpServer : public QObject {
public:
    // No port is given to listen, so the system picks a free one and servers in different tests do
    // not collide.
    explicit TinyHttpServer(QByteArray reply) : reply_(std::move(reply)) {
        server_.listen(QHostAddress::LocalHost);
        connect(&server_, &QTcpServer::newConnection, this, [this] {
            QTcpSocket* socket = server_.nextPendingConnection();
            connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                // One readyRead is recorded as one request, which makes the length of heads_ the
                // request count the tests compare.
                heads_ << socket->readAll();
                socket->write(reply_);
                // The socket closes only after the written bytes have gone out. With an empty
                // reply_ the client sees the connection close without any answer, which is the
                // "dropped" case.
                socket->disconnectFromHost();
            });
        });
    }
    // The path must begin with a slash, since it is put straight after the port; the port is known
    // once listen has succeeded.
    QString url(const QString& path) const {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(server_.serverPort()).arg(path);
    }
    QList<QByteArray> heads_;

private:
    QTcpServer server_;
    QByteArray reply_;
};

// The buffer writes directly into bytes. The fill is one solid colour, so scaling leaves it
// unchanged and a single pixel can be checked later.
QByteArray pngBytes(QSize size) {
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Content-Length is taken from the actual body, and Connection: close matches the server, which
// ends the connection after one reply.
QByteArray okReply(const QByteArray& body, const QByteArray& type) {
    return "HTTP/1.1 200 OK\r\nContent-Type: " + type + "\r\nContent-Length: " + QByteArray::number(body.size()) +
           "\r\nConnection: close\r\n\r\n" + body;
}

AppSettings withLogo(const QString& url) {
    AppSettings settings;
    settings.appLogoUrl = url;
    return settings;
}

}  // namespace

class TestAppLogo : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void bundledWithoutAddress() {
        AppLogo logo(nullptr, QSize(132, 44));
        logo.setSettings(AppSettings{});
        QCOMPARE(logo.source(), AppLogo::Source::bundled);
        QCOMPARE(logo.size(), QSize(132, 44));
        // The source would say bundled even if the resource were not linked into the test program,
        // so the picture itself is loaded as well.
        QVERIFY(!QImage(QStringLiteral(":/assets/logo.png")).isNull());
    }

    void onlyWebAddressesAreFetched_data() {
        QTest::addColumn<QString>("url");
        QTest::newRow("file") << "file:///etc/hostname";
        QTest::newRow("resource") << "qrc:/assets/logo.png";
        QTest::newRow("no scheme") << "logo.png";
        QTest::newRow("data") << "data:image/png;base64,AAAA";
    }
    void onlyWebAddressesAreFetched() {
        QFETCH(QString, url);
        AppLogo logo;
        logo.setSettings(withLogo(url));
        // Checked without waiting: a refused address must not pass through the loading state at
        // all.
        QCOMPARE(logo.source(), AppLogo::Source::bundled);
    }

    void networkPictureIsFetchedPlainly() {
        TinyHttpServer server(okReply(pngBytes(QSize(300, 100)), "image/png"));
        AppLogo logo(nullptr, QSize(36, 36));
        logo.setSettings(withLogo(server.url("/brand.png")));
        // The event loop has not run yet, so the request cannot have been answered and loading is
        // the state to expect.
        QCOMPARE(logo.source(), AppLogo::Source::loading);
        QTRY_COMPARE(logo.source(), AppLogo::Source::network);
        QCOMPARE(server.heads_.size(), 1);
        // A logo request carries none of the signed request headers.
        QVERIFY(!server.heads_.first().toLower().contains("x-api-key"));
        QVERIFY(!server.heads_.first().toLower().contains("x-signature"));
        QVERIFY(!server.heads_.first().toLower().contains("x-auth-token"));

        // A second view of the same address takes the picture already fetched.
        AppLogo again;
        again.setSettings(withLogo(server.url("/brand.png")));
        // Again no waiting: the second widget has its picture as soon as setSettings returns, and
        // the request count below stays at 1.
        QCOMPARE(again.source(), AppLogo::Source::network);
        QCOMPARE(server.heads_.size(), 1);
    }

    void nestedSvgLogoNeverReadsLocalFiles_data() {
        QTest::addColumn<QString>("form");
        for (const QString& form : NestedSvg::forms()) QTest::newRow(form.toUtf8().constData()) << form;
    }
    // The server names the logo: an SVG in inline data inside it reads no local file either.
    void nestedSvgLogoNeverReadsLocalFiles() {
        QFETCH(QString, form);
        MarkupProbe probe;
        TinyHttpServer server(okReply(NestedSvg::picture(form, probe.canaryPath()), "image/svg+xml"));
        AppLogo logo(nullptr, QSize(36, 36));
        // The hash of the form gives each row a separate path, so a row does not get the picture
        // fetched for another one.
        logo.setSettings(withLogo(server.url("/nested-" + QString::number(qHash(form)) + ".svg")));
        QTRY_COMPARE(logo.source(), AppLogo::Source::network);
        // Painting is forced before the check, because a drawing may open what it refers to when
        // it is rendered and not when it is loaded.
        logo.grab();
        QVERIFY(!probe.canaryOpened());
    }

    void failuresFallBackToTheBundledLogo_data() {
        QTest::addColumn<QByteArray>("reply");
        QTest::newRow("not found") << QByteArray("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        QTest::newRow("not a picture") << okReply("<html>nope</html>", "text/html");
        QTest::newRow("dropped") << QByteArray();
    }
    void failuresFallBackToTheBundledLogo() {
        QFETCH(QByteArray, reply);
        TinyHttpServer server(reply);
        AppLogo logo(nullptr, QSize(132, 44));
        logo.setSettings(withLogo(server.url("/missing.png")));
        QTRY_COMPARE(logo.source(), AppLogo::Source::bundled);
        // A failed load must leave the widget at the size it was given, so the layout around it
        // does not move.
        QCOMPARE(logo.size(), QSize(132, 44));
    }

    void networkLogoIsKeptAtTheSizeItIsDrawn_data() {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("large picture") << okReply(pngBytes(QSize(3000, 3000)), "image/png") << QColor(Qt::red);
        QTest::newRow("large drawing")
            << okReply("<svg xmlns='http://www.w3.org/2000/svg' width='5000' height='5000'>"
                       "<rect width='5000' height='5000' fill='#2255cc'/></svg>",
                       "image/svg+xml")
            << QColor(0x22, 0x55, 0xcc);
    }
    // The server's logo is drawn a few dozen pixels high: that is what is kept of it, however
    // large it comes.
    void networkLogoIsKeptAtTheSizeItIsDrawn() {
        QFETCH(QByteArray, reply);
        QFETCH(QColor, colour);
        TinyHttpServer server(reply);
        AppLogo logo(nullptr, QSize(36, 36));
        // The row's name goes into the path, which keeps the two large pictures at different
        // addresses.
        logo.setSettings(withLogo(server.url(QStringLiteral("/large-%1").arg(QString::fromLatin1(QTest::currentDataTag())))));
        QTRY_COMPARE(logo.source(), AppLogo::Source::network);
        const QSize kept = logo.keptPictureSize();
        const qreal ratio = logo.devicePixelRatioF();
        // The limits are in device pixels and rounded up, since a fractional ratio need not give a
        // whole number: at 1.25, 46 becomes 57.5 and 58 is allowed. An empty size is refused
        // first, as it would pass both limits.
        QVERIFY2(!kept.isEmpty() && kept.width() <= qCeil(136 * ratio) && kept.height() <= qCeil(46 * ratio),
                 qPrintable(QStringLiteral("%1x%2").arg(kept.width()).arg(kept.height())));
        // The grabbed image is in device pixels too, so the centre (18, 18) of the 36 by 36 box is
        // scaled: at ratio 2 it is read at (36, 36).
        QCOMPARE(logo.grab().toImage().pixelColor(QPoint(18, 18) * ratio), colour);
    }

    void bundledLogoIsKeptAtTheSizeItIsDrawn_data() {
        QTest::addColumn<QSize>("box");
        QTest::addColumn<QSize>("drawn");
        // The drawn sizes follow from a picture three times as wide as high: a width of 36 allows
        // a height of 12, and in the 116 by 38 box the height limits it, 38 * 3 = 114.
        QTest::newRow("sidebar") << QSize(36, 36) << QSize(36, 12);
        QTest::newRow("header") << QSize(132, 44) << QSize(132, 44);
        QTest::newRow("compact card") << QSize(116, 38) << QSize(114, 38);
    }
    void bundledLogoIsKeptAtTheSizeItIsDrawn() {
        QFETCH(QSize, box);
        QFETCH(QSize, drawn);
        AppLogo logo(nullptr, box);
        logo.setSettings(AppSettings{});
        logo.grab();
        // The expected size is turned into device pixels, so 36 by 12 becomes 72 by 24 at ratio 2.
        QCOMPARE(logo.keptPictureSize(), (QSizeF(drawn) * logo.devicePixelRatioF()).toSize());
    }

    void fittedRectKeepsProportions() {
        const QRectF box(0, 0, 132, 44);
        QCOMPARE(AppLogo::fittedRect(QSizeF(300, 100), box, false), QRectF(0, 0, 132, 44));
        // With the last argument false a small picture keeps its size and is centred: (132 - 20) /
        // 2 = 56 and (44 - 10) / 2 = 17. With true it grows by the smaller of 6.6 and 4.4, giving
        // 88 by 44 at x = 22.
        QCOMPARE(AppLogo::fittedRect(QSizeF(20, 10), box, false), QRectF(56, 17, 20, 10));
        QCOMPARE(AppLogo::fittedRect(QSizeF(20, 10), box, true), QRectF(22, 0, 88, 44));
    }
};

// Widgets need a full application object, unlike the tests that run without a GUI.
QTEST_MAIN(TestAppLogo)
#include "tst_app_logo.moc"
