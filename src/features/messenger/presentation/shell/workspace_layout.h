#pragma once

#include "features/messenger/presentation/shell/workspace_section.h"

// What one build of the workspace needs to place its columns.
struct WorkspaceLayoutInput {
    // The width inside the workspace card.
    int width = 0;
    WorkspaceSection section = WorkspaceSection::chats;
    // A conversation is open, or a conversation or recipient id is set (not blank).
    bool threadSelected = false;
    bool showThreadListInCompactLayout = false;
    bool isContactInfoPanelOpen = true;
    bool hasActiveConversation = false;
};

// Which columns show and how wide they are, for one width, section and set of flags.
struct WorkspaceLayout {
    bool compactSidebar = false;
    int sidebarWidth = 0;
    int middleWidth = 0;
    bool threadSection = false;
    bool singlePane = false;
    bool listShown = false;
    bool middleShown = false;
    bool rightShown = false;
    bool showBackButton = false;
    int informationWidth = 0;
    bool informationFits = false;
    bool informationShown = false;

    // The middle column takes the remaining width when it is the last column.
    bool middleFills() const { return middleShown && !rightShown; }

    bool operator==(const WorkspaceLayout&) const = default;
};

WorkspaceLayout computeLayout(const WorkspaceLayoutInput& input);
