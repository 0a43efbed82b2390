#pragma once

#include <QString>
#include <QStringList>

#include "translations/counted_text.h"

// The localised texts of the conversation list: the English phrases that the server and the
// records put in previews and time labels, the filter labels and the empty states.
class ConversationListTexts {
public:
    struct EmptyState {
        QString titleKey;
        QString subtitleKey;
        bool operator==(const EmptyState&) const = default;
    };

    // Also the texts a record writes for a message without text ("Photo", "Voice note").
    static QString localizedPreviewText(const QString& preview);
    // "5 minutes ago" in the display language, in the plural form of its number; "Yesterday"
    // too. Other phrases ("5 min ago", a date) stay as they are.
    static QString localizedRelativeTimeLabel(const QString& label);
    // The counted text of a time unit ("minute" or "minutes"); years for any other word.
    static const CountedText& countedTextOfUnit(const QString& unit);
    // The key of a record's text for a message without text, or empty for any other text.
    static QString placeholderKey(const QString& text);
    static QString localizedFilterLabel(const QString& name);
    // A presence line of the records ("Online", "Offline", "Group conversation", a last-seen
    // time) in the display language.
    static QString localizedPresenceLabel(const QString& label);
    static EmptyState emptyStateForFilter(const QStringList& filters, int selectedIndex);
};
