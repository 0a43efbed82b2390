/*
 * Draws a round avatar, either a gradient disc with initials or a picture from the shared image
 * cache, with an optional online dot on top. The static paint does the drawing on whatever painter
 * and origin it is given, and paintEvent merely calls it. A picture is requested by setValues and
 * again by paint; the cache's ready and failed signals both lead to onImageReady, which repaints
 * if the address is the one shown. Cropped circles are kept in one pixmap cache shared by all
 * avatars.
 */
#include "features/messenger/presentation/shared/messenger_avatar.h"

#include "core/theme/app_colors.h"
#include "features/messenger/presentation/shared/messenger_image_cache.h"
#include "features/messenger/presentation/shared/messenger_initial_avatar.h"

#include <QCache>
#include <QPainter>
#include <QPainterPath>

namespace {

// Circle-cropped pictures by address, size and pixel ratio, so scrolling a list repaints from
// ready pixmaps.
QPixmap roundPicture(const QString& url, const QImage& image, qreal size, qreal ratio) {
    // Costs are bytes, so the limit is 24 MiB of pixels: a circle 96 pixels wide costs 96 × 96 × 4
    // = 36,864.
    static QCache<QString, QPixmap> pixmaps(24 * 1024 * 1024);
    const int side = qMax(1, qRound(size * ratio));
    // The image's cacheKey changes with its contents, so a new picture at the same address is
    // cropped afresh instead of hitting the old pixmap.
    const QString key = QStringLiteral("%1|%2|%3").arg(side).arg(image.cacheKey()).arg(url);
    if (QPixmap* hit = pixmaps.object(key)) return *hit;
    QImage cropped(side, side, QImage::Format_ARGB32_Premultiplied);
    cropped.fill(Qt::transparent);
    {
        // The inner scope ends this painter before the image is converted to a pixmap.
        QPainter p(&cropped);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        QPainterPath circle;
        circle.addEllipse(QRectF(0, 0, side, side));
        p.setClipPath(circle);
        // A 200 × 100 image for a 50-pixel circle is scaled to 100 × 50 and starts at x = (50 -
        // 100) / 2 = -25, so both sides lose the same amount.
        const QSize covered = image.size().scaled(side, side, Qt::KeepAspectRatioByExpanding);
        const QRectF target((side - covered.width()) / 2.0, (side - covered.height()) / 2.0, covered.width(),
                            covered.height());
        p.drawImage(target, image);
    }
    auto* pixmap = new QPixmap(QPixmap::fromImage(cropped));
    pixmap->setDevicePixelRatio(ratio);
    // Copied before the insert: QCache takes ownership and deletes at once an object that costs
    // more than the whole limit, so the pointer must not be used afterwards.
    const QPixmap result = *pixmap;
    pixmaps.insert(key, pixmap, int(qMin<qint64>(cropped.sizeInBytes(), 1 << 30)));
    return result;
}

QColor ringColor(bool isDark) {
    return isDark ? QColor::fromRgba(0xFF0B1422) : AppColors::current().white;
}

// The circle a picture fills, in device pixels.
MessengerImageCache::Shown shownAt(qreal size, qreal ratio) {
    const int side = std::max(1, qCeil(size * ratio));
    return {QSize(side, side), MessengerImageCache::Fit::cover};
}

}  // namespace

MessengerAvatar::MessengerAvatar(QWidget* parent) : MessengerAvatar(MessengerAvatarValues{}, false, parent) {}

MessengerAvatar::MessengerAvatar(const MessengerAvatarValues& values, bool isDark, QWidget* parent)
    : QWidget(parent) {
    setAttribute(Qt::WA_TranslucentBackground);
    connect(&MessengerImageCache::instance(), &MessengerImageCache::imageReady, this, &MessengerAvatar::onImageReady);
    // A failure needs a repaint too, since paint then puts initials where it had drawn nothing.
    connect(&MessengerImageCache::instance(), &MessengerImageCache::imageFailed, this, &MessengerAvatar::onImageReady);
    setValues(values, isDark);
}

