#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QMovie>
#include <QObject>

// An animated picture of one row on screen, played from the bytes the image cache holds (no
// second download). The list makes it when the row is shown and deletes it when the row leaves,
// so only visible animations hold decoded frames.
class InlineAnimation : public QObject {
    Q_OBJECT
public:
    // Frames wider or taller than `maxSide` are decoded scaled down.
    InlineAnimation(QByteArray bytes, int maxSide, QObject* parent = nullptr);
    ~InlineAnimation() override;

    bool isPlaying() const;
    // The current frame; null when the bytes cannot be played, and the row shows the cache's
    // still picture instead.
    QImage frame() const;
    int frameNumber() const;

Q_SIGNALS:
    void frameChanged();

private:
    QByteArray bytes_;
    // The movie reads the buffer, so it is declared after it and goes first.
    QBuffer buffer_;
    QMovie movie_;
    bool animated_ = false;
};
