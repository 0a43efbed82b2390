/*
 * Tests the paging of SharedContentDialog against a fetch whose timing and result the test
 * controls. The dialog calls onFetchSharedCategory, which starts scriptedFetch; that records the
 * call in FetchScript and waits until release() lets it return the prepared page, nothing, or an
 * exception. Tests therefore look at the loading state first, then set the result, release, and
 * wait for the dialog to catch up. A new script is made for each test, and release() reaches only
 * fetches that are already waiting.
 */
#include "translations/app_translations.h"
#include "core/auth/auth_exception.h"
#include "features/messenger/presentation/contact_info/shared_content_browser_state.h"
#include "features/messenger/presentation/contact_info/shared_content_dialog.h"
#include "features/messenger/presentation/contact_info/shared_content_error_box.h"
#include "features/messenger/presentation/contact_info/shared_status_line.h"
#include "features/messenger/presentation/contact_info/shared_attachment_row.h"

#include <QCoroSignal>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include "support/patient_waits.h"

namespace {

// Answers the browser's fetches one at a time, when the test says so.
class FetchScript : public QObject {
    Q_OBJECT
public:
    // An offset of nullopt asks for the first page; a value continues from that item.
    struct Call {
        QString key;
        std::optional<int> offset;
    };
    // Filled when a fetch starts, not when it ends, so its size also counts those still waiting.
    QList<Call> calls;
    // Read only after release(), so a test may set it while the fetch is already waiting. Empty
    // stands for a fetch that brought no page.
    std::optional<ChatSharedContentPage> answer;
    // Checked before the answer, so while it is set an answer left from earlier has no effect.
    bool fail = false;

    // Resumes every waiting fetch at once. The signal is not remembered: a fetch started
    // afterwards waits for the next release.
    void release() { Q_EMIT released(); }

Q_SIGNALS:
    void released();
};

// Parameters by value: the frame outlives the dialog when it closes mid-load.
QCoro::Task<std::optional<ChatSharedContentPage>> scriptedFetch(QPointer<FetchScript> script, QString key,
                                                                std::optional<int> offset) {
    // A QCoro task runs at once up to its first suspension, so the call is on record before the
    // caller gets the task back.
    script->calls.append({key, offset});
    co_await qCoro(script.data(), &FetchScript::released);
    // The script may have been deleted during the wait; the QPointer is then null and nothing of
    // it may be read.
    if (!script) co_return std::nullopt;
    if (script->fail) throw AuthException(QStringLiteral("Shared files are unavailable."));
    auto copy = script->answer;
    co_return copy;
}

Json fileItem(int n) {
    return Json{{"id", "file-" + std::to_string(n)},
                {"type", "file"},
                {"url", "https://cdn.example/f" + std::to_string(n) + ".pdf"},
                {"file_meta", {{"original_name", "f" + std::to_string(n) + ".pdf"}}}};
}

// Builds items from to from + count - 1. The total is independent of them: filesPage(0, 72, 72,
// 90) holds 72 files, says 90 exist and continues at 72. has_more follows from whether there is a
// next offset.
ChatSharedContentPage filesPage(int from, int count, std::optional<int> next, qint64 total) {
    Json files = Json::array();
    for (int i = from; i < from + count; ++i) files.push_back(fileItem(i));
    Json json{{"conversation_id", "7"},
              {"category", "files"},
              {"items", files},
              {"counts", {{"files", total}}},
              {"has_more", next.has_value()}};
    // Both branches are wrapped in Json because the conditional needs one common type; without a
    // next offset the key is present and null.
    json["next_offset"] = next ? Json(*next) : Json(nullptr);
    return ChatSharedContentPage::fromJson(json);
}

// Carries counts but no items and an empty category, so a browser for files can take its count
// from it but no rows.
ChatSharedContentPage overview(qint64 files) {
    return ChatSharedContentPage::fromJson(
        Json{{"conversation_id", "7"}, {"category", ""}, {"items", Json::array()}, {"counts", {{"files", files}}}});
}

} // namespace

