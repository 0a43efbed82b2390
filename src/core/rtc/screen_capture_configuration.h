#pragma once

#include <QSize>

#include <optional>

// How a screen or window is captured.
struct ScreenCaptureParameters {
    QSize dimensions{1920, 1080};
    int frameRate = 15;
    int bitrate = 0;
    bool captureMouseCursor = true;
    bool windowFocus = true;
    int highLightWidth = 2;
    bool enableHighLight = true;

    bool operator==(const ScreenCaptureParameters&) const = default;
};

// Which screen (display id) or window (window id) to capture; the id that does not apply is
// not given.
struct ScreenCaptureConfiguration {
    bool isCaptureWindow = false;
    std::optional<qint64> displayId;
    std::optional<qint64> windowId;
    ScreenCaptureParameters params;

    bool operator==(const ScreenCaptureConfiguration&) const = default;
};
