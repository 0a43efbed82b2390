#pragma once

#include "core/media/picture_decoder.h"
#include "features/messenger/presentation/shared/remote_image_provider.h"

#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <list>

class QNetworkAccessManager;
class QNetworkReply;

// The one cache of remote pictures (avatars, stickers, story and message pictures) for the
// whole process: least-recently-used by address, fetched over http or https only, with plain
// requests that carry none of the API's headers, and with caps on the bytes downloaded, the
// decoded size and the memory held. One address is fetched at most once at a time, and a
// failed address is not asked for again until a pause has passed, so rebuilt views never
// refetch.
class MessengerImageCache : public QObject, public RemoteImageProvider {
    Q_OBJECT
public:
    struct Limits {
        qint64 maxDownloadBytes = 10 * 1024 * 1024;
        // Larger pictures are rejected before decoding.
        qint64 maxSourcePixels = PictureDecoder::Caps{}.maxSourcePixels;
        // Larger pictures are decoded scaled down to this side.
        int maxDecodedSide = PictureDecoder::Caps{}.maxDecodedSide;
        qint64 memoryBudgetBytes = 96 * 1024 * 1024;
        int maxEntries = 2000;
        int failureRetryMs = 60'000;
        int transferTimeoutMs = 20'000;
    };
    enum class State { none, loading, loaded, failed };
    using Fit = PictureDecoder::Fit;
    using Shown = PictureDecoder::Shown;

    static MessengerImageCache& instance();
    // The full-window viewers' own cache: few pictures, each as large as a photo comes, so a
    // zoom shows its detail; the thumbnails' caps would cut it to 1600 pixels or refuse it.
    static MessengerImageCache& forViewers();
    static Limits viewerLimits();
    explicit MessengerImageCache(Limits limits, QObject* parent = nullptr);
    ~MessengerImageCache() override;

    // The picture when cached (a hit makes it the most recent), else a null image.
    QImage image(const QString& url);
    State state(const QString& url) const;
    // Starts a fetch unless the address is cached, on its way, recently failed or not a web
    // address; returns the state after the call. A picture is kept decoded at the largest size
    // it is shown at, never above its source or the caps; a view that draws it larger than
    // kept has it fetched again at that size, and is shown the smaller one meanwhile.
    State request(const QString& url, Shown shown = {});
    // Drops the picture: a viewer's goes when the viewer closes.
    void forget(const QString& url);

    static bool isFetchableUrl(const QString& url);
    // What a download becomes; safe on any thread.
    using Decoded = PictureDecoder::Decoded;
    static constexpr qint64 maxAnimationPixels = PictureDecoder::maxAnimationPixels;
    static Decoded decode(const QByteArray& bytes, const Limits& limits, const QList<Shown>& shown = {});
    const Limits& limits() const { return limits_; }
    qint64 memoryBytes() const { return memoryBytes_; }
    int entryCount() const { return int(entries_.size()); }
    int inFlightCount() const { return int(inFlight_.size()); }
    // Drops every picture and failure (the fetches on their way finish into the new state).
    void clear();

    QImage cachedImage(const QUrl& url) override;
    void requestImage(const QUrl& url, QObject* context, std::function<void(const QImage&)> done) override;
    void requestShownImage(const QUrl& url, QSize box, bool cover, QObject* context,
                           std::function<void(const QImage&)> done) override;
    QByteArray cachedAnimation(const QUrl& url) override;

Q_SIGNALS:
    void imageReady(const QString& url);
    void imageFailed(const QString& url);

private:
    struct Entry {
        QString url;
        QImage image;
        // Kept only for pictures with more than one frame; counted in `bytes`.
        QByteArray animation;
        qint64 bytes = 0;
        QSize source;
        bool full = true;
    };
    struct Waiter {
        QPointer<QObject> context;
        std::function<void(const QImage&)> done;
    };
    static bool serves(const Entry& entry, const Shown& shown);
    void fetch(const QString& url, const QUrl& address);
    void finish(const QString& url, QNetworkReply* reply);
    void answerWaiters(const QString& url, const QImage& image);
    void fail(const QString& url);
    void store(const QString& url, const Decoded& decoded);
    void evict();

    Limits limits_;
    QNetworkAccessManager* network_;
    std::list<Entry> entries_;  // most recent first
    QHash<QString, std::list<Entry>::iterator> index_;
    QHash<QString, QPointer<QNetworkReply>> inFlight_;
    QHash<QString, QDateTime> failures_;
    QHash<QString, QList<Waiter>> waiters_;
    // The boxes asked for while a fetch is on its way; an empty list asks for the source size.
    QHash<QString, QList<Shown>> shown_;
    qint64 memoryBytes_ = 0;
};
