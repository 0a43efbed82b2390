#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <algorithm>
#include <chrono>
#include <optional>

#include "core/chat/chat_blocked_user.h"
#include "core/chat/chat_call_history_item.h"
#include "core/chat/chat_contact.h"
#include "core/chat/chat_conversation_details.h"
#include "core/chat/chat_conversation_summary.h"
#include "core/chat/chat_message.h"
#include "core/chat/chat_reaction_type.h"
#include "core/chat/chat_shared_content_page.h"
#include "core/chat/chat_sticker_catalog.h"
#include "core/stories/story_group.h"
#include "features/messenger/presentation/shell/state/composer_drafts.h"
#include "features/messenger/presentation/shell/state/outbox.h"
#include "features/messenger/presentation/shell/state/workspace_device.h"

// Everything the signed-in workspace holds, in one list that every step and every view reads.
// The defaults below are the values at start. A session reset (another token) starts again from
// a fresh list and carries over only what `afterReset` names; so a field added here resets by
// itself, and a field that must survive a reset is added to `afterReset` too.
struct WorkspaceFields {
    // Section, layout and switches.
    int selectedSectionIndex = 0;  // chats, calls, contacts, settings, helpSupport
    int threadFilterIndex = 0;     // all, unread, pinned, archived
    bool isContactInfoPanelOpen = true;
    bool showThreadListInCompactLayout = false;
    bool doNotDisturb = false;      // survives a reset
    bool isAppInForeground = true;  // survives a reset

    // Busy flags.
    bool isLoadingWorkspace = true;
    // The lists load again behind what is on screen, which stays until they arrive.
    bool isLoadingWorkspaceInPlace = false;
    bool isLoadingConversation = false;
    bool isLoadingMoreConversations = false;
    bool isLoadingMoreContacts = false;
    bool isLoadingOlderMessages = false;
    bool isSendingMessage = false;
    bool isUploadingAttachment = false;
    bool isRecordingVoiceNote = false;
    bool isStartingCall = false;
    bool isUpdatingPin = false;
    bool isUpdatingArchive = false;
    bool isDeletingConversation = false;
    bool isReportingUser = false;
    bool isUpdatingBlock = false;
    bool isCallScreenOpen = false;
    bool isLoadingReactionTypes = false;
    bool isLoadingStories = false;
    bool isPublishingStory = false;
    bool isPolling = false;
    bool isLoadingSharedContent = false;
    bool isLoadingSharedCategory = false;
    bool isLoadingBlockedUsers = false;
    bool isLoadingMoreBlockedUsers = false;
    bool isLoadingStickers = false;
    bool isLoadingAudioDevices = false;  // survives a reset

    // Error texts, none while there is nothing to report.
    std::optional<QString> errorMessage{};
    std::optional<QString> callsErrorMessage{};
    std::optional<QString> storiesErrorMessage{};
    std::optional<QString> sharedContentErrorMessage{};
    std::optional<QString> stickersErrorMessage{};
    std::optional<QString> blockedUsersErrorMessage{};
    // A failure of the settings section's devices, permissions or sound settings: shown there,
    // never under the composer.
    std::optional<QString> settingsErrorMessage{};

    // The two text fields the workspace owns; the views mirror them.
    QString searchText{};
    QString composerText{};
    // Whose draft `composerText` is, the other conversations' drafts (of every account the
    // member switched through) and the one an edit put aside; survives a reset.
    ComposerDrafts composerDrafts{};

    // Search and recording.
    QString searchQuery{};  // trimmed; empty means no search
    QString listedQuery{};  // the search `conversations` answer
    int unreadOutsideSearch = 0;  // unread conversations of the last unsearched list
    std::chrono::seconds recordingDuration{0};
    // While recording: sound reaches the note (a microphone may take a while to come up, and
    // the time counts only from then).
    bool isMicrophoneCapturing = false;

    // Collections.
    QList<ChatConversationSummary> conversations{};  // always in display order
    QList<ChatContact> contacts{};
    QList<ChatCallHistoryItem> calls{};
    QList<ChatBlockedUser> blockedUsers{};
    QList<StoryGroup> storyGroups{};
    bool hasMyStory = false;
    QList<ChatReactionType> reactionTypes{};  // survives a reset until reloaded
    ChatStickerCatalog stickerCatalog{};      // survives a reset until reloaded

    // Selection and the open conversation.
    std::optional<QString> activeConversationId{};
    std::optional<QString> activeRecipientUserId{};
    std::optional<ChatConversationDetails> activeConversation{};
    std::optional<ChatSharedContentPage> sharedContent{};
    std::optional<ChatMessage> editingMessage{};
    std::optional<QString> unblockingUserId{};

