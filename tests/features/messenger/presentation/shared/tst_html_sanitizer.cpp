/*
 * Checks how untrusted HTML is reduced to a small set of tags, links and pictures that Qt's rich
 * text can lay out at a bounded cost. Markup passes through two stages, and the tests look at
 * both: withinInputBudget() trims the raw string before parsing, and sanitize() returns the
 * rewritten markup. A separate gumbo parse measures the tree that trimmed input really produces,
 * since counting tags in a string would miss what the parser adds or ignores. The last test covers
 * the document that displays such markup, with a fake picture source whose answers the test
 * releases by hand. The tests share no state, so they can run in any order.
 */
#include "features/messenger/presentation/shared/html_sanitizer.h"
#include "features/messenger/presentation/shared/remote_html_document.h"
#include "features/messenger/presentation/shared/remote_image_provider.h"

#include <gumbo.h>

#include <QTest>
#include <QTextDocument>

#include <vector>

namespace {

// Hands out one picture and counts what it was asked for.
class FakeImages : public RemoteImageProvider {
public:
    // A hit needs the exact address in ready. While ready is unset, a remote address misses, so
    // the loader has to go on to requestImage().
    QImage cachedImage(const QUrl& url) override { return url == ready ? image : QImage(); }
    // The callback is stored and not run, so a test can look at the document while the picture is
    // still on its way. The context object is ignored here, so nothing cancels pending when the
    // document goes: call it only while the document lives.
    void requestImage(const QUrl& url, QObject*, std::function<void(const QImage&)> done) override {
        requested.append(url);
        pending = std::move(done);
    }
    QUrl ready;
    QImage image;
    // Repeated addresses are appended again, which is what lets a test prove that an address was
    // asked for once.
    QList<QUrl> requested;
    // Holds the latest callback only, since a second request overwrites the first. It is empty
    // until something is requested, and calling it then would throw.
    std::function<void(const QImage&)> pending;
};

// Exposes the protected loader.
class OpenDocument : public RemoteHtmlDocument {
public:
    using RemoteHtmlDocument::RemoteHtmlDocument;
    using RemoteHtmlDocument::loadResource;
};

// What the parser builds of some HTML: its deepest element and how many there are.
struct ParsedTree {
    // The html element is level 1 and body level 2, so a lone div in the body gives a depth of 3.
    int depth = 0;
    int elements = 0;
};
// Walks the tree with its own stack instead of recursion, so a very deep tree cannot exhaust the
// call stack. The UTF-8 bytes stay in a local because gumbo's nodes point into the buffer they
// were parsed from.
ParsedTree parsed(const QString& html) {
    const QByteArray utf8 = html.toUtf8();
    GumboOutput* output = gumbo_parse_with_options(&kGumboDefaultOptions, utf8.constData(), size_t(utf8.size()));
    ParsedTree tree;
    std::vector<std::pair<const GumboNode*, int>> stack{{output->root, 1}};
    while (!stack.empty()) {
        const auto [node, depth] = stack.back();
        stack.pop_back();
        tree.depth = std::max(tree.depth, depth);
        ++tree.elements;
        // Reading v.element is valid because the root is the html element and the loop pushes
        // element nodes only. For a text node the same union would hold other data.
        const GumboVector& children = node->v.element.children;
        for (unsigned i = 0; i < children.length; ++i) {
            const auto* child = static_cast<const GumboNode*>(children.data[i]);
            if (child->type == GUMBO_NODE_ELEMENT) stack.push_back({child, depth + 1});
        }
    }
    // Frees the whole tree, so no node may be used after this. The options must be those of the
    // parse, as they carry the matching deallocator.
    gumbo_destroy_output(&kGumboDefaultOptions, output);
    return tree;
}

// The formatting elements of a block, opened again by the parser in every paragraph after it.
QString rebuiltFormatting() {
    // The differing titles matter: the HTML parsing rules keep at most three identical formatting
    // elements for reopening, but these all count as different. Untrimmed, 250 elements reopened
    // in 4000 paragraphs would make about 1,000,000 elements.
    QString html = QStringLiteral("<div>");
    for (int n = 0; n < 250; ++n) html += QStringLiteral("<b title=%1>").arg(n);
    return html + QStringLiteral("</div>") + QStringLiteral("<p>x</p>").repeated(4000);
}

}  // namespace

