// Timings of member content built to freeze the client: SVG pictures full of <image> elements
// or padding, message HTML nested thousands deep (self-closing tags too, and formatting the parser
// opens again in every paragraph), and very long message texts. Each has a goal.
// Prints the median of a few runs. Pictures built to freeze it (a logo of stacked translucent
// layers, a huge logo, a GIF of tiny frames on a huge canvas) are served over loopback and shown
// as the client shows them, watching the window's thread and the memory.
//
// Then what other members' text and a hostile server's pages cost the window's thread, read and
// laid out as the client lays them out: names of 100,000 emoji, nested tables, direction
// overrides, stacked marks, and pages of 100,000 conversations or 1,000,000 messages. Each is
// "ok" when no single step keeps the window's thread for 100 ms and memory stays under 300 MB.

#include "bench_support.h"

#include "features/messenger/presentation/conversations/message_text.h"
#include "features/messenger/presentation/shared/html_sanitizer.h"
#include "features/messenger/presentation/shared/messenger_image_cache.h"
#include "core/media/svg_image_guard.h"

#include "core/chat/chat_conversations_page.h"
#include "core/chat/chat_messages_page.h"
#include "core/json_parser.h"
#include "core/support/support_ticket.h"
#include "core/theme/app_logo.h"
#include "core/theme/text_run_cache.h"
#include "features/messenger/presentation/conversations/message_list_model.h"
#include "features/messenger/presentation/conversations/message_list_view.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTextDocument>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <functional>
#include <optional>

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

// Resident memory at its peak since the last call, in MB.
double peakMbSinceLast()
{
    QFile status(QStringLiteral("/proc/self/status"));
    double mb = 0;
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("VmHWM:"))
                mb = line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
    }
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
    return mb;
}

constexpr double windowStepGoalMs = 100;
constexpr double memoryGoalMb = 300;

void reportStep(const char* label, double ms, double mb)
{
    const bool ok = ms < windowStepGoalMs && mb < memoryGoalMb;
    std::printf("%-58s %8.3f ms %6.0f MB  (goal < %.0f ms, < %.0f MB: %s)\n", label, ms, mb, windowStepGoalMs,
                memoryGoalMb, ok ? "ok" : "MISSED");
}

// One conversation row's texts drawn as the list draws them.
void drawRow(QImage& canvas, const QString& title, const QString& preview)
{
    QPainter painter(&canvas);
    TextRunCache::drawElided(painter, QRectF(64, 8, 200, 20), Qt::AlignLeft | Qt::AlignVCenter, title);
    TextRunCache::drawElided(painter, QRectF(64, 32, 200, 20), Qt::AlignLeft | Qt::AlignVCenter, preview);
}

// Thirty conversations whose member names are `name`: the page read, then every row drawn.
// Each run names them afresh, so no run finds the rows' texts already laid out.
void namesInTheList(const char* label, const QString& name, int runs)
{
    Json page;
    int run = 0;
    const auto prepare = [&] {
        page = Json::object();
        page["items"] = Json::array();
        const std::string bytes = (QString::number(++run) + name).toStdString();
        for (int i = 0; i < 30; ++i) {
            Json row = Json::object();
            row["conversation_id"] = i;
            row["name"] = bytes;
            Json message = Json::object();
            message["message_id"] = i;
            message["message"] = "see you at eight " + std::to_string(run);
            row["last_message"] = message;
            page["items"].push_back(row);
        }
    };
    QImage canvas(330, 60, QImage::Format_ARGB32_Premultiplied);
    (void)peakMbSinceLast();
    const double ms = bench::medianMs(runs, [&] {
        const ChatConversationsPage read = ChatConversationsPage::fromJson(page);
        for (const ChatConversationSummary& row : read.items())
            drawRow(canvas, row.name(), row.lastMessage() ? row.lastMessage()->message() : QString());
    }, prepare);
    reportStep(label, ms, peakMbSinceLast());
}

