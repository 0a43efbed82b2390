#include "core/one_line_text.h"

#include "core/chat/chat_json_reader.h"

#include <QChar>
#include <QStringView>
#include <QTextBoundaryFinder>

#include <vector>

namespace {

bool isMark(char32_t c)
{
    switch (QChar::category(c)) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
        return true;
    default:
        return false;
    }
}

char32_t codePointAt(QStringView text, qsizetype i, qsizetype* width)
{
    const QChar c = text[i];
    if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
        *width = 2;
        return QChar::surrogateToUcs4(c, text[i + 1]);
    }
    *width = 1;
    return c.unicode();
}

// Marks past the cap are dropped; stops once `limit` units are kept, since nothing after the
// cut is shown. `more` says whether anything was left unread.
QString withFewMarks(QStringView text, qsizetype limit, bool* more)
{
    QString out;
    out.reserve(std::min(text.size(), limit));
    int marks = 0;
    qsizetype i = 0;
    while (i < text.size() && out.size() < limit) {
        qsizetype width = 1;
        const char32_t c = codePointAt(text, i, &width);
        if (isMark(c)) {
            if (++marks > OneLineText::maxMarksPerBase) {
                i += width;
                continue;
            }
        } else {
            marks = 0;
        }
        out.append(text.sliced(i, width));
        i += width;
    }
    // Marks dropped at the very end do not count as text left unread.
    while (i < text.size()) {
        qsizetype width = 1;
        if (!isMark(codePointAt(text, i, &width)) || marks < OneLineText::maxMarksPerBase)
            break;
        i += width;
    }
    *more = i < text.size();
    return out;
}

// The last place at or before `at` between two characters as a reader sees them (a flag, an
// emoji with its skin tone, a letter with its marks stay whole); a code point boundary when the
// start is one long cluster.
qsizetype cutBefore(const QString& text, qsizetype at)
{
    if (at >= text.size())
        return text.size();
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    finder.setPosition(at);
    qsizetype cut = finder.isAtBoundary() ? at : finder.toPreviousBoundary();
    if (cut <= 0) {
        cut = at;
        if (text.at(cut - 1).isHighSurrogate())
            --cut;
    }
    return cut;
}

QString balanced(const QString& text)
{
    // Kinds of what is open: an embedding or override (closed by U+202C) or an isolate (U+2069).
    std::vector<bool> open;  // true for an isolate
    QString out;
    out.reserve(text.size() + 4);
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u == 0x202A || u == 0x202B || u == 0x202D || u == 0x202E) {
            open.push_back(false);
        } else if (u >= 0x2066 && u <= 0x2068) {
            open.push_back(true);
        } else if (u == 0x202C) {
            if (open.empty() || open.back())
                continue;  // closes nothing of its own: it could close what surrounds the text
            open.pop_back();
        } else if (u == 0x2069) {
            const auto isolate = std::find(open.rbegin(), open.rend(), true);
            if (isolate == open.rend())
                continue;
            // An isolate's end also ends the embeddings opened inside it.
            open.erase(std::prev(isolate.base()), open.end());
        }
        out.append(c);
    }
    for (auto it = open.rbegin(); it != open.rend(); ++it)
        out.append(QChar(*it ? 0x2069 : 0x202C));
    return out;
}

QString bound(const QString& text, bool keepDirectionControls)
{
    bool more = false;
    QString kept = withFewMarks(text, OneLineText::maxChars + 1, &more);
    if (!keepDirectionControls) {
        kept.removeIf([](QChar c) { return OneLineText::isDirectionControl(c.unicode()); });
    }
    if (more || kept.size() > OneLineText::maxChars) {
        kept.truncate(cutBefore(kept, OneLineText::maxChars - 1));
        kept.append(QChar(0x2026));
    }
    return keepDirectionControls ? balanced(kept) : kept;
}

}  // namespace

bool OneLineText::isDirectionControl(char32_t c)
{
    return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

QString OneLineText::withDirectionsClosed(const QString& text)
{
    for (QChar c : text) {
        if (isDirectionControl(c.unicode()))
            return balanced(text);
    }
    return text;
}

QString OneLineText::bounded(const QString& text)
{
    if (text.size() <= 32) {
        // Short, with no marks and no direction controls: the text as it is, shared.
        bool plain = true;
        for (QChar c : text) {
            const char16_t u = c.unicode();
            if (u >= 0x0300 && (isMark(u) || isDirectionControl(u) || c.isSurrogate())) {
                plain = false;
                break;
            }
        }
        if (plain)
            return text;
    }
    return bound(text, true);
}

QString OneLineText::fileName(const QString& text)
{
    return bound(text, false);
}

std::optional<QString> OneLineText::read(const Json& object, std::string_view key)
{
    std::optional<QString> value = ChatJsonReader::text(object, key);
    if (value)
        value = bounded(*value);
    return value;
}

QString OneLineText::readOrEmpty(const Json& object, std::string_view key)
{
    return bounded(ChatJsonReader::textOrEmpty(object, key));
}

QString OneLineText::readFileName(const Json& object, std::string_view key)
{
    return fileName(ChatJsonReader::textOrEmpty(object, key));
}
