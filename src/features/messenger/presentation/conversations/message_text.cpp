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

bool MessageText::shouldShowMessageText(const ChatMessage& message) {
    if (!ChatJsonReader::isBlank(message.message())) return true;
    return !(message.hasImage() || message.hasVideo() || message.hasVoiceNote() || message.hasSticker() ||
             message.fileAttachment().has_value());
}
