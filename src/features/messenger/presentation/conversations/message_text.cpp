#include "features/messenger/presentation/conversations/message_text.h"

#include "core/chat/chat_json_reader.h"
#include "core/chat/chat_message.h"
#include "features/messenger/presentation/shared/html_sanitizer.h"
#include "features/messenger/presentation/shared/messenger_view_helpers.h"

const QRegularExpression& MessageText::urlPattern() {
    static const QRegularExpression pattern(QStringLiteral("((https?:\\/\\/|www\\.)[^\\s<]+)"),
                                            QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

QString MessageText::buildMessageHtml(const QString& text) {
    QString html;
    if (MessengerViewHelpers::looksLikeHtml(text)) {
        html = text;
    } else {
        // "&" first, so the entities made next are not escaped again.
        QString escaped = text;
        escaped.replace(QLatin1Char('&'), QLatin1String("&amp;"));
        escaped.replace(QLatin1Char('<'), QLatin1String("&lt;"));
        escaped.replace(QLatin1Char('>'), QLatin1String("&gt;"));
        escaped.replace(QLatin1Char('"'), QLatin1String("&quot;"));
        escaped.replace(QLatin1Char('\''), QLatin1String("&#39;"));
        html.reserve(escaped.size());
        qsizetype at = 0;
        QRegularExpressionMatchIterator matches = urlPattern().globalMatch(escaped);
        while (matches.hasNext()) {
            const QRegularExpressionMatch match = matches.next();
            html += QStringView(escaped).mid(at, match.capturedStart() - at);
            const QString shown = match.captured(1);
            const QString target =
                shown.toLower().startsWith(QLatin1String("www.")) ? QStringLiteral("https://") + shown : shown;
            html += QLatin1String("<a href=\"") + target + QLatin1String("\">") + shown + QLatin1String("</a>");
            at = match.capturedEnd();
        }
        html += QStringView(escaped).mid(at);
    }
    html.replace(QLatin1Char('\n'), QLatin1String("<br />"));
    return html;
}

QString MessageText::renderableHtml(const QString& text) { return HtmlSanitizer::sanitize(buildMessageHtml(text)); }

QString MessageText::shownText(const QString& text) {
    if (!isCut(text)) return text;
    qsizetype end = maxShownChars;
    if (text.at(end - 1).isHighSurrogate()) --end;
    // At the last blank of the shown part, when there is one not far back.
    const qsizetype blank = text.lastIndexOf(QLatin1Char(' '), end - 1);
    if (blank > maxShownChars - 200) end = blank;
    return text.left(end) + QChar(0x2026);
}

QString MessageText::bubbleHtml(const QString& text) {
    const QString html = renderableHtml(shownText(text));
    if (!isCut(text)) return html;
    return html + QStringLiteral("<br /><a href=\"%1\">Show full text</a>").arg(fullTextLink());
}

bool MessageText::shouldShowMessageText(const ChatMessage& message) {
    if (!ChatJsonReader::isBlank(message.message())) return true;
    return !(message.hasImage() || message.hasVideo() || message.hasVoiceNote() || message.hasSticker() ||
             message.fileAttachment().has_value());
}
