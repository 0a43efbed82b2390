#include "core/theme/app_logo.h"

#include "core/media/picture_scaler.h"
#include "core/media/svg_image_guard.h"

#include <QCoreApplication>
#include <QHash>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPainter>
#include <QUrl>

namespace {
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
    static QPointer<QNetworkAccessManager> manager;
    if (!manager) manager = new QNetworkAccessManager(QCoreApplication::instance());
    return manager;
}

const QImage& AppLogo::bundledLogo() {
    static const QImage logo = PictureScaler::readPng(QStringLiteral(":/assets/logo.png"));
    return logo;
}

void AppLogo::setBox(QSize box) {
    if (box == box_) return;
    box_ = box;
    setFixedSize(box_);
    update();
}

void AppLogo::setSettings(const AppSettings& settings) {
    const QString url = settings.appLogoUrl.trimmed();
    if (url == url_) return;
    url_ = url;
    if (reply_) {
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
    request.setTransferTimeout(15000);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply* reply = network()->get(request);
    reply_ = reply;
    setSource(Source::loading);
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
    const QUrl finalUrl = reply->url();
    const QString scheme = finalUrl.scheme().toLower();
    QImage image;
    if (reply->error() == QNetworkReply::NoError &&
        (scheme == QLatin1String("http") || scheme == QLatin1String("https"))) {
        const QByteArray bytes = reply->readAll();
        // The server names the logo: an SVG one is drawn from its own bytes only.
        if (bytes.size() <= maximumDownloadBytes) image.loadFromData(SvgImageGuard::withoutExternalImages(bytes));
    }
    if (image.isNull()) {
        setSource(Source::bundled);
        return;
    }
    loadedPictures().insert(url_, image);
    picture_ = image;
    setSource(Source::network);
}

void AppLogo::setSource(Source source) {
    source_ = source;
    update();
    Q_EMIT sourceChanged();
}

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
    case Source::bundled: {
        const QImage& logo = bundledLogo();
        if (logo.isNull()) return;
        // The bundled picture is drawn at its natural size in logical pixels.
        const QSizeF natural = QSizeF(logo.size()) / logo.devicePixelRatioF();
        painter.drawImage(fittedRect(natural, box, false), logo);
        return;
    }
    }
}
