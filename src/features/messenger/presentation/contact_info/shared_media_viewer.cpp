/*
 * Shows one shared item in a frameless dialog, stacking the content, a gradient shade and a bar of
 * title and buttons by hand rather than in a layout. The constructor picks either a picture view
 * or a video player, and the other pointer stays null, which later code checks. A picture comes
 * through the viewers' image cache: loadPicture subscribes, requests, and applies the result at
 * once or when a signal arrives. The player loads and reports failures by itself. Closing or
 * destroying the viewer drops the full picture from the cache.
 */
#include "features/messenger/presentation/contact_info/shared_media_viewer.h"

#include "features/messenger/presentation/contact_info/pan_zoom_image_view.h"
#include "features/messenger/presentation/contact_info/shared_item_actions.h"
#include "features/messenger/presentation/contact_info/shared_video_player.h"
#include "features/messenger/presentation/contact_info/viewer_icon_button.h"
#include "features/messenger/presentation/shared/elided_label.h"
#include "features/messenger/presentation/shared/messenger_image_cache.h"
#include "translations/app_translations.h"
#include "features/messenger/presentation/shared/window_placement.h"

#include "features/messenger/presentation/shared/messenger_view_helpers.h"
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>

// The bar is declared before the title and the download button in the class, so it already exists
// when they are created as its children.
SharedMediaViewer::SharedMediaViewer(const ChatSharedItem& item, QWidget* window)
    : QDialog(window, Qt::Dialog | Qt::FramelessWindowHint), item_(item), error_(new QLabel(this)),
      topBar_(new QWidget(this)), title_(new ElidedLabel(topBar_)),
      download_(new ViewerIconButton(AppIconGlyph::download, AppTranslations::text(QStringLiteral("download")), topBar_)) {
    setObjectName(QStringLiteral("sharedMediaViewer"));
    setAccessibleName(MessengerViewHelpers::sharedItemTitle(item));
    setAttribute(Qt::WA_TranslucentBackground, false);

    error_->setTextFormat(Qt::PlainText);
    error_->setAlignment(Qt::AlignCenter);
    error_->setStyleSheet(QStringLiteral("color: white; font-weight: 700; font-size: 15px;"));
    error_->hide();

    // Any type other than video is treated as a picture.
    if (item.type() == u"video") {
        auto* player = new SharedVideoPlayer(item.displayUrl(), this);
        video_ = player;
    } else {
        image_ = new PanZoomImageView(this);
        image_->setObjectName(QStringLiteral("viewerImage"));
    }

    // A shade behind the title and buttons, so white text reads on a light picture too.
    scrim_ = new QWidget(this);
    scrim_->setObjectName(QStringLiteral("viewerScrim"));
    scrim_->setAttribute(Qt::WA_StyledBackground);
    // The shade lies over the content, so it lets the mouse through: otherwise its strip could not
    // be used to drag or zoom the picture.
    scrim_->setAttribute(Qt::WA_TransparentForMouseEvents);
    scrim_->setStyleSheet(QStringLiteral("#viewerScrim { background: qlineargradient(x1:0, y1:0, x2:0, y2:1,"
                                         " stop:0 rgba(0,0,0,170), stop:0.6 rgba(0,0,0,110), stop:1 rgba(0,0,0,0)); }"));
    auto* bar = new QHBoxLayout(topBar_);
    bar->setContentsMargins(0, 0, 0, 0);
    bar->setSpacing(10);
    title_->setFullText(accessibleName());
    title_->setStyleSheet(QStringLiteral("color: white; font-weight: 700; font-size: 16px;"));
    bar->addWidget(title_, 1);
    bar->addSpacing(2);
    auto* external = new ViewerIconButton(AppIconGlyph::openExternal,
                                          AppTranslations::text(QStringLiteral("open_externally")), topBar_);
    external_ = external;
    auto* close = new ViewerIconButton(AppIconGlyph::close, AppTranslations::text(QStringLiteral("close")), topBar_);
    download_->setObjectName(QStringLiteral("viewerDownload"));
    external->setObjectName(QStringLiteral("viewerOpenExternally"));
    close->setObjectName(QStringLiteral("viewerClose"));
    bar->addWidget(download_);
    bar->addWidget(external);
    bar->addWidget(close);
    // The viewer's window is the one the download's dialog and messages belong to.
    QPointer<QWidget> owner = window;
    // Without a window, or once it is gone, the viewer itself is the owner.
    connect(download_, &QAbstractButton::clicked, this, [this, owner] {
        SharedItemActions::download(owner ? owner.data() : this, item_);
    });
    connect(external, &QAbstractButton::clicked, this, [this] { SharedItemActions::openLink(item_.displayUrl()); });
    connect(close, &QAbstractButton::clicked, this, &QDialog::reject);
    // Comes last because a refused request calls showError at once, which needs the error label
    // and the picture view.
    if (image_) loadPicture();
}

