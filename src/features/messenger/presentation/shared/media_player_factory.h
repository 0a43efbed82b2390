#pragma once

#include <functional>
#include <memory>

class MediaPlayer;
class QObject;

// Where views get their players. The program's default is QtMediaPlayer; a test installs its
// own maker (and restores the default with an empty one) before it builds a view.
class MediaPlayerFactory {
public:
    using Maker = std::function<std::unique_ptr<MediaPlayer>()>;

    // A new player that nothing else uses; the caller owns it.
    static std::unique_ptr<MediaPlayer> create();
    static void install(Maker maker);
};
