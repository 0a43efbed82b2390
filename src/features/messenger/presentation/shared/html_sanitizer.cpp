#include "features/messenger/presentation/shared/html_sanitizer.h"

#include <gumbo.h>

#include <QRegularExpression>

#include <initializer_list>
#include <vector>

namespace {

enum class Treatment { keep, unwrap, drop };

Treatment treatmentOf(const GumboElement& element) {
    if (element.tag_namespace != GUMBO_NAMESPACE_HTML) return Treatment::drop;  // svg, math
    switch (element.tag) {
    case GUMBO_TAG_A: case GUMBO_TAG_ABBR: case GUMBO_TAG_B: case GUMBO_TAG_BIG: case GUMBO_TAG_BLOCKQUOTE:
    case GUMBO_TAG_BR: case GUMBO_TAG_CAPTION: case GUMBO_TAG_CITE: case GUMBO_TAG_CODE: case GUMBO_TAG_DD:
    case GUMBO_TAG_DEL: case GUMBO_TAG_DIV: case GUMBO_TAG_DL: case GUMBO_TAG_DT: case GUMBO_TAG_EM:
    case GUMBO_TAG_H1: case GUMBO_TAG_H2: case GUMBO_TAG_H3: case GUMBO_TAG_H4: case GUMBO_TAG_H5: case GUMBO_TAG_H6:
    case GUMBO_TAG_HR: case GUMBO_TAG_I: case GUMBO_TAG_IMG: case GUMBO_TAG_INS: case GUMBO_TAG_KBD: case GUMBO_TAG_LI:
    case GUMBO_TAG_MARK: case GUMBO_TAG_OL: case GUMBO_TAG_P: case GUMBO_TAG_PRE: case GUMBO_TAG_Q: case GUMBO_TAG_S:
    case GUMBO_TAG_SAMP: case GUMBO_TAG_SMALL: case GUMBO_TAG_SPAN: case GUMBO_TAG_STRIKE: case GUMBO_TAG_STRONG:
    case GUMBO_TAG_SUB: case GUMBO_TAG_SUP: case GUMBO_TAG_TABLE: case GUMBO_TAG_TBODY: case GUMBO_TAG_TD:
    case GUMBO_TAG_TFOOT: case GUMBO_TAG_TH: case GUMBO_TAG_THEAD: case GUMBO_TAG_TR: case GUMBO_TAG_TT:
    case GUMBO_TAG_U: case GUMBO_TAG_UL: case GUMBO_TAG_VAR:
        return Treatment::keep;
    // Code, styles, embedded documents and media, form controls and the document's head.
    case GUMBO_TAG_SCRIPT: case GUMBO_TAG_STYLE: case GUMBO_TAG_IFRAME: case GUMBO_TAG_FRAME:
    case GUMBO_TAG_FRAMESET: case GUMBO_TAG_NOFRAMES: case GUMBO_TAG_OBJECT: case GUMBO_TAG_EMBED:
    case GUMBO_TAG_APPLET: case GUMBO_TAG_PARAM: case GUMBO_TAG_TEMPLATE: case GUMBO_TAG_NOSCRIPT:
    case GUMBO_TAG_INPUT: case GUMBO_TAG_BUTTON: case GUMBO_TAG_SELECT: case GUMBO_TAG_OPTION:
    case GUMBO_TAG_OPTGROUP: case GUMBO_TAG_TEXTAREA: case GUMBO_TAG_DATALIST: case GUMBO_TAG_KEYGEN:
    case GUMBO_TAG_OUTPUT: case GUMBO_TAG_HEAD: case GUMBO_TAG_TITLE: case GUMBO_TAG_META: case GUMBO_TAG_LINK:
    case GUMBO_TAG_BASE: case GUMBO_TAG_AUDIO: case GUMBO_TAG_VIDEO: case GUMBO_TAG_SOURCE: case GUMBO_TAG_TRACK:
    case GUMBO_TAG_CANVAS: case GUMBO_TAG_MAP: case GUMBO_TAG_AREA: case GUMBO_TAG_SVG: case GUMBO_TAG_MATH:
    case GUMBO_TAG_MENU: case GUMBO_TAG_MENUITEM:
        return Treatment::drop;
    default:  // html, body, form, fieldset, label, section, unknown elements, ...
        return Treatment::unwrap;
    }
}

bool isTablePart(GumboTag tag) {
    switch (tag) {
    case GUMBO_TAG_CAPTION: case GUMBO_TAG_TBODY: case GUMBO_TAG_THEAD: case GUMBO_TAG_TFOOT:
    case GUMBO_TAG_TR: case GUMBO_TAG_TD: case GUMBO_TAG_TH:
        return true;
    default:
        return false;
    }
}

bool isVoid(GumboTag tag) { return tag == GUMBO_TAG_BR || tag == GUMBO_TAG_HR || tag == GUMBO_TAG_IMG; }

QString fromPiece(const char* text) { return QString::fromUtf8(text ? text : ""); }

QString escapedText(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c == QLatin1Char('&')) out += QLatin1String("&amp;");
        else if (c == QLatin1Char('<')) out += QLatin1String("&lt;");
        else if (c == QLatin1Char('>')) out += QLatin1String("&gt;");
        else if (c == QChar(0)) continue;
        else out += c;
    }
    return out;
}

