/*
 * Runs real downloads from a loopback server into a temporary folder and checks the outcome, the
 * file on disk and the messages shown. A test usually puts a body in the server's store, sets the
 * answer of the save dialog through chooseAnswering, awaits download and then reads what the
 * message sink and the chooser recorded. The address is checked before the dialog is offered, and
 * the dialog is answered before the body is requested; several tests rely on that order. init
 * builds a new server, folder and downloader and empties the records, so no test sees another's
 * files or messages. Two tests stand apart: one drives the real save dialog, the other looks up
 * the default download folder.
 */
#include "translations/app_translations.h"
#include "features/messenger/presentation/contact_info/shared_item_downloader.h"
#include "features/messenger/presentation/contact_info/shared_download_names.h"

#include "dev_server.h"
#include "dev_server_store.h"
#include "support/await_task.h"
#include "support/loopback_server.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include "support/patient_waits.h"

namespace {

// The name goes into original_name, from which the downloader makes its proposal and its
// "Downloading" message, so it may differ from the last part of the address.
ChatSharedItem itemAt(const QString& url, const QString& name = QStringLiteral("plan.csv")) {
    return ChatSharedItem::fromJson(Json{{"id", "file-1"},
                                         {"type", "file"},
                                         {"url", url.toStdString()},
                                         {"file_meta", {{"original_name", name.toStdString()}}}});
}

// A file that cannot be opened gives the same empty result as an empty file, so the tests compare
// against contents that are not empty.
QByteArray contentOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Downloads against the loopback server: only web addresses, nothing written on a failure, the
// target replaced only by a whole 2xx body, large bodies streamed, no API headers sent.
class TestSharedItemDownloader : public QObject {
    Q_OBJECT

private slots:
    // As the application runs: with a display language (English), whose texts the checks read.
    void initTestCase() { AppTranslations::setCurrentLocale(AppLocale{}); }
    // Runs before each test function and again before each row of a table.
    void init();
    void cleanup();
    void onlyWebAddressesAreFetched_data();
    void onlyWebAddressesAreFetched();
    void cancelledDialogWritesNothing();
    void notFoundWritesNothingAndNamesTheStatus();
    void successReplacesTheFile();
    void largeBodyIsStreamedToDisk();
    void proposesAnUnusedNameInTheDownloadFolder();
    void saveDialogAnswersOnceClosed();
    void missingDownloadFolderIsMade();

private:
    // The chooser answers `chosen` and remembers what it was offered.
    void chooseAnswering(const QString& chosen) {
        // The answer is captured by value because callers pass temporaries that are gone by the
        // time the chooser runs. The proposal is recorded before answering, so an empty `offered`
        // proves that the dialog was never reached.
        downloader->setSavePathChooser([this, chosen](QWidget*, QString proposed) -> QCoro::Task<QString> {
            offered << proposed;
            co_return chosen;
        });
    }
    QString url(const QString& path) const { return server->server().baseUrl() + path; }