void otherMembersText(int runs)
{
    std::printf("\nOther members' text, read and laid out:\n");
    namesInTheList("30 rows named by 100,000 emoji (400 KB each)", QString::fromUtf16(u"\U0001F600").repeated(100'000), runs);
    namesInTheList("30 rows named O + 9,000 combining marks",
                   QStringLiteral("O") + QString::fromUtf16(u"\u0301\u0302\u0303").repeated(3000), runs);
    namesInTheList("30 rows named by 50,000 direction overrides",
                   QString::fromUtf16(u"\u202Eab\u2066").repeated(25'000) + QStringLiteral("Lena"), runs);
    {
        Json ticket = Json::object();
        int run = 0;
        const QString subject = QString::fromUtf16(u"\U0001F600").repeated(100'000);
        QImage canvas(330, 60, QImage::Format_ARGB32_Premultiplied);
        (void)peakMbSinceLast();
        const double ms = bench::medianMs(runs, [&] {
            drawRow(canvas, SupportTicket::fromJson(ticket).subject(), QString());
        }, [&] { ticket["subject"] = (QString::number(++run) + subject).toStdString(); });
        reportStep("ticket subject of 100,000 emoji", ms, peakMbSinceLast());
    }

    // Tables eleven deep, each cell spanning 64 columns: a bubble's worth, six bubbles of a
    // page, and a ticket body's worth.
    const QString chain = QStringLiteral("<table><tr><td colspan=\"64\">").repeated(11) + QStringLiteral("x") +
                          QStringLiteral("</td></tr></table>").repeated(11);
    const QString bubbleTables = QStringLiteral("<div>") + chain.repeated(7) + QStringLiteral("</div>");
    QString ticketTables = QStringLiteral("<div>");
    while (ticketTables.size() < 60 * 1024)
        ticketTables += chain;
    ticketTables += QStringLiteral("</div>");
    (void)peakMbSinceLast();
    double ms = bench::medianMs(runs, [&] { layOut(MessageText::bubbleHtml(bubbleTables)); });
    reportStep("bubble of nested tables with colspan (3.5 KB)", ms, peakMbSinceLast());
    ms = bench::medianMs(runs, [&] {
        for (int i = 0; i < 6; ++i)
            layOut(MessageText::bubbleHtml(bubbleTables));
    });
    reportStep("six such bubbles on one page", ms, peakMbSinceLast());
    ms = bench::medianMs(runs, [&] { layOut(HtmlSanitizer::sanitize(ticketTables)); });
    reportStep("ticket body of nested tables with colspan (60 KB)", ms, peakMbSinceLast());
}

// A page parsed as a reply is parsed (on a worker), then read into records on the window's thread.
void hugePage(const char* label, const QByteArray& body, const std::function<qsizetype(const Json&)>& read)
{
    (void)peakMbSinceLast();
    qsizetype kept = 0;
    double parseMs = 0;
    double readMs = 0;
    {
        const auto start = std::chrono::steady_clock::now();
        std::optional<Json> parsed = JsonParser::parseObject(body);
        parseMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        if (parsed) {
            const auto readStart = std::chrono::steady_clock::now();
            kept = read(*parsed);
            readMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - readStart).count();
        }
    }
    const double mb = peakMbSinceLast();
    std::printf("  %s: %lld bytes, parsed on a worker in %.0f ms, %lld records kept\n", label, qint64(body.size()),
                parseMs, qint64(kept));
    reportStep(QStringLiteral("%1, read on the window's thread").arg(QLatin1String(label)).toUtf8().constData(),
               readMs, mb);
}

void hostileSizes()
{
    std::printf("\nPages far larger than asked for:\n");
    QByteArray conversations = "{\"status\":\"success\",\"data\":{\"items\":[";
    for (int i = 0; i < 100'000; ++i) {
        if (i > 0)
            conversations += ',';
        conversations += "{\"conversation_id\":" + QByteArray::number(i) + ",\"name\":\"Member " + QByteArray::number(i) +
                         "\",\"last_message\":{\"message_id\":" + QByteArray::number(i) + ",\"message\":\"hi\"}}";
    }
    conversations += "]}}";
    hugePage("100,000 conversations", conversations, [](const Json& envelope) {
        return ChatConversationsPage::fromJson(envelope["data"]).items().size();
    });
    QByteArray messages = "{\"status\":\"success\",\"data\":{\"messages\":[";
    for (int i = 0; i < 1'000'000; ++i) {
        if (i > 0)
            messages += ',';
        messages += "{\"message_id\":" + QByteArray::number(i) + "}";
    }
    messages += "]}}";
    hugePage("1,000,000 messages", messages, [](const Json& envelope) {
        return ChatMessagesPage::fromJson(envelope["data"]).messages().size();
    });
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int runs = 5;
    if (argc > 1 && qstrcmp(argv[1], "--hostile-only") == 0) {
        otherMembersText(runs);
        hostileSizes();
        return 0;
    }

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

    otherMembersText(runs);
    hostileSizes();
    return 0;
}
