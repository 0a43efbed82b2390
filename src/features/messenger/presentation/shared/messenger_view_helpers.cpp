/*
 * Turns raw message data into what the views show: emoji, durations, sizes, plain text, item
 * labels and links that may be opened. The functions keep no state of their own beyond constant
 * patterns and tables, and localized words are looked up at each call. Message bodies pass from
 * looksLikeHtml through tag removal to decodeCommonEntities, in that order. Links pass
 * isOpenableLink before they reach the desktop.
 */
#include "features/messenger/presentation/shared/messenger_view_helpers.h"

#include "translations/app_translations.h"

#include "core/chat/chat_json_reader.h"
#include "core/chat/chat_shared_item.h"

#include "features/messenger/presentation/conversations/conversation_list_texts.h"

#include <QDesktopServices>
#include <QRegularExpression>
#include <QStringList>
#include <QUrl>

QString MessengerViewHelpers::reactionEmoji(const QString& key) {
    const QString k = ChatJsonReader::trimmed(key).toLower();
    if (k == u"love") return QStringLiteral("\u2764\uFE0F");
    if (k == u"haha") return QString::fromUcs4(U"\U0001F602");
    if (k == u"yay") return QString::fromUcs4(U"\U0001F389");
    if (k == u"wow") return QString::fromUcs4(U"\U0001F62E");
    if (k == u"sad") return QString::fromUcs4(U"\U0001F622");
    if (k == u"angry") return QString::fromUcs4(U"\U0001F621");
    // An empty key ends here too.
    return QString::fromUcs4(U"\U0001F44D");
}

QString MessengerViewHelpers::formatAudioDuration(std::chrono::milliseconds duration) {
    // The fraction is cut, not rounded: 59,999 ms shows "00:59". A negative duration counts as
    // zero, and 3,725,000 ms gives 3725 seconds, so "62:05".
    const qint64 totalSeconds = qMax<qint64>(0, duration.count() / 1000);
    return QStringLiteral("%1:%2")
        .arg(totalSeconds / 60, 2, 10, QLatin1Char('0'))
        .arg(totalSeconds % 60, 2, 10, QLatin1Char('0'));
}

