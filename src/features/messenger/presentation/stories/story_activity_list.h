#pragma once

#include "core/chat/chat_reaction_type.h"
#include "core/stories/story_activity_user.h"

#include <QString>
#include <QWidget>

#include <optional>

class CircularProgressIndicator;
class QLabel;
class QScrollArea;
class QVBoxLayout;

// One tab of the story activity dialog: a spinner while its request runs, then its message
// (the failure, or that the list is empty) or one row per member in the server's order.
class StoryActivityList : public QWidget {
    Q_OBJECT
public:
    struct Entry {
        StoryActivityUser user;
        QString timeAgo;
        // A badge on the avatar: the reaction's picture or emoji.
        bool hasBadge = false;
        std::optional<ChatReactionType> badgeType;
        QString badgeKey;
    };
    enum class Phase { loading, message, entries };

    StoryActivityList(QString emptyText, bool isDark, QWidget* parent = nullptr);

    void showLoading();
    void showFailure(const QString& message);
    void showEntries(const QList<Entry>& entries);

    Phase phase() const { return phase_; }
    QString messageText() const;
    int rowCount() const { return rows_; }
    // The name each row shows, in order.
    QStringList rowNames() const;

private:
    void clearRows();

    QString emptyText_;
    bool dark_;
    Phase phase_ = Phase::loading;
    CircularProgressIndicator* spinner_;
    QLabel* message_;
    QScrollArea* scroll_;
    QWidget* content_;
    QVBoxLayout* rowsLayout_;
    int rows_ = 0;
};
