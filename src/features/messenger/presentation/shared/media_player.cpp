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
    const QString scheme = source.scheme().toLower();
    if (scheme == QLatin1String("file")) return !source.toLocalFile().isEmpty();
    return (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !source.host().isEmpty();
}
