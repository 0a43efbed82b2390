#include "features/messenger/presentation/shared/media_player.h"

#include <QVideoSink>

QVideoSink* MediaPlayer::createVideoSink(QObject* parent) { return new QVideoSink(parent); }

void MediaPlayer::togglePlayback() {
    if (isPlaying()) {
        pause();
        return;
    }
    if (status() == Status::ended) seek(std::chrono::milliseconds(0));
    play();
}

bool MediaPlayer::isPlayableSource(const QUrl& source) {
    if (!source.isValid()) return false;
    // Sources come from the server and from other members: a local path (a device, a pipe, a
    // private file) is never theirs to open.
    const QString scheme = source.scheme().toLower();
    return (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !source.host().isEmpty();
}
