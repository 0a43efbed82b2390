#pragma once

#include "features/messenger/presentation/conversations/conversation_list_item.h"
#include "core/stories/story_group.h"

#include <QList>
#include <QStringList>

#include <optional>

// Everything the conversation list panel shows, in its constructor order. The search text is
// the workspace's copy of the field: the panel reports every edit and takes the value back,
// so clearing it here clears the field.
struct ConversationListPanelProps {
    bool isDark = false;
    bool isLoading = false;
    std::optional<QString> errorText;
    QString searchText;
    int selectedFilterIndex = 0;
    QString selectedItemKey;
    // Empty: no filter bar and no story strip (the contacts section).
    QStringList filters;
    QList<ConversationListItem> items;
    QList<StoryGroup> stories;
    bool isLoadingStories = false;
    bool hasMyStory = false;
    QString viewerUserId;
    QString viewerName;
    QString viewerPictureUrl;
    std::optional<QString> storiesError;
    bool hasMore = false;
    bool isLoadingMore = false;
    // How many further pages have failed so far; only a growing count means a page failed.
    int failedPages = 0;

    bool operator==(const ConversationListPanelProps&) const = default;
};
