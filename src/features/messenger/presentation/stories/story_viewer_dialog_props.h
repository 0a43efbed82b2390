#pragma once

#include "core/chat/chat_reaction_type.h"
#include "core/stories/story_activity_page.h"
#include "core/stories/story_group.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <functional>

// What the story viewer is given, in its constructor order. The awaited callbacks are
// handlers: the viewer shows their outcome (a reaction undone on failure, "Reply sent.").
struct StoryViewerDialogProps {
    bool isDark = false;
    StoryGroup group;
    QString viewerUserId;
    QList<ChatReactionType> reactionTypes;
    // Not awaited: an item has been on screen; the workspace decides whether a request is due.
    std::function<void(StoryItem item)> onMarkViewed;
    std::function<QCoro::Task<void>(StoryItem item, ChatReactionType reaction)> onReact;
    std::function<QCoro::Task<void>(StoryItem item, QString text)> onReply;
    // The owner's activity lists.
    std::function<QCoro::Task<StoryViewersPage>(StoryItem item)> loadViewers;
    std::function<QCoro::Task<StoryReactionsPage>(StoryItem item)> loadReactions;
};
