/*
 * Hands out media players from one process-wide maker, falling back to a QtMediaPlayer while that
 * maker is empty.
 */
#include "features/messenger/presentation/shared/media_player_factory.h"

#include "features/messenger/presentation/shared/media_player.h"
#include "features/messenger/presentation/shared/qt_media_player.h"

namespace {

MediaPlayerFactory::Maker& installedMaker() {
    // Built on first use, so an install during static initialisation still finds it.
    static MediaPlayerFactory::Maker maker;
    return maker;
}

}  // namespace

std::unique_ptr<MediaPlayer> MediaPlayerFactory::create() {
    if (const Maker& maker = installedMaker()) return maker();
    return std::make_unique<QtMediaPlayer>();
}

void MediaPlayerFactory::install(Maker maker) { installedMaker() = std::move(maker); }
