/*
 * Turns one history item into translation keys, a colour and a time text, without any state. The
 * order of the tests matters where several flags are set: an item both missed and answered reads
 * as missed, in red.
 */
#include "features/messenger/presentation/calls/call_history_rules.h"

#include "core/theme/app_colors.h"

QString CallHistoryRules::statusKey(const ChatCallHistoryItem& item)
{
    if (item.isMissedCall())
        return QStringLiteral("missed");
    if (item.declined())
        return QStringLiteral("declined");
    if (item.answered())
        return QStringLiteral("answered");
    // The log holds finished calls, and its record has no cancelled flag: the rest ended.
    return QStringLiteral("call_ended");
}

QString CallHistoryRules::kindKey(const ChatCallHistoryItem& item)
{
    // Direction and kind are filled in together, so an incoming video call gives
    // "incoming_video_call".
    return QStringLiteral("%1_%2_call")
        .arg(item.isIncoming() ? QStringLiteral("incoming") : QStringLiteral("outgoing"),
             item.isVideoCall() ? QStringLiteral("video") : QStringLiteral("audio"));
}

QColor CallHistoryRules::statusColor(const ChatCallHistoryItem& item)
{
    if (item.isMissedCall())
        return QColor::fromRgba(0xFFEF4444);
    if (item.answered())
        return QColor::fromRgba(0xFF22C55E);
    // Calls that were neither missed nor answered come here, whether declined or simply ended.
    return AppColors::brandPrimary();
}

QString CallHistoryRules::timeText(const ChatCallHistoryItem& item)
{
    return item.timeAgo().isEmpty() ? item.time() : item.timeAgo();
}
