/*
 * Turns a message's raw text into the HTML a bubble renders. bubbleHtml drives the path: shownText
 * cuts a long text, buildMessageHtml escapes and links it or takes it as HTML, the sanitiser
 * rebuilds the result, and a link to the full text is added if something was cut. The cut comes
 * first, so the later steps work on a bounded length. The functions keep no state between calls
 * apart from a compiled pattern.
 */
#include "features/messenger/presentation/conversations/message_text.h"

#include "core/chat/chat_json_reader.h"
#include "core/chat/chat_message.h"
#include "features/messenger/presentation/shared/html_sanitizer.h"
#include "features/messenger/presentation/shared/messenger_view_helpers.h"

#include <QRegularExpression>

namespace {

// As typed, for HTML: "&" first, so the entities made next are not escaped again.
QString escaped(QStringView text) {
    QString out = text.toString();
    out.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    out.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    out.replace(QLatin1Char('>'), QLatin1String("&gt;"));
    out.replace(QLatin1Char('"'), QLatin1String("&quot;"));
    out.replace(QLatin1Char('\''), QLatin1String("&#39;"));
    return out;
}

bool endsAddress(QChar c) {
    return c.isSpace() || c == u'<' || c == u'>' || c == u'"';
}

// Where an address that runs to `end` really ends: trailing punctuation and a closing bracket
// whose opening one is not in the address belong to the sentence around it.
qsizetype addressEnd(QStringView text, qsizetype bodyStart, qsizetype end) {
    static constexpr char16_t opening[] = u"([{";
    static constexpr char16_t closing[] = u")]}";
    // Brackets are counted over the whole body before trimming, then close is lowered as closing
    // brackets are dropped, so the counts keep matching what is left of the address.
    qsizetype open[3] = {}, close[3] = {};
    for (qsizetype i = bodyStart; i < end; ++i)
        for (int k = 0; k < 3; ++k) {
            open[k] += text[i] == opening[k];
            close[k] += text[i] == closing[k];
        }
    while (end > bodyStart) {
        const QChar last = text[end - 1];
        if (QStringView(u".,:;!?'*_~").contains(last)) {
            --end;
            continue;
        }
        const qsizetype k = QStringView(closing).indexOf(last);
        // A closing bracket stays while it has a partner. In "x)." the point goes first, then the
        // bracket, as 0 opening ones are fewer than 1 closing. "Foo_(bar)" has 1 of each and stops
        // here; "Foo_(bar))" loses just the last one.
        if (k < 0 || open[k] >= close[k]) break;
        --close[k];
        --end;
    }
    return end;
}

}  // namespace

QList<MessageText::Span> MessageText::webAddresses(QStringView text) {
    static const QRegularExpression start(QStringLiteral("https?://|www\\."), QRegularExpression::CaseInsensitiveOption);
    QList<Span> spans;
    qsizetype from = 0;
    while (from < text.size()) {
        const QRegularExpressionMatch match = start.match(text, from);
        if (!match.hasMatch()) break;
        const qsizetype begin = match.capturedStart();
        qsizetype end = match.capturedEnd();
        while (end < text.size() && !endsAddress(text[end])) ++end;
        // Trimming stops at the end of the matched prefix, so an address made of punctuation alone
        // comes back empty and fails the check below.
        end = addressEnd(text, match.capturedEnd(), end);
        // A scheme or "www." with nothing after it is no address.
        if (end > match.capturedEnd()) spans.append({begin, end - begin});
        // The end is at or past the matched prefix, so the search moves forward on each pass and
        // the spans come out in order without overlapping. buildMessageHtml relies on that when it
        // slices the text between them.
        from = end;
    }
    return spans;
}

QString MessageText::buildMessageHtml(const QString& text) {
    QString html;
    if (MessengerViewHelpers::looksLikeHtml(text)) {
        html = text;
    } else {
        html.reserve(text.size());
        qsizetype at = 0;
        for (const Span& span : webAddresses(text)) {
            html += escaped(QStringView(text).sliced(at, span.start - at));
            const QString shown = escaped(QStringView(text).sliced(span.start, span.length));
            const QString target =
                shown.startsWith(QLatin1String("www."), Qt::CaseInsensitive) ? QStringLiteral("https://") + shown : shown;
            html += QLatin1String("<a href=\"") + target + QLatin1String("\">") + shown + QLatin1String("</a>");
            at = span.start + span.length;
        }
        html += escaped(QStringView(text).sliced(at));
    }
    // Comes after linking, since the line break is what ends an address; a <br /> put in earlier
    // would itself be escaped.
    html.replace(QLatin1Char('\n'), QLatin1String("<br />"));
    return html;
}

QString MessageText::renderableHtml(const QString& text) { return HtmlSanitizer::sanitize(buildMessageHtml(text)); }

QString MessageText::shownText(const QString& text) {
    if (!isCut(text)) return text;
    qsizetype end = maxShownChars;
    // A character stored as two halves may straddle the limit. If the last kept unit is a first
    // half, it is dropped too, so no lone half is left before the ellipsis.
    if (text.at(end - 1).isHighSurrogate()) --end;
    // At the last blank of the shown part, when there is one not far back.
    const qsizetype blank = text.lastIndexOf(QLatin1Char(' '), end - 1);
    // With the limit at 4000, a blank at 3950 moves the cut there so no word is split; one at 3500
    // is too far back, and the text is cut at the limit.
    if (blank > maxShownChars - 200) end = blank;
    return text.left(end) + QChar(0x2026);
}

QString MessageText::bubbleHtml(const QString& text) {
    const QString html = renderableHtml(shownText(text));
    if (!isCut(text)) return html;
    // Added after sanitising, because its address is the client's own and neither web nor mail.
    return html + QStringLiteral("<br /><a href=\"%1\">Show full text</a>").arg(fullTextLink());
}

bool MessageText::shouldShowMessageText(const ChatMessage& message) {
    if (!ChatJsonReader::isBlank(message.message())) return true;
    return !(message.hasImage() || message.hasVideo() || message.hasVoiceNote() || message.hasSticker() ||
             message.fileAttachment().has_value());
}
