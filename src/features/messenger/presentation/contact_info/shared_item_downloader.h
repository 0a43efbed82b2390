#pragma once

#include "translations/app_translations.h"
#include "core/chat/chat_shared_item.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

class QNetworkReply;
class QWidget;

// Saves shared items to files the user picks. One object for the whole application, so a
// download outlives the viewer or dialog that started it. The body goes straight to disk (never
// whole in memory) through a save file that takes the place of the target only after a 2xx
// answer has fully arrived: a failed or cancelled download leaves the target as it was. The
// request is a plain GET: none of the API's headers and no session token reach the file's host.
class SharedItemDownloader : public QObject {
    Q_OBJECT
public:
    // Asks for the path to save to (empty: cancelled), proposing one.
    using SavePathChooser = std::function<QCoro::Task<QString>(QWidget* parent, QString proposedPath)>;

    enum class Outcome { refused, cancelled, failed, saved };

    static SharedItemDownloader& instance();
    explicit SharedItemDownloader(QObject* parent = nullptr);
    ~SharedItemDownloader() override;

    // Where the messages of a download go (the window's snack bar); dropped once `context` is
    // gone. A new message replaces the one shown. `savedPath` is the whole path of the file a
    // message tells was saved (the message names the file alone), else empty.
    using MessageSink = std::function<void(const QString& text, const QString& savedPath)>;
    void setMessageSink(QObject* context, MessageSink sink);
    void setSavePathChooser(SavePathChooser chooser) { chooser_ = std::move(chooser); }
    void setDownloadDirectory(const QString& directory) { directory_ = directory; }
    QString downloadDirectory() const;

    // The whole download: address check, save dialog, transfer, messages.
    QCoro::Task<Outcome> download(ChatSharedItem item, QWidget* dialogParent);

    // An absolute http or https address with a host; anything else is never fetched.
    static bool isDownloadableUrl(const QUrl& url);
    // `name` in `directory`, or "name (2).ext" and so on when a file of that name is there.
    static QString unusedPath(const QString& directory, const QString& name);
    // The native save dialog, opened (never exec()) and awaited.
    static QCoro::Task<QString> askForSavePath(QWidget* parent, QString proposedPath);

    int downloadsInFlight() const { return int(replies_.size()); }

    // The texts shown, for callers that need to match them.
    static QString unusableText() { return AppTranslations::text(QStringLiteral("unable_to_download_item")); }
    static QString cancelledText() { return AppTranslations::text(QStringLiteral("download_canceled")); }

Q_SIGNALS:
    // Bytes written so far of one download; `total` is -1 while unknown.
    void progress(const QString& path, qint64 received, qint64 total);
    void finished(const QString& path, Outcome outcome, const QString& message);

private:
    void show(const QString& text, const QString& savedPath = {}) const;
    QCoro::Task<QString> transfer(QUrl url, QString path, QString title);

    QPointer<QObject> sinkContext_;
    MessageSink sink_;
    SavePathChooser chooser_;
    QString directory_;
    QList<QPointer<QNetworkReply>> replies_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
