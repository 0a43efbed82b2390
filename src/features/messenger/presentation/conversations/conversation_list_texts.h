#pragma once

#include <QString>
#include <QStringList>

// The localised texts of the conversation list: the English phrases that the server and the
// records put in previews and time labels, the filter labels and the empty states.
class ConversationListTexts {
public:
    struct EmptyState {
        QString titleKey;
        QString subtitleKey;
        bool operator==(const EmptyState&) const = default;
    };

    static QString localizedPreviewText(const QString& preview);
    static QString localizedRelativeTimeLabel(const QString& label);
    static QString localizedFilterLabel(const QString& name);
    // A presence line of the records ("Online", a last-seen time) in the display language.
    static QString localizedPresenceLabel(const QString& label);
    static EmptyState emptyStateForFilter(const QStringList& filters, int selectedIndex);
};