QString escapedAttribute(const QString& text) { return escapedText(text).replace(QLatin1Char('"'), QLatin1String("&quot;")); }

std::optional<QString> smallNumber(const QString& value, int max) {
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,5}$"));
    const QString trimmed = value.trimmed();
    if (!digits.match(trimmed).hasMatch()) return std::nullopt;
    const int n = trimmed.toInt();
    if (n < 1 || n > max) return std::nullopt;
    return QString::number(n);
}

QUrl parsedAgainst(const QString& text, const QUrl& base) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) return {};
    QUrl url(trimmed, QUrl::StrictMode);
    if (!url.isValid()) return {};
    if (url.isRelative() && base.isValid()) url = base.resolved(url);
    return url;
}

// The kept attributes of one element, written out; an empty optional drops the element.
std::optional<QString> attributesOf(const GumboElement& element, const QUrl& base) {
    QString out;
    bool hasSource = false;
    for (unsigned i = 0; i < element.attributes.length; ++i) {
        const auto* attribute = static_cast<const GumboAttribute*>(element.attributes.data[i]);
        const QString name = fromPiece(attribute->name).toLower();
        const QString value = fromPiece(attribute->value);
        std::optional<QString> kept;
        if (name == QLatin1String("title") && (element.tag == GUMBO_TAG_A || element.tag == GUMBO_TAG_IMG || element.tag == GUMBO_TAG_ABBR)) {
            kept = value;
        } else if (name == QLatin1String("dir")) {
            const QString dir = value.trimmed().toLower();
            if (dir == QLatin1String("ltr") || dir == QLatin1String("rtl")) kept = dir;
        } else if (element.tag == GUMBO_TAG_A && name == QLatin1String("href")) {
            const QUrl link = HtmlSanitizer::allowedLink(value, base);
            if (link.isValid()) kept = link.toString(QUrl::FullyEncoded);
        } else if (element.tag == GUMBO_TAG_IMG && name == QLatin1String("src")) {
            const QUrl image = HtmlSanitizer::allowedImage(value, base);
            if (image.isValid()) {
                kept = image.toString(QUrl::FullyEncoded);
                hasSource = true;
            }
        } else if (element.tag == GUMBO_TAG_IMG && name == QLatin1String("alt")) {
            kept = value;
        } else if (element.tag == GUMBO_TAG_IMG && (name == QLatin1String("width") || name == QLatin1String("height"))) {
            kept = smallNumber(value, 4096);
        } else if ((element.tag == GUMBO_TAG_TD || element.tag == GUMBO_TAG_TH) &&
                   (name == QLatin1String("colspan") || name == QLatin1String("rowspan"))) {
            // A wider span is held to the widest allowed rather than lost.
            kept = smallNumber(value, 99999);
            if (kept && kept->toInt() > HtmlSanitizer::maxCellSpan) kept = QString::number(HtmlSanitizer::maxCellSpan);
        } else if (element.tag == GUMBO_TAG_OL && name == QLatin1String("start")) {
            kept = smallNumber(value, 99999);
        }
        if (kept) out += QLatin1Char(' ') + name + QLatin1String("=\"") + escapedAttribute(*kept) + QLatin1Char('"');
    }
    // A picture without an allowed source has nothing to show.
    if (element.tag == GUMBO_TAG_IMG && !hasSource) return std::nullopt;
    return out;
}

