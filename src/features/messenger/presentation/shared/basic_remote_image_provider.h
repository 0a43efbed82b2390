#pragma once

#include "features/messenger/presentation/shared/remote_image_provider.h"

#include <QCache>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>

class QNetworkAccessManager;
class QNetworkReply;

// A small picture loader over a network manager of its own: http and https only, no API
// headers, no cookies, bounded size, decoded pictures kept in a bounded memory cache, one
// request per address at a time. Stands in until the views are handed the workspace's
// shared image cache.
class BasicRemoteImageProvider : public QObject, public RemoteImageProvider {
    Q_OBJECT
public:
    explicit BasicRemoteImageProvider(QObject* parent = nullptr);
    ~BasicRemoteImageProvider() override;

    // One per process, for views that were handed no provider.
    static BasicRemoteImageProvider* shared();

    QImage cachedImage(const QUrl& url) const override;
    void requestImage(const QUrl& url, QObject* context, std::function<void(const QImage&)> done) override;

    static constexpr qint64 maxBytes = 8 * 1024 * 1024;
    static constexpr int maxSide = 4096;

private:
    struct Waiter {
        QPointer<QObject> context;
        std::function<void(const QImage&)> done;
    };
    void finish(const QUrl& url, QNetworkReply* reply);

    QNetworkAccessManager* manager_;
    QCache<QUrl, QImage> images_;
    QHash<QUrl, QList<Waiter>> waiting_;
    // Addresses that failed are not fetched again in this run.
    QSet<QUrl> failed_;
};
