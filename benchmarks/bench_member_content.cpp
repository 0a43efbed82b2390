// Timings of member content built to freeze the client: SVG pictures full of <image> elements
// or padding, message HTML nested thousands deep (self-closing tags too, and formatting the parser
// opens again in every paragraph), and very long message texts. Each has a goal.
// Prints the median of a few runs. Pictures built to freeze it (a logo of stacked translucent
// layers, a huge logo, a GIF of tiny frames on a huge canvas) are served over loopback and shown
// as the client shows them, watching the window's thread and the memory.

#include "bench_support.h"

#include "features/messenger/presentation/conversations/message_text.h"
#include "features/messenger/presentation/shared/html_sanitizer.h"
#include "features/messenger/presentation/shared/messenger_image_cache.h"
#include "core/media/svg_image_guard.h"

#include "core/theme/app_logo.h"
#include "features/messenger/presentation/conversations/message_list_model.h"
#include "features/messenger/presentation/conversations/message_list_view.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTextDocument>
#include <QTimer>

#include <cstdio>
#include <functional>

namespace {

QString nested(const QString& open, int depth, const QString& inner = QStringLiteral("deep"))
{
    QString html;
    html.reserve(open.size() * depth + inner.size());
    for (int i = 0; i < depth; ++i)
        html += open;
    return html + inner;
}

// Laid out as a bubble lays out its text.
void layOut(const QString& html)
{
    QTextDocument document;
    document.setHtml(html);
    document.setTextWidth(390);
    (void)document.size();
}

double residentMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}

// Serves one picture to every request on 127.0.0.1.
class PictureServer : public QObject {
public:
    PictureServer(QByteArray body, const QByteArray& type)
        : reply_("HTTP/1.1 200 OK\r\nContent-Type: " + type + "\r\nContent-Length: " + QByteArray::number(body.size())
                 + "\r\nConnection: close\r\n\r\n" + body)
    {
        server_.listen(QHostAddress::LocalHost);
        connect(&server_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    socket->readAll();
                    socket->write(reply_);
                    socket->disconnectFromHost();
                });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
    QString url(const QString& name) const
    {
        return QStringLiteral("http://127.0.0.1:%1/%2").arg(server_.serverPort()).arg(name);
    }

private:
    QTcpServer server_;
    QByteArray reply_;
};

// Runs the event loop until `done` holds and `settleMs` more, ticking every 5 ms: the longest
// time between two ticks is the longest the window's thread was busy at once.
struct WindowThreadWatch {
    double longestBusyMs = 0;
    double peakMb = 0;
    bool finished = false;
};

WindowThreadWatch watchWindowThread(const std::function<bool()>& done, int settleMs, int timeoutMs = 120'000)
{
    WindowThreadWatch watch;
    QEventLoop loop;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.setInterval(5);
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0;
    qint64 doneAt = -1;
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        const qint64 now = clock.elapsed();
        watch.longestBusyMs = std::max(watch.longestBusyMs, double(now - last - tick.interval()));
        last = now;
        watch.peakMb = std::max(watch.peakMb, residentMb());
        if (doneAt < 0 && done()) {
            doneAt = now;
            watch.finished = true;
        }
        if ((doneAt >= 0 && now - doneAt >= settleMs) || now > timeoutMs)
            loop.quit();
    });
    tick.start();
    loop.exec();
    return watch;
}

void reportWatch(const char* label, const WindowThreadWatch& watch)
{
    const bool ok = watch.finished && watch.longestBusyMs <= 100 && watch.peakMb < 300;
    std::printf("%-58s %8.1f ms busy at most, %.0f MB  (goal <= 100 ms, < 300 MB: %s)\n", label,
                watch.longestBusyMs, watch.peakMb, ok ? "ok" : "MISSED");
}

QByteArray pngOf(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(0x22, 0x55, 0xcc));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The server's logo, shown on a sign-in screen's header until it is drawn.
void logoCase(const char* label, const QByteArray& bytes, const QByteArray& type)
{
    PictureServer server(bytes, type);
    QWidget window;
    window.resize(400, 120);
    auto* logo = new AppLogo(&window, QSize(132, 44));
    window.show();
    AppSettings settings;
    settings.appLogoUrl = server.url(QStringLiteral("logo-%1").arg(qHash(bytes)));
    logo->setSettings(settings);
    const WindowThreadWatch watch = watchWindowThread([logo] { return logo->source() != AppLogo::Source::loading; }, 500);
    reportWatch(label, watch);
    const QSize kept = logo->keptPictureSize();
    std::printf("%-58s %s, %d x %d kept\n", "  the logo drawn", logo->source() == AppLogo::Source::network ? "the server's" : "the bundled one",
                kept.width(), kept.height());
}