bool isAsciiLetter(QChar c) { return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')); }

bool isOneOf(QStringView name, std::initializer_list<const char*> names) {
    for (const char* v : names)
        if (name.compare(QLatin1String(v), Qt::CaseInsensitive) == 0) return true;
    return false;
}

bool isVoidName(QStringView name) {
    return isOneOf(name, {"area", "base", "br", "col", "embed", "hr", "img", "input",
                          "link", "meta", "param", "source", "track", "wbr"});
}

// Elements that close an open one of their own kind, so a run of them does not nest.
bool closesItsSibling(QStringView name) {
    return isOneOf(name, {"p", "li", "dt", "dd", "tr", "td", "th", "option"});
}

// Elements the parser keeps on its list of active formatting and opens again in every block.
bool isFormatting(QStringView name) {
    return isOneOf(name, {"a", "b", "big", "code", "em", "font", "i", "nobr",
                          "s", "small", "strike", "strong", "tt", "u"});
}

bool isHtmlSpace(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\f') ||
           c == QLatin1Char('\r');
}

// Where a tag whose name ends at `at` ends (its ">"), reading attributes as the parser does: a
// quoted value may hold ">" and "</...>". -1 when the input ends first.
qsizetype tagEnd(QStringView in, qsizetype at) {
    const qsizetype n = in.size();
    while (at < n) {
        while (at < n && (isHtmlSpace(in[at]) || in[at] == QLatin1Char('/'))) ++at;
        if (at >= n) return -1;
        if (in[at] == QLatin1Char('>')) return at;
        ++at;  // the name's first character may be anything, "=" included
        while (at < n && !isHtmlSpace(in[at]) && in[at] != QLatin1Char('/') && in[at] != QLatin1Char('>') &&
               in[at] != QLatin1Char('='))
            ++at;
        while (at < n && isHtmlSpace(in[at])) ++at;
        if (at >= n || in[at] != QLatin1Char('=')) continue;
        ++at;
        while (at < n && isHtmlSpace(in[at])) ++at;
        if (at >= n) return -1;
        const QChar quote = in[at];
        if (quote == QLatin1Char('"') || quote == QLatin1Char('\'')) {
            const qsizetype close = in.indexOf(quote, at + 1);
            if (close < 0) return -1;
            at = close + 1;
        } else {
            while (at < n && !isHtmlSpace(in[at]) && in[at] != QLatin1Char('>')) ++at;
        }
    }
    return -1;
}

// Markup the parser reads as a comment or declaration ("<!", "<?", and "</" followed by what
// starts no name): where it ends (past it), the input's size when it runs to the end, or -1
// when `lt` starts no such markup. A comment that is never closed ends at the end.
qsizetype commentEnd(QStringView in, qsizetype lt) {
    const QStringView rest = in.mid(lt);
    if (rest.startsWith(QLatin1String("<!--"))) {
        if (rest.startsWith(QLatin1String("<!-->"))) return lt + 5;
        if (rest.startsWith(QLatin1String("<!--->"))) return lt + 6;
        const qsizetype end = in.indexOf(QLatin1String("-->"), lt + 4);
        return end < 0 ? in.size() : end + 3;
    }
    const bool bogus = rest.startsWith(QLatin1String("<!")) || rest.startsWith(QLatin1String("<?")) ||
                       (rest.startsWith(QLatin1String("</")) && rest.size() > 2 && !isAsciiLetter(rest[2]) &&
                        rest[2] != QLatin1Char('>'));
    if (!bogus) return -1;
    const qsizetype end = in.indexOf(QLatin1Char('>'), lt + 2);
    return end < 0 ? in.size() : end + 1;
}

// Elements whose content the parser reads as text, up to their own closing tag.
bool holdsRawText(QStringView name) {
    return isOneOf(name, {"script", "style", "textarea", "title", "iframe",
                          "noframes", "noscript", "noembed", "xmp", "plaintext"});
}

// Past the first closing tag of `name` from `at` (the input's size when there is none).
qsizetype rawTextEnd(QStringView in, qsizetype at, QStringView name) {
    while (true) {
        const qsizetype close = in.indexOf(QLatin1String("</"), at);
        if (close < 0) return in.size();
        const qsizetype after = close + 2 + name.size();
        if (in.mid(close + 2, name.size()).compare(name, Qt::CaseInsensitive) == 0 &&
            (after >= in.size() || isHtmlSpace(in[after]) || in[after] == QLatin1Char('/') ||
             in[after] == QLatin1Char('>'))) {
            const qsizetype gt = tagEnd(in, after);
            return gt < 0 ? in.size() : gt + 1;
        }
        at = close + 2;
    }
}

// Marks where the pass left something out: a blank after a "<" or "</", so no tag forms with
// what follows.
void leftOut(QString& out) {
    if (out.endsWith(QLatin1Char('<')) || out.endsWith(QLatin1String("</"))) out += QLatin1Char(' ');
}

}  // namespace

