// The chat records: pages of conversations, contacts, messages, changes, shared content,
// stickers, blocked users, and the single records inside them.
#include "core/chat/chat_blocked_users_page.h"
#include "core/chat/chat_contacts_page.h"
#include "core/chat/chat_conversation_details.h"
#include "core/chat/chat_conversations_page.h"
#include "core/chat/chat_message_changes_page.h"
#include "core/chat/chat_messages_page.h"
#include "core/chat/chat_reaction_type.h"
#include "core/chat/chat_report_category.h"
#include "core/chat/chat_send_message_result.h"
#include "core/chat/chat_shared_content_page.h"
#include "core/chat/chat_sticker_catalog.h"
#include "core/chat/chat_story_action.h"
#include "core/chat/chat_upload_result.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Each reader gets the same parsed object, whichever record it is meant for, so most inputs
    // are refused by some readers and accepted by others. Single records such as ChatMessage stand
    // beside the pages so that a bare record at the top level reaches its reader without having to
    // sit inside a page's list. The closing lambda decodes the attachment once more because
    // toMessagePayload needs a built object; when fromJson throws, that step is skipped.
    return fuzz::readObject(data, size, ChatConversationsPage::fromJson, ChatContactsPage::fromJson,
                            ChatMessagesPage::fromJson, ChatMessageChangesPage::fromJson, ChatSharedContentPage::fromJson,
                            ChatStickerCatalog::fromJson, ChatBlockedUsersPage::fromJson, ChatConversationDetails::fromJson,
                            ChatMessage::fromJson, ChatReactionType::fromJson, ChatReportCategory::fromJson,
                            ChatSendMessageResult::fromJson, ChatUploadResult::fromJson, ChatStoryAction::fromJson,
                            ChatFileAttachment::fromJson,
                            [](const Json& json) { return ChatFileAttachment::fromJson(json).toMessagePayload(); });
}
