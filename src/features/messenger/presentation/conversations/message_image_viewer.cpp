/*
 * Shows one picture in a modal dialog and lets the wheel zoom it. The constructor builds the
 * controls, then takes the picture from the viewers' cache or requests it; both ways end in
 * showImage, which either fills the scene or reveals the failure label. fit() scales the picture
 * to the view and runs again on show and on resize, until the first wheel step sets zoomed_ and
 * hands the scale to the user. While item_ is null, fitting and zooming do nothing.
 */
#include "features/messenger/presentation/conversations/message_image_viewer.h"

#include "core/theme/app_icon.h"
#include "features/messenger/presentation/shared/html_sanitizer.h"
#include "features/messenger/presentation/shared/messenger_image_cache.h"
#include "features/messenger/presentation/shared/messenger_view_helpers.h"
#include "translations/app_translations.h"

#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>

namespace {

// The radius of 21 is half the fixed size of 42, which makes the button a circle; change them
// together. The icon has no text, so the tip doubles as its accessible name.
QToolButton* roundButton(AppIconGlyph glyph, const QString& name, const QString& tip, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setFixedSize(42, 42);
    button->setIcon(AppIcon::icon(glyph, 20, Qt::white));
    button->setIconSize(QSize(20, 20));
    button->setToolTip(tip);
    button->setAccessibleName(tip);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral(
        "QToolButton { border: 1px solid rgba(255,255,255,36); border-radius: 21px; background: rgba(0,0,0,107); }"));
    return button;
}

}  // namespace

// The order of the children matters: buttons_ is created last and so stacks above failure_, which
// covers the whole dialog and would otherwise take the clicks.
MessageImageViewer::MessageImageViewer(const QString& url, QWidget* window)
    : QDialog(window, Qt::FramelessWindowHint), url_(url), view_(new QGraphicsView(this)),
      failure_(new QLabel(AppTranslations::text(QStringLiteral("unable_to_load_image")), this)), buttons_(new QWidget(this)) {
    setObjectName(QStringLiteral("messageImageViewer"));
    setAccessibleName(AppTranslations::text(QStringLiteral("image_viewer")));
    setAttribute(Qt::WA_TranslucentBackground);
    setModal(true);
    // A view does not own its scene, so the scene is parented to the view to be deleted with it.
    view_->setScene(new QGraphicsScene(view_));
    view_->setFrameShape(QFrame::NoFrame);
    view_->setStyleSheet(QStringLiteral("background: transparent;"));
    view_->setDragMode(QGraphicsView::ScrollHandDrag);
    view_->setTransformationAnchor(QGraphicsView::AnchorUnderMouse);
    view_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Wheel events arrive at the viewport, not at the view, so the filter has to sit there to see
    // them before the view scrolls.
    view_->viewport()->installEventFilter(this);
    view_->setAccessibleName(AppTranslations::text(QStringLiteral("photo")));
    view_->viewport()->setAccessibleName(view_->accessibleName());
    failure_->setStyleSheet(QStringLiteral("color: white; font-size: 16px;"));
    failure_->setAlignment(Qt::AlignCenter);
    failure_->hide();
    auto* row = new QHBoxLayout(buttons_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    QToolButton* external = roundButton(AppIconGlyph::openExternal, QStringLiteral("viewerOpenExternally"),
                                        AppTranslations::text(QStringLiteral("open_in_browser")), buttons_);
    QToolButton* close = roundButton(AppIconGlyph::close, QStringLiteral("viewerClose"), AppTranslations::text(QStringLiteral("close")), buttons_);
    row->addWidget(external);
    row->addWidget(close);
    connect(external, &QToolButton::clicked, this, [this] { MessengerViewHelpers::openExternalLink(url_); });
    connect(close, &QToolButton::clicked, this, &QDialog::reject);
    if (window) setGeometry(QRect(window->mapToGlobal(QPoint(0, 0)), window->size()));

    MessengerImageCache& cache = MessengerImageCache::forViewers();
    const QUrl address = HtmlSanitizer::allowedImage(url);
    // The full picture is kept only while a viewer shows it.
    const auto forget = [key = address.toString()] { MessengerImageCache::forViewers().forget(key); };
    // finished covers a normal close, destroyed a viewer deleted without one. Both can fire for
    // the same viewer, and the key is captured by value because the viewer's members are gone by
    // the time destroyed is emitted.
    connect(this, &QDialog::finished, &cache, forget);
    connect(this, &QObject::destroyed, &cache, forget);
    const QImage cached = address.isValid() ? cache.cachedImage(address) : QImage();
    if (!cached.isNull()) {
        showImage(cached);
    } else if (!address.isValid()) {
        // An empty image takes the failure path, so a refused address looks the same as a failed
        // load.
        showImage({});
    } else {
        cache.requestImage(address, this, [this](const QImage& image) { showImage(image); });
    }
}

// Asks isHidden() rather than isVisible(), so the answer is already right before the dialog itself
// is on screen.
bool MessageImageViewer::showsFailure() const { return !failure_->isHidden(); }

void MessageImageViewer::showImage(const QImage& image) {
    if (image.isNull()) {
        failure_->show();
        return;
    }
    item_ = view_->scene()->addPixmap(QPixmap::fromImage(image));
    item_->setTransformationMode(Qt::SmoothTransformation);
    view_->scene()->setSceneRect(item_->boundingRect());
    fit();
}

// The smaller ratio wins, so the whole picture stays in sight: 1600 by 900 in a view of 800 by 600
// gives 0.5 and 0.67, hence 0.5. A picture smaller than the view is enlarged.
void MessageImageViewer::fit() {
    if (!item_ || zoomed_) return;
    // scale() multiplies the present transform, so without this reset repeated fits would add up.
    view_->resetTransform();
    const QRectF bounds = item_->boundingRect();
    const QSize area = view_->size();
    const qreal scale = std::min(area.width() / bounds.width(), area.height() / bounds.height());
    view_->scale(scale, scale);
    view_->centerOn(item_);
}

void MessageImageViewer::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The view has its final size only once the dialog is up.
    QTimer::singleShot(0, this, [this] { fit(); });
}

void MessageImageViewer::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // The top margin of 72 clears the buttons, which start at 20 and are 42 high, so they end at
    // 62.
    view_->setGeometry(rect().adjusted(24, 72, -24, -24));
    failure_->setGeometry(rect());
    buttons_->adjustSize();
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    buttons_->move(rtl ? 20 : width() - 20 - buttons_->width(), 20);
    fit();
}

// The veil is partly transparent, which works only with the translucent background set in the
// constructor.
void MessageImageViewer::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor(0, 0, 0, 235));
}

bool MessageImageViewer::eventFilter(QObject* watched, QEvent* event) {
    if (watched == view_->viewport() && event->type() == QEvent::Wheel && item_) {
        const auto* wheel = static_cast<QWheelEvent*>(event);
        const qreal factor = wheel->angleDelta().y() > 0 ? 1.2 : 1 / 1.2;
        // The view is scaled equally both ways and not rotated, so m11 is the whole zoom factor.
        const qreal current = view_->transform().m11();
        // A step that would leave the range is dropped, not clamped: from 18, a step in would give
        // 21.6, so the zoom stays at 18.
        if (current * factor > 0.05 && current * factor < 20) view_->scale(factor, factor);
        zoomed_ = true;
        // The event is consumed even when the step was dropped, so the view does not scroll
        // instead.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
