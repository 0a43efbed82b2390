/*
 * Fetches pictures by address, decodes them and keeps the results in a bounded store, most
 * recently used first. A request starts a transfer, its end starts decoding on a pool thread, and
 * the outcome is stored or recorded as a failure before signals and waiting callbacks report it.
 * Only decoding leaves the cache's thread, so the shared tables have no lock. An address stays in
 * inFlight_ through both stages, with a null reply during decoding. Tables are keyed by the
 * address exactly as given, untrimmed, so callers must use one spelling throughout.
 */
#include "features/messenger/presentation/shared/messenger_image_cache.h"

#include "core/media/picture_decoder.h"

#include <QCoreApplication>
#include <QFutureWatcher>
#include <QPromise>
#include <QThreadPool>


#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

namespace {

bool isWebUrl(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() &&
           (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

using Shown = MessengerImageCache::Shown;

}  // namespace

MessengerImageCache& MessengerImageCache::instance() {
    // Becomes null whether the post routine or the application deletes the cache, so a second
    // delete does nothing.
    static QPointer<MessengerImageCache> cache;
    if (!cache) {
        cache = new MessengerImageCache(Limits{}, QCoreApplication::instance());
        // Torn down with the application's children, a fetch still on its way leaves its
        // transfer behind on the network thread; ending it while the application is whole
        // frees it.
        qAddPostRoutine([] { delete cache.data(); });
    }
    return *cache;
}

MessengerImageCache::Limits MessengerImageCache::viewerLimits() {
    Limits limits;
    limits.maxDownloadBytes = 64 * 1024 * 1024;
    limits.maxSourcePixels = 100'000'000;
    // At four bytes a pixel, a 6000 by 6000 picture takes 144,000,000 bytes, which fits the budget
    // of 167,772,160 set below.
    limits.maxDecodedSide = 6000;
    limits.memoryBudgetBytes = 160 * 1024 * 1024;
    limits.maxEntries = 3;
    limits.transferTimeoutMs = 60'000;
    return limits;
}

MessengerImageCache& MessengerImageCache::forViewers() {
    static QPointer<MessengerImageCache> cache;
    if (!cache) {
        cache = new MessengerImageCache(viewerLimits(), QCoreApplication::instance());
        qAddPostRoutine([] { delete cache.data(); });
    }
    return *cache;
}

MessengerImageCache::MessengerImageCache(Limits limits, QObject* parent)
    : QObject(parent), limits_(limits), network_(new QNetworkAccessManager(this)) {}

MessengerImageCache::~MessengerImageCache() {
    for (const QPointer<QNetworkReply>& reply : std::as_const(inFlight_))
        if (reply) {
            // abort() emits finished at once, which would call finish() on an object being
            // destroyed. The reply's own deleteLater connection stays.
            reply->disconnect(this);
            reply->abort();
        }
}

bool MessengerImageCache::isFetchableUrl(const QString& url) { return isWebUrl(QUrl(url.trimmed())); }

QImage MessengerImageCache::image(const QString& url) {
    const auto it = index_.constFind(url);
    if (it == index_.constEnd()) return {};
    // Moving the node within the list keeps the iterators held in index_ valid.
    entries_.splice(entries_.begin(), entries_, *it);
    return entries_.front().image;
}

// Loaded comes first, so a picture being fetched again at a larger size still counts as loaded. An
// old failure is reported until request() finds its pause over.
MessengerImageCache::State MessengerImageCache::state(const QString& url) const {
    if (index_.contains(url)) return State::loaded;
    if (inFlight_.contains(url)) return State::loading;
    if (failures_.contains(url)) return State::failed;
    return State::none;
}

// Compares the kept picture with the size the box would need: if that is 200 by 150, a kept 199 by
// 149 still serves.
bool MessengerImageCache::serves(const Entry& entry, const Shown& shown) {
    if (entry.full) return true;
    const QSize needed = PictureDecoder::scaledBy(entry.source, PictureDecoder::scaleFor(entry.source, {shown}));
    // A pixel short is rounding, not a smaller picture.
    return entry.image.width() + 1 >= needed.width() && entry.image.height() + 1 >= needed.height();
}

MessengerImageCache::State MessengerImageCache::request(const QString& url, Shown shown) {
    const auto recentlyFailed = [this, &url] {
        const auto failed = failures_.constFind(url);
        if (failed == failures_.constEnd()) return false;
        // With the default pause, a failure 59 seconds old still blocks a fetch; at 60 seconds it
        // is dropped and the address may be tried again.
        if (failed->msecsTo(QDateTime::currentDateTimeUtc()) < limits_.failureRetryMs) return true;
        failures_.erase(failed);
        return false;
    };
    if (const auto it = index_.constFind(url); it != index_.constEnd()) {
        if (serves(**it, shown)) return State::loaded;
        // Drawn larger than it is kept: fetched again for the larger box.
        if (inFlight_.contains(url)) shown_[url].append(shown);
        else if (!recentlyFailed()) {
            shown_[url] = {shown};
            fetch(url, QUrl(url.trimmed()));
        }
        // The smaller copy remains usable, whether or not a larger one was started.
        return State::loaded;
    }
    if (inFlight_.contains(url)) {
        shown_[url].append(shown);
        return State::loading;
    }
    if (recentlyFailed()) return State::failed;
    const QUrl address(url.trimmed());
    if (!isWebUrl(address)) {
        // Recorded without a signal; the caller learns of it from the returned state.
        failures_.insert(url, QDateTime::currentDateTimeUtc());
        return State::failed;
    }
    shown_[url] = {shown};
    fetch(url, address);
    return State::loading;
}

// Leaves a running fetch alone. The bytes are subtracted first, while the entry still exists.
void MessengerImageCache::forget(const QString& url) {
    const auto it = index_.constFind(url);
    if (it == index_.constEnd()) return;
    memoryBytes_ -= (*it)->bytes;
    entries_.erase(*it);
    index_.erase(it);
}

void MessengerImageCache::fetch(const QString& url, const QUrl& address) {
    // A plain request: pictures may live on other hosts, which must never see the API's key,
    // signature or session token.
    QNetworkRequest request(address);
    request.setTransferTimeout(limits_.transferTimeoutMs);
    // Follows redirects, but not from https down to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(5);
    QNetworkReply* reply = network_->get(request);
    inFlight_.insert(url, reply);
    const qint64 cap = limits_.maxDownloadBytes;
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply, cap](qint64 received, qint64 total) {
        // The total is -1 when the server does not announce a size, so the received bytes are
        // checked too. Aborting ends in finish() with an error, and so as a failure.
        if (received > cap || total > cap) reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this, [this, url, reply] { finish(url, reply); });
    connect(reply, &QNetworkReply::finished, reply, &QObject::deleteLater);
}

void MessengerImageCache::finish(const QString& url, QNetworkReply* reply) {
    // Ignores a reply that is no longer the one registered for this address.
    if (inFlight_.value(url) != reply) return;
    // The address is checked again because redirects may have changed it.
    const bool ok = reply->error() == QNetworkReply::NoError && isWebUrl(reply->url());
    const QByteArray bytes = ok ? reply->readAll() : QByteArray();
    if (!ok || bytes.size() > limits_.maxDownloadBytes) {
        inFlight_.remove(url);
        fail(url);
        return;
    }
    // Decoding takes long for large or hostile pictures: it runs on a worker, and the address
    // stays on its way (asked again, it is not fetched twice) until the picture is back.
    inFlight_.insert(url, nullptr);
    // Boxes asked for from now on are looked at once this picture is back.
    const QList<Shown> shown = shown_.take(url);
    // QPromise can only be moved; sharing it lets the pool's task be copied.
    auto promise = std::make_shared<QPromise<Decoded>>();
    auto* watcher = new QFutureWatcher<Decoded>(this);
    connect(watcher, &QFutureWatcher<Decoded>::finished, this, [this, url, watcher] {
        watcher->deleteLater();
        const Decoded decoded = watcher->future().result();
        // Dropped (cleared, or fetched again) meanwhile.
        if (!inFlight_.contains(url) || inFlight_.value(url)) return;
        inFlight_.remove(url);
        // A picture larger than the whole budget would push out all others and then itself, so it
        // counts as a failure.
        if (decoded.image.isNull() || decoded.image.sizeInBytes() > limits_.memoryBudgetBytes) {
            fail(url);
            return;
        }
        // Stored before the signal, so that listeners can already find it with image().
        store(url, decoded);
        Q_EMIT imageReady(url);
        // Takes the decoded picture directly, since a listener may have cleared the cache by now.
        answerWaiters(url, decoded.image);
        // Boxes that came in during decoding go through request() again, which starts a larger
        // fetch where this copy is too small.
        for (const Shown& later : shown_.take(url)) request(url, later);
    });
    // Set after connecting, so the finished signal cannot be missed.
    watcher->setFuture(promise->future());
    // The task holds copies and never touches the cache, so it may outlast it.
    QThreadPool::globalInstance()->start([promise, bytes, limits = limits_, shown] {
        promise->start();
        promise->addResult(decode(bytes, limits, shown));
        promise->finish();
    });
}

MessengerImageCache::Decoded MessengerImageCache::decode(const QByteArray& bytes, const Limits& limits,
                                                        const QList<Shown>& shown) {
    return PictureDecoder::decode(bytes, {limits.maxSourcePixels, limits.maxDecodedSide}, shown);
}

void MessengerImageCache::fail(const QString& url) {
    shown_.remove(url);
    // Recorded even when an older copy is kept, so a larger one is not retried before the pause
    // ends.
    failures_.insert(url, QDateTime::currentDateTimeUtc());
    // Bounded like the pictures; forgetting failures only costs a retry.
    if (failures_.size() > limits_.maxEntries) failures_.clear();
    // A larger copy that did not come leaves the one kept.
    if (const auto kept = index_.constFind(url); kept != index_.constEnd()) {
        answerWaiters(url, (*kept)->image);
        return;
    }
    Q_EMIT imageFailed(url);
    answerWaiters(url, QImage());
}

void MessengerImageCache::answerWaiters(const QString& url, const QImage& image) {
    // Taken out of the table first: a callback may request the same address and add a new waiter.
    // Those whose context is gone are skipped.
    const QList<Waiter> waiters = waiters_.take(url);
    for (const Waiter& waiter : waiters)
        if (waiter.context) waiter.done(image);
}

QImage MessengerImageCache::cachedImage(const QUrl& url) { return image(url.toString()); }

// Unlike cachedImage(), this does not make the entry the most recent.
QByteArray MessengerImageCache::cachedAnimation(const QUrl& url) {
    const auto it = index_.constFind(url.toString());
    return it == index_.constEnd() ? QByteArray() : (*it)->animation;
}

void MessengerImageCache::requestImage(const QUrl& url, QObject* context, std::function<void(const QImage&)> done) {
    requestShownImage(url, QSize(), false, context, std::move(done));
}

// The callback runs before this returns when the picture is ready or has failed, otherwise once
// the fetch ends. Callers must be prepared for both.
void MessengerImageCache::requestShownImage(const QUrl& url, QSize box, bool cover, QObject* context,
                                            std::function<void(const QImage&)> done) {
    const QString key = url.toString();
    const Shown shown{box, cover ? Fit::cover : Fit::inside};
    switch (request(key, shown)) {
    case State::loaded:
        // A larger copy on its way is waited for.
        if (inFlight_.contains(key) && !serves(**index_.constFind(key), shown)) {
            waiters_[key].append(Waiter{context, std::move(done)});
            return;
        }
        done(image(key));
        return;
    case State::failed:
        done(QImage());
        return;
    case State::none:
    case State::loading:
        waiters_[key].append(Waiter{context, std::move(done)});
        return;
    }
}

void MessengerImageCache::store(const QString& url, const Decoded& decoded) {
    const qint64 bytes = decoded.image.sizeInBytes() + decoded.animation.size();
    // Replacing a picture takes the old bytes off the total and removes its node; the insert below
    // then overwrites the stale iterator.
    if (auto it = index_.constFind(url); it != index_.constEnd()) {
        memoryBytes_ -= (*it)->bytes;
        entries_.erase(*it);
    }
    entries_.push_front(Entry{url, decoded.image, decoded.animation, bytes, decoded.source, decoded.full});
    index_.insert(url, entries_.begin());
    memoryBytes_ += bytes;
    evict();
}

// Drops the least recently used entries until both limits hold. With the defaults, 100,663,296
// bytes over 2000 entries is about 50,331 each: smaller pictures reach the count first, larger
// ones the budget.
void MessengerImageCache::evict() {
    while (!entries_.empty() && (memoryBytes_ > limits_.memoryBudgetBytes || int(entries_.size()) > limits_.maxEntries)) {
        const Entry& last = entries_.back();
        memoryBytes_ -= last.bytes;
        // The entry owns this address, so it must be read before pop_back() destroys it.
        index_.remove(last.url);
        entries_.pop_back();
    }
}

// Waiters and requested boxes stay, because the running fetches still answer them.
void MessengerImageCache::clear() {
    entries_.clear();
    index_.clear();
    failures_.clear();
    memoryBytes_ = 0;
}
