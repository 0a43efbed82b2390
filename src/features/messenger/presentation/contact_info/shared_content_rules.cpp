/*
 * Decides which shared items a category shows, how many it reports and whether its browser can be
 * opened. Items come from a server page when there is one; otherwise the conversation's messages
 * are filtered with messageBelongsTo() and turned into items by itemFromMessage(). The functions
 * keep no state, so the panel and the browser can share them with different arguments.
 */
#include "features/messenger/presentation/contact_info/shared_content_rules.h"

#include <QRegularExpression>

namespace {

QList<ChatSharedItem> pageItems(SharedContentCategory category, const ChatSharedContentPage& page) {
    switch (category) {
    case SharedContentCategory::media: return page.media();
    case SharedContentCategory::files: return page.sharedFiles();
    case SharedContentCategory::links: return page.sharedLinks();
    }
    return {};
}

bool nonEmpty(const std::optional<QString>& text) { return text && !text->isEmpty(); }

} // namespace

QList<ChatSharedItem> SharedContentRules::items(SharedContentCategory category,
                                                const ChatConversationDetails& conversation,
                                                const std::optional<ChatSharedContentPage>& page, bool preview) {
    QList<ChatSharedItem> list;
    // A page wins even when it is empty; the messages count only when there is no page at all.
    if (page) {
        list = pageItems(category, *page);
    } else {
        for (const ChatMessage& message : conversation.messages()) {
            if (messageBelongsTo(category, message)) list.append(itemFromMessage(message));
        }
    }
    return preview ? limit(list, SharedContentCategoryInfo::previewSize(category)) : list;
}

// The page's counters are used rather than the list's length, since the list may hold only part of
// the total: with 7 files and 2 audio counted, the answer is 9 even if 4 items are loaded. The
// counters cover every category, so an overview of another category works here too.
qint64 SharedContentRules::count(SharedContentCategory category, const QList<ChatSharedItem>& items,
                                 const std::optional<ChatSharedContentPage>& page) {
    if (!page) return items.size();
    const ChatSharedCounts& c = page->counts();
    switch (category) {
    case SharedContentCategory::media: return c.images() + c.videos();
    case SharedContentCategory::files: return c.files() + c.audio();
    case SharedContentCategory::links: return c.links() + c.locations() + c.contacts();
    }
    return 0;
}

// While the overview loads, an empty list and a count of zero are not final, so opening is
// allowed.
bool SharedContentRules::canOpen(const QList<ChatSharedItem>& items, qint64 count,
                                 const std::optional<ChatSharedContentPage>& overview, bool isLoadingOverview) {
    return !items.isEmpty() || count > 0 || isLoadingOverview || (overview && overview->hasMore());
}

// The categories are not exclusive: a message with an image and an address in its text belongs to
// both media and links.
bool SharedContentRules::messageBelongsTo(SharedContentCategory category, const ChatMessage& message) {
    switch (category) {
    case SharedContentCategory::media: return nonEmpty(message.image()) || nonEmpty(message.video());
    case SharedContentCategory::files: return message.fileAttachment().has_value() || nonEmpty(message.voiceNote());
    case SharedContentCategory::links: return !firstUrl(message.displayMessage()).isEmpty();
    }
    return false;
}

// The first match decides the type, in the order image, video, voice note, attachment; whatever is
// left is taken as a link, whose address is empty if the text has none.
ChatSharedItem SharedContentRules::itemFromMessage(const ChatMessage& message) {
    const SharedOptional<ChatFileAttachment>& attachment = message.fileAttachment();
    QString type;
    QString url;
    if (nonEmpty(message.image())) {
        type = QStringLiteral("image");
        url = *message.image();
    } else if (nonEmpty(message.video())) {
        type = QStringLiteral("video");
        url = *message.video();
    } else if (nonEmpty(message.voiceNote())) {
        type = QStringLiteral("audio");
        url = *message.voiceNote();
    } else if (attachment) {
        type = QStringLiteral("file");
        // The plain address stands in when there is no separate download address.
        url = attachment->downloadUrl().isEmpty() ? attachment->url() : attachment->downloadUrl();
    } else {
        type = QStringLiteral("link");
        url = firstUrl(message.displayMessage());
    }
    // A thumbnail is set for images and videos, mediaUrl for audio as well. Files and links leave
    // both empty and carry their address in source, url and file.
    const bool visual = type == u"image" || type == u"video";
    const bool media = visual || type == u"audio";
    Json meta = Json::object();
    // Tested apart from the type, so a voice note that also has an attachment keeps the file's
    // name and size. Without one, fileMeta stays an empty object.
    if (attachment) {
        meta = Json{{"original_name", attachment->originalName().toStdString()},
                    {"extension", attachment->extension().toStdString()},
                    {"file_size", attachment->fileSize()}};
    }
    return ChatSharedItem({.id = message.id(),
                           .messageId = message.id(),
                           .type = type,
                           .message = message.displayMessage(),
                           .source = url,
                           .url = url,
                           .file = url,
                           .thumbnail = visual ? url : QString(),
                           .mediaUrl = media ? url : QString(),
                           .createdAt = message.time(),
                           .timeAgo = message.timeAgo(),
                           .fileMeta = std::move(meta)});
}

// The match stops at white space, an angle bracket, a double quote or a closing parenthesis, so an
// address written in parentheses comes out without the last one. No match gives an empty string,
// which messageBelongsTo() relies on.
QString SharedContentRules::firstUrl(const QString& text) {
    static const QRegularExpression address(QStringLiteral("https?://[^\\s<>\")]+"));
    return address.match(text).captured();
}

// No limit means the whole list. The size check comes first because first() must not be asked for
// more than there is; a negative limit passes it and is raised to 0, giving an empty list.
QList<ChatSharedItem> SharedContentRules::limit(const QList<ChatSharedItem>& items, std::optional<int> limit) {
    if (!limit || items.size() <= *limit) return items;
    return items.first(qMax(0, *limit));
}
