/*
 * Draws a reaction as its picture cut to a circle, or as an emoji while no picture is at hand. The
 * widget and outside painters share the static paint functions: one fetches the picture from the
 * image cache, the other draws what it is given. The widget repaints itself when the cache reports
 * its address ready.
 */
#include "features/messenger/presentation/shared/reaction_icon.h"

#include "features/messenger/presentation/shared/messenger_image_cache.h"
#include "features/messenger/presentation/shared/messenger_view_helpers.h"

#include <QPainter>
#include <QPainterPath>

ReactionIcon::ReactionIcon(std::optional<ChatReactionType> type, int size, QString key, QWidget* parent)
    : QWidget(parent), type_(std::move(type)), size_(size), key_(std::move(key)) {
    setFixedSize(size, size);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Reads the member, since the parameter has been moved from.
    const QString url = pictureUrl(type_);
    if (!url.isEmpty()) {
        // Connected before the request, so a picture announced during it is not missed. The cache
        // reports every address, hence the comparison.
        connect(&MessengerImageCache::instance(), &MessengerImageCache::imageReady, this, [this, url](const QString& ready) {
            if (ready == url) update();
        });
        MessengerImageCache::instance().request(url);
    }
}

QString ReactionIcon::pictureUrl(const std::optional<ChatReactionType>& type) {
    const QString url = type && type->imageUrl() ? type->imageUrl()->trimmed() : QString();
    // An empty string means "no picture" to all callers.
    return MessengerImageCache::isFetchableUrl(url) ? url : QString();
}

QString ReactionIcon::fallbackEmoji(const std::optional<ChatReactionType>& type, const QString& key) {
    QString source = key;
    // An explicit key wins over the type's own; if both are missing, the thumbs up appears.
    if (source.isEmpty() && type) source = type->key();
    return MessengerViewHelpers::reactionEmoji(source.trimmed());
}

std::optional<ChatReactionType> ReactionIcon::find(const QList<ChatReactionType>& types, const QString& key) {
    for (const ChatReactionType& type : types) {
        // The match is exact, including case, and the first of several equal keys wins.
        if (type.key() == key) return type;
    }
    return std::nullopt;
}

bool ReactionIcon::paint(QPainter& painter, const QRectF& box, const std::optional<ChatReactionType>& type,
                         const QString& key) {
    const QString url = pictureUrl(type);
    QImage picture;
    if (!url.isEmpty()) {
        MessengerImageCache& cache = MessengerImageCache::instance();
        cache.request(url);
        // Null until the picture has arrived, so this call draws the emoji. A caller that paints
        // without the widget must repaint by itself later.
        picture = cache.image(url);
    }
    return paint(painter, box, picture, type, key);
}

bool ReactionIcon::paint(QPainter& painter, const QRectF& box, const QImage& picture,
                         const std::optional<ChatReactionType>& type, const QString& key) {
    if (!picture.isNull()) {
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        QPainterPath circle;
        circle.addEllipse(box);
        painter.setClipPath(circle);
        // Fills the box and keeps the proportions: a 200x100 picture in a 20x20 box becomes 40x20,
        // and the clip cuts 10 from each side.
        const QSizeF scaled = QSizeF(picture.size()).scaled(box.size(), Qt::KeepAspectRatioByExpanding);
        painter.drawImage(QRectF(box.center() - QPointF(scaled.width() / 2, scaled.height() / 2), scaled), picture);
        painter.restore();
        return true;
    }
    painter.save();
    QFont font = painter.font();
    // A box 20 high gives 13.76, so 14 pixels.
    font.setPixelSize(qMax(1, qRound(box.height() * 0.86 * 0.8)));
    painter.setFont(font);
    painter.drawText(box, Qt::AlignCenter, fallbackEmoji(type, key));
    painter.restore();
    return false;
}

bool ReactionIcon::showsPicture() const {
    const QString url = pictureUrl(type_);
    // Only looks in the cache and requests nothing.
    return !url.isEmpty() && !MessengerImageCache::instance().image(url).isNull();
}

void ReactionIcon::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paint(painter, QRectF(rect()), type_, key_);
}
