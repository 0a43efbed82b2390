#pragma once

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QSize>
#include <QUrl>

#include <functional>

// Where views get pictures from the network: http and https only, never with the API's
// headers. The shared image cache stands behind it; tests hand in their own.
class RemoteImageProvider {
public:
    virtual ~RemoteImageProvider() = default;

    // The picture when it is already at hand, else a null image.
    virtual QImage cachedImage(const QUrl& url) = 0;
    // Fetches the picture and calls `done` with it (a null image on failure), unless
    // `context` is gone by then. `done` may be called at once when the answer is known.
    virtual void requestImage(const QUrl& url, QObject* context, std::function<void(const QImage&)> done) = 0;
    // As requestImage, for a picture drawn in a box of `box` device pixels, covering it or
    // inside it: the provider may keep it at that size instead of its source size.
    virtual void requestShownImage(const QUrl& url, QSize box, bool cover, QObject* context,
                                   std::function<void(const QImage&)> done)
    {
        Q_UNUSED(box);
        Q_UNUSED(cover);
        requestImage(url, context, std::move(done));
    }
    // The encoded bytes of an animated picture already at hand (empty for a still one), so a
    // view can play it without a second download.
    virtual QByteArray cachedAnimation(const QUrl& url)
    {
        Q_UNUSED(url);
        return {};
    }
};
