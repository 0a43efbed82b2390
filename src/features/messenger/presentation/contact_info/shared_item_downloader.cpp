/*
 * Runs each download as a coroutine: check the address, propose a name, wait for a path, transfer,
 * then report by message and signal. transfer() answers with an error text, empty on success, and
 * download() turns that into the outcome. Downloads may overlap: the file and failure text belong
 * to one transfer, while the reply list and message sink are shared. The object can be destroyed
 * during a wait, so both methods copy alive_ beforehand and test the copy before touching a member
 * again.
 */
#include "features/messenger/presentation/contact_info/shared_item_downloader.h"

#include "features/messenger/presentation/contact_info/shared_download_names.h"
#include "features/messenger/presentation/shared/dialog_end.h"

#include "features/messenger/presentation/shared/messenger_view_helpers.h"
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSaveFile>
#include <QStandardPaths>

#include <QCoroSignal>

namespace {

// Bounds the unread part of a body held in memory; more is taken from the network as the readyRead
// slot empties the buffer.
constexpr qint64 readBufferBytes = 256 * 1024;
// This limits the time without any bytes moving, not the whole download: a slow transfer that
// keeps advancing is not cut off.
constexpr int transferTimeoutMs = 60'000;

bool isSuccess(int status) { return status >= 200 && status <= 299; }

} // namespace

SharedItemDownloader& SharedItemDownloader::instance() {
    // The application object owns the downloader, and the guarded pointer turns null when it is
    // deleted, so a stale address is never returned.
    static QPointer<SharedItemDownloader> one;
    if (!one) one = new SharedItemDownloader(QCoreApplication::instance());
    return *one;
}

SharedItemDownloader::SharedItemDownloader(QObject* parent) : QObject(parent), chooser_(&askForSavePath) {}

SharedItemDownloader::~SharedItemDownloader() {
    // Suspended downloads resume, find the downloader gone and end; their files stay untouched.
    *alive_ = false;
    // abort() can emit finished at once and so resume a transfer inside this loop. The flag is
    // therefore cleared first, and the loop walks a copy of the list.
    const auto replies = replies_;
    for (const QPointer<QNetworkReply>& reply : replies) {
        if (reply) reply->abort();
    }
}

void SharedItemDownloader::setMessageSink(QObject* context, MessageSink sink) {
    sinkContext_ = context;
    sink_ = std::move(sink);
}

QString SharedItemDownloader::downloadDirectory() const {
    // A folder set by the caller is used as it stands, neither checked nor created.
    if (!directory_.isEmpty()) return directory_;
    // A folder that is really there: the dialog opens in it and the proposal is checked
    // against it (a missing one would leave the dialog in the working directory).
    const QString downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    if (!downloads.isEmpty() && QDir().mkpath(downloads)) return downloads;
    return QDir::homePath();
}

void SharedItemDownloader::show(const QString& text, const QString& savedPath) const {
    if (sinkContext_ && sink_) sink_(text, savedPath);
}

bool SharedItemDownloader::isDownloadableUrl(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == u"http" || scheme == u"https") && !url.host().trimmed().isEmpty();
}

QString SharedItemDownloader::unusedPath(const QString& directory, const QString& name) {
    const QDir dir(directory);
    if (!QFileInfo::exists(dir.filePath(name))) return dir.filePath(name);
    // Only the last dot counts, and not a leading one: "a.tar.gz" becomes "a.tar (2).gz", and
    // ".notes" becomes ".notes (2)". The extension keeps its dot here.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString stem = dot > 0 ? name.left(dot) : name;
    const QString ext = dot > 0 ? name.mid(dot) : QString();
    for (int n = 2;; ++n) {
        const QString candidate = dir.filePath(QStringLiteral("%1 (%2)%3").arg(stem).arg(n).arg(ext));
        if (!QFileInfo::exists(candidate)) return candidate;
    }
}

QCoro::Task<QString> SharedItemDownloader::askForSavePath(QWidget* parent, QString proposedPath) {
    QPointer<QFileDialog> dialog = new QFileDialog(parent, AppTranslations::text(QStringLiteral("save_attachment")));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setDirectory(QFileInfo(proposedPath).absolutePath());
    dialog->selectFile(QFileInfo(proposedPath).fileName());
    dialog->setWindowModality(Qt::WindowModal);
    // The dialog is deleted here, after its answer is read; the end outlives it either way.
    const std::unique_ptr<DialogEnd, void (*)(DialogEnd*)> end(new DialogEnd(dialog), [](DialogEnd* e) { e->deleteLater(); });
    dialog->open();
    // If the dialog ended already during open(), its signal has passed, and waiting for it would
    // never resume.
    if (!end->hasEnded()) co_await qCoro(end.get(), &DialogEnd::ended);
    // The parent window may have taken the dialog with it during the wait; that counts as a
    // cancelled choice.
    if (!dialog) co_return QString();
    const QStringList chosen = end->code() == QDialog::Accepted ? dialog->selectedFiles() : QStringList();
    dialog->deleteLater();
    co_return chosen.isEmpty() ? QString() : chosen.first();
}

