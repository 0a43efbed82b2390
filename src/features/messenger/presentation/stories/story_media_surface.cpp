/*
 * Displays one story item as text, picture or video, chosen from its media address and type.
 * setItem stores what to show and starts the loading: a video gets a child player that covers the
 * surface, while a picture is requested from the shared image cache. paintEvent draws the rest and
 * looks the picture up in the cache, so it can run before the picture has arrived. The cache's
 * signals then trigger the repaint that shows the picture or the error note.
 */
#include "features/messenger/presentation/stories/story_media_surface.h"

#include "core/theme/accessible_role.h"
#include "core/theme/app_icon.h"
#include "features/messenger/presentation/shared/messenger_image_cache.h"
#include "features/messenger/presentation/stories/story_video_player.h"
#include "translations/app_translations.h"

#include <QLinearGradient>
#include <QPainter>

StoryMediaSurface::StoryMediaSurface(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("storyMediaSurface"));
    AccessibleRole::set(this, QAccessible::StaticText);
    // The cache is shared and announces other addresses too, so signals that don't concern the
    // current picture are ignored.
    connect(&MessengerImageCache::instance(), &MessengerImageCache::imageReady, this, [this](const QString& url) {
        if (kind_ == Kind::picture && url == url_) update();
    });
    connect(&MessengerImageCache::instance(), &MessengerImageCache::imageFailed, this, [this](const QString& url) {
        if (kind_ == Kind::picture && url == url_) update();
    });
}

StoryMediaSurface::Kind StoryMediaSurface::kindOf(const StoryItem& item) {
    // An address of blanks counts as none, so even an item marked as video is then shown as text.
    if (item.mediaUrl().trimmed().isEmpty()) return Kind::text;
    return item.isVideo() ? Kind::video : Kind::picture;
}

QString StoryMediaSurface::textOf(const StoryItem& item) {
    // Blanks are trimmed for the test alone; real text is returned with its spacing intact.
    return item.text().trimmed().isEmpty() ? AppTranslations::text(QStringLiteral("story")) : item.text();
}

void StoryMediaSurface::setItem(const StoryItem& item, bool isDark) {
    // Kind and address go into locals first, because the old url_ is still needed to decide
    // whether the current player may stay.
    const Kind kind = kindOf(item);
    const QString url = item.mediaUrl().trimmed();
    dark_ = isDark;
    text_ = textOf(item);
    // The painted text is what a screen reader reads; a picture or video is named by its kind.
    setAccessibleName(kind == Kind::text ? text_ : AppTranslations::text(kind == Kind::video ? QStringLiteral("video_story")
                                                                                                  : QStringLiteral("photo_story")));
    // Keyed by the video's address: another video gets a player of its own.
    if (video_ && (kind != Kind::video || url != url_)) delete video_.data();
    kind_ = kind;
    url_ = url;
    // video_ is a QPointer and turns null when its player is deleted, so this covers both the
    // first video and a changed one.
    if (kind == Kind::video && !video_) {
        video_ = new StoryVideoPlayer(url, item.thumbnailUrl(), isDark, this);
        // The player is in no layout and may arrive after the last resize, so it needs its
        // geometry now. A child added to a visible parent also stays hidden until shown.
        video_->setGeometry(rect());
        video_->show();
    }
    if (kind == Kind::picture) MessengerImageCache::instance().request(url);
    update();
}

bool StoryMediaSurface::pictureFailed() const {
    // An address that cannot be fetched counts as failed at once, without waiting for the cache to
    // report it.
    return kind_ == Kind::picture &&
           (MessengerImageCache::instance().state(url_) == MessengerImageCache::State::failed ||
            !MessengerImageCache::isFetchableUrl(url_));
}

void StoryMediaSurface::resizeEvent(QResizeEvent*) {
    if (video_) video_->setGeometry(rect());
}

void StoryMediaSurface::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF box(rect());
    if (kind_ == Kind::text) {
        QLinearGradient gradient(box.topLeft(), box.bottomRight());
        gradient.setColorAt(0, QColor(0xFF325DFFu));
        gradient.setColorAt(1, QColor(0xFF7C4DFFu));
        painter.fillRect(box, gradient);
        QFont font = painter.font();
        font.setPixelSize(30);
        font.setBold(true);
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(box.adjusted(32, 32, -32, -32), Qt::AlignCenter | Qt::TextWordWrap, text_);
        return;
    }
    painter.fillRect(box, Qt::black);
    // A video needs just the black ground here, as its player paints above it.
    if (kind_ != Kind::picture) return;
    const QImage image = MessengerImageCache::instance().image(url_);
    if (!image.isNull()) {
        // Fits the picture by scaling up as well as down: 1000 x 500 in a 400 x 800 box becomes
        // 400 x 200, drawn from y = 300.
        const QSizeF fitted = QSizeF(image.size()).scaled(box.size(), Qt::KeepAspectRatio);
        painter.drawImage(QRectF(box.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted), image);
        return;
    }
    // While the picture is still loading the surface stays plain black.
    if (!pictureFailed()) return;
    const QColor colour = dark_ ? QColor(0xFF9AA7BAu) : QColor(0xFF66758Bu);
    // The icon spans 40 above to 8 below the centre and the text 18 to 42 below, so the pair sits
    // about the middle.
    const QRectF icon(box.center().x() - 24, box.center().y() - 40, 48, 48);
    AppIcon::paint(painter, icon, AppIconGlyph::imageOff, colour);
    QFont font = painter.font();
    font.setPixelSize(14);
    painter.setFont(font);
    painter.setPen(colour);
    painter.drawText(QRectF(box.left(), icon.bottom() + 10, box.width(), 24), Qt::AlignHCenter | Qt::AlignTop,
                     AppTranslations::text(QStringLiteral("story_media_unavailable")));
}
