#pragma once

#include "core/chat/chat_conversation_details.h"
#include "core/chat/chat_shared_content_page.h"
#include "features/messenger/presentation/contact_info/shared_content_category.h"

#include <QList>
#include <QString>

#include <optional>

// Which shared items a category shows and how many it counts: from a page of the server's
// shared content when there is one, else from the conversation's loaded messages.
class SharedContentRules {
public:
    // The items of a category; `preview` cuts them to the panel's preview size.
    static QList<ChatSharedItem> items(SharedContentCategory category, const ChatConversationDetails& conversation,
                                       const std::optional<ChatSharedContentPage>& page, bool preview);
    // The page's counts for the category, else the length of `items`.
    static qint64 count(SharedContentCategory category, const QList<ChatSharedItem>& items,
                        const std::optional<ChatSharedContentPage>& page);
    // Whether the panel's see-all entry opens the browser.
    static bool canOpen(const QList<ChatSharedItem>& items, qint64 count,
                        const std::optional<ChatSharedContentPage>& overview, bool isLoadingOverview);

    static bool messageBelongsTo(SharedContentCategory category, const ChatMessage& message);
    // A loaded message as a shared item: an image wins over a video, a video over a voice note,
    // a voice note over a file, and anything else is its first link.
    static ChatSharedItem itemFromMessage(const ChatMessage& message);
    // The first http or https address of a text, up to white space, "<", ">", a double quote or
    // ")"; empty without one.
    static QString firstUrl(const QString& text);
    static QList<ChatSharedItem> limit(const QList<ChatSharedItem>& items, std::optional<int> limit);
};
