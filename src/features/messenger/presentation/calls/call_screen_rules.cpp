/*
 * Derives the call screen's texts, its choice of main view and its buttons from one
 * CallScreenProps. The functions keep no state, so with the same props and language they give the
 * same answer, and a new state of the call reaches the screen through new props. The lists made by
 * controls carry label, icon and colour along with the button's identity, ready for CallControls
 * to show and to send back on a press.
 */
#include "features/messenger/presentation/calls/call_screen_rules.h"

#include "translations/app_translations.h"

#include "core/chat/chat_json_reader.h"

namespace {

// Pads to at least two digits and never cuts: 7 gives 07 and 123 stays 123.
QString twoDigits(qint64 value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

} // namespace

QString CallScreenRules::formatDuration(std::chrono::seconds duration)
{
    // A negative duration counts as zero and reads 00:00.
    const qint64 total = qMax<qint64>(0, duration.count());
    const qint64 hours = total / 3600;
    // For 3723 seconds the hours are 1, the minutes 62 % 60 = 2 and the seconds 3, giving
    // 01:02:03. Below an hour the first part is left out.
    const QString minutesAndSeconds = twoDigits(total / 60 % 60) + QLatin1Char(':') + twoDigits(total % 60);
    return hours > 0 ? twoDigits(hours) + QLatin1Char(':') + minutesAndSeconds : minutesAndSeconds;
}

QString CallScreenRules::phaseLabel(const CallScreenProps& props)
{
    // Each phase returns by itself and there is no default, so a compiler can warn when a new
    // phase has no text. The empty string below is for a value outside the enum.
    switch (props.phase) {
    case ChatCallPhase::incomingRinging:
        return AppTranslations::text(props.isVideoCall ? QStringLiteral("incoming_video_call") : QStringLiteral("incoming_audio_call"));
    case ChatCallPhase::outgoingRinging:
        return AppTranslations::text(QStringLiteral("calling"));
    case ChatCallPhase::connecting:
        // This phase covers two situations: until the other party has joined, the call still
        // counts as waiting for an answer.
        return AppTranslations::text(props.remoteJoined ? QStringLiteral("connecting_media") : QStringLiteral("waiting_for_answer"));
    case ChatCallPhase::active:
        return AppTranslations::text(props.isVideoCall ? QStringLiteral("call_live_now") : QStringLiteral("call_in_progress"),
                                     {{QStringLiteral("duration"), formatDuration(props.callDuration)}});
    case ChatCallPhase::ended:
        return AppTranslations::text(QStringLiteral("call_ended"));
    case ChatCallPhase::failed:
        return AppTranslations::text(QStringLiteral("call_failed"));
    }
    return QString();
}

bool CallScreenRules::showsError(const CallScreenProps& props)
{
    // statusLine dereferences errorMessage on the strength of this result, so an absent message
    // must count as blank.
    return !ChatJsonReader::isBlank(props.errorMessage);
}

QString CallScreenRules::statusLine(const CallScreenProps& props)
{
    return showsError(props) ? *props.errorMessage : phaseLabel(props);
}

QString CallScreenRules::kindLabel(const CallScreenProps& props)
{
    return AppTranslations::text(props.isVideoCall ? QStringLiteral("video_call") : QStringLiteral("audio_call"));
}

bool CallScreenRules::showsVideoStage(const CallScreenProps& props)
{
    // An outgoing call shows the member's own camera while it rings, once its join is confirmed.
    const bool live = props.phase == ChatCallPhase::connecting || props.phase == ChatCallPhase::active
        || props.phase == ChatCallPhase::outgoingRinging;
    // If any one of these is missing the avatar view stays. A ringing incoming video call
    // therefore shows the avatar, even with an engine held.
    return props.isVideoCall && live && props.hasEngine && props.joinedChannel;
}

QString CallScreenRules::remoteWaitingText(const CallScreenProps& props)
{
    return AppTranslations::text(props.phase == ChatCallPhase::active ? QStringLiteral("call_connected")
                                                                      : QStringLiteral("waiting_for_video"));
}

bool CallScreenRules::showsLocalVideo(const CallScreenProps& props)
{
    return !props.localVideoMuted;
}

QString CallScreenRules::mutedPreviewLabel(const CallScreenProps& props)
{
    // Sharing comes first, so the member's own name is not used while a screen is shared; a source
    // without a name gets the general word for a screen.
    if (props.isScreenSharing)
        return props.screenShareSourceName.value_or(AppTranslations::text(QStringLiteral("screen")));
    return props.viewerName;
}

QString CallScreenRules::previewLetter(const QString& label)
{
    const QString trimmed = ChatJsonReader::trimmed(label);
    // A character outside the basic plane takes two QChars, and taking one would leave half a
    // character. A blank label gives the whole translated word, not a letter.
    return trimmed.isEmpty() ? AppTranslations::text(QStringLiteral("you")) : trimmed.left(trimmed.at(0).isHighSurrogate() ? 2 : 1).toUpper();
}

QList<CallScreenRules::Control> CallScreenRules::controls(const CallScreenProps& props)
{
    // A ringing incoming call offers just these two choices; the microphone and camera buttons
    // come with the later phases.
    if (props.phase == ChatCallPhase::incomingRinging) {
        return {
            {Button::decline, AppTranslations::text(QStringLiteral("decline_call")), AppIconGlyph::callEnd, danger()},
            {Button::answer, AppTranslations::text(QStringLiteral("answer_call")), props.isVideoCall ? AppIconGlyph::videoCall : AppIconGlyph::call,
             success()},
        };
    }
    // The order here is the order on screen. An audio call gets two buttons, a video call five, or
    // four while sharing.
    QList<Control> row;
    row.append({Button::microphone, AppTranslations::text(props.localAudioMuted ? QStringLiteral("unmute") : QStringLiteral("mute")),
                props.localAudioMuted ? AppIconGlyph::microphoneOff : AppIconGlyph::microphone, plain()});
    if (props.isVideoCall) {
        row.append({Button::camera, AppTranslations::text(props.localVideoMuted ? QStringLiteral("video_off") : QStringLiteral("video_on")),
                    props.localVideoMuted ? AppIconGlyph::cameraOff : AppIconGlyph::videoCall, plain()});
        row.append({Button::share, AppTranslations::text(props.isScreenSharing ? QStringLiteral("stop_share") : QStringLiteral("share")),
                    props.isScreenSharing ? AppIconGlyph::stopScreenShare : AppIconGlyph::screenShare, plain()});
        // Switching cameras is not offered while the screen is shared. The end button then moves
        // up one position, and CallControls reuses the button already there.
        if (!props.isScreenSharing)
            row.append({Button::switchCamera, AppTranslations::text(QStringLiteral("switch_camera")), AppIconGlyph::switchCamera, plain()});
    }
    // Added last for both kinds of call, so hanging up stays at the end of the row.
    row.append({Button::end, AppTranslations::text(QStringLiteral("end_call")), AppIconGlyph::callEnd, danger()});
    return row;
}
