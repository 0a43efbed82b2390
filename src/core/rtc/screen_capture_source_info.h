#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

#include "core/rtc/rtc_enums.h"

// A picture of a source: width × height pixels, four bytes each (RGBA), row after row.
struct ThumbImageBuffer {
    QByteArray buffer;
    int width = 0;
    int height = 0;

    bool operator==(const ThumbImageBuffer&) const = default;
};

// A screen or window that can be shared.
struct ScreenCaptureSourceInfo {
    std::optional<Rtc::ScreenCaptureSourceType> type;
    std::optional<qint64> sourceId;
    QString sourceName;
    QString sourceTitle;
    bool primaryMonitor = false;
    std::optional<ThumbImageBuffer> thumbImage;

    bool isWindow() const { return type == Rtc::ScreenCaptureSourceType::screenCaptureSourceTypeWindow; }
    bool operator==(const ScreenCaptureSourceInfo&) const = default;
};
