// The contact panel's reading of shared content: a page or a conversation from the server,
// turned into the panel's item lists and counts, and every item's proposed download name.
#include "core/chat/chat_conversation_details.h"
#include "core/chat/chat_shared_content_page.h"
#include "features/messenger/presentation/contact_info/shared_content_rules.h"
#include "features/messenger/presentation/contact_info/shared_download_names.h"
#include "fuzz_input.h"

#include <QUrl>

#include <cstdlib>

namespace {

void exercise(const QList<ChatSharedItem>& items) {
    for (const ChatSharedItem& item : items) {
        const QUrl url(item.displayUrl().trimmed(), QUrl::StrictMode);
        const QString name = SharedDownloadNames::suggested(item, url, 1);
        // A proposed name is never a path.
        if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\'))) std::abort();
        (void)SharedContentRules::firstUrl(item.message());
    }
}

void readAll(const Json& json) {
    const ChatSharedContentPage page = ChatSharedContentPage::fromJson(json);
    const ChatConversationDetails conversation = ChatConversationDetails::fromJson(json);
    for (SharedContentCategory category :
         {SharedContentCategory::media, SharedContentCategory::files, SharedContentCategory::links}) {
        for (const std::optional<ChatSharedContentPage>& source :
             {std::optional<ChatSharedContentPage>(page), std::optional<ChatSharedContentPage>()}) {
            const QList<ChatSharedItem> items = SharedContentRules::items(category, conversation, source, false);
            (void)SharedContentRules::count(category, items, source);
            exercise(items);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return fuzz::readObject(data, size, readAll);
}
