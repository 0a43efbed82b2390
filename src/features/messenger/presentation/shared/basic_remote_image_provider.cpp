/*
 * Loads pictures for callers, asking the network only when neither images_ nor failed_ holds the
 * answer. Callers for one address queue in waiting_ behind a single request; finish decodes the
 * reply, records the outcome and then answers the queue.
 */
#include "features/messenger/presentation/shared/basic_remote_image_provider.h"

#include "features/messenger/presentation/shared/html_sanitizer.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

BasicRemoteImageProvider::BasicRemoteImageProvider(QObject* parent)
    : QObject(parent), manager_(new QNetworkAccessManager(this)) {
    manager_->setCookieJar(nullptr);
    images_.setMaxCost(48 * 1024 * 1024);
}

BasicRemoteImageProvider::~BasicRemoteImageProvider() = default;

BasicRemoteImageProvider* BasicRemoteImageProvider::shared() {
    static QPointer<BasicRemoteImageProvider> instance;
    // The application owns the instance, and the QPointer clears itself when it is deleted.
    if (!instance) instance = new BasicRemoteImageProvider(qApp);
    return instance;
}

QImage BasicRemoteImageProvider::cachedImage(const QUrl& url) const {
    const QImage* image = images_.object(url);
    return image ? *image : QImage();
}

// `done` may run before this returns. A queued caller is answered only while its `context` lives.
void BasicRemoteImageProvider::requestImage(const QUrl& url, QObject* context, std::function<void(const QImage&)> done) {
    if (!HtmlSanitizer::isAllowedImage(url) || failed_.contains(url)) {
        if (done) done(QImage());
        return;
    }
    if (const QImage* image = images_.object(url)) {
        if (done) done(*image);
        return;
    }
    // Read before the append, since waiting_[url] creates the entry.
    const bool running = waiting_.contains(url);
    waiting_[url].append(Waiter{context, std::move(done)});
    if (running) return;

    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(3);
    request.setTransferTimeout(20'000);
    QNetworkReply* reply = manager_->get(request);
    // An unknown total is -1, so the bytes received are checked too. Aborting still emits
    // finished, which clears the queue.
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64 total) {
        if (received > maxBytes || total > maxBytes) reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this, [this, url, reply] { finish(url, reply); });
}

void BasicRemoteImageProvider::finish(const QUrl& url, QNetworkReply* reply) {
    reply->deleteLater();
    QImage image;
    // A redirect may not leave http and https either.
    if (reply->error() == QNetworkReply::NoError && HtmlSanitizer::isAllowedImage(reply->url())) {
        QByteArray bytes = reply->readAll();
        QBuffer buffer(&bytes);
        QImageReader reader(&buffer);
        // The size is asked for before decoding, so an oversized picture is never unpacked.
        const QSize size = reader.size();
        if (size.isValid() && size.width() <= maxSide && size.height() <= maxSide) image = reader.read();
    }
    // QCache owns the copy and drops one costing more than its limit at once. A 4096 by 4096
    // picture at 4 bytes a pixel takes 64 MiB, so its cost is capped.
    if (image.isNull()) failed_.insert(url);
    else images_.insert(url, new QImage(image), int(qMin<qsizetype>(image.sizeInBytes(), 48 * 1024 * 1024)));
    // Taken out first, so a callback may request the same address again without changing the list
    // being walked.
    const QList<Waiter> waiters = waiting_.take(url);
    for (const Waiter& waiter : waiters) {
        if (waiter.context && waiter.done) waiter.done(image);
    }
}
