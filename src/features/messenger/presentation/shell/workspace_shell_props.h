#pragma once

#include "core/chat/chat_call_history_item.h"
#include "features/messenger/presentation/calls/calls_page_props.h"
#include "features/messenger/presentation/contact_info/contact_info_panel_props.h"
#include "features/messenger/presentation/conversations/conversation_list_panel_props.h"
#include "features/messenger/presentation/conversations/conversation_page_props.h"
#include "features/messenger/presentation/navigation/messenger_navigation_sidebar_props.h"
#include "features/messenger/presentation/settings/audio_settings_page_props.h"
#include "features/messenger/presentation/shell/workspace_section.h"
#include "features/messenger/presentation/support/support_center_page_props.h"

#include <QList>

// Everything the workspace's frame and columns show. The layout fills in what follows from
// the width: the sidebar's compact form and the conversation page's back button.
struct WorkspaceShellProps {
    bool isDark = false;
    WorkspaceSection section = WorkspaceSection::chats;
    // A conversation is open or a conversation or recipient id is set.
    bool threadSelected = false;
    bool showThreadListInCompactLayout = false;
    bool isContactInfoPanelOpen = true;
    // The calls column of the calls section.
    QList<ChatCallHistoryItem> calls;

    MessengerNavigationSidebarProps sidebar;
    ConversationListPanelProps list;
    ConversationPageProps conversation;
    ContactInfoPanelProps contactInfo;
    CallsPageProps callsPage;
    AudioSettingsPageProps settings;
    SupportCenterPageProps support;
};
