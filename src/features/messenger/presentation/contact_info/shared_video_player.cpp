/*
 * Plays one video and switches between a spinner, a failure text and the picture with its
 * controls. The first show starts initialize, which checks the address, creates the player and
 * connects its signals before opening the source. Those signals change the loading and failed
 * flags, and refresh turns the flags into what is visible and then places it. The player pointer
 * is null before the first show and after a failure, so code that uses it checks it first.
 */
#include "features/messenger/presentation/contact_info/shared_video_player.h"

#include "core/theme/app_colors.h"
#include "core/theme/circular_progress_indicator.h"
#include "features/messenger/presentation/contact_info/viewer_icon_button.h"
#include "features/messenger/presentation/shared/media_player.h"
#include "features/messenger/presentation/shared/media_player_factory.h"
#include "features/messenger/presentation/shared/seek_slider.h"

#include "translations/app_translations.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>
#include <QVideoWidget>

namespace {
constexpr int controlsHeight = 58;
}

SharedVideoPlayer::SharedVideoPlayer(const QString& url, QWidget* parent)
    : QWidget(parent), url_(url.trimmed()), video_(new QVideoWidget(this)),
      spinner_(new CircularProgressIndicator(this, 32, 3)), error_(new QLabel(AppTranslations::text(QStringLiteral("unable_to_play_video")), this)),
      controls_(new QWidget(this)), playPause_(new ViewerIconButton(AppIconGlyph::pause, AppTranslations::text(QStringLiteral("pause")), controls_)),
      slider_(new SeekSlider(controls_)) {
    setObjectName(QStringLiteral("sharedVideoPlayer"));
    spinner_->setColor(Qt::white);
    error_->setAlignment(Qt::AlignCenter);
    error_->setStyleSheet(QStringLiteral("color: white; font-weight: 700; font-size: 15px;"));
    video_->setAspectRatioMode(Qt::KeepAspectRatio);
    auto* row = new QHBoxLayout(controls_);
    row->setContentsMargins(8, 8, 14, 8);
    row->setSpacing(12);
    row->addWidget(playPause_);
    row->addWidget(slider_, 1);
    slider_->setAccessibleName(AppTranslations::text(QStringLiteral("video_position")));
    slider_->setTrack({.played = AppColors::brandPrimary(), .rest = QColor(255, 255, 255, 46)});
    connect(playPause_, &QAbstractButton::clicked, this, [this] {
        if (player_) player_->togglePlayback();
    });
    // sliderMoved is emitted only when the user drags. The position updates below call setValue,
    // and listening to valueChanged would send each of them back as a seek.
    connect(slider_, &QSlider::sliderMoved, this, [this](int value) {
        if (player_) player_->seek(std::chrono::milliseconds(value));
    });
    // Leaves only the spinner visible until the video is first shown and opened.
    refresh();
}

SharedVideoPlayer::~SharedVideoPlayer() {
    // The player goes before the view it draws into.
    if (player_) player_->setVideoSink(nullptr);
    player_.reset();
}

// Fits the picture within both the area and the maximum size, then centres it in the area. A 1920
// by 1080 video in an area of 1400 by 900 becomes 1120 by 630, offset by 140 and 135. Small videos
// are enlarged too: 320 by 240 there becomes 1013 by 760.
QRect SharedVideoPlayer::videoRect(const QRect& area, const QSize& videoSize) {
    const QSizeF aspect = videoSize.isEmpty() ? QSizeF(16, 9) : QSizeF(videoSize);
    const QSizeF bound(qMin(area.width(), maxWidth), qMin(area.height(), maxHeight));
    const QSize fitted = aspect.scaled(bound, Qt::KeepAspectRatio).toSize();
    return QRect(area.x() + (area.width() - fitted.width()) / 2, area.y() + (area.height() - fitted.height()) / 2,
                 fitted.width(), fitted.height());
}