// The parser reads what this pass writes, so whatever the pass cannot read as the parser does
// is left out: comments and declarations, and elements holding raw text with their content
// (the sanitiser drops them anyway, or shows their text). No tag forms across what is left out.
QString HtmlSanitizer::withinInputBudget(const QString& html) {
    const QStringView in = QStringView(html).left(maxInputChars);
    QString out;
    out.reserve(in.size());
    // The names of the tags kept open: a closing tag pops only its own name from the top, so
    // stray closings never make room for deeper nesting.
    std::vector<QString> open;
    int formatting = 0;  // how many of them are formatting elements
    int tags = 0;
    qsizetype at = 0;
    while (at < in.size()) {
        const qsizetype lt = in.indexOf(QLatin1Char('<'), at);
        if (lt < 0) break;
        if (const qsizetype end = commentEnd(in, lt); end >= 0) {
            out += in.mid(at, lt - at);
            // A declaration that runs to the end hides nothing behind it.
            const bool toTheEnd = end == in.size() && !in.mid(lt).startsWith(QLatin1String("<!--"));
            if (toTheEnd) out += in.mid(lt);
            else leftOut(out);
            at = end;
            continue;
        }
        const bool closing = lt + 1 < in.size() && in[lt + 1] == QLatin1Char('/');
        const qsizetype nameAt = lt + (closing ? 2 : 1);
        if (nameAt >= in.size() || !isAsciiLetter(in[nameAt])) {
            out += in.mid(at, nameAt - at);
            at = nameAt;
            continue;
        }
        // As the parser reads a tag name: up to a blank, "/" or ">".
        qsizetype nameEnd = nameAt;
        while (nameEnd < in.size() && !isHtmlSpace(in[nameEnd]) && in[nameEnd] != QLatin1Char('/') &&
               in[nameEnd] != QLatin1Char('>'))
            ++nameEnd;
        const qsizetype gt = tagEnd(in, nameEnd);
        if (gt < 0) break;  // no tag can end after this one: the parser drops the rest
        const QStringView name = in.mid(nameAt, nameEnd - nameAt);
        out += in.mid(at, lt - at);
        at = gt + 1;
        if (!closing && holdsRawText(name)) {
            leftOut(out);
            at = rawTextEnd(in, at, name);
            continue;
        }
        bool keep = ++tags <= maxInputTags;
        if (closing) {
            if (keep && !open.empty() && name.compare(open.back(), Qt::CaseInsensitive) == 0) {
                formatting -= isFormatting(open.back());
                open.pop_back();
            }
        } else if (keep && !isVoidName(name)) {
            // A closing slash ("<div/>") closes nothing but a void element: the parser opens it.
            if (!open.empty() && closesItsSibling(name) && name.compare(open.back(), Qt::CaseInsensitive) == 0) {
                // replaces its sibling
            } else if (int(open.size()) < maxInputNesting &&
                       (!isFormatting(name) || formatting < maxInputFormatting)) {
                open.push_back(name.toString());
                formatting += isFormatting(name);
            } else {
                keep = false;
            }
        }
        if (keep) out += in.mid(lt, at - lt);
        else leftOut(out);
    }
    out += in.mid(at);
    return out;
}

