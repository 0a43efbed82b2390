/*
 * Draws one media cell and makes it a button. Everything taken from the item (cursor, focus,
 * enabled state, spoken name, tooltip) is set once in the constructor, since the item does not
 * change afterwards. Painting also drives loading: a paint asks the image cache for the picture,
 * and the cache's signal for that address schedules another paint, which reads the new state. The
 * tile keeps no loading state of its own.
 */
#include "features/messenger/presentation/contact_info/shared_media_tile.h"

#include "core/theme/plain_tool_tip.h"

#include "core/theme/app_colors.h"
#include "core/theme/app_icon.h"
#include "core/theme/app_neutral_colors.h"
#include "features/messenger/presentation/conversations/conversation_list_texts.h"
#include "features/messenger/presentation/shared/messenger_image_cache.h"
#include "features/messenger/presentation/shared/messenger_view_helpers.h"
#include "translations/app_translations.h"

#include <QStringList>

#include <QPainter>
#include <QPainterPath>

SharedMediaTile::SharedMediaTile(const std::optional<ChatSharedItem>& item, bool isDark, QWidget* parent)
    : QAbstractButton(parent), item_(item), dark_(isDark) {
    setCursor(isOpenable() ? Qt::PointingHandCursor : Qt::ArrowCursor);
    setFocusPolicy(isOpenable() ? Qt::TabFocus : Qt::NoFocus);
    // Without an address to open, the tile is disabled, so neither a click nor a key can activate
    // it.
    setEnabled(isOpenable());
    setAccessibleName(spokenName());
    setToolTip(item_ ? PlainToolTip::of(MessengerViewHelpers::sharedItemTitle(*item_)) : QString());
    if (const QString url = pictureUrl(); !url.isEmpty()) {
        MessengerImageCache& cache = MessengerImageCache::instance();
        // The cache is shared and announces each address it finishes, so a tile repaints only for
        // its own. The address is copied into the lambda, and the connection ends with the tile.
        const auto repaintFor = [this, url](const QString& done) {
            if (done == url) update();
        };
        connect(&cache, &MessengerImageCache::imageReady, this, repaintFor);
        connect(&cache, &MessengerImageCache::imageFailed, this, repaintFor);
    }
}

QString SharedMediaTile::spokenName() const {
    if (!item_) return AppTranslations::text(QStringLiteral("no_media"));
    // A tile shows only its picture: a reader hears what it is, its caption when it has one,
    // and when it was shared, so tiles read apart.
    const QString kind = AppTranslations::text(item_->isVideo() ? QStringLiteral("video") : QStringLiteral("photo"));
    const QString caption = MessengerViewHelpers::plainTextFromHtml(item_->message()).trimmed();
    const QString when = ConversationListTexts::localizedRelativeTimeLabel(item_->timeAgo().trimmed());
    // The relative time is preferred and the creation time stands in when it is empty. Empty parts
    // are then dropped, so a photo without a caption reads "photo, time" and not "photo, , time".
    QStringList parts{kind, caption, when.isEmpty() ? item_->createdAt().trimmed() : when};
    parts.removeAll(QString());
    return parts.join(QStringLiteral(", "));
}

bool SharedMediaTile::isOpenable() const { return item_ && !item_->displayUrl().isEmpty(); }

// Only images have a picture address. A video yields an empty one, so it never asks the cache and
// is painted as a placeholder with a play mark.
QString SharedMediaTile::pictureUrl() const {
    if (!item_ || item_->type() != u"image") return {};
    return item_->previewUrl();
}

void SharedMediaTile::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Insetting by half a pixel centres a 1-pixel outline on whole pixels and keeps it inside the
    // widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath clip;
    clip.addRoundedRect(box, 12, 12);

    const QString url = pictureUrl();
    MessengerImageCache& cache = MessengerImageCache::instance();
    // Thumbnails load lazily: a tile asks for its picture the first time it is painted.
    const MessengerImageCache::State state = url.isEmpty() ? MessengerImageCache::State::none : cache.request(url);
    const QImage image = state == MessengerImageCache::State::loaded ? cache.image(url) : QImage();
    if (!image.isNull()) {
        painter.setClipPath(clip);
        // Scaled to cover the box, with the excess cut by the clip: a 400 by 200 picture in a 99
        // by 99 box becomes 198 by 99, losing 49.5 at the left and at the right.
        const QSizeF covered = QSizeF(image.size()).scaled(box.size(), Qt::KeepAspectRatioByExpanding);
        painter.drawImage(QRectF(box.center() - QPointF(covered.width() / 2, covered.height() / 2), covered), image);
        painter.setClipping(false);
    } else {
        painter.setPen(QPen(AppNeutralColors::border(dark_), 1));
        painter.setBrush(AppNeutralColors::raisedSurface(dark_));
        painter.drawPath(clip);
        // While the picture loads no glyph is painted, so the gallery icon does not flash before
        // it appears.
        AppIconGlyph glyph = AppIconGlyph::gallery;
        if (item_ && item_->type() == u"video") glyph = AppIconGlyph::videoFile;
        else if (state == MessengerImageCache::State::failed) glyph = AppIconGlyph::brokenImage;
        const qreal side = 22;
        // A video's play mark stands in the middle instead.
        if (state != MessengerImageCache::State::loading && glyph != AppIconGlyph::videoFile)
            AppIcon::paint(painter, QRectF(box.center() - QPointF(side / 2, side / 2), QSizeF(side, side)), glyph,
                           AppNeutralColors::mutedText(dark_));
    }
    if (item_ && item_->type() == u"video") {
        const qreal side = 30;
        // The disc is 42 wide (30 + 12) around the centre. The icon's insets of 10 left and 8
        // right move it one pixel to the right, which balances the triangle by eye.
        const QRectF mark(box.center() - QPointF(side / 2 + 6, side / 2 + 6), QSizeF(side + 12, side + 12));
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, 110));
        painter.drawEllipse(mark);
        AppIcon::paint(painter, mark.adjusted(10, 10, -8, -10), AppIconGlyph::play, Qt::white);
    }
    // Drawn last so the ring lies over the picture. Focus gives 2 pixels and hovering 1, and
    // hovering counts only when the tile can be opened.
    if (hasFocus() || (isOpenable() && underMouse())) {
        painter.setPen(QPen(AppColors::messengerAccentFor(dark_), hasFocus() ? 2 : 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(clip);
    }
}