class TestSharedContentBrowser : public QObject {
    Q_OBJECT

private slots:
    // As the application runs: with a display language (English), whose texts the checks read.
    void initTestCase() { AppTranslations::setCurrentLocale(AppLocale{}); }
    void init();
    void cleanup();
    void firstPageThenMore();
    void failedPageKeepsItemsAndRetries();
    void closingDuringALoadDropsTheAnswer();
    void startPageOfTheSameCategoryPagesOn();
    void hasMoreWithoutOffsetDoesNothing();
    void noAnswerShowsTheEmptyText();
    void categoryFetchRunningAtOpenStaysLoading();

private:
    ContactInfoPanelProps panel(std::optional<ChatSharedContentPage> sharedContent = overview(90)) {
        ContactInfoPanelProps props;
        props.sharedContent = std::move(sharedContent);
        // The callback holds a guarded pointer and not this, so it does not keep the script alive
        // or dangle after cleanup().
        QPointer<FetchScript> s = script;
        props.onFetchSharedCategory = [s](QString key, std::optional<int> offset) {
            return scriptedFetch(s, std::move(key), offset);
        };
        return props;
    }
    static QString statusText(SharedContentDialog& dialog) {
        auto* line = dialog.content()->findChild<SharedStatusLine*>();
        // An empty string means that no status line is shown.
        return line ? line->text() : QString();
    }
    static int rows(SharedContentDialog& dialog) {
        return int(dialog.content()->findChildren<SharedAttachmentRow*>().size());
    }

    FetchScript* script = nullptr;
};

void TestSharedContentBrowser::init() { script = new FetchScript; }

// Runs after every test, also a failed one, when a dialog on the test's stack is already gone.
void TestSharedContentBrowser::cleanup() {
    // Lets any fetch still waiting end before the script goes.
    script->release();
    QCoreApplication::processEvents();
    delete script;
}

void TestSharedContentBrowser::firstPageThenMore() {
    SharedContentDialog dialog(SharedContentCategory::files, panel(), nullptr);
    // The overview is of no category: the browser loads its own first page, with the
    // overview's count meanwhile.
    QCOMPARE(statusText(dialog), QStringLiteral("Loading shared files..."));
    QCOMPARE(dialog.countText(), QStringLiteral("90"));
    // Waits because the dialog may start its first fetch from the event loop and not in its
    // constructor.
    QTRY_COMPARE(script->calls.size(), 1);
    QCOMPARE(script->calls[0].key, QStringLiteral("files"));
    QCOMPARE(script->calls[0].offset, std::nullopt);
    script->answer = filesPage(0, 72, 72, 90);
    script->release();
    QTRY_COMPARE(rows(dialog), 72);
    QVERIFY(dialog.loadMoreButton() && dialog.loadMoreButton()->isEnabled());
    QCOMPARE(dialog.loadMoreButton()->text(), QStringLiteral("Load more"));

    script->answer = filesPage(72, 18, std::nullopt, 90);
    QTest::mouseClick(dialog.loadMoreButton(), Qt::LeftButton);
    QCOMPARE(dialog.loadMoreButton()->text(), QStringLiteral("Loading..."));
    QVERIFY(!dialog.loadMoreButton()->isEnabled());
    // A second press while a page loads asks for nothing more.
    dialog.state().loadMore();
    // Two calls in all: the first page and the one the click asked for. The extra loadMore() must
    // not add a third.
    QCOMPARE(script->calls.size(), 2);
    QCOMPARE(script->calls[1].offset, std::optional<int>(72));
    script->release();
    QTRY_COMPARE(rows(dialog), 90);
    // The second page brings items 72 to 89 and no next offset, so all 90 are there and the button
    // goes.
    QVERIFY(!dialog.loadMoreButton());
    QCOMPARE(dialog.countText(), QStringLiteral("90"));
}

void TestSharedContentBrowser::failedPageKeepsItemsAndRetries() {
    // The start page already belongs to the category, so its four files show at once and nothing
    // is fetched.
    SharedContentDialog dialog(SharedContentCategory::files, panel(filesPage(0, 4, 4, 9)), nullptr);
    QCOMPARE(rows(dialog), 4);
    QCOMPARE(script->calls.size(), 0);
    script->fail = true;
    dialog.state().loadMore();
    // Works without a wait in between because loadMore() starts the fetch directly; a delayed
    // start would miss this signal.
    script->release();
    QTRY_VERIFY(dialog.content()->findChild<SharedContentErrorBox*>());
    auto* error = dialog.content()->findChild<SharedContentErrorBox*>();
    QCOMPARE(error->message(), QStringLiteral("Shared files are unavailable."));
    QCOMPARE(rows(dialog), 4);
    script->fail = false;
    script->answer = filesPage(4, 5, std::nullopt, 9);
    QTest::mouseClick(error->retryButton(), Qt::LeftButton);
    QCOMPARE(script->calls.size(), 2);
    // The retry asks for the same offset 4 as the failed load, so no file is skipped or repeated.
    QCOMPARE(script->calls[1].offset, std::optional<int>(4));
    script->release();
    QTRY_COMPARE(rows(dialog), 9);
    QVERIFY(!dialog.content()->findChild<SharedContentErrorBox*>());
}

