#include "features/messenger/presentation/conversations/conversation_list_texts.h"

#include "core/chat/chat_json_reader.h"
#include "translations/app_translations.h"

#include <QRegularExpression>

namespace {

constexpr auto unicodeCaseless = QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption;

}  // namespace

QString ConversationListTexts::localizedPreviewText(const QString& preview) {
    static const QRegularExpression reacted(QStringLiteral("^Reacted\\s+(.+?)\\s+to a story$"), unicodeCaseless);
    static const QRegularExpression repliedWith(QStringLiteral("^Replied to a story:\\s*(.+)$"), unicodeCaseless);
    const QString trimmed = ChatJsonReader::trimmed(preview);
    if (const auto match = reacted.match(trimmed); match.hasMatch())
        return AppTranslations::text(QStringLiteral("reacted_to_story_preview"),
                                     {{QStringLiteral("reaction"), ChatJsonReader::trimmed(match.captured(1))}});
    if (const auto match = repliedWith.match(trimmed); match.hasMatch())
        return AppTranslations::text(QStringLiteral("replied_to_story_with_message_preview"),
                                     {{QStringLiteral("message"), ChatJsonReader::trimmed(match.captured(1))}});
    const QString lower = trimmed.toLower();
    if (lower == u"replied to a story") return AppTranslations::text(QStringLiteral("replied_to_story_preview"));
    if (lower == u"no messages yet") return AppTranslations::text(QStringLiteral("no_messages_yet"));
    return preview;
}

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
    const QRegularExpressionMatch match = ago.match(trimmed);
    if (!match.hasMatch()) return label;
    QString unit = match.captured(2).toLower();
    // The singular second reads as the plural: there is no "1 second ago" text.
    if (unit == u"second") unit = QStringLiteral("seconds");
    return AppTranslations::text(QStringLiteral("time_%1_ago").arg(unit), {{QStringLiteral("count"), match.captured(1)}});
}

QString ConversationListTexts::localizedPresenceLabel(const QString& label) {
    if (ChatJsonReader::trimmed(label).compare(QStringLiteral("online"), Qt::CaseInsensitive) == 0)
        return AppTranslations::text(QStringLiteral("online"));
    return localizedRelativeTimeLabel(label);
}

QString ConversationListTexts::localizedFilterLabel(const QString& name) {
    const QString key = ChatJsonReader::trimmed(name.toLower());
    if (key == u"all" || key == u"unread" || key == u"pinned") return AppTranslations::text(key);
    if (key == u"archive" || key == u"archived") return AppTranslations::text(QStringLiteral("archive"));
    return name;
}

ConversationListTexts::EmptyState ConversationListTexts::emptyStateForFilter(const QStringList& filters,
                                                                             int selectedIndex) {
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
