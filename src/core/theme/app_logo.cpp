/*
 * Shows a logo fetched from a configured web address and falls back to the bundled picture when
 * the address is empty, refused or fails. setSettings cancels the previous request and calls load,
 * which uses the run-wide table or starts a download; finishLoad then sends the bytes to a pool
 * thread for decoding. The result returns through a watcher on the widget's thread, so widget
 * state and the table are touched there and need no lock. State changes go through setSource,
 * which repaints and signals.
 */
#include "core/theme/app_logo.h"

#include "core/media/picture_scaler.h"
#include "core/media/picture_decoder.h"

#include <QCoreApplication>
#include <QFutureWatcher>
#include <QHash>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPainter>
#include <QPromise>
#include <QThreadPool>
#include <QUrl>

#include <memory>

namespace {

// Every logo box of the application fits in this one: decoded for it, one download serves
// every view.
constexpr QSize largestLogoBox(136, 46);
QString bundledPath() { return QStringLiteral(":/assets/logo.png"); }

// Pictures already fetched in this run, by address, so every logo view shares one download.
QHash<QString, QImage>& loadedPictures() {
    static QHash<QString, QImage> pictures;
    return pictures;
}

}  // namespace

AppLogo::AppLogo(QWidget* parent, QSize box) : QWidget(parent), box_(box) {
    setObjectName(QStringLiteral("appLogo"));
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(box_);
}

QNetworkAccessManager* AppLogo::network() {
    // The application object owns the manager and deletes it; the QPointer then turns null instead
    // of dangling.
    static QPointer<QNetworkAccessManager> manager;
    if (!manager) manager = new QNetworkAccessManager(QCoreApplication::instance());
    return manager;
}

// Leaves picture_ as it is: finishLoad decodes for at least largestLogoBox, so a new box within
// that size needs no second download.
void AppLogo::setBox(QSize box) {
    if (box == box_) return;
    box_ = box;
    setFixedSize(box_);
    update();
}

void AppLogo::setSettings(const AppSettings& settings) {
    const QString url = settings.appLogoUrl.trimmed();
    // Setting the same address again does nothing, so a failed download is not retried this way.
    if (url == url_) return;
    url_ = url;
    ++generation_;
    if (reply_) {
        // Must come before abort, which emits finished at once and would run finishLoad for the
        // old address. Just the connections to this widget are cut; the reply's own deleteLater
        // stays and still frees it.
        reply_->disconnect(this);
        reply_->abort();
        reply_ = nullptr;
    }
    picture_ = QImage();
    if (url_.isEmpty()) {
        setSource(Source::bundled);
        return;
    }
    load(url_);
}

void AppLogo::load(const QString& url) {
    if (auto it = loadedPictures().constFind(url); it != loadedPictures().constEnd()) {
        picture_ = *it;
        setSource(Source::network);
        return;
    }
    const QUrl address(url);
    const QString scheme = address.scheme().toLower();
    // Only the web: a logo address must never read local files or other schemes.
    if (!address.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) ||
        address.host().isEmpty()) {
        setSource(Source::bundled);
        return;
    }
    QNetworkRequest request(address);
    // Gives up after 15 seconds without any data moving.
    request.setTransferTimeout(15000);
    // Follows redirects but refuses a step from https down to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply* reply = network()->get(request);
    reply_ = reply;
    setSource(Source::loading);
    // The total is -1 when the server gives no length, so the received count is checked as well.
    // Aborting emits finished with an error, which leads finishLoad to the bundled logo.
    connect(reply, &QNetworkReply::downloadProgress, this, [reply](qint64 received, qint64 total) {
        if (received > maximumDownloadBytes || total > maximumDownloadBytes) reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply] { finishLoad(reply); });
    // A logo view that goes away leaves the download to finish and clean up by itself.
    connect(reply, &QNetworkReply::finished, reply, &QObject::deleteLater);
}