void svgLogoBomb()
{
    QByteArray svg = "<svg xmlns='http://www.w3.org/2000/svg' width='5000' height='5000'>";
    for (int i = 0; i < 1500; ++i)
        svg += QStringLiteral("<g opacity='0.5'><rect width='5000' height='5000' fill='#%18040'/></g>")
                   .arg(i % 256, 2, 16, QLatin1Char('0'))
                   .toLatin1();
    svg += "</svg>";
    logoCase(QStringLiteral("SVG logo 5000 x 5000, 1,500 translucent layers (%1 KB)").arg(svg.size() / 1024).toUtf8().constData(),
             svg, "image/svg+xml");
}

void hugePngLogo()
{
    const QByteArray png = pngOf(QSize(5500, 5500));
    logoCase(QStringLiteral("PNG logo 5,500 x 5,500 (%1 KB)").arg(png.size() / 1024).toUtf8().constData(), png, "image/png");
}

// A GIF of 2,000 one-pixel frames on a 5,000 x 5,000 canvas in a message on screen, decoded and
// then left to play for two seconds.
void hugeCanvasGif()
{
    const auto word = [](int value) { return QByteArray(1, char(value & 0xff)) + char((value >> 8) & 0xff); };
    QByteArray gif = "GIF89a" + word(5000) + word(5000) + QByteArray::fromHex("800000ff00000000ff")
        + QByteArray::fromHex("21ff0b4e45545343415045322e300301000000");
    for (int i = 0; i < 2000; ++i)
        gif += QByteArray::fromHex("21f904000a000000") + "\x2c" + word(i) + word(i) + word(1) + word(1) + QByteArray(1, '\0')
            + QByteArray::fromHex("0202440100");
    gif += ';';
    PictureServer server(gif, "image/gif");
    const QString url = server.url(QStringLiteral("canvas.gif"));
    MessengerImageCache& cache = MessengerImageCache::instance();
    MessageListModel model;
    MessageListView view(&model, &cache);
    view.resize(600, 500);
    QList<ChatMessage> messages;
    for (int i = 1; i <= 20; ++i) {
        ChatMessage::Fields fields;
        fields.id = QString::number(i);
        fields.userId = QStringLiteral("7");
        fields.timeAgo = QStringLiteral("5m");
        if (i == 20)
            fields.image = url;
        else
            fields.message = QStringLiteral("Message number %1").arg(i);
        messages.append(ChatMessage(fields));
    }
    // The list is on screen and painted first (fonts and all): the watch is of the picture.
    QList<ChatMessage> words = messages;
    ChatMessage::Fields text = words.last().fields();
    text.image.reset();
    text.message = QStringLiteral("Soon a picture");
    words.last() = ChatMessage(text);
    model.setMessages(words, QStringLiteral("1"));
    view.show();
    view.repaint();
    QCoreApplication::processEvents();
    model.setMessages(messages, QStringLiteral("1"));
    const QString label = QStringLiteral("GIF 5,000 x 5,000 of 2,000 one-pixel frames (%1 KB)").arg(gif.size() / 1024);
    reportWatch(label.toUtf8().constData(), watchWindowThread([&] {
        const MessengerImageCache::State state = cache.state(url);
        return state == MessengerImageCache::State::loaded || state == MessengerImageCache::State::failed;
    }, 2000));
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int runs = 5;

    // First, while the process is small: their memory is part of the goal.
    svgLogoBomb();
    hugePngLogo();
    hugeCanvasGif();

    QByteArray images = "<svg xmlns='http://www.w3.org/2000/svg' width='16' height='16'>";
    for (int i = 0; i < 40'000; ++i)
        images += "<image href='/x'";
    images += "</svg>";
    bench::report("SVG guard, 40,000 unclosed <image> (600 KB)",
                  bench::medianMs(runs, [&] { (void)SvgImageGuard::withoutExternalImages(images); }), 100);
    QByteArray closed = "<svg xmlns='http://www.w3.org/2000/svg' width='16' height='16'>";
    while (closed.size() < 10 * 1024 * 1024)
        closed += "<image href='/x'/><circle r='4'/>";
    closed += "</svg>";
    bench::report("SVG guard, 10 MB of <image> and <circle>",
                  bench::medianMs(runs, [&] { (void)SvgImageGuard::withoutExternalImages(closed); }), 1500);
    const QByteArray padded = "<?xml version='1.0'?><!--" + QByteArray(10 * 1024 * 1024, ' ') +
                              "--><svg xmlns='http://www.w3.org/2000/svg'/>";
    bench::report("SVG guard, 10 MB comment first",
                  bench::medianMs(runs, [&] { (void)SvgImageGuard::withoutExternalImages(padded); }), 500);

    for (const auto& [label, open, depth] :
         {std::tuple{"<div> x 16,000 (80 KB)", QStringLiteral("<div>"), 16'000},
          std::tuple{"<b> x 16,000 (48 KB)", QStringLiteral("<b>"), 16'000},
          std::tuple{"<ul><li> x 16,000 (128 KB)", QStringLiteral("<ul><li>"), 16'000},
          std::tuple{"<table><tr><td> x 16,000 (240 KB)", QStringLiteral("<table><tr><td>"), 16'000},
          std::tuple{"<span> x 100,000 (600 KB)", QStringLiteral("<span>"), 100'000}}) {
        const QString html = nested(open, depth);
        // A bubble shows a cut text; a ticket body is sanitised whole.
        const QString bubble = QStringLiteral("bubble %1").arg(QLatin1String(label));
        bench::report(bubble.toUtf8().constData(),
                      bench::medianMs(runs, [&] { layOut(MessageText::bubbleHtml(html)); }), 150);
        const QString ticket = QStringLiteral("ticket HTML %1").arg(QLatin1String(label));
        bench::report(ticket.toUtf8().constData(),
                      bench::medianMs(runs, [&] { layOut(HtmlSanitizer::sanitize(html)); }), 300);
    }

    // Self-closing tags that open for the parser, and formatting elements it opens again in
    // every paragraph; a ticket body is cut to its own length budget before this.
    QString rebuilt = QStringLiteral("<div>");
    for (int n = 0; n < 250; ++n)
        rebuilt += QStringLiteral("<b title=%1>").arg(n);
    rebuilt += QStringLiteral("</div>") + QStringLiteral("<p>x</p>").repeated(4000);
    for (const auto& [label, text] :
         {std::pair{"<div/> x 10,000 (60 KB)", QStringLiteral("<div/>").repeated(10'000) + QStringLiteral("deep")},
          std::pair{"formatting rebuilt in 4,000 paragraphs (35 KB)", rebuilt}}) {
        // A copy the lambdas can take: structured bindings are no captures for every compiler.
        const QString html = text;
        const QString bubble = QStringLiteral("bubble %1").arg(QLatin1String(label));
        bench::report(bubble.toUtf8().constData(),
                      bench::medianMs(runs, [&] { layOut(MessageText::bubbleHtml(html)); }), 150);
        const QString ticket = QStringLiteral("ticket HTML %1").arg(QLatin1String(label));
        bench::report(ticket.toUtf8().constData(),
                      bench::medianMs(runs, [&] { layOut(HtmlSanitizer::sanitize(html)); }), 300);
    }

    QString words;
    while (words.size() < 10 * 1024 * 1024)
        words += QStringLiteral("lorem ipsum dolor sit amet ");
    bench::report("ticket HTML, 10 MB of words (cut to the input budget)",
                  bench::medianMs(runs, [&] { layOut(HtmlSanitizer::sanitize(QStringLiteral("<p>") + words)); }), 300);
    bench::report("bubble, 10 MB message text",
                  bench::medianMs(runs, [&] { layOut(MessageText::bubbleHtml(words)); }), 150);
    const QString word(240 * 1024, QLatin1Char('w'));
    bench::report("bubble, 240 KB word", bench::medianMs(runs, [&] { layOut(MessageText::bubbleHtml(word)); }), 150);
    return 0;
}