// A view can be hidden and shown again, and started_ keeps that from opening a second player. It
// stays set after a failure, so showing the view again does not retry.
void SharedVideoPlayer::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!started_) {
        started_ = true;
        initialize();
    }
}

void SharedVideoPlayer::initialize() {
    const QUrl url(url_, QUrl::StrictMode);
    if (url_.isEmpty() || !url.isValid() || !MediaPlayer::isPlayableSource(url)) {
        fail();
        return;
    }
    player_ = MediaPlayerFactory::create();
    if (!player_) {
        fail();
        return;
    }
    MediaPlayer* player = player_.get();
    player->setVideoSink(video_->videoSink());
    // The seek comes before play, so playback begins at the requested position and not with a
    // moment from the start.
    connect(player, &MediaPlayer::opened, this, [this, player] {
        loading_ = false;
        if (start_.count() > 0) player->seek(start_);
        player->play();
        refresh();
    });
    connect(player, &MediaPlayer::failed, this, [this] { fail(); });
    connect(player, &MediaPlayer::stateChanged, this, [this] { refresh(); });
    connect(player, &MediaPlayer::videoSizeChanged, this, [this] { resizeEvent(nullptr); });
    // The slider counts in milliseconds. It holds an int, so a longer duration is capped at
    // INT_MAX, about 24.8 days.
    connect(player, &MediaPlayer::durationChanged, this, [this](std::chrono::milliseconds d) {
        slider_->setRange(0, int(qMin<qint64>(d.count(), INT_MAX)));
    });
    connect(player, &MediaPlayer::positionChanged, this, [this](std::chrono::milliseconds p) {
        // While the user holds the handle, playback must not move it away from the pointer.
        if (!slider_->isSliderDown()) slider_->setValue(int(qMin<qint64>(p.count(), INT_MAX)));
    });
    player->open(url);
}

// May run inside the player's own failed signal, where destroying the sender is not allowed, so
// the player is released and deleted later from the event loop. It is detached from the video view
// first, as the view may go before it does. Releasing also clears the pointer, which refresh
// relies on.
void SharedVideoPlayer::fail() {
    loading_ = false;
    failed_ = true;
    if (player_) {
        player_->setVideoSink(nullptr);
        player_.release()->deleteLater();
    }
    refresh();
}

void SharedVideoPlayer::refresh() {
    const bool showVideo = !loading_ && !failed_ && player_;
    spinner_->setVisible(loading_);
    // Once loading is over, having nothing to show counts as a failure.
    error_->setVisible(!loading_ && !showVideo);
    video_->setVisible(showVideo);
    controls_->setVisible(showVideo);
    if (player_) {
        const bool playing = player_->isPlaying();
        playPause_->setToolTip(AppTranslations::text(playing ? QStringLiteral("pause") : QStringLiteral("play")));
        playPause_->setAccessibleName(playPause_->toolTip());
        playPause_->setGlyph(playing ? AppIconGlyph::pause : AppIconGlyph::play);
    }
    // Called directly to place the parts again with the current video size; the handler ignores
    // its event, so null will do.
    resizeEvent(nullptr);
}

void SharedVideoPlayer::resizeEvent(QResizeEvent*) {
    const QRect area = rect();
    // Half of the spinner's 32 pixels.
    spinner_->move(area.center() - QPoint(16, 16));
    error_->setGeometry(area);
    // Keeps 80 pixels free above for the viewer's bar and 82 below (58 + 24) for the controls. In
    // a 1280 by 900 view, 738 remain in height, so a 16:9 picture is 1120 by 630 at y 134 and the
    // controls begin at 771, just under it.
    const QRect box = videoRect(area.adjusted(0, 80, 0, -controlsHeight - 24), player_ ? player_->videoSize() : QSize());
    video_->setGeometry(box);
    controls_->setGeometry(box.left(), box.bottom() + 8, box.width(), controlsHeight);
}
