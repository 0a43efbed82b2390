#pragma once

#include <QAbstractButton>
#include <QImage>

#include "core/rtc/screen_capture_source_info.h"

// One shareable screen or window in the share sheet: its picture (or a tile with its kind's
// icon), a "Screen" or "Window" pill, its name and what it is. A press chooses it.
class ScreenShareSourceCard : public QAbstractButton {
    Q_OBJECT
public:
    explicit ScreenShareSourceCard(const ScreenCaptureSourceInfo& source, QWidget* parent = nullptr);
    const ScreenCaptureSourceInfo& source() const { return source_; }

    static QString labelOf(const ScreenCaptureSourceInfo& source);
    static QString subtitleOf(const ScreenCaptureSourceInfo& source);
    // The thumbnail's RGBA pixels as a picture; null when there are none or they do not add up.
    static QImage thumbnailOf(const ScreenCaptureSourceInfo& source);
    bool hasThumbnail() const { return !thumbnail_.isNull(); }

    QSize sizeHint() const override { return {280, 267}; }
    bool hasHeightForWidth() const override { return true; }
    // Tiles are 1.05 times as wide as high.
    int heightForWidth(int width) const override { return int(width / 1.05); }

protected:
    void paintEvent(QPaintEvent*) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;

private:
    ScreenCaptureSourceInfo source_;
    QImage thumbnail_;
    bool hovered_ = false;
};
