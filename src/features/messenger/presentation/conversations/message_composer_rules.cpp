/*
 * Turns the conversation and the composer's current activity into the flags and the one hint that
 * its controls follow, and adds two separate helpers: a check of GIF addresses and the placement
 * of a floating panel. The functions are static and keep nothing between calls. Blocking is
 * settled first, and blockedHint picks the wording when the conversation is blocked.
 */
#include "features/messenger/presentation/conversations/message_composer_rules.h"

#include "translations/app_translations.h"

#include <QUrl>

#include <algorithm>

// Your own block is tested first, so when both sides have blocked each other the hint names yours.
// The last text covers a conversation where neither flag is set.
QString MessageComposerRules::blockedHint(const std::optional<ChatConversationDetails>& conversation) {
    if (!conversation) return AppTranslations::text(QStringLiteral("select_conversation_first"));
    if (conversation->blockedByMe()) return AppTranslations::text(QStringLiteral("you_blocked_this_user"));
    if (conversation->blockedMe()) return AppTranslations::text(QStringLiteral("user_unavailable_for_messaging"));
    return AppTranslations::text(QStringLiteral("messaging_unavailable"));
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
    rules.buttonsEnabled = open && !blocked;
    // Follows the activity alone, so the spinner also turns when the conversation is missing or
    // blocked.
    rules.sendShowsSpinner = !idle;
    // The first match wins: editing hides the recording hints, and a block hides both.
    if (!open) rules.hint = AppTranslations::text(QStringLiteral("select_conversation_first"));
    else if (blocked) rules.hint = blockedHint(in.conversation);
    else if (in.isEditing) rules.hint = AppTranslations::text(QStringLiteral("edit_your_message"));
    else if (in.isRecording && in.isMicrophoneWaiting)
        rules.hint = AppTranslations::text(QStringLiteral("voice_note_microphone_starting"));
    else if (in.isRecording) rules.hint = AppTranslations::text(QStringLiteral("recording_voice_note_hint"));
    else rules.hint = AppTranslations::text(QStringLiteral("write_message"));
    return rules;
}

bool MessageComposerRules::isValidGifUrl(const QString& text) {
    const QString trimmed = text.trimmed();
    const QUrl url(trimmed, QUrl::StrictMode);
    if (trimmed.isEmpty() || !url.isValid()) return false;
    const QString scheme = url.scheme().toLower();
    return (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
           trimmed.toLower().contains(QLatin1String(".gif"));
}

// For a composer at x 100, 600 wide, ending at y 780, in a window 800 high with the room starting
// at 0: bottom is 716, height 432, and x is 264, or 146 when mirrored.
QRect MessageComposerRules::pickerPanelGeometry(const QRect& composer, const QRect& room, int windowHeight,
                                                bool rightToLeft) {
    const bool wide = composer.width() >= 430;
    const int width = wide ? 390 : composer.width();
    const int inset = wide ? 46 : 0;
    // QRect::bottom() is the last row inside the rectangle, so 1 is added to get the true edge;
    // right() needs the same below.
    const int bottom = composer.bottom() + 1 - 64;
    // Never above the room it floats in: a short window gets a shorter panel.
    const int height = std::max(0, std::min(std::clamp(int(0.54 * windowHeight), 330, 470), bottom - room.top() - 8));
    const int x = rightToLeft ? composer.left() + inset : composer.right() + 1 - inset - width;
    return QRect(x, bottom - height, width, height);
}