    // Paging.
    std::optional<qint64> conversationsNextOffset{};
    bool conversationsHasMore = false;
    // Further pages that failed, counted up: the list tells a failed page from one that only
    // brought nothing its filter shows.
    int conversationsPageFailures = 0;
    int contactsPageFailures = 0;
    std::optional<qint64> contactsNextOffset{};
    bool contactsHasMore = false;
    std::optional<qint64> messagesNextOffset{};
    bool messagesHasMore = false;
    std::optional<qint64> blockedUsersNextOffset{};
    bool blockedUsersHasMore = false;
    qint64 changesCursor = 0;  // 0: none yet

    // Devices, all surviving a reset.
    std::optional<QString> voiceNoteInputDeviceId{};
    std::optional<QString> callInputDeviceId{};
    std::optional<QString> callOutputDeviceId{};
    std::optional<QString> callCameraDeviceId{};
    QList<WorkspaceDevice> voiceNoteInputDevices{};
    QList<WorkspaceDevice> callInputDevices{};
    QList<WorkspaceDevice> callOutputDevices{};
    QList<WorkspaceDevice> callCameraDevices{};

    // Session and notification bookkeeping.
    QString activeSessionToken{};
    QSet<QString> presentedIncomingCallIds{};
    // Conversation id to the last message id seen there. Nothing reads its order.
    QHash<QString, QString> notifiedLastMessageIds{};
    QSet<QString> notifiedMessageIds{};

    // Where a send or a call goes: the conversation on screen, or, while none is, the selection.
    ComposerDrafts::Owner addressee() const
    {
        if (activeConversation)
            return ComposerDrafts::ownerOf(activeConversation->conversationId(), activeConversation->userId());
        return ComposerDrafts::ownerOf(activeConversationId, activeRecipientUserId);
    }

    // The highest numeric message id of the open conversation; 0 when none.
    qint64 newestMessageId() const
    {
        qint64 newest = 0;
        if (activeConversation)
            for (const ChatMessage& m : activeConversation->messages())
                newest = std::max(newest, m.id().toLongLong());
        return newest;
    }

    // The composer's conversation has a text, or a file or note, on its way (see Outbox): shown
    // busy for as long as the job is, also after a switch away and back.
    bool isSendingHere() const
    {
        return isSendingMessage
               || composerDrafts.outbox()->isBusy(composerDrafts.account(), {Outbox::Kind::text}, addressee());
    }
    bool isUploadingHere() const
    {
        return isUploadingAttachment
               || composerDrafts.outbox()->isBusy(composerDrafts.account(),
                                                  {Outbox::Kind::attachment, Outbox::Kind::voiceNote}, addressee());
    }

    // Edit mode ends (saved, cancelled, or its message gone): the draft from before it comes back.
    void leaveEditMode()
    {
        // Outside an edit the composer holds the member's own draft.
        if (!editingMessage)
            return;
        editingMessage.reset();
        composerText = composerDrafts.endEdit();
    }

    // A send that read `sent` from the composer of `to` (of the member `account`) went through:
    // that text leaves the composer (or `to`'s kept draft, after a switch of conversation or
    // account), and what the member typed while it was on its way stays. A caption taken from
    // an edit ends the edit; a text sent before the edit began leaves the draft the edit put
    // aside, so that it does not come back when the edit ends.
    void clearSentText(const QString& account, const ComposerDrafts::Owner& to, const QString& sent)
    {
        if (account != composerDrafts.account() || !ComposerDrafts::isSame(composerDrafts.owner(), to))
            composerDrafts.clearSent(account, to, sent);
        else if (editingMessage) {
            // Only words taken from the edit (a caption) end it; any other send leaves it alone.
            if (ComposerDrafts::withoutSent(composerText, sent) != composerText)
                leaveEditMode();
            else
                composerDrafts.clearSentBeforeEdit(sent);
        }
        else
            composerText = ComposerDrafts::withoutSent(composerText, sent);
    }

    // The list a reset for `token` of the member `account` starts from: fresh values, but the
    // switches, reaction types, stickers, devices and drafts of this one (what is being written
    // now put aside for its conversation).
    WorkspaceFields afterReset(const QString& token, const QString& account) const
    {
        WorkspaceFields next;
        next.composerDrafts = composerDrafts;
        QString written = composerText;
        next.composerDrafts.switchAccount(account, written, editingMessage.has_value());
        next.doNotDisturb = doNotDisturb;
        next.isAppInForeground = isAppInForeground;
        next.isLoadingAudioDevices = isLoadingAudioDevices;
        next.reactionTypes = reactionTypes;
        next.stickerCatalog = stickerCatalog;
        next.voiceNoteInputDeviceId = voiceNoteInputDeviceId;
        next.callInputDeviceId = callInputDeviceId;
        next.callOutputDeviceId = callOutputDeviceId;
        next.callCameraDeviceId = callCameraDeviceId;
        next.voiceNoteInputDevices = voiceNoteInputDevices;
        next.callInputDevices = callInputDevices;
        next.callOutputDevices = callOutputDevices;
        next.callCameraDevices = callCameraDevices;
        next.activeSessionToken = token;
        return next;
    }
};
