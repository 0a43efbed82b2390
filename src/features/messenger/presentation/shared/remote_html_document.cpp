/*
 * Feeds a text document its pictures. A layout asks loadResource, which answers from the
 * provider's cache, or starts a request and returns nothing for the moment. When the picture
 * comes, it is stored as a document resource and the text is laid out again.
 */
#include "features/messenger/presentation/shared/remote_html_document.h"

#include "features/messenger/presentation/shared/html_sanitizer.h"
#include "features/messenger/presentation/shared/remote_image_provider.h"

RemoteHtmlDocument::RemoteHtmlDocument(RemoteImageProvider* images, QObject* parent)
    : QTextDocument(parent), images_(images) {}

QImage RemoteHtmlDocument::fitted(const QImage& image) const {
    if (image.isNull() || image.width() <= maxImageWidth_) return image;
    return image.scaledToWidth(maxImageWidth_, Qt::SmoothTransformation);
}

QVariant RemoteHtmlDocument::loadResource(int type, const QUrl& name) {
    if (type != QTextDocument::ImageResource || !images_ || !HtmlSanitizer::isAllowedImage(name)) return {};
    const QImage cached = images_->cachedImage(name);
    if (!cached.isNull()) return fitted(cached);
    // Every layout asks again; one request per picture is enough.
    if (requested_.contains(name)) return {};
    // Marked before the request goes out, since the provider may call back at once. A picture that
    // fails stays marked, so this document does not request it again.
    requested_.insert(name);
    images_->requestImage(name, this, [this, name](const QImage& image) {
        if (image.isNull()) return;
        addResource(QTextDocument::ImageResource, name, fitted(image));
        // The picture's size is known only now: lay the text out again.
        markContentsDirty(0, characterCount());
        Q_EMIT imageLoaded();
    });
    return {};
}
