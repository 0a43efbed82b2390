#pragma once

#include <QColor>
#include <QList>
#include <QString>

#include <chrono>

#include "core/theme/app_icon_glyph.h"
#include "features/messenger/presentation/calls/call_screen_props.h"

// What the call screen shows for given props: its texts, which main view, and its buttons.
// Every text of the call screen is fixed English.
class CallScreenRules {
public:
    // 00:07, 12:34; from an hour on 01:02:03, 123:00:00.
    static QString formatDuration(std::chrono::seconds duration);
    static QString phaseLabel(const CallScreenProps& props);
    // The error while it is not blank; otherwise the phase.
    static bool showsError(const CallScreenProps& props);
    static QString statusLine(const CallScreenProps& props);
    static QString kindLabel(const CallScreenProps& props);
    // The video stage (remote video with the local preview box) instead of the avatar view:
    // a video call whose join is confirmed, while it rings out, connects or runs.
    static bool showsVideoStage(const CallScreenProps& props);
    // Behind the preview box while the other party's picture is missing.
    static QString remoteWaitingText(const CallScreenProps& props);
    // The preview box shows the camera (or the shared screen) unless the camera is muted.
    static bool showsLocalVideo(const CallScreenProps& props);
    // What the preview box is named after when it shows no picture (camera muted, or none):
    // the shared source while sharing, else the member themself, never the other party.
    // The letter it shows.
    static QString mutedPreviewLabel(const CallScreenProps& props);
    static QString previewLetter(const QString& label);

    enum class Button { decline, answer, microphone, camera, share, switchCamera, end };
    struct Control {
        Button button;
        QString label;
        AppIconGlyph icon;
        QColor background;
        bool operator==(const Control&) const = default;
    };
    static QList<Control> controls(const CallScreenProps& props);

    static QColor danger() { return QColor::fromRgba(0xFFEF4444); }
    static QColor success() { return QColor::fromRgba(0xFF22C55E); }
    static QColor plain() { return QColor::fromRgba(0x1FFFFFFF); }  // white at 12 %
    static QColor errorText() { return QColor::fromRgba(0xFFFFB4B4); }
};