void AppLogo::finishLoad(QNetworkReply* reply) {
    if (reply != reply_) return;
    reply_ = nullptr;
    // After redirects this is the address that answered, so its scheme is checked again.
    const QUrl finalUrl = reply->url();
    const QString scheme = finalUrl.scheme().toLower();
    QByteArray bytes;
    if (reply->error() == QNetworkReply::NoError &&
        (scheme == QLatin1String("http") || scheme == QLatin1String("https")))
        bytes = reply->readAll();
    // Empty bytes stand for a failed request, a refused scheme and an empty body alike.
    if (bytes.isEmpty() || bytes.size() > maximumDownloadBytes) {
        setSource(Source::bundled);
        return;
    }
    // The server names the logo: decoded off the window's thread (an SVG from its own bytes
    // only), refused over the picture cache's pixel cap, and kept at the size it is drawn.
    const QSize drawn = (QSizeF(box_.expandedTo(largestLogoBox)) * devicePixelRatioF()).toSize();
    // QPromise can be moved but not copied; the shared pointer lets the pool's task be copied.
    auto promise = std::make_shared<QPromise<QImage>>();
    auto* watcher = new QFutureWatcher<QImage>(this);
    const QString url = url_;
    const quint64 generation = generation_;
    // Connected before setFuture, so a quick decode cannot finish unnoticed.
    connect(watcher, &QFutureWatcher<QImage>::finished, this, [this, watcher, url, generation] {
        watcher->deleteLater();
        if (generation != generation_) return;
        const QImage image = watcher->future().result();
        if (image.isNull()) {
            setSource(Source::bundled);
            return;
        }
        loadedPictures().insert(url, image);
        picture_ = image;
        setSource(Source::network);
    });
    watcher->setFuture(promise->future());
    // The task captures values and never the widget, so it can finish after the widget is gone.
    QThreadPool::globalInstance()->start([promise, bytes, drawn] {
        promise->start();
        promise->addResult(
            PictureDecoder::decode(bytes, PictureDecoder::Caps{}, {{drawn, PictureDecoder::Fit::inside}}).image);
        promise->finish();
    });
}

// The state is stored before the signal, so listeners read the new one. The signal is sent even if
// the source stays the same.
void AppLogo::setSource(Source source) {
    source_ = source;
    update();
    Q_EMIT sourceChanged();
}

// A 400 by 100 picture in a 132 by 44 box becomes 132 by 33, starting at y 5.5. A 66 by 11 one
// grows to 132 by 22, or stays as it is when growing is not allowed.
QRectF AppLogo::fittedRect(QSizeF picture, const QRectF& box, bool allowGrowing) {
    if (picture.isEmpty() || box.isEmpty()) return {};
    QSizeF size = picture;
    if (allowGrowing || size.width() > box.width() || size.height() > box.height())
        size = picture.scaled(box.size(), Qt::KeepAspectRatio);
    return QRectF(box.center().x() - size.width() / 2, box.center().y() - size.height() / 2, size.width(),
                  size.height());
}

void AppLogo::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(QPointF(0, 0), QSizeF(box_));
    switch (source_) {
    case Source::loading:
        return;
    case Source::network:
        painter.drawImage(fittedRect(picture_.size(), box, true), picture_);
        return;
    case Source::bundled:
        paintBundled(painter, box);
        return;
    }
}

void AppLogo::paintBundled(QPainter& painter, const QRectF& box) {
    static const QSize natural = PictureScaler::pngSize(bundledPath());
    if (natural.isEmpty()) return;
    // Drawn at its natural size in logical pixels, decoded straight to the pixels it covers.
    const QRectF target = fittedRect(QSizeF(natural), box, false);
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QSize pixels = (target.size() * ratio).toSize().expandedTo(QSize(1, 1));
    // Decodes again when the covered pixel count changes, as after a new box or a move to a screen
    // of another density.
    if (bundled_.size() != pixels) {
        bundled_ = PictureScaler::readPngShrunk(bundledPath(), pixels);
        bundled_.setDevicePixelRatio(ratio);
    }
    if (!bundled_.isNull()) painter.drawImage(target, bundled_);
}

QSize AppLogo::keptPictureSize() const {
    switch (source_) {
    case Source::network:
        return picture_.size();
    case Source::bundled:
        return bundled_.size();
    case Source::loading:
        break;
    }
    return {};
}
