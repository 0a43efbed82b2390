/*
 * Turns a message row into the one line a screen reader speaks. spoken collects parts in reading
 * order, from the sender to the reactions, and joins them with commas. The first matching kind,
 * tested from story action down to plain text, decides how the body is worded, so a message that
 * fits several kinds is described as the earliest. Branches may add empty parts freely, because
 * these are dropped just before the join.
 */
#include "features/messenger/presentation/conversations/message_speech_rules.h"

#include "core/chat/chat_json_reader.h"
#include "features/messenger/presentation/conversations/conversation_list_texts.h"
#include "features/messenger/presentation/message_menu/message_menu_rules.h"
#include "features/messenger/presentation/shared/messenger_view_helpers.h"
#include "translations/app_translations.h"

#include <QStringList>
#include <QUrl>

namespace {

QString tr(const char* key) { return AppTranslations::text(QString::fromLatin1(key)); }

}  // namespace

namespace MessageSpeechRules {

QString storyTitle(const ChatMessage& message, bool isMine) {
    const bool reaction = message.storyAction() && message.storyAction()->isReaction();
    if (reaction) return tr(isMine ? "you_reacted_to_story" : "reacted_to_your_story");
    return tr(isMine ? "you_replied_to_story" : "replied_to_your_story");
}

QString storyReactionKey(const ChatMessage& message) {
    if (!message.storyAction()) return {};
    const std::optional<QString>& own = message.storyAction()->reaction();
    // isBlank has to hold for an absent value too, as the dereference follows at once. A blank
    // reaction on the action falls through to the message's own, and two blanks give an empty key.
    if (!ChatJsonReader::isBlank(own)) return *own;
    if (!ChatJsonReader::isBlank(message.storyReaction())) return *message.storyReaction();
    return {};
}

bool isGif(const ChatMessage& message) {
    if (!message.hasImage()) return false;
    return QUrl(ChatJsonReader::trimmed(message.image().value_or(QString()))).path().endsWith(QStringLiteral(".gif"), Qt::CaseInsensitive);
}

QString spoken(const ChatMessage& message, const Seen& seen) {
    QStringList parts{seen.sender};
    const QString text = MessengerViewHelpers::plainTextFromHtml(message.message()).trimmed();
    if (message.storyAction()) {
        const QString author = message.storyAction()->story().author().displayName().trimmed();
        QString card = storyTitle(message, seen.isMine);
        if (message.storyAction()->isReaction())
            card = MessengerViewHelpers::reactionEmoji(storyReactionKey(message)) + QLatin1Char(' ') + card;
        parts << (author.isEmpty() ? card : card + QStringLiteral(", ") + author);
        const QString storyText = message.storyAction()->story().text().trimmed();
        if (!storyText.isEmpty()) parts << storyText;
        // Only a reply speaks the message text here; for a reaction, the emoji put before the card
        // title stands in for it.
        if (!message.storyAction()->isReaction()) parts << text;
    } else if (message.hasSticker()) {
        const QString title = ChatJsonReader::trimmed(message.stickerTitle().value_or(QString()));
        parts << (title.isEmpty() ? tr("sticker") : tr("sticker") + QStringLiteral(", ") + title) << text;
    } else if (message.hasImage()) {
        parts << tr(isGif(message) ? "gif" : "photo") << text;
    } else if (message.hasVideo()) {
        parts << tr("video") << text;
    } else if (message.hasVoiceNote()) {
        QString note = tr("voice_note");
        // An unknown or zero length leaves just the note's name, rather than a spoken zero.
        if (seen.voiceNoteLength && seen.voiceNoteLength->count() > 0)
            note += QStringLiteral(", ") + MessengerViewHelpers::formatAudioDuration(*seen.voiceNoteLength);
        parts << note << text;
    } else if (!text.isEmpty()) {
        parts << text;
    } else {
        // Nothing above matched and the text is empty, so the preview made from displayMessage
        // keeps the row from being silent about its body.
        parts << ConversationListTexts::localizedPreviewText(MessengerViewHelpers::plainTextFromHtml(message.displayMessage()));
    }
    // A sticker or story row can still name its file. The contains check keeps a name from being
    // heard twice when the message text is exactly that name.
    if (message.fileAttachment() && !message.hasVoiceNote() && !message.hasImage() && !message.hasVideo()) {
        const QString name = message.fileAttachment()->originalName().trimmed();
        if (!name.isEmpty() && !parts.contains(name)) parts << tr("file") + QStringLiteral(", ") + name;
    }
    if (seen.isMine) parts << tr("message_sent");
    parts << seen.time;
    if (message.isEdited()) parts << tr("edited");
    parts << MessageMenuRules::spokenReactions(message);
    // A null QString equals an empty one, so this removes both: "Ana", "Photo", "", "10:05" is
    // heard as "Ana, Photo, 10:05", without a doubled comma.
    parts.removeAll(QString());
    return parts.join(QStringLiteral(", "));
}

}  // namespace MessageSpeechRules