void MessengerAvatar::setValues(const MessengerAvatarValues& values, bool isDark) {
    if (values == values_ && isDark == dark_ && !size().isEmpty()) return;
    // The old values with the new presence: they equal the new values when nothing else has
    // changed.
    MessengerAvatarValues onlyPresence = values_;
    onlyPresence.showOnline = values.showOnline;
    // A presence change repaints the dot alone, not the picture under it.
    if (onlyPresence == values && isDark == dark_ && !size().isEmpty()) {
        values_ = values;
        // The ring's pen reaches half its width outside the dot, hence the margin of 2 pixels.
        update(onlineDotRect(values_.size).toAlignedRect().adjusted(-2, -2, 2, 2));
        return;
    }
    values_ = values;
    dark_ = isDark;
    setFixedSize(sizeHint());
    setAccessibleName(values_.name);
    if (values_.hasPicture()) MessengerImageCache::instance().request(values_.imageUrl, shownAt(values_.size, devicePixelRatioF()));
    update();
}

QRectF MessengerAvatar::onlineDotRect(qreal size) {
    // The dot keeps 2 pixels from the right and bottom edges: with a size of 48 and a diameter of
    // 12 it would run from 34 to 46.
    const qreal d = onlineDotDiameter(size);
    return {size - 2 - d, size - 2 - d, d, d};
}

QSize MessengerAvatar::sizeHint() const {
    const int side = qCeil(values_.size);
    return {side, side};
}

MessengerAvatar::Fill MessengerAvatar::fill() const {
    if (!values_.hasPicture()) return Fill::gradient;
    // A failed picture counts as none here, just like one still loading, although paint draws
    // initials for it.
    return MessengerImageCache::instance().state(values_.imageUrl) == MessengerImageCache::State::loaded ? Fill::picture
                                                                                                         : Fill::none;
}

QString MessengerAvatar::initialsText() const {
    return values_.isGroup ? QStringLiteral("G") : MessengerInitialAvatar::initialsOf(values_.name);
}

void MessengerAvatar::onImageReady(const QString& url) {
    // The cache is shared, so news of other avatars' pictures arrives here as well and is dropped.
    if (values_.hasPicture() && url == values_.imageUrl) update();
}

// Returns false while the picture is neither loaded nor failed; the circle is then left empty and
// has to be painted again later.
bool MessengerAvatar::paint(QPainter& painter, const QPointF& origin, const MessengerAvatarValues& values,
                            bool isDark) {
    const qreal size = values.size;
    const QRectF circle(origin, QSizeF(size, size));
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    bool settled = true;
    const QString initials = values.isGroup ? QStringLiteral("G") : MessengerInitialAvatar::initialsOf(values.name);
    if (!values.hasPicture()) {
        QLinearGradient gradient(circle.topLeft(), circle.bottomRight());
        QColor from = values.accent;
        // Scaled, not set, so a translucent accent stays translucent: an alpha of 0.5 starts at
        // 0.43.
        from.setAlphaF(from.alphaF() * 0.86);
        gradient.setColorAt(0, from);
        gradient.setColorAt(1, values.accent);
        painter.setPen(Qt::NoPen);
        painter.setBrush(gradient);
        painter.drawEllipse(circle);
        MessengerInitialAvatar::paintText(painter, circle, initials, size);
    } else {
        MessengerImageCache& cache = MessengerImageCache::instance();
        // The ratio is that of the device being painted on, so the crop matches its pixels.
        const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
        const MessengerImageCache::State state = cache.request(values.imageUrl, shownAt(size, ratio));
        if (state == MessengerImageCache::State::loaded) {
            painter.drawPixmap(circle.topLeft(), roundPicture(values.imageUrl, cache.image(values.imageUrl), size, ratio));
        } else if (state == MessengerImageCache::State::failed) {
            MessengerInitialAvatar::paintText(painter, circle, initials, size);
        } else {
            settled = false;
        }
    }
    if (values.showOnline) {
        const QRectF dot = onlineDotRect(size).translated(origin);
        painter.setPen(QPen(ringColor(isDark), onlineRingWidth));
        painter.setBrush(QColor::fromRgba(0xFF22C55E));
        painter.drawEllipse(dot);
    }
    painter.restore();
    return settled;
}

void MessengerAvatar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The result can be ignored, as onImageReady repaints once the picture has loaded or failed.
    paint(painter, QPointF(0, 0), values_, dark_);
}
