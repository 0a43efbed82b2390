#pragma once

#include <QStringList>

class PreferencesStore;

// The recently picked emoji, newest first, kept in the installation's preferences (shared by
// every account) so they survive a restart. Stored without skin tone.
class EmojiRecents {
public:
    static constexpr int capacity = 28;
    static const QString preferenceKey;

    explicit EmojiRecents(PreferencesStore* store);

    QStringList list() const;
    // Moves `emoji` (tone stripped) to the front and saves; a failing store keeps the old list.
    QStringList recordUse(const QString& emoji);

    static QStringList withUse(QStringList recents, const QString& emoji);

private:
    PreferencesStore* store_;
};
