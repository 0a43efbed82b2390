#pragma once

#include "core/chat/chat_conversation_details.h"
#include "core/chat/chat_shared_content_page.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <optional>

// What the contact-information panel shows, in its constructor order.
struct ContactInfoPanelProps {
    bool isDark = false;
    std::optional<ChatConversationDetails> conversation;
    std::optional<ChatSharedContentPage> sharedContent;
    bool isLoadingSharedContent = false;
    bool isLoadingSharedCategory = false;
    std::optional<QString> sharedContentErrorMessage;
    bool isStartingCall = false;
    bool isUpdatingBlock = false;
    // One page of a shared-content category for the see-all dialog: none leaves the dialog's
    // page in place; a failure's text is shown there.
    std::function<QCoro::Task<std::optional<ChatSharedContentPage>>(QString category, std::optional<int> offset)>
        onFetchSharedCategory;
};
