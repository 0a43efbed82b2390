/*
 * Draws the story segments and fades those whose state changes. Each segment keeps a start colour,
 * a target and a start time, and segmentColor works out the current colour from the clock. The
 * timer merely asks for repaints, so a late tick doesn't slow a fade down.
 */
#include "features/messenger/presentation/stories/story_progress_bar.h"

#include "core/theme/color_mix.h"

#include <QDateTime>
#include <QPainter>
#include <QTimer>

StoryProgressBar::StoryProgressBar(QWidget* parent) : QWidget(parent), frames_(new QTimer(this)) {
    setObjectName(QStringLiteral("storyProgressBar"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedHeight(3);
    frames_->setInterval(16);
    connect(frames_, &QTimer::timeout, this, [this] {
        // Requested before the check, so the tick that stops the timer still paints the final
        // colours.
        update();
        bool running = false;
        for (const Fade& fade : fades_) running = running || now() - fade.startedAt < fadeMs;
        if (!running) frames_->stop();
    });
}

void StoryProgressBar::setClock(Clock clock) { clock_ = std::move(clock); }

qint64 StoryProgressBar::now() const { return clock_ ? clock_() : QDateTime::currentMSecsSinceEpoch(); }

void StoryProgressBar::setProgress(int count, int currentIndex) {
    // A first call or a new count sets the colours at once, because old segments don't match new
    // ones. Otherwise changed segments fade: going from index 1 to 3 brightens segments 2 and 3
    // and leaves the others alone.
    const bool first = fades_.isEmpty() || count != count_;
    const qint64 at = now();
    if (first) {
        fades_.clear();
        for (int i = 0; i < count; ++i) {
            const QColor colour = i <= currentIndex ? reached() : ahead();
            fades_.append({colour, colour, at - fadeMs});
        }
    } else {
        for (int i = 0; i < count; ++i) {
            const QColor target = i <= currentIndex ? reached() : ahead();
            if (fades_[i].to == target) continue;
            // Starting from the colour shown now avoids a jump when a fade is reversed halfway.
            fades_[i] = {segmentColor(i), target, at};
            frames_->start();
        }
    }
    count_ = count;
    current_ = currentIndex;
    update();
}

QColor StoryProgressBar::segmentColor(int index) const {
    if (index < 0 || index >= fades_.size()) return ahead();
    const Fade& fade = fades_[index];
    // Clamped, so a finished fade stays at its target; 90 ms into the 180 gives 0.5.
    const qreal t = qBound<qreal>(0, qreal(now() - fade.startedAt) / fadeMs, 1);
    return ColorMix::between(fade.from, fade.to, t);
}

void StoryProgressBar::paintEvent(QPaintEvent*) {
    if (count_ <= 0) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // Four segments in a width of 200 get (200 - 3 * 5) / 4 = 46.25 each, and the second starts at
    // 51.25, or at 102.5 when mirrored.
    const qreal width = (qreal(this->width()) - segmentGap * (count_ - 1)) / count_;
    for (int i = 0; i < count_; ++i) {
        painter.setBrush(segmentColor(i));
        // The first story's segment sits at the reading side.
        const qreal x = i * (width + segmentGap);
        const QRectF segment(isRightToLeft() ? this->width() - x - width : x, 0, width, height());
        painter.drawRoundedRect(segment, height() / 2.0, height() / 2.0);
    }
}
