#pragma once

#include "core/config/app_settings.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

class QNetworkAccessManager;
class QNetworkReply;
class QPainter;

// The application's logo: the site's picture (settings' appLogoUrl) when it loads, else the
// bundled "assets/logo.png". The network picture is fitted to the box; the bundled one is
// drawn at its natural size, shrunk only when it is larger than the box. Both are kept at the
// size they are drawn; the site's picture is decoded on a worker, with the picture cache's caps.
class AppLogo : public QWidget {
    Q_OBJECT
public:
    explicit AppLogo(QWidget* parent = nullptr, QSize box = QSize(132, 44));

    void setSettings(const AppSettings& settings);
    void setBox(QSize box);
    QSize box() const { return box_; }
    QSize sizeHint() const override { return box_; }

    enum class Source { bundled, loading, network };
    Source source() const { return source_; }
    // The pixels kept for what is drawn (the bundled picture's once painted).
    QSize keptPictureSize() const;

    // Bytes accepted for a network picture before the download is dropped.
    static constexpr qint64 maximumDownloadBytes = 8 * 1024 * 1024;
    // The rectangle a picture of `picture` size takes in `box`.
    static QRectF fittedRect(QSizeF picture, const QRectF& box, bool allowGrowing);

Q_SIGNALS:
    void sourceChanged();

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void load(const QString& url);
    void finishLoad(QNetworkReply* reply);
    void setSource(Source source);
    static QNetworkAccessManager* network();
    void paintBundled(QPainter& painter, const QRectF& box);

    QSize box_;
    QString url_;
    QImage picture_;
    QImage bundled_;
    // Counts the addresses set, so a decode that ends after another was set is dropped.
    quint64 generation_ = 0;
    Source source_ = Source::bundled;
    QPointer<QNetworkReply> reply_;
};