    std::unique_ptr<LoopbackServer> server;
    std::unique_ptr<SharedItemDownloader> downloader;
    std::unique_ptr<QTemporaryDir> folder;
    // Context object for the message sink. It lives as long as the test object and is not rebuilt
    // by init, unlike the downloader that uses it.
    QObject sinkContext;
    QStringList messages;
    // Filled together with `messages`, so equal positions in the two lists belong to the same
    // notice; a notice without a saved file leaves an empty string here.
    QStringList savedPaths;
    QStringList offered;
};

void TestSharedItemDownloader::init() {
    server = std::make_unique<LoopbackServer>();
    QVERIFY(server->isListening());
    folder = std::make_unique<QTemporaryDir>();
    downloader = std::make_unique<SharedItemDownloader>();
    // Proposals are made in the temporary folder, so the names offered do not depend on what the
    // user's own download folder holds.
    downloader->setDownloadDirectory(folder->path());
    downloader->setMessageSink(&sinkContext, [this](const QString& text, const QString& path) {
        messages << text;
        savedPaths << path;
    });
    messages.clear();
    savedPaths.clear();
    offered.clear();
}

// The downloader goes first, while the server it talks to and the folder it writes to still exist.
void TestSharedItemDownloader::cleanup() {
    downloader.reset();
    server.reset();
    folder.reset();
}

void TestSharedItemDownloader::onlyWebAddressesAreFetched_data() {
    QTest::addColumn<QString>("address");
    QTest::newRow("file") << "file:///etc/passwd";
    QTest::newRow("ftp") << "ftp://files.example/a.csv";
    QTest::newRow("no scheme") << "files.example/a.csv";
    QTest::newRow("no host") << "https:///a.csv";
    QTest::newRow("blank") << "   ";
    QTest::newRow("javascript") << "javascript:alert(1)";
}

void TestSharedItemDownloader::onlyWebAddressesAreFetched() {
    QFETCH(QString, address);
    // The chooser has a usable path ready, so the refusal cannot come from a cancelled dialog.
    // That `offered` stays empty shows the address is checked first.
    chooseAnswering(folder->filePath(QStringLiteral("x")));
    const auto outcome = awaitTask(downloader->download(itemAt(address), nullptr));
    QVERIFY(outcome.succeeded());
    QCOMPARE(*outcome.value, SharedItemDownloader::Outcome::refused);
    QVERIFY(offered.isEmpty());
    QCOMPARE(messages, QStringList{QStringLiteral("Unable to download this item.")});
}

// The body really exists on the server, so only the blank answer can stop the download. Two blanks
// count as cancelling just as an empty string does, and the single message shows that no download
// was announced.
void TestSharedItemDownloader::cancelledDialogWritesNothing() {
    server->server().store().media.put(QStringLiteral("uploads/files/plan.csv"), "a,b\n", QStringLiteral("text/csv"));
    chooseAnswering(QStringLiteral("  "));
    const auto outcome = awaitTask(downloader->download(itemAt(url(QStringLiteral("/uploads/files/plan.csv"))), nullptr));
    QCOMPARE(*outcome.value, SharedItemDownloader::Outcome::cancelled);
    QCOMPARE(messages, QStringList{QStringLiteral("Download canceled.")});
    // The server must not have been asked for the file at all, which means the request waits for
    // the user's choice.
    for (const auto& request : server->server().requests()) QVERIFY(!request.path.startsWith(QLatin1String("/uploads/")));
}

void TestSharedItemDownloader::notFoundWritesNothingAndNamesTheStatus() {
    const QString target = folder->filePath(QStringLiteral("plan.csv"));
    {
        // The inner scope destroys the QFile, which flushes and closes it, so the old content is
        // on disk before the download starts.
        QFile old(target);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("kept");
    }
    chooseAnswering(target);
    const auto outcome = awaitTask(downloader->download(itemAt(url(QStringLiteral("/uploads/none.csv"))), nullptr));
    QCOMPARE(*outcome.value, SharedItemDownloader::Outcome::failed);
    QVERIFY(messages.last().startsWith(QStringLiteral("Unable to download: ")));
    QVERIFY2(messages.last().contains(QStringLiteral("404")), qPrintable(messages.last()));
    // The error reply has arrived by now, yet the old content is whole, so the target was neither
    // truncated nor overwritten with the error body.
    QCOMPARE(contentOf(target), QByteArray("kept"));
    // No half-written save file stays behind either.
    QCOMPARE(QDir(folder->path()).entryList(QDir::Files), QStringList{QStringLiteral("plan.csv")});
}

void TestSharedItemDownloader::successReplacesTheFile() {
    server->server().store().media.put(QStringLiteral("uploads/files/plan.csv"), "new,data\n", QStringLiteral("text/csv"));
    const QString target = folder->filePath(QStringLiteral("chosen.csv"));
    {
        QFile old(target);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    chooseAnswering(target);
    // Empties the server's record so that the later check for exactly one request counts nothing
    // but this download.
    server->server().clearRequests();
    const auto outcome = awaitTask(downloader->download(itemAt(url(QStringLiteral("/uploads/files/plan.csv"))), nullptr));
    QCOMPARE(*outcome.value, SharedItemDownloader::Outcome::saved);
    QCOMPARE(contentOf(target), QByteArray("new,data\n"));
    QCOMPARE(messages.first(), QStringLiteral("Downloading plan.csv..."));
    QCOMPARE(messages.last(),
             QStringLiteral("Downloaded to ") + SharedDownloadNames::shownPath(target, QDir::homePath()));
    QVERIFY(messages.last().endsWith(QStringLiteral("/chosen.csv")));
    // Only the notice about the finished file carries its path; the first one, sent while the
    // download is starting, has an empty path.
    QCOMPARE(savedPaths.last(), target);
    QCOMPARE(savedPaths.first(), QString());
    // A plain GET: none of the API's headers and no session token.
    const auto& requests = server->server().requests();
    // A failed QCOMPARE returns from the function, so this line also protects the call to front()
    // below from an empty list.
    QCOMPARE(requests.size(), size_t(1));
    for (const auto& header : requests.front().headers) {
        // Header names do not depend on case, so they are put in lower case before comparing with
        // "x-" and "authorization".
        const QByteArray name = header.first.toLower();
        QVERIFY2(!name.startsWith("x-"), name.constData());
        QVERIFY(name != "authorization");
    }
}

void TestSharedItemDownloader::largeBodyIsStreamedToDisk() {
    QByteArray body(24 * 1024 * 1024, '\0');
    // The letters run from 'a' to 'w' and repeat every 23 bytes. As 23 shares no factor with the
    // usual power-of-two buffer sizes, a block that is lost or out of place shifts the pattern and
    // is noticed.
    for (qsizetype i = 0; i < body.size(); ++i) body[i] = char('a' + i % 23);
    server->server().store().media.put(QStringLiteral("uploads/files/big.bin"), body,
                                       QStringLiteral("application/octet-stream"));
    const QString target = folder->filePath(QStringLiteral("big.bin"));
    chooseAnswering(target);
    QSignalSpy progress(downloader.get(), &SharedItemDownloader::progress);
    // Part of the body is on disk before the rest has arrived.
    qint64 writtenBeforeEnd = 0;
    // Keeps the highest count reported while the total was not yet reached. The final signal,
    // where both numbers are equal, is left out, so a single report at the end would leave it at
    // zero.
    connect(downloader.get(), &SharedItemDownloader::progress, this,
            [&writtenBeforeEnd](const QString&, qint64 received, qint64 total) {
                if (received < total) writtenBeforeEnd = qMax(writtenBeforeEnd, received);
            });
    // Allows 30 seconds instead of the usual wait, since 24 MiB have to be served, received and
    // written.
    const auto outcome =
        awaitTask(downloader->download(itemAt(url(QStringLiteral("/uploads/files/big.bin")), QStringLiteral("big.bin")),
                                       nullptr),
                  30000);
    QCOMPARE(*outcome.value, SharedItemDownloader::Outcome::saved);
    QVERIFY(progress.count() > 4);
    QVERIFY(writtenBeforeEnd > 0);
    QCOMPARE(QFileInfo(target).size(), body.size());
    QVERIFY(contentOf(target) == body);
    // At least one notice must show a percentage, so progress reaches the user as text and not
    // only as a signal.
    QVERIFY(messages.filter(QStringLiteral("%")).size() >= 1);
}

// With plan.csv already in the folder the proposal moves on to "plan (2).csv", counting the
// existing file as the first. The chooser answers with an empty string, so the download ends there
// and only the offer is checked.
void TestSharedItemDownloader::proposesAnUnusedNameInTheDownloadFolder() {
    server->server().store().media.put(QStringLiteral("uploads/files/plan.csv"), "x", QStringLiteral("text/csv"));
    QFile taken(folder->filePath(QStringLiteral("plan.csv")));
    // Opening for writing is enough to create the file; its content plays no part in the choice of
    // a name.
    QVERIFY(taken.open(QIODevice::WriteOnly));
    taken.close();
    chooseAnswering(QString());
    awaitTask(downloader->download(itemAt(url(QStringLiteral("/uploads/files/plan.csv"))), nullptr));
    QCOMPARE(offered, QStringList{folder->filePath(QStringLiteral("plan (2).csv"))});
}

void TestSharedItemDownloader::saveDialogAnswersOnceClosed() {
    QWidget window;
    window.resize(800, 600);
    window.show();
    const QString proposed = folder->filePath(QStringLiteral("plan.csv"));
    for (const bool accept : {true, false}) {
        // The coroutine starts at once and waits for the dialog, so the task must be kept while
        // the test finds the dialog and closes it.
        QCoro::Task<QString> task = SharedItemDownloader::askForSavePath(&window, proposed);
        QTRY_VERIFY(window.findChild<QFileDialog*>());
        // The dialog is found as a child of the window. Its accept is protected in QFileDialog, so
        // the test closes it by slot name instead of a direct call.
        auto* dialog = window.findChild<QFileDialog*>();
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Save attachment"));
        // As the Save and Cancel buttons do.
        QMetaObject::invokeMethod(dialog, accept ? "accept" : "reject");
        const auto outcome = awaitTask(std::move(task));
        QVERIFY(outcome.succeeded());
        QCOMPARE(*outcome.value, accept ? proposed : QString());
        // Waits until the old dialog is gone; otherwise the second pass could find it again and
        // close the wrong one.
        QTRY_VERIFY(!window.findChild<QFileDialog*>());
    }
}

QTEST_MAIN(TestSharedItemDownloader)
#include "tst_shared_item_downloader.moc"

// Without a downloads folder the proposal is not made against a folder the dialog cannot
// open (it would fall back to the working directory): the folder is made first.
void TestSharedItemDownloader::missingDownloadFolderIsMade() {
    // Home and the configuration folder both move into a temporary folder, because on XDG desktops
    // a file in the configuration folder may name another place for downloads.
    QTemporaryDir home;
    const QByteArray oldHome = qgetenv("HOME");
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toLocal8Bit());
    // A new downloader is used because the one from init has been given a folder and would not
    // look for the default.
    SharedItemDownloader fresh;
    const QString folder = fresh.downloadDirectory();
    // The environment is put back before the checks, since a failing QVERIFY returns at once and
    // would leave the later code with the temporary home.
    qputenv("HOME", oldHome);
    qputenv("XDG_CONFIG_HOME", oldConfig);
    QVERIFY(folder.startsWith(home.path()));
    QVERIFY(QFileInfo(folder).isDir());
}
