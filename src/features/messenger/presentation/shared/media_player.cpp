#include "features/messenger/presentation/shared/media_player.h"

#include <QVideoSink>

QVideoSink* MediaPlayer::createVideoSink(QObject* parent) { return new QVideoSink(parent); }

bool MediaPlayer::isPlayableSource(const QUrl& source) {
    if (!source.isValid()) return false;
    const QString scheme = source.scheme().toLower();
    if (scheme == QLatin1String("file")) return !source.toLocalFile().isEmpty();
    return (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !source.host().isEmpty();
}
