#pragma once

#include <QSet>
#include <QTextDocument>
#include <QUrl>

class RemoteImageProvider;

// A rich-text document that loads nothing by itself: pictures come only over http and
// https from its RemoteImageProvider, scaled down to the width given, and every other
// resource (files, Qt resources, style sheets) is refused. Give it sanitised HTML.
class RemoteHtmlDocument : public QTextDocument {
    Q_OBJECT
public:
    explicit RemoteHtmlDocument(RemoteImageProvider* images, QObject* parent = nullptr);

    void setMaxImageWidth(int width) { maxImageWidth_ = width; }

Q_SIGNALS:
    // A picture arrived and the layout changed.
    void imageLoaded();

protected:
    QVariant loadResource(int type, const QUrl& name) override;

private:
    QImage fitted(const QImage& image) const;

    RemoteImageProvider* images_;
    QSet<QUrl> requested_;
    int maxImageWidth_ = 480;
};
