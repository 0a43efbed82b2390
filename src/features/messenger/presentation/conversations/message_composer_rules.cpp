#include "features/messenger/presentation/conversations/message_composer_rules.h"

#include "translations/app_translations.h"

QString MessageComposerRules::blockedHint(const std::optional<ChatConversationDetails>& conversation) {
    if (!conversation) return AppTranslations::text(QStringLiteral("select_conversation_first"));
    if (conversation->blockedByMe()) return QStringLiteral("You blocked this user. Unblock them to send messages.");
    if (conversation->blockedMe()) return QStringLiteral("This user is unavailable for messaging.");
    return QStringLiteral("Messaging unavailable");
}

MessageComposerRules MessageComposerRules::forInputs(const Inputs& in) {
    MessageComposerRules rules;
    const bool open = in.conversation.has_value();
    const bool blocked = open && in.conversation->isBlocked();
    const bool idle = !in.isSending && !in.isUploading;
    // A send on its way leaves the field writable, so the focus and the next words stay there.
    rules.fieldEnabled = open && in.conversation->canSendMessages() && !in.isRecording;
    // Recording leaves these alone: the microphone stops and sends, the others still work.
    rules.attachActive = open && !blocked && idle;
    rules.microphoneActive = rules.attachActive;
    rules.sendActive = rules.attachActive;
    rules.sendFilled = open && !blocked;
    rules.sendShowsSpinner = !idle;
    if (!open) rules.hint = AppTranslations::text(QStringLiteral("select_conversation_first"));
    else if (blocked) rules.hint = blockedHint(in.conversation);
    else if (in.isEditing) rules.hint = QStringLiteral("Edit your message");
    else if (in.isRecording) rules.hint = QStringLiteral("Recording voice note... tap mic again to send");
    else rules.hint = AppTranslations::text(QStringLiteral("write_message"));
    return rules;
}
