// Timings of member content built to freeze the client: SVG pictures full of <image> elements
// or padding, message HTML nested thousands deep (self-closing tags too, and formatting the parser
// opens again in every paragraph), and very long message texts. Each has a goal.
// Prints the median of a few runs.

#include "bench_support.h"

#include "features/messenger/presentation/conversations/message_text.h"
#include "features/messenger/presentation/shared/html_sanitizer.h"
#include "features/messenger/presentation/shared/messenger_image_cache.h"
#include "core/media/svg_image_guard.h"

#include <QApplication>
#include <QTextDocument>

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

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int runs = 5;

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