// Hidden buttons take no room in the bar's layout, so the title widens into their place.
void SharedMediaViewer::setViewOnly() {
    download_->hide();
    external_->hide();
}

// Does nothing for a picture. For a video it has to be called before the media opens, because the
// player reads the position at that moment.
void SharedMediaViewer::setVideoStart(std::chrono::milliseconds position) {
    if (auto* player = qobject_cast<SharedVideoPlayer*>(video_)) player->setStartPosition(position);
}

// Asks isHidden and not isVisible: a label that was told to show counts even while the viewer
// itself is not on screen yet.
QString SharedMediaViewer::errorText() const { return error_->isHidden() ? QString() : error_->text(); }

// Hides only the picture view, since the video player shows its own failure text.
void SharedMediaViewer::showError(const QString& text) {
    error_->setText(text);
    error_->show();
    error_->raise();
    if (image_) image_->hide();
}

void SharedMediaViewer::loadPicture() {
    const QString url = item_.displayUrl();
    MessengerImageCache& cache = MessengerImageCache::forViewers();
    // Reads the state from the cache instead of taking it from the signal, so the same function
    // serves a ready picture, a failed one and one that was cached before. While the picture is
    // loading it does nothing.
    const auto apply = [this, url] {
        MessengerImageCache& c = MessengerImageCache::forViewers();
        if (c.state(url) == MessengerImageCache::State::loaded) image_->setImage(c.image(url));
        else if (c.state(url) == MessengerImageCache::State::failed) showError(AppTranslations::text(QStringLiteral("unable_to_load_image")));
    };
    // Both signals are connected before the request below, so an answer given during the request
    // is not missed.
    connect(&cache, &MessengerImageCache::imageReady, this, [apply, url](const QString& done) {
        if (done == url) apply();
    });
    connect(&cache, &MessengerImageCache::imageFailed, this, [apply, url](const QString& done) {
        if (done == url) apply();
    });
    // The full picture is kept only while a viewer shows it.
    const auto forget = [url] { MessengerImageCache::forViewers().forget(url); };
    // finished covers closing and destroyed covers deletion without closing; after a normal close
    // both run. The lambda holds the address and not the viewer, because the viewer's own members
    // are already gone when destroyed is emitted.
    connect(this, &QDialog::finished, &cache, forget);
    connect(this, &QObject::destroyed, &cache, forget);
    // A state of none after asking is shown as a failure. Otherwise a picture already in the cache
    // appears at once, and one still loading waits for the signals.
    const MessengerImageCache::State state = cache.request(url);
    if (state == MessengerImageCache::State::none) showError(AppTranslations::text(QStringLiteral("unable_to_load_image")));
    else apply();
}

void SharedMediaViewer::showEvent(QShowEvent* event) {
    // Opened from a dialog (the browser), it still covers the main window.
    WindowPlacement::centreOverMainWindow(this, QSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    QDialog::showEvent(event);
}

// The content fills the window and the bar keeps 22 pixels at either side: a width of 1000 gives a
// bar of 956, and a width under 44 gives 0 rather than a negative size. The shade runs 56 pixels
// below the bar so that it can fade out. It is raised above the content first and the bar after
// it, so the buttons stay on top.
void SharedMediaViewer::resizeEvent(QResizeEvent*) {
    const QRect all = rect();
    if (image_) image_->setGeometry(all);
    if (video_) video_->setGeometry(all);
    error_->setGeometry(all);
    topBar_->setGeometry(22, 22, qMax(0, width() - 44), ViewerIconButton::side);
    scrim_->setGeometry(0, 0, width(), 22 + ViewerIconButton::side + 56);
    scrim_->raise();
    topBar_->raise();
}

void SharedMediaViewer::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
}
