/*
 * Derives the workspace's columns from the width, the section and a few flags, without touching
 * any widget. Later values build on earlier ones, so the order of the assignments matters.
 */
#include "features/messenger/presentation/shell/workspace_layout.h"

WorkspaceLayout computeLayout(const WorkspaceLayoutInput& input) {
    const int w = input.width;
    WorkspaceLayout layout;
    layout.compactSidebar = w < 1120;
    layout.sidebarWidth = layout.compactSidebar ? 78 : 196;
    layout.middleWidth = w >= 1500 ? 330 : w >= 1180 ? 310 : 286;
    layout.threadSection = isThreadSection(input.section);
    layout.singlePane = layout.threadSection && w < 1040;
    // With no thread selected the list shows regardless of the flag, so a single pane never opens
    // on an empty conversation.
    layout.listShown = input.showThreadListInCompactLayout || !input.threadSelected;
    if (layout.singlePane) {
        layout.middleShown = layout.listShown;
        layout.rightShown = !layout.listShown;
    } else {
        layout.middleShown = layout.threadSection || (input.section == WorkspaceSection::calls && w >= 980);
        layout.rightShown = true;
    }
    layout.showBackButton = layout.singlePane && layout.rightShown;
    layout.informationWidth = w >= 1600 ? 360 : 330;
    // The 2 and the 1 are added to the column widths. At 1320 this is 196 + 310 + 2 + 330 + 1 =
    // 839, leaving 481, so the panel first fits at 1359.
    const int taken = layout.sidebarWidth + layout.middleWidth + 2 + layout.informationWidth + 1;
    layout.informationFits = layout.threadSection && w >= 1320 && w - taken >= 520;
    layout.informationShown = layout.informationFits && input.isContactInfoPanelOpen && input.hasActiveConversation &&
                              layout.rightShown;
    return layout;
}