void TestSharedContentBrowser::closingDuringALoadDropsTheAnswer() {
    auto* dialog = new SharedContentDialog(SharedContentCategory::media, panel(), nullptr);
    QTRY_COMPARE(script->calls.size(), 1);
    // Deletes the dialog while its fetch is suspended. The fetch then ends by an exception, and in
    // the second round with a page; neither may touch the deleted dialog.
    delete dialog;
    script->fail = true;
    script->release();
    QCoreApplication::processEvents();
    script->fail = false;
    // And the same for an answer that is a page.
    dialog = new SharedContentDialog(SharedContentCategory::media, panel(), nullptr);
    // The script is the same in both rounds, so the count goes on from 1 to 2.
    QTRY_COMPARE(script->calls.size(), 2);
    delete dialog;
    script->answer = filesPage(0, 2, std::nullopt, 2);
    script->release();
    QCoreApplication::processEvents();
}

void TestSharedContentBrowser::startPageOfTheSameCategoryPagesOn() {
    SharedContentDialog dialog(SharedContentCategory::files, panel(filesPage(0, 3, 3, 5)), nullptr);
    // Gives a fetch queued by mistake the chance to start, so that the zero below means something.
    QCoreApplication::processEvents();
    QCOMPARE(script->calls.size(), 0);
    QCOMPARE(rows(dialog), 3);
    QCOMPARE(dialog.countText(), QStringLiteral("5"));
    QVERIFY(dialog.loadMoreButton());
}

void TestSharedContentBrowser::hasMoreWithoutOffsetDoesNothing() {
    // filesPage ties has_more to the offset, so the contradiction of more files but no place to
    // continue has to be set by copyWith.
    ChatSharedContentPage page = filesPage(0, 2, std::nullopt, 9).copyWith({.hasMore = true});
    SharedContentDialog dialog(SharedContentCategory::files, panel(page), nullptr);
    QVERIFY(dialog.loadMoreButton() && dialog.loadMoreButton()->isEnabled());
    QTest::mouseClick(dialog.loadMoreButton(), Qt::LeftButton);
    QCOMPARE(script->calls.size(), 0);
    // With no offset the load must end before it begins: no call, and no button stuck on
    // "Loading...".
    QCOMPARE(dialog.loadMoreButton()->text(), QStringLiteral("Load more"));
}

void TestSharedContentBrowser::noAnswerShowsTheEmptyText() {
    SharedContentDialog dialog(SharedContentCategory::links, panel(std::nullopt), nullptr);
    QTRY_COMPARE(script->calls.size(), 1);
    script->answer.reset();
    script->release();
    // The status line changes only when the load has ended, so the end is awaited before the text
    // is read. No answer is treated as an empty category, not as an error.
    QTRY_VERIFY(!dialog.state().isFirstLoadRunning());
    QCOMPARE(statusText(dialog), SharedContentCategoryInfo::emptyText(SharedContentCategory::links));
    QVERIFY(!dialog.content()->findChild<SharedContentErrorBox*>());
    QVERIFY(!dialog.loadMoreButton());
}

// The page alone would offer "Load more" at offset 2; the panel's running fetch has to override
// that from the moment the dialog is created.
void TestSharedContentBrowser::categoryFetchRunningAtOpenStaysLoading() {
    ContactInfoPanelProps props = panel(filesPage(0, 2, 2, 4));
    props.isLoadingSharedCategory = true;
    SharedContentDialog dialog(SharedContentCategory::files, props, nullptr);
    QVERIFY(dialog.loadMoreButton());
    QCOMPARE(dialog.loadMoreButton()->text(), QStringLiteral("Loading..."));
    QVERIFY(!dialog.loadMoreButton()->isEnabled());
}

QTEST_MAIN(TestSharedContentBrowser)
#include "tst_shared_content_browser.moc"