class TestHtmlSanitizer : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Rows compare the exact output, so attribute order, quoting and escaping are part of what is
    // checked.
    void sanitize_data() {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("expected");
        // A tag name must start with a letter, so "<3" and "< b" are text and come out escaped,
        // while "<b>" stays a tag.
        QTest::newRow("plain text re-escaped") << "a < b & c <b>bold</b> <3" << "a &lt; b &amp; c <b>bold</b> &lt;3";
        QTest::newRow("formatting kept") << "<p>One<br>two <em>three</em> <strong>four</strong></p><ul><li>x</li></ul>"
                                         << "<p>One<br>two <em>three</em> <strong>four</strong></p><ul><li>x</li></ul>";
        QTest::newRow("script and style dropped with content") << "x<script>alert(1)</script><style>p{color:red}</style>y" << "xy";
        QTest::newRow("event and style attributes dropped") << "<p onclick=\"steal()\" style=\"color:red\" class=\"c\" id=\"i\">t</p>"
                                                            << "<p>t</p>";
        // Text inside the iframe and the object goes with them. The embed element is void, so the
        // "z" after it is not its content and stays.
        QTest::newRow("frames and embeds dropped") << "<iframe src=\"https://e.x\">f</iframe><object>o</object><embed src=\"x\">z"
                                                   << "z";
        QTest::newRow("form unwrapped, controls dropped")
            << "<form action=\"https://e.x\">Name <input value=\"v\"><button>Go</button><textarea>t</textarea></form>" << "Name ";
        QTest::newRow("unknown elements unwrapped") << "<section><custom-tag>kept</custom-tag></section>" << "kept";
        QTest::newRow("svg and math dropped") << "<svg><script>x</script><text>s</text></svg>m" << "m";
        QTest::newRow("comments dropped") << "a<!-- secret -->b" << "ab";
        // The address is decoded by the parser and escaped once on output: "&amp;" must not turn
        // into "&amp;amp;".
        QTest::newRow("http link kept") << "<a href=\"https://velmor.example/help?q=1&amp;x=2\" target=\"_blank\">help</a>"
                                        << "<a href=\"https://velmor.example/help?q=1&amp;x=2\">help</a>";
        QTest::newRow("mailto kept") << "<a href=\"mailto:help@velmor.example\">mail</a>" << "<a href=\"mailto:help@velmor.example\">mail</a>";
        QTest::newRow("javascript link loses its target") << "<a href=\"javascript:alert(1)\">x</a>" << "<a>x</a>";
        // The parser turns "&#x61;" into "a" before the address is checked, so the check sees the
        // javascript scheme. A search of the raw text would miss it.
        QTest::newRow("entity-hidden javascript too") << "<a href=\"jav&#x61;script:alert(1)\">x</a>" << "<a>x</a>";
        QTest::newRow("file and data links") << "<a href=\"file:///etc/passwd\">f</a><a href=\"data:text/html,x\">d</a>" << "<a>f</a><a>d</a>";
        QTest::newRow("relative link without base") << "<a href=\"/help\">h</a>" << "<a>h</a>";
        QTest::newRow("https picture kept") << "<img src=\"https://cdn.example/a.png\" alt=\"A &quot;b&quot;\" width=\"40\" onerror=\"x()\">"
                                            << "<img src=\"https://cdn.example/a.png\" alt=\"A &quot;b&quot;\" width=\"40\">";
        QTest::newRow("file picture dropped") << "<img src=\"file:///etc/passwd\">t" << "t";
        QTest::newRow("qrc and data pictures dropped") << "<img src=\"qrc:/x.png\"><img src=\"data:image/png;base64,AA\">t" << "t";
        // A percentage is not a plain number and 99999 is too large. Each bad size is dropped
        // alone, and the picture stays.
        QTest::newRow("bad sizes dropped") << "<img src=\"http://a.example/x.png\" width=\"100%\" height=\"99999\">"
                                           << "<img src=\"http://a.example/x.png\">";
        QTest::newRow("quotes: a broken address goes, a title is escaped") << "<a href='https://a.example/\"onmouseover=\"x' title='\"><b>'>t</a>"
                                                  << "<a title=\"&quot;&gt;&lt;b&gt;\">t</a>";
        // The tbody in the expected text is added by the parser, which puts one around rows placed
        // directly in a table.
        QTest::newRow("table spans") << "<table><tr><td colspan=\"2\" bgcolor=\"red\">c</td></tr></table>"
                                     << "<table><tbody><tr><td colspan=\"2\">c</td></tr></tbody></table>";
        QTest::newRow("direction kept") << "<p dir=\"RTL\">مرحبا</p><p dir=\"sideways\">x</p>" << "<p dir=\"rtl\">مرحبا</p><p>x</p>";
        QTest::newRow("head content dropped") << "<html><head><title>T</title><meta http-equiv=\"refresh\"></head><body>b</body></html>"
                                              << "b";
        QTest::newRow("empty") << "" << "";
    }
    void sanitize() {
        QFETCH(QString, html);
        QFETCH(QString, expected);
        QCOMPARE(HtmlSanitizer::sanitize(html), expected);
    }

    void relativeAddressesResolveAgainstABase() {
        // The closing slash matters when resolving: "faq" lands under support/, while
        // "/media/a.png" replaces the whole path.
        const QUrl base(QStringLiteral("https://velmor.example/support/"));
        QCOMPARE(HtmlSanitizer::sanitize(QStringLiteral("<img src=\"/media/a.png\"><a href=\"faq\">f</a>"), base),
                 QStringLiteral("<img src=\"https://velmor.example/media/a.png\"><a href=\"https://velmor.example/support/faq\">f</a>"));
        // The two checks differ: a mail address may be a link target but not a picture. Scheme
        // case is ignored, and an address with a scheme but no recipient or host is refused.
        QVERIFY(!HtmlSanitizer::allowedImage(QStringLiteral("mailto:a@b.c")).isValid());
        QVERIFY(HtmlSanitizer::allowedLink(QStringLiteral("MAILTO:a@b.c")).isValid());
        QVERIFY(!HtmlSanitizer::allowedLink(QStringLiteral("mailto:")).isValid());
        QVERIFY(!HtmlSanitizer::allowedLink(QStringLiteral("http://")).isValid());
    }

    // Qt lays out a nested table's cells again at every level: past a few levels the tables
    // lose their tags, the words stay, and no cell spans more than a few columns.
    void tablesNestOnlyAFewLevels() {
        const QString chain = QStringLiteral("<table><tr><td colspan=\"64\" rowspan=\"64\">").repeated(11) + QStringLiteral("x") +
                              QStringLiteral("</td></tr></table>").repeated(11);
        const QString out = HtmlSanitizer::sanitize(QStringLiteral("<div>%1 <table><tr><td>a</td><td>b</td></tr></table></div>").arg(chain));
        // The chain of 11 gives maxTableNesting tables, and the extra one is the table beside it.
        // That table keeps its tags because it starts again at the first level, so the limit is on
        // depth and not on the number of tables.
        QCOMPARE(out.count(QStringLiteral("<table>")), HtmlSanitizer::maxTableNesting + 1);
        int open = 0, deepest = 0;
        // Follows the depth through the output: an opening tag raises it and a closing tag lowers
        // it. Matching the bare "<table>" works because these tables carry no attributes.
        for (qsizetype i = out.indexOf(u'<'); i >= 0; i = out.indexOf(u'<', i + 1)) {
            if (out.sliced(i).startsWith(QLatin1String("<table>"))) deepest = std::max(deepest, ++open);
            else if (out.sliced(i).startsWith(QLatin1String("</table>"))) --open;
        }
        QCOMPARE(deepest, HtmlSanitizer::maxTableNesting);
        QVERIFY(out.contains(QLatin1Char('x')));
        QVERIFY(!out.contains(QLatin1String("\"64\"")));
        QVERIFY(out.contains(QStringLiteral("colspan=\"%1\"").arg(HtmlSanitizer::maxCellSpan)));
        // A table past the limit keeps its cells apart.
        const QString deep = QStringLiteral("<table><tr><td>").repeated(HtmlSanitizer::maxTableNesting) +
                             QStringLiteral("<table><tr><td>a</td><td>b</td></tr><tr><td>c</td></tr></table>");
        // The flattened table has a space after a cell and a line break between rows, so "a", "b"
        // and "c" do not run together into one word.
        QVERIFY(HtmlSanitizer::sanitize(deep).contains(QStringLiteral("a b <br>c")));
        // A laid-out document of many such chains stays narrow enough to read.
        QTextDocument document;
        document.setHtml(HtmlSanitizer::sanitize(QStringLiteral("<div>%1</div>").arg(chain.repeated(7))));
        // The text width is a wish: a document grows wider when its contents cannot shrink to it.
        // The check therefore allows up to 600 for a width of 390.
        document.setTextWidth(390);
        QVERIFY(document.size().width() < 600);
    }

    void deepNestingKeepsTheText() {
        QString html;
        for (int i = 0; i < 5000; ++i) html += QStringLiteral("<blockquote>");
        html += QStringLiteral("deep");
        const QString out = HtmlSanitizer::sanitize(html);
        QVERIFY(out.contains(QStringLiteral("deep")));
        // The blockquotes are never closed in the input, so all 5000 nest and the depth limit
        // alone decides how many remain.
        QCOMPARE(out.count(QStringLiteral("<blockquote>")), HtmlSanitizer::maxDepth - 1);  // the body takes one level
        // Formatting elements are held to their own, smaller budget before parsing.
        const QString bold = HtmlSanitizer::sanitize(QStringLiteral("<b>").repeated(5000) + QStringLiteral("deep"));
        QVERIFY(bold.contains(QStringLiteral("deep")));
        QCOMPARE(bold.count(QStringLiteral("<b>")), HtmlSanitizer::maxInputFormatting);
    }

    // Before parsing, tags past the nesting and count budgets are left out (the text stays) and
    // the input is cut to its size budget; stray closings make no room for deeper nesting.
    void inputPastItsBudgetIsCutBeforeParsing() {
        const QString deep = QStringLiteral("<div>").repeated(16000) + QStringLiteral("deep");
        const QString kept = HtmlSanitizer::withinInputBudget(deep);
        QCOMPARE(kept.count(QStringLiteral("<div>")), HtmlSanitizer::maxInputNesting);
        QVERIFY(HtmlSanitizer::sanitize(deep).contains(QStringLiteral("deep")));
        // No span is open, so its closing tag must not lower the count. If it did, the depth would
        // fall back to zero after each div and all 1000 would pass.
        const QString stray = QStringLiteral("<div></span>").repeated(1000);
        QCOMPARE(HtmlSanitizer::withinInputBudget(stray).count(QStringLiteral("<div>")), HtmlSanitizer::maxInputNesting);
        // Siblings that close each other do not nest.
        const QString items = QStringLiteral("<ul>") + QStringLiteral("<li>x").repeated(1000);
        // A new li ends the one before it, so the depth stays at two, the ul and one li, and the
        // input comes back unchanged.
        QCOMPARE(HtmlSanitizer::withinInputBudget(items), items);
        const QString flat = QStringLiteral("<b>a</b>").repeated(HtmlSanitizer::maxInputTags);
        // Opening and closing tags both count. The input holds twice maxInputTags tags, so half
        // that budget goes to openings, while the letters cost no tags and all remain.
        QCOMPARE(HtmlSanitizer::withinInputBudget(flat).count(QStringLiteral("<b>")), HtmlSanitizer::maxInputTags / 2);
        QCOMPARE(HtmlSanitizer::withinInputBudget(flat).count(QLatin1Char('a')), HtmlSanitizer::maxInputTags);
        const QString huge(HtmlSanitizer::maxInputChars + 10, QLatin1Char('x'));
        QCOMPARE(HtmlSanitizer::withinInputBudget(huge).size(), HtmlSanitizer::maxInputChars);
        // Text that holds no tag, or a "<" that starts none, passes as it is.
        const QString plain = QStringLiteral("a < b <3 <<< c > d </ e");
        QCOMPARE(HtmlSanitizer::withinInputBudget(plain), plain);
    }

    // The budget reads tags as the parser does: what the parser would open, it counts.
    void tagsTheParserOpensCountAgainstTheNesting_data() {
        QTest::addColumn<QString>("unit");
        // HTML ignores the slash on an element that is not void, so "<div/>" opens a div that
        // stays open.
        QTest::newRow("self-closing div") << "<div/>";
        QTest::newRow("self-closing bold") << "<b/>";
        QTest::newRow("slash in a quoted value") << "<div title=\"/>\">";
        QTest::newRow("closing tag in a quoted value") << "<div title='></div>'>";
        QTest::newRow("closing tag in a comment") << "<div><!--</div>-->";
        // Script content is raw text, so the quote in it opens no attribute value and "</script>"
        // still ends the script. Reading it as a quote would hide the tags up to the next one.
        QTest::newRow("quote in a script") << "<div><script><a title='</script>";
        // "<!x" starts a comment that ends at the first ">", so the "</div>" inside closes nothing
        // and the second ">" is text.
        QTest::newRow("closing tag in a declaration") << "<div><!x </div>>";
    }
    void tagsTheParserOpensCountAgainstTheNesting() {
        QFETCH(QString, unit);
        // Each unit leaves one element open however it is written, so 2000 of them would nest 2000
        // deep if the trimming misread the unit.
        const QString html = unit.repeated(2000) + QStringLiteral("deep");
        const QString kept = HtmlSanitizer::withinInputBudget(html);
        // html and body above the budget's levels
        QVERIFY2(parsed(kept).depth <= HtmlSanitizer::maxInputNesting + 3, qPrintable(QString::number(parsed(kept).depth)));
        QVERIFY(HtmlSanitizer::sanitize(html).contains(QStringLiteral("deep")));
        // Void elements close themselves, slash or not.
        // What is left out joins nothing into a tag.
        QVERIFY(!HtmlSanitizer::withinInputBudget(QStringLiteral("<<!---->div>x")).contains(QLatin1String("<div")));
        QCOMPARE(HtmlSanitizer::withinInputBudget(QStringLiteral("<b>").repeated(20) + QStringLiteral("<b>x")).count(QLatin1String("<b>")),
                 HtmlSanitizer::maxInputFormatting);
        // A br never holds content, so a thousand of them add no depth and the text passes
        // unchanged.
        QCOMPARE(HtmlSanitizer::withinInputBudget(QStringLiteral("<br/>x").repeated(1000)),
                 QStringLiteral("<br/>x").repeated(1000));
    }

    // Formatting elements left open in a block are opened again by the parser in every
    // paragraph: the input keeps few of them open, and the output has its own budget.
    void outputStaysWithinItsBudget() {
        const QString trick = rebuiltFormatting();
        const ParsedTree tree = parsed(HtmlSanitizer::withinInputBudget(trick));
        // The limit lies well under the million elements that the untrimmed input would build, but
        // leaves room for 4000 paragraphs that each reopen a few.
        QVERIFY2(tree.elements < 100'000, qPrintable(QString::number(tree.elements)));
        const QString out = HtmlSanitizer::sanitize(trick);
        // The factor of two allows an opening and a closing tag for each element counted in the
        // budget.
        QVERIFY2(out.count(QLatin1Char('<')) <= 2 * HtmlSanitizer::maxOutputTags, qPrintable(QString::number(out.size())));
        QCOMPARE(out.count(QLatin1Char('x')), 4000);  // every paragraph's text stays
        // Text that grows when escaped is cut, never inside an entity.
        const QString escaped = HtmlSanitizer::sanitize(QString(HtmlSanitizer::maxInputChars, QLatin1Char('<')));
        QVERIFY(escaped.size() <= HtmlSanitizer::maxOutputChars);
        QVERIFY(escaped.endsWith(QLatin1String("&lt;")));
        // Past the output's budget, the open elements are still closed.
        const QString wide = QStringLiteral("<b>") + QString(HtmlSanitizer::maxInputChars - 10, QLatin1Char('&'));
        QVERIFY(HtmlSanitizer::sanitize(wide).endsWith(QLatin1String("&amp;</b>")));
    }

    // Qt's rich text keeps what was allowed: the link, the picture, the bold text.
    void qtShowsTheResult() {
        QTextDocument document;
        document.setHtml(HtmlSanitizer::sanitize(QStringLiteral("a < b <b>bold</b> <a href=\"https://x.example\">link</a>")));
        QCOMPARE(document.toPlainText(), QStringLiteral("a < b bold link"));
    }

    void documentLoadsOnlyRemotePictures() {
        FakeImages images;
        // The document is given a pointer to the fake, so the fake is declared first and destroyed
        // last.
        OpenDocument document(&images);
        const QUrl remote(QStringLiteral("https://cdn.example/a.png"));
        QVERIFY(!document.loadResource(QTextDocument::ImageResource, QUrl(QStringLiteral("file:///etc/hostname"))).isValid());
        QVERIFY(!document.loadResource(QTextDocument::ImageResource, QUrl(QStringLiteral("qrc:/assets/logo.png"))).isValid());
        QVERIFY(!document.loadResource(QTextDocument::StyleSheetResource, remote).isValid());
        // Refused addresses and a remote style sheet must not even reach the provider; an invalid
        // result alone would not show that.
        QVERIFY(images.requested.isEmpty());

        // An invalid result here means not yet: the picture is missing from the provider's cache,
        // so the loader requests it and returns without waiting.
        QVERIFY(!document.loadResource(QTextDocument::ImageResource, remote).isValid());
        QVERIFY(!document.loadResource(QTextDocument::ImageResource, remote).isValid());
        QCOMPARE(images.requested, QList<QUrl>{remote});  // asked once however often the layout asks
        QImage wide(1200, 300, QImage::Format_ARGB32);
        wide.fill(Qt::red);
        images.pending(wide);
        // The fake's cachedImage() still misses this address, so the picture can only come from
        // what the callback stored. It arrives 1200 pixels wide and is kept at 480.
        const QImage stored = document.resource(QTextDocument::ImageResource, remote).value<QImage>();
        QCOMPARE(stored.width(), 480);

        // A picture the provider already holds is returned by the same call, with no callback. At
        // 10 by 10 it is under the width limit and keeps its size.
        images.ready = QUrl(QStringLiteral("http://cdn.example/b.png"));
        images.image = QImage(10, 10, QImage::Format_ARGB32);
        QCOMPARE(document.loadResource(QTextDocument::ImageResource, images.ready).value<QImage>().size(), QSize(10, 10));
    }
};

// Creates the application object before running the tests, which text layout needs for its fonts.
// The moc file is included below because the Q_OBJECT class is declared in a source file, not in a
// header.
QTEST_MAIN(TestHtmlSanitizer)
#include "tst_html_sanitizer.moc"
