/*
 * Turns known English phrases in conversation data into display-language text: a phrase is
 * trimmed, compared with fixed wordings or patterns, and the matching key is looked up in
 * AppTranslations. The localising functions return unrecognised input exactly as it came, spaces
 * included, so a member's own words pass through. Previews fall back on placeholderKey and
 * presence lines on the relative-time labels, so a phrase added to those helpers reaches both
 * callers. Nothing is kept between calls except the compiled patterns, while the empty states are
 * returned as keys for the caller to translate.
 */
#include "features/messenger/presentation/conversations/conversation_list_texts.h"

#include "core/chat/chat_json_reader.h"
#include "translations/app_translations.h"

#include <QRegularExpression>

namespace {

// The Unicode option widens \s to Unicode spaces. It would widen \d to other scripts' digits as
// well, which is why the time pattern spells out [0-9]: the captured number must be readable by
// toLongLong.
constexpr auto unicodeCaseless = QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption;

}  // namespace

QString ConversationListTexts::localizedPreviewText(const QString& preview) {
    // Anchored at both ends, so a longer message that merely contains the phrase is left alone.
    // "Reacted ❤ to a story" captures "❤" as the reaction.
    static const QRegularExpression reacted(QStringLiteral("^Reacted\\s+(.+?)\\s+to a story$"), unicodeCaseless);
    static const QRegularExpression repliedWith(QStringLiteral("^Replied to a story:\\s*(.+)$"), unicodeCaseless);
    const QString trimmed = ChatJsonReader::trimmed(preview);
    if (const auto match = reacted.match(trimmed); match.hasMatch())
        return AppTranslations::text(QStringLiteral("reacted_to_story_preview"),
                                     {{QStringLiteral("reaction"), ChatJsonReader::trimmed(match.captured(1))}});
    if (const auto match = repliedWith.match(trimmed); match.hasMatch())
        return AppTranslations::text(QStringLiteral("replied_to_story_with_message_preview"),
                                     {{QStringLiteral("message"), ChatJsonReader::trimmed(match.captured(1))}});
    // The bare phrase needs its own test, because repliedWith demands a colon and some text after
    // it.
    const QString lower = trimmed.toLower();
    if (lower == u"replied to a story") return AppTranslations::text(QStringLiteral("replied_to_story_preview"));
    if (lower == u"no messages yet") return AppTranslations::text(QStringLiteral("no_messages_yet"));
    // What the records write for a message without text (ChatMessage::displayMessage), exactly:
    // a message's own text is written around by its member, " Photo " stays.
    if (const QString key = placeholderKey(preview); !key.isEmpty()) return AppTranslations::text(key);
    // The untrimmed original goes back, not the trimmed copy used for matching.
    return preview;
}

// "5 minutes ago" is split into "5" and "minutes", which select CountedTexts::minutesAgo with the
// count 5. The fixed phrases are tested first, since "seconds ago" has no number for the pattern
// to match.
QString ConversationListTexts::localizedRelativeTimeLabel(const QString& label) {
    static const QRegularExpression ago(
        QStringLiteral("^([0-9]+)\\s+(second|seconds|minute|minutes|hour|hours|day|days|week|weeks|month|months|year|"
                       "years)\\s+ago$"),
        unicodeCaseless);
    const QString trimmed = ChatJsonReader::trimmed(label);
    if (trimmed.isEmpty()) return label;
    const QString lower = trimmed.toLower();
    if (lower == u"just now" || lower == u"now" || lower == u"seconds ago")
        return AppTranslations::text(QStringLiteral("time_just_now"));
    if (lower == u"yesterday") {
        // A table that reads it in English keeps the server's own spelling.
        const QString shown = AppTranslations::text(QStringLiteral("time_yesterday"));
        // With an English table, "yesterday" stays in lower case instead of becoming the table's
        // "Yesterday".
        return shown.compare(trimmed, Qt::CaseInsensitive) == 0 ? label : shown;
    }
    const QRegularExpressionMatch match = ago.match(trimmed);
    if (!match.hasMatch()) return label;
    // The unit names the text and the number its plural form: "1 minutes ago" reads as one
    // minute, and Arabic's "5 minutes" takes its form for 3 to 10.
    // A number too long for 64 bits keeps the last digits, which the plural rules read.
    const QString digits = match.captured(1);
    // Eighteen digits fit in 64 bits, whose largest signed value has nineteen. The count
    // placeholder receives the full digit string, so the shortening affects the plural choice and
    // not the number shown.
    return AppTranslations::countedText(countedTextOfUnit(match.captured(2).toLower()), digits.right(18).toLongLong(),
                                        {{QStringLiteral("count"), digits}});
}

