#pragma once

#include <QByteArray>
#include <QColor>
#include <QString>
#include <QStringList>

#include <functional>

// Sample pictures, stickers, a voice note, a video and a file, drawn or synthesised at start so the
// demo data ships no one's artwork.
class DevSampleMedia {
public:
    static QByteArray avatarPng(const QColor& colour, int variant);
    // One of photoNames(); an abstract landscape for anything else.
    static QByteArray photoPng(const QString& name);
    static QStringList photoNames();
    static QByteArray stickerSvg(const QString& shape, const QColor& colour);
    static QByteArray voiceNoteWav(double seconds = 3.0);
    // A short Motion-JPEG AVI of a ball bouncing over a gradient.
    static QByteArray videoAvi(int frames = 36);
    static QByteArray documentCsv();

private:
    // Drawing is slow next to everything else the server does at start, and every server in a
    // test process draws the same pictures: draw each one once per process.
    static QByteArray drawAvatar(const QColor& colour, int variant);
    static QByteArray drawVideo(int frames);
    static QByteArray cached(const QString& key, const std::function<QByteArray()>& draw);
};