bool HtmlSanitizer::isAllowedLink(const QUrl& url) {
    if (!url.isValid()) return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("mailto")) return !url.path().trimmed().isEmpty();
    return isAllowedImage(url);
}

bool HtmlSanitizer::isAllowedImage(const QUrl& url) {
    if (!url.isValid()) return false;
    const QString scheme = url.scheme().toLower();
    return (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty();
}

QUrl HtmlSanitizer::allowedLink(const QString& href, const QUrl& base) {
    const QUrl url = parsedAgainst(href, base);
    return isAllowedLink(url) ? url : QUrl();
}

QUrl HtmlSanitizer::allowedImage(const QString& src, const QUrl& base) {
    const QUrl url = parsedAgainst(src, base);
    return isAllowedImage(url) ? url : QUrl();
}

QString HtmlSanitizer::sanitize(const QString& html, const QUrl& base) {
    if (html.isEmpty()) return {};
    const QByteArray utf8 = withinInputBudget(html).toUtf8();
    GumboOutput* output = gumbo_parse_with_options(&kGumboDefaultOptions, utf8.constData(), size_t(utf8.size()));
    QString out;
    out.reserve(html.size());

    // Walked without recursion, so no input nests deep enough to exhaust the stack.
    struct Frame {
        const GumboNode* node;
        unsigned next;
        QString closing;
        int depth;
        int tables;  // tables open around the node's children, kept or not
    };
    std::vector<Frame> stack;
    stack.push_back({output->root, 0, QString(), 0, 0});
    int tags = 0;
    while (!stack.empty()) {
        Frame& frame = stack.back();
        const GumboVector& children = frame.node->v.element.children;
        // Past the output's budget only the open elements are closed.
        if (out.size() >= maxOutputChars) frame.next = children.length;
        if (frame.next >= children.length) {
            out += frame.closing;
            stack.pop_back();
            continue;
        }
        const auto* child = static_cast<const GumboNode*>(children.data[frame.next++]);
        const int depth = frame.depth;
        switch (child->type) {
        case GUMBO_NODE_TEXT:
        case GUMBO_NODE_WHITESPACE:
        case GUMBO_NODE_CDATA: {
            QString text = escapedText(fromPiece(child->v.text.text));
            if (out.size() + text.size() > maxOutputChars) {
                qsizetype room = qMax<qsizetype>(0, maxOutputChars - out.size());
                // Never half an entity or half a character.
                const qsizetype amp = room > 0 ? text.lastIndexOf(QLatin1Char('&'), room - 1) : -1;
                if (amp >= 0 && room - amp < 6) room = amp;
                if (room > 0 && text.at(room - 1).isHighSurrogate()) --room;
                text.truncate(room);
            }
            out += text;
            break;
        }
        case GUMBO_NODE_ELEMENT: {
            const GumboElement& element = child->v.element;
            Treatment treatment = treatmentOf(element);
            if (treatment == Treatment::drop) break;
            QString closing;
            int tables = frame.tables;
            if (element.tag == GUMBO_TAG_TABLE) ++tables;
            const bool tableTooDeep = tables > maxTableNesting && (element.tag == GUMBO_TAG_TABLE || isTablePart(element.tag));
            if (tableTooDeep) {
                treatment = Treatment::unwrap;
                // The text of a table that lost its tags keeps its rows and cells apart.
                if (element.tag == GUMBO_TAG_TR) closing = QStringLiteral("<br>");
                else if (element.tag == GUMBO_TAG_TD || element.tag == GUMBO_TAG_TH) closing = QStringLiteral(" ");
            }
            if (treatment == Treatment::keep && depth < maxDepth && tags < maxOutputTags) {
                const std::optional<QString> attributes = attributesOf(element, base);
                if (!attributes) break;
                const QString name = QString::fromLatin1(gumbo_normalized_tagname(element.tag));
                out += QLatin1Char('<') + name + *attributes + QLatin1Char('>');
                ++tags;
                if (isVoid(element.tag)) break;
                closing = QLatin1String("</") + name + QLatin1Char('>');
            }
            stack.push_back({child, 0, closing, depth + 1, tables});
            break;
        }
        default:  // comments, templates, the document node
            break;
        }
    }
    gumbo_destroy_output(&kGumboDefaultOptions, output);
    return out;
}
