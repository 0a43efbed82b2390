/*
 * Puts a play button, a seek slider and a full screen button over a video and keeps them in step
 * with its player. setPlayer connects the player's signals to refresh, which copies its state into
 * the widgets; clicks and drags go back to the player. The bar stays hidden until reveal is
 * called, then idle_ hides it again unless playback is paused or the slider is held. Without a
 * player the buttons and slider do nothing.
 */
#include "features/messenger/presentation/stories/story_video_controls.h"

#include "core/theme/app_colors.h"
#include "features/messenger/presentation/shared/media_player.h"
#include "features/messenger/presentation/shared/seek_slider.h"
#include "features/messenger/presentation/stories/story_round_button.h"
#include "translations/app_translations.h"
#include "translations/translation_lookup.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

StoryVideoControls::StoryVideoControls(QWidget* parent)
    : QWidget(parent), play_(new StoryRoundButton(30, this)), fullScreen_(new StoryRoundButton(30, this)), slider_(new SeekSlider(this)),
      idle_(new QTimer(this)) {
    setObjectName(QStringLiteral("storyVideoControls"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(6, 5, 14, 5);
    row->setSpacing(10);
    row->addWidget(play_);
    row->addWidget(slider_, 1);
    row->addWidget(fullScreen_);
    fullScreen_->setObjectName(QStringLiteral("storyVideoFullScreen"));
    fullScreen_->setColours(Qt::transparent, Qt::transparent);
    fullScreen_->setGlyph(AppIconGlyph::enlarge, 18);
    // Shared by the first setup and by later language changes, so both texts follow the locale.
    const auto nameFullScreen = [this] {
        fullScreen_->setToolTip(AppTranslations::text(QStringLiteral("full_screen")));
        fullScreen_->setAccessibleName(fullScreen_->toolTip());
    };
    nameFullScreen();
    connect(&TranslationLookup::instance(), &TranslationLookup::currentLocaleChanged, this, nameFullScreen);
    connect(fullScreen_, &QAbstractButton::clicked, this, [this] {
        if (!player_) return;
        // Toggling a playing video pauses it. This comes before the position is read, so the video
        // stops here before the request goes out.
        if (player_->isPlaying()) player_->togglePlayback();
        Q_EMIT fullScreenRequested(player_->position());
    });
    play_->setObjectName(QStringLiteral("storyVideoPlay"));
    play_->setColours(Qt::transparent, Qt::transparent);
    slider_->setObjectName(QStringLiteral("storyVideoPosition"));
    slider_->setAccessibleName(AppTranslations::text(QStringLiteral("video_position")));
    slider_->setTrack({.played = AppColors::messengerAccentFor(true), .rest = QColor(255, 255, 255, 77), .thickness = 3, .handle = 10});
    idle_->setSingleShot(true);
    idle_->setInterval(shownMs);
    connect(idle_, &QTimer::timeout, this, &StoryVideoControls::hideUnlessNeeded);
    connect(play_, &QAbstractButton::clicked, this, [this] {
        if (player_) player_->togglePlayback();
    });
    // sliderMoved comes from a drag and not from setValue, so refresh can move the handle without
    // causing a seek. Slider values are milliseconds, matching the range set there.
    connect(slider_, &QSlider::sliderMoved, this, [this](int value) {
        if (player_) player_->seek(std::chrono::milliseconds(value));
    });
    // Gives the bar a full shownMs after the handle is let go.
    connect(slider_, &QSlider::sliderReleased, this, [this] { idle_->start(); });
    hide();
}

void StoryVideoControls::setPlayer(MediaPlayer* player) {
    if (player == player_) return;
    // Drops the old player's connections to this bar, as its signals would otherwise keep calling
    // refresh.
    if (player_) player_->disconnect(this);
    player_ = player;
    hide();
    if (!player) return;
    connect(player, &MediaPlayer::stateChanged, this, &StoryVideoControls::refresh);
    connect(player, &MediaPlayer::positionChanged, this, &StoryVideoControls::refresh);
    connect(player, &MediaPlayer::durationChanged, this, &StoryVideoControls::refresh);
    refresh();
}

void StoryVideoControls::reveal() {
    // Before the video is loaded there is nothing to control, so the call is ignored.
    if (!player_ || player_->status() == MediaPlayer::Status::idle || player_->status() == MediaPlayer::Status::loading)
        return;
    refresh();
    show();
    raise();
    // Restarts a running countdown, so repeated calls keep the bar up.
    idle_->start();
}

void StoryVideoControls::hideUnlessNeeded() {
    if (player_ && (!player_->isPlaying() || slider_->isSliderDown())) {
        // Looks again after another shownMs, so the bar goes away some time after playback
        // resumes.
        idle_->start();
        return;
    }
    hide();
}

void StoryVideoControls::refresh() {
    if (!player_) return;
    const bool playing = player_->isPlaying();
    play_->setGlyph(playing ? AppIconGlyph::pause : AppIconGlyph::play, 18);
    play_->setToolTip(AppTranslations::text(playing ? QStringLiteral("pause") : QStringLiteral("play")));
    play_->setAccessibleName(play_->toolTip());
    const qint64 length = player_->duration().value_or(std::chrono::milliseconds(0)).count();
    // Keeps the range and value changes below from reaching the slider's listeners as signals.
    const QSignalBlocker quiet(slider_);
    // The range must precede the value, which the slider clamps to it. A 90 second video gives 0
    // to 90000; an unknown length counts as 0 and gives 0 to 1 with the slider disabled. The upper
    // bound is there because slider values are int.
    slider_->setRange(0, int(qBound<qint64>(1, length, qint64(INT_MAX))));
    slider_->setEnabled(length > 0);
    // During a drag the handle belongs to the user, so playback doesn't pull it back.
    if (!slider_->isSliderDown()) slider_->setValue(int(qMin<qint64>(player_->position().count(), INT_MAX)));
}

// Stops a press on the bar's own background from reaching the widget beneath.
void StoryVideoControls::mousePressEvent(QMouseEvent* event) { event->accept(); }

void StoryVideoControls::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(255, 255, 255, 36), 1));
    painter.setBrush(QColor(0, 0, 0, 122));
    // A radius of half the height rounds the ends fully, whatever height the layout gives.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), height() / 2.0, height() / 2.0);
}