// One trailing "s" is dropped, so "minutes" and "minute" share a branch. The comparison is
// case-sensitive, hence the lowering by the caller; "year" and "years" are handled by the final
// return.
const CountedText& ConversationListTexts::countedTextOfUnit(const QString& unit) {
    const QString singular = unit.endsWith(QLatin1Char('s')) ? unit.chopped(1) : unit;
    if (singular == u"second") return CountedTexts::secondsAgo;
    if (singular == u"minute") return CountedTexts::minutesAgo;
    if (singular == u"hour") return CountedTexts::hoursAgo;
    if (singular == u"day") return CountedTexts::daysAgo;
    if (singular == u"week") return CountedTexts::weeksAgo;
    if (singular == u"month") return CountedTexts::monthsAgo;
    return CountedTexts::yearsAgo;
}

// Case and spaces count here: "photo" or " Photo " gives an empty key, and the preview is then
// shown as written.
QString ConversationListTexts::placeholderKey(const QString& text) {
    if (text == u"Photo") return QStringLiteral("photo");
    if (text == u"Video") return QStringLiteral("video");
    if (text == u"Voice note") return QStringLiteral("voice_note");
    if (text == u"Sticker") return QStringLiteral("sticker");
    if (text == u"Attachment") return QStringLiteral("attachment");
    if (text == u"File") return QStringLiteral("file");
    return {};
}

QString ConversationListTexts::localizedPresenceLabel(const QString& label) {
    const QString trimmed = ChatJsonReader::trimmed(label);
    // "online" matches in any case, while the two phrases below must match exactly once trimmed.
    if (trimmed.compare(QStringLiteral("online"), Qt::CaseInsensitive) == 0)
        return AppTranslations::text(QStringLiteral("online"));
    // The two lines ChatConversationDetails::presenceLabel writes itself.
    if (trimmed == u"Offline") return AppTranslations::text(QStringLiteral("offline"));
    if (trimmed == u"Group conversation") return AppTranslations::text(QStringLiteral("group_conversation"));
    // What remains is treated as a last-seen time. The original label is passed on, so an unknown
    // one comes back with its spaces.
    return localizedRelativeTimeLabel(label);
}

QString ConversationListTexts::localizedFilterLabel(const QString& name) {
    const QString key = ChatJsonReader::trimmed(name.toLower());
    // For these three names the lowered filter name is itself the translation key; "archive" and
    // "archived" share one key.
    if (key == u"all" || key == u"unread" || key == u"pinned") return AppTranslations::text(key);
    if (key == u"archive" || key == u"archived") return AppTranslations::text(QStringLiteral("archive"));
    return name;
}

ConversationListTexts::EmptyState ConversationListTexts::emptyStateForFilter(const QStringList& filters,
                                                                             int selectedIndex) {
    // An index outside the list, such as -1 or one equal to its size, gives an empty name and so
    // ends at the general "no conversations" texts, as does a filter without a case below.
    const QString selected =
        selectedIndex >= 0 && selectedIndex < filters.size() ? filters.at(selectedIndex).toLower() : QString();
    if (selected == u"unread")
        return {QStringLiteral("no_unread_conversations"), QStringLiteral("unread_conversations_empty")};
    if (selected == u"pinned")
        return {QStringLiteral("no_pinned_conversations"), QStringLiteral("pinned_conversations_empty")};
    if (selected == u"archive")
        return {QStringLiteral("no_archived_conversations"), QStringLiteral("archived_conversations_empty")};
    return {QStringLiteral("no_conversations_yet"), QStringLiteral("conversations_empty")};
}