// The item is taken by value because the coroutine uses it after its first wait, when a caller's
// reference might no longer hold.
QCoro::Task<SharedItemDownloader::Outcome> SharedItemDownloader::download(ChatSharedItem item, QWidget* dialogParent) {
    const std::shared_ptr<bool> alive = alive_;
    // Strict parsing makes a malformed address invalid instead of repairing it, so it is refused
    // below.
    const QUrl url(item.displayUrl().trimmed(), QUrl::StrictMode);
    if (!isDownloadableUrl(url)) {
        show(unusableText());
        Q_EMIT finished(QString(), Outcome::refused, unusableText());
        co_return Outcome::refused;
    }
    const QString name = SharedDownloadNames::suggested(item, url, QDateTime::currentMSecsSinceEpoch());
    const QString proposed = unusedPath(downloadDirectory(), name);
    QPointer<QWidget> parent = dialogParent;
    const QString path = (co_await chooser_(parent, proposed)).trimmed();
    // With the downloader gone, neither a message nor the finished signal can be sent.
    if (!*alive) co_return Outcome::cancelled;
    if (path.isEmpty()) {
        show(cancelledText());
        Q_EMIT finished(QString(), Outcome::cancelled, cancelledText());
        co_return Outcome::cancelled;
    }
    const QString title = MessengerViewHelpers::sharedItemTitle(item);
    show(AppTranslations::text(QStringLiteral("downloading_item"), {{QStringLiteral("name"), title}}));
    const QString failure = co_await transfer(url, path, title);
    if (!*alive) co_return Outcome::failed;
    // Where it went, folder and name; the home folder is short.
    const QString message =
        failure.isEmpty()
            ? AppTranslations::text(QStringLiteral("downloaded_to"),
                                    {{QStringLiteral("path"), SharedDownloadNames::shownPath(path, QDir::homePath())}})
            : AppTranslations::text(QStringLiteral("unable_to_download"), {{QStringLiteral("error"), failure}});
    // The sink gets a path only for a saved file, whereas the finished signal names the chosen
    // path after a failed transfer too.
    show(message, failure.isEmpty() ? path : QString());
    const Outcome outcome = failure.isEmpty() ? Outcome::saved : Outcome::failed;
    Q_EMIT finished(path, outcome, message);
    co_return outcome;
}

// Empty on success, else the failure's text.
QCoro::Task<QString> SharedItemDownloader::transfer(QUrl url, QString path, QString title) {
    const std::shared_ptr<bool> alive = alive_;
    // Shared with the readyRead slot, as are the failure text and the progress mark: both sides
    // work on the same objects, which last as long as either holds them.
    auto file = std::make_shared<QSaveFile>(path);
    if (!file->open(QIODevice::WriteOnly)) co_return file->errorString();

    // A client of its own for this one request: no cookies, no credentials, no API headers.
    auto* network = new QNetworkAccessManager(this);
    QNetworkRequest request(url);
    // Redirects are followed, including from http to https, but not from https down to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setTransferTimeout(transferTimeoutMs);
    QNetworkReply* reply = network->get(request);
    reply->setReadBufferSize(readBufferBytes);
    replies_.append(reply);

    auto failure = std::make_shared<QString>();
    const auto status = [reply] { return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(); };
    auto shownTenth = std::make_shared<qint64>(0);
    connect(reply, &QNetworkReply::readyRead, this, [this, reply, file, failure, status, path, title, shownTenth] {
        // After a failed write nothing more may be added, as the file would have a hole.
        if (!failure->isEmpty()) return;
        // The body must still be read: left in the limited buffer, it could keep the reply from
        // ever finishing.
        if (!isSuccess(status())) {
            // Error pages are not the file: nothing of them is written.
            reply->readAll();
            return;
        }
        const QByteArray chunk = reply->readAll();
        // The failure is stored before abort(), so the disk's error is reported and not the
        // cancellation that abort() causes.
        if (file->write(chunk) != chunk.size()) {
            *failure = file->errorString();
            reply->abort();
            return;
        }
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        // Without a length header the total is -1, and the messages in tenths are skipped.
        const qint64 total = length.isValid() ? length.toLongLong() : -1;
        Q_EMIT progress(path, file->pos(), total);
        // A large file tells how far it got, in tenths, without a message for every chunk.
        if (total > 0 && file->pos() < total && file->pos() * 10 / total > *shownTenth) {
            *shownTenth = file->pos() * 10 / total;
            // With 45 of 100 bytes written the tenth is 45 * 10 / 100 = 4, shown as 40. A jump
            // from 1 to 4 gives one message, not three.
            show(AppTranslations::text(QStringLiteral("downloading_item_progress"),
                                       {{QStringLiteral("name"), title}, {QStringLiteral("percent"), QString::number(*shownTenth * 10)}}));
        }
    });
    if (!reply->isFinished()) co_await qCoro(reply, &QNetworkReply::finished);
    // The reply and the network object are children of the downloader, so once it is gone only
    // this frame's own copies may be used.
    if (!*alive) {
        file->cancelWriting();
        co_return QStringLiteral("Canceled");
    }
    replies_.removeAll(reply);
    // Deletion waits for the event loop, and there is no further wait below, so the status, error
    // and remaining bytes can still be read.
    reply->deleteLater();
    network->deleteLater();

    if (failure->isEmpty()) {
        // The status goes first because Qt reports an error for such answers as well: a 404 reads
        // "HTTP 404" and not Qt's longer text. A code of 0 means no HTTP status came.
        const int code = status();
        if (code != 0 && !isSuccess(code)) *failure = QStringLiteral("HTTP ") + QString::number(code);
        else if (reply->error() != QNetworkReply::NoError) *failure = reply->errorString();
        else if (code == 0) *failure = AppTranslations::text(QStringLiteral("no_http_answer"));
    }
    if (failure->isEmpty()) {
        // Bytes that no readyRead slot has taken may still be buffered; they must be written
        // before the commit or the file would end short.
        const QByteArray rest = reply->readAll();
        if (file->write(rest) != rest.size()) *failure = file->errorString();
    }
    if (!failure->isEmpty()) {
        file->cancelWriting();
        co_return QString(*failure);
    }
    // Only here does the temporary file replace the target, and that step can fail by itself.
    if (!file->commit()) co_return file->errorString();
    co_return QString();
}
