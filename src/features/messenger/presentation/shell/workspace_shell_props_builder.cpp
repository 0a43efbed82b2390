/*
 * Copies the workspace's fields and the session context into one fresh set of props for the frame
 * and its panels. The selected index is first turned into a section, which decides whether the
 * list and conversation parts are filled; the sidebar, contact, calls, settings and support parts
 * are filled for every section. Rows, selection key and unread count are derived by
 * WorkspaceThreads, and the rest is mostly plain copying. Nothing is kept between calls, so a part
 * skipped here carries its defaults, not the values of the previous build.
 */
#include "features/messenger/presentation/shell/workspace_shell_props_builder.h"

#include "features/messenger/presentation/shell/workspace_threads.h"

WorkspaceShellProps WorkspaceShellPropsBuilder::build(const WorkspaceFields& f, const WorkspaceShellContext& context) {
    WorkspaceShellProps props;
    const bool dark = context.isDark;
    // An index out of range, such as -1 or 7, becomes chats, so the branches below always have a
    // valid section.
    const WorkspaceSection section = workspaceSectionAt(f.selectedSectionIndex);
    props.isDark = dark;
    props.section = section;
    // An id alone is enough, so a thread counts as selected even while activeConversation is still
    // unset. computeLayout() uses this to choose the pane in a narrow window.
    props.threadSelected =
        WorkspaceThreads::isThreadSelected(f.activeConversation.has_value(), f.activeConversationId, f.activeRecipientUserId);
    props.showThreadListInCompactLayout = f.showThreadListInCompactLayout;
    props.isContactInfoPanelOpen = f.isContactInfoPanelOpen;
    // The same calls go into callsPage.items below: this copy is for the column, that one for the
    // page.
    props.calls = f.calls;

    MessengerNavigationSidebarProps& sidebar = props.sidebar;
    sidebar.sessionUser = context.sessionUser;
    sidebar.settings = context.inputs.settings;
    sidebar.isDark = dark;
    sidebar.themeMode = context.inputs.themeMode;
    sidebar.selectedIndex = f.selectedSectionIndex;
    sidebar.doNotDisturb = f.doNotDisturb;
    // Takes listedQuery, the search the loaded rows answer, and not searchText, which goes to the
    // list's search text below. While listedQuery is set, the count comes from
    // unreadOutsideSearch.
    sidebar.unreadCount = WorkspaceThreads::sidebarUnreadCount(f.listedQuery, f.conversations, f.unreadOutsideSearch);

    // The list and the conversation show only in the thread sections; elsewhere the shell
    // leaves them as they were, so nothing is worked out for a hidden column.
    if (isThreadSection(section)) {
        // Inside this block the section is either chats or contacts, so everything that is not
        // chats below means contacts.
        const bool chats = section == WorkspaceSection::chats;
        ConversationListPanelProps& list = props.list;
        list.isDark = dark;
        // A reload behind the screen (after a call) keeps the rows and the conversation shown.
        const bool loadingOnScreen = f.isLoadingWorkspace && !f.isLoadingWorkspaceInPlace;
        list.isLoading = loadingOnScreen;
        list.errorText = f.errorMessage;
        list.searchText = f.searchText;
        list.selectedFilterIndex = f.threadFilterIndex;
        // Built from the ids and not from activeConversation, so a row can be marked before its
        // conversation is there.
        list.selectedItemKey = WorkspaceThreads::selectedThreadKey(f.activeConversationId, f.activeRecipientUserId);
        // Filters and stories belong to chats only; for contacts these props stay at their
        // defaults.
        if (chats) list.filters = WorkspaceThreads::chatFilters();
        // The last argument tells the default filter to let archived conversations through while
        // the rows answer a search.
        list.items = WorkspaceThreads::visibleThreads(section, f.threadFilterIndex, f.conversations, f.contacts,
                                                      !f.listedQuery.isEmpty());
        if (chats) {
            list.stories = f.storyGroups;
            list.isLoadingStories = f.isLoadingStories;
            list.storiesError = f.storiesErrorMessage;
        }
        list.hasMyStory = f.hasMyStory;
        list.viewerUserId = context.viewerUserId;
        list.viewerName = context.viewerUserName;
        list.viewerPictureUrl = context.viewerUserPicture;
        // Conversations and contacts are paged separately, so these three values must come from
        // the same list as the rows above.
        list.hasMore = chats ? f.conversationsHasMore : f.contactsHasMore;
        list.isLoadingMore = chats ? f.isLoadingMoreConversations : f.isLoadingMoreContacts;
        list.failedPages = chats ? f.conversationsPageFailures : f.contactsPageFailures;

        ConversationPageProps& page = props.conversation;
        page.isDark = dark;
        page.viewerUserId = context.viewerUserId;
        // The time comes from the context; the builder reads no clock of its own.
        page.now = context.now;
        page.conversation = f.activeConversation;
        // Either the conversation's own load or a workspace load that is not in place counts as
        // loading here.
        page.isLoading = f.isLoadingConversation || loadingOnScreen;
        page.isLoadingOlderMessages = f.isLoadingOlderMessages;
        page.hasMoreMessages = f.messagesHasMore;
        page.composerText = f.composerText;
        page.isSendingMessage = f.isSendingHere();
        page.isUploadingAttachment = f.isUploadingHere();
        page.isRecordingVoiceNote = f.isRecordingVoiceNote;
        page.recordingDuration = f.recordingDuration;
        // True from the start of a recording until the microphone is known to capture, and false
        // whenever nothing is being recorded.
        page.isMicrophoneWaiting = f.isRecordingVoiceNote && !f.isMicrophoneCapturing;
        page.stickerCatalog = f.stickerCatalog;
        page.isLoadingStickers = f.isLoadingStickers;
        page.stickersErrorMessage = f.stickersErrorMessage;
        page.reactionTypes = f.reactionTypes;
        page.isStartingCall = f.isStartingCall;
        page.isUpdatingPin = f.isUpdatingPin;
        page.isUpdatingArchive = f.isUpdatingArchive;
        page.isDeletingConversation = f.isDeletingConversation;
        page.editingMessage = f.editingMessage;
        // The same field also feeds the list's errorText, so one message reaches both columns.
        page.errorMessage = f.errorMessage;
    }

    // Filled for every section, from the same activeConversation the page gets, so panel and page
    // agree on whose details are shown.
    ContactInfoPanelProps& info = props.contactInfo;
    info.isDark = dark;
    info.conversation = f.activeConversation;
    info.sharedContent = f.sharedContent;
    info.isLoadingSharedContent = f.isLoadingSharedContent;
    info.isLoadingSharedCategory = f.isLoadingSharedCategory;
    info.sharedContentErrorMessage = f.sharedContentErrorMessage;
    info.isStartingCall = f.isStartingCall;
    info.isUpdatingBlock = f.isUpdatingBlock;

    CallsPageProps& calls = props.callsPage;
    calls.isDark = dark;
    calls.items = f.calls;
    calls.isLoading = f.isLoadingWorkspace;
    calls.errorMessage = f.callsErrorMessage;

    AudioSettingsPageProps& settings = props.settings;
    settings.isDark = dark;
    settings.isLoadingDevices = f.isLoadingAudioDevices;
    settings.blockedUsers = f.blockedUsers;
    settings.isLoadingBlockedUsers = f.isLoadingBlockedUsers;
    settings.isLoadingMoreBlockedUsers = f.isLoadingMoreBlockedUsers;
    settings.blockedUsersErrorMessage = f.blockedUsersErrorMessage;
    settings.errorMessage = f.settingsErrorMessage;
    settings.blockedUsersHasMore = f.blockedUsersHasMore;
    settings.unblockingUserId = f.unblockingUserId;
    settings.voiceNoteInputDevices = f.voiceNoteInputDevices;
    // This and the three other device ids are optional in the fields but plain strings in the
    // props: an unset id arrives as an empty string, which the page cannot tell from a stored
    // empty one.
    settings.voiceNoteInputDeviceId = f.voiceNoteInputDeviceId.value_or(QString());
    settings.callInputDevices = f.callInputDevices;
    settings.callInputDeviceId = f.callInputDeviceId.value_or(QString());
    settings.callOutputDevices = f.callOutputDevices;
    settings.callOutputDeviceId = f.callOutputDeviceId.value_or(QString());
    settings.callCameraDevices = f.callCameraDevices;
    settings.callCameraDeviceId = f.callCameraDeviceId.value_or(QString());
    settings.locale = context.inputs.locale;

    props.support.isDark = dark;
    props.support.token = context.token;
    // The support page's account is the signed-in viewer, by the same id the list and the
    // conversation get.
    props.support.accountId = context.viewerUserId;
    return props;
}