bool MessengerViewHelpers::looksLikeHtml(const QString& text) {
    // The word boundary keeps longer names out: "<b>" matches, "<bold>" does not. A closing tag
    // alone does not match either, because the slash is not allowed for.
    static const QRegularExpression tag(
        QStringLiteral("<\\s*(a|p|div|span|br|strong|b|em|i|u|ul|ol|li|blockquote|code)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    const QString trimmed = ChatJsonReader::trimmed(text);
    return !trimmed.isEmpty() && tag.match(trimmed).hasMatch();
}

QString MessengerViewHelpers::plainTextFromHtml(const QString& text) {
    // Text without a known tag comes back untouched, with its entities and outer spaces: "a &amp;
    // b" stays as it is.
    if (!looksLikeHtml(text)) return text;
    static const QRegularExpression lineBreak(QStringLiteral("<br\\s*/?>"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression paragraphEnd(QStringLiteral("</p\\s*>"), QRegularExpression::CaseInsensitiveOption);
    QString broken = text;
    // Must come before the loop below, which would drop these tags without leaving a line break.
    broken.replace(lineBreak, QStringLiteral("\n"));
    broken.replace(paragraphEnd, QStringLiteral("\n"));
    // Every "<" up to the next ">" goes, in one pass: a pattern would look for a ">" after
    // every "<" of a long text that has none.
    QString plain;
    plain.reserve(broken.size());
    qsizetype at = 0;
    while (at < broken.size()) {
        const qsizetype open = broken.indexOf(QLatin1Char('<'), at);
        const qsizetype close = open < 0 ? -1 : broken.indexOf(QLatin1Char('>'), open);
        // A "<" that is never closed is text. "a<b>b</b> 1 < 2" copies "a" and "b", stops at the
        // last "<" and appends the rest, giving "ab 1 < 2".
        if (close < 0) break;
        plain += QStringView(broken).mid(at, open - at);
        at = close + 1;
    }
    plain += QStringView(broken).mid(at);
    // Decoding comes after the tags are gone, so an escaped "&lt;b&gt;" ends as the visible text
    // "<b>" and is not removed as a tag.
    return ChatJsonReader::trimmed(decodeCommonEntities(std::move(plain)));
}

QString MessengerViewHelpers::decodeCommonEntities(QString text) {
    // One pass: the text an entity decodes to is never read again, so "&amp;lt;" stays "&lt;".
    static const QRegularExpression entity(QStringLiteral("&(nbsp|amp|lt|gt|quot|#39|#039);"));
    if (!text.contains(QLatin1Char('&'))) return text;
    QString out;
    out.reserve(text.size());
    qsizetype from = 0;
    for (auto it = entity.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // Copies the stretch between the previous entity and this one. For "a&lt;b" that is "a",
        // then "<" is added, from becomes 5 and the tail after the loop adds "b".
        out += QStringView(text).mid(from, m.capturedStart() - from);
        const QStringView name = m.capturedView(1);
        if (name == u"nbsp") out += QLatin1Char(' ');
        else if (name == u"amp") out += QLatin1Char('&');
        else if (name == u"lt") out += QLatin1Char('<');
        else if (name == u"gt") out += QLatin1Char('>');
        else if (name == u"quot") out += QLatin1Char('"');
        else out += QLatin1Char('\'');
        from = m.capturedEnd();
    }
    out += QStringView(text).mid(from);
    return out;
}

QString MessengerViewHelpers::decodeEntitiesInOrder(QString text) {
    text.replace(QLatin1String("&nbsp;"), QLatin1String(" "));
    // The place of this step decides the result: "&amp;lt;" becomes "&lt;" here and "<" in the
    // next step, while "&amp;nbsp;" stays "&nbsp;" because that step has already run.
    text.replace(QLatin1String("&amp;"), QLatin1String("&"));
    text.replace(QLatin1String("&lt;"), QLatin1String("<"));
    text.replace(QLatin1String("&gt;"), QLatin1String(">"));
    text.replace(QLatin1String("&quot;"), QLatin1String("\""));
    text.replace(QLatin1String("&#39;"), QLatin1String("'"));
    text.replace(QLatin1String("&#039;"), QLatin1String("'"));
    return text;
}

QString MessengerViewHelpers::formatFileSize(qint64 bytes) {
    // Zero and negative sizes both count as unknown.
    if (bytes < 1) return AppTranslations::text(QStringLiteral("unknown_size"));
    if (bytes < 1024) return QString::number(bytes) + QStringLiteral(" B");
    const auto scaled = [](double value, const char* unit) {
        // 1536 bytes gives "1.5 KB" and 153,600 gives "150 KB". MB is the largest unit, so 2 GiB
        // reads "2048 MB".
        return QString::number(value, 'f', value < 100 ? 1 : 0) + QLatin1Char(' ') + QLatin1String(unit);
    };
    const double k = double(bytes) / 1024.0;
    if (k < 1024) return scaled(k, "KB");
    return scaled(k / 1024.0, "MB");
}

QString MessengerViewHelpers::sharedItemSubtitle(const ChatSharedItem& item) {
    QStringList parts;
    // A size of zero is left out here, so the "unknown size" words do not appear in a subtitle.
    if (item.fileSize() > 0) parts.append(formatFileSize(item.fileSize()));
    if (!item.extension().isEmpty()) parts.append(item.extension());
    if (parts.isEmpty() && !item.timeAgo().isEmpty())
        parts.append(ConversationListTexts::localizedRelativeTimeLabel(item.timeAgo()));
    return parts.isEmpty() ? AppTranslations::text(QStringLiteral("tap_to_open")) : parts.join(QStringLiteral(" - "));
}

QString MessengerViewHelpers::sharedItemTitle(const ChatSharedItem& item) {
    // ChatSharedItem::displayTitle's own words, each with its key.
    static const std::pair<const char16_t*, const char*> untitled[] = {
        {u"Image attachment", "image_attachment"}, {u"Video attachment", "video_attachment"},
        {u"Voice note", "voice_note"},             {u"Shared location", "shared_location"},
        {u"Shared contact", "shared_contact"},     {u"File attachment", "file_attachment"},
        {u"Shared link", "shared_link"},
    };
    const QString title = item.displayTitle();
    for (const auto& [english, key] : untitled)
        if (title == QStringView(english)) return AppTranslations::text(QString::fromLatin1(key));
    return title;
}

bool MessengerViewHelpers::isOpenableLink(const QString& text) {
    // Strict parsing rejects a malformed address where the tolerant mode would try to repair it.
    const QUrl url(ChatJsonReader::trimmed(text), QUrl::StrictMode);
    if (!url.isValid()) return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == u"mailto") return !url.path().isEmpty();
    return (scheme == u"http" || scheme == u"https") && !url.host().isEmpty();
}

bool MessengerViewHelpers::openExternalLink(const QString& text) {
    // Links come from other people: only the web and mail, never files or custom handlers.
    if (!isOpenableLink(text)) return false;
    // Parsed exactly as in isOpenableLink, so the address opened is the one that was checked.
    QDesktopServices::openUrl(QUrl(ChatJsonReader::trimmed(text), QUrl::StrictMode));
    return true;
}

QString MessengerViewHelpers::reactionName(const QString& key, const QString& title) {
    const QString tableKey = QStringLiteral("reaction_") + key.trimmed().toLower();
    const QString word = AppTranslations::text(tableKey);
    // Relies on the lookup giving back the key itself when the table has no entry; any other
    // result is taken as the translated name.
    if (word != tableKey) return word;
    return title.trimmed().isEmpty() ? key : title.trimmed();
}
