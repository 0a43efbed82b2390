/*
 * Tests the support centre page against an in-process loopback server, and can also show that page
 * as a demo when started with --demo. Rig joins the server, a signed-in token and a shown page; a
 * test acts on the widgets, waits until the page's state has no request running, and then compares
 * widgets, state and the requests the server recorded. Layout, draft checking, tile painting and
 * the empty state are tested without a server, from tables of rows or widgets built on the spot.
 * Faults and crafted replies are set on the server before the action that should meet them.
 */
#include "core/auth/auth_api_client.h"
#include "core/config/app_settings.h"
#include "core/network/api_http_client.h"
#include "core/network/api_logger.h"
#include "core/theme/app_theme.h"
#include "features/messenger/presentation/support/support_busy_button.h"
#include "features/messenger/presentation/support/support_center_header.h"
#include "features/messenger/presentation/support/support_center_layout.h"
#include "features/messenger/presentation/support/support_center_page.h"
#include "features/messenger/presentation/support/support_center_state.h"
#include "features/messenger/presentation/support/support_empty_state.h"
#include "features/messenger/presentation/support/support_html_text.h"
#include "features/messenger/presentation/support/support_inline_empty.h"
#include "features/messenger/presentation/support/support_message_card.h"
#include "features/messenger/presentation/support/support_look.h"
#include "features/messenger/presentation/support/support_new_ticket_dialog.h"
#include "features/messenger/presentation/support/support_pill.h"
#include "features/messenger/presentation/support/support_reply_bubble.h"
#include "features/messenger/presentation/support/support_status_text.h"
#include "core/support/support_ticket.h"
#include "features/messenger/presentation/shared/snack_bar_host.h"
#include "features/messenger/presentation/support/support_ticket_list_model.h"
#include "features/messenger/presentation/support/support_ticket_delegate.h"
#include "features/messenger/presentation/support/support_ticket_list_pane.h"
#include "features/messenger/presentation/support/support_ticket_pane.h"
#include "features/messenger/presentation/support/support_ticket_view.h"
#include "support/await_task.h"
#include "support/chat_loopback.h"
#include "translations/app_translations.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCommandLineParser>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>
#include "support/patient_waits.h"

namespace {

// Builds both themes from the colours in the server's embedded seed, so the look can be set before
// a server runs. The reference picks one of two locals that both live until the function ends.
void applyDemoTheme(bool dark) {
    const AppSettings settings = AppSettings::fromApiJson(DevServer::embeddedSeed()["settings"]);
    const AppThemeData light = AppTheme::light(settings.colors);
    const AppThemeData darkTheme = AppTheme::dark(settings.colors);
    const AppThemeData& theme = dark ? darkTheme : light;
    QApplication::setPalette(theme.palette());
    qApp->setStyleSheet(theme.styleSheet());
}

// The support centre alone, signed in as maya against an in-process loopback server:
//   tst_support_center_page --demo [--dark] [--lang ar] [--size 1440x900]
int runDemo(int argc, char** argv) {
    // Constructed before the parser handles the arguments, the theme is applied and any widget is
    // made, since all of these work on the application object.
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOptions({{QStringLiteral("demo"), QStringLiteral("Show the support centre.")},
                       {QStringLiteral("dark"), QStringLiteral("The dark look.")},
                       {QStringLiteral("lang"), QStringLiteral("Display language."), QStringLiteral("code"), QStringLiteral("en")},
                       {QStringLiteral("size"), QStringLiteral("Window size."), QStringLiteral("WxH"), QStringLiteral("1440x900")}});
    parser.process(app);
    QFont font = QApplication::font();
    font.setFamilies({QStringLiteral("Noto Sans"), QStringLiteral("Noto Color Emoji")});
    QApplication::setFont(font);
    ApiLogger::setSink([](const QString&) {});
    const bool dark = parser.isSet(QStringLiteral("dark"));
    applyDemoTheme(dark);
    AppTranslations::setCurrentLocale(AppLocale::fromName(parser.value(QStringLiteral("lang"))));

    // The declaration order here matters: locals are destroyed in reverse, so the page goes first,
    // then the API client, the HTTP client it points to, and the server last.
    LoopbackServer server;
    if (!server.isListening()) return 2;
    ApiHttpClient http;
    AuthApiClient auth(&http);
    auto signedIn = awaitTask(auth.signIn(QStringLiteral("maya"), QStringLiteral("velmor-demo")));
    // Exit code 2 means the server could not listen and 3 that the sign-in gave no session. The
    // page is built only after both checks, because its props need the session's token.
    if (!signedIn.succeeded() || !signedIn.value->session()) return 3;

    SupportCenterPage page;
    page.setWindowTitle(QStringLiteral("Velmor support centre"));
    page.setProps({dark, signedIn.value->session()->token});
    // The size is split at the "x", so "1440x900" gives a width of 1440 and a height of 900.
    const QStringList size = parser.value(QStringLiteral("size")).split(QLatin1Char('x'));
    page.resize(size.value(0).toInt(), size.value(1).toInt());
    page.move(0, 0);
    page.show();
    return app.exec();
}


// A shown page over the loopback server, signed in as maya.
struct Rig {
    // Declared before the page, so the server is up when the page is constructed and is still
    // there when the page is destroyed.
    ChatLoopback loopback;
    SupportCenterPage page;

    // Without a token the page gets an empty string, which is the signed-out case. The props and
    // the size are set before the page is shown, so its first visible layout already has the
    // requested size.
    explicit Rig(bool withToken = true, QSize size = QSize(1440, 900)) {
        page.setProps({false, withToken ? loopback.token : QString()});
        page.resize(size);
        page.show();
    }
    DevServer& server() { return loopback.server.server(); }
    SupportCenterState& state() { return *page.state(); }
    // Counts the requests the server recorded under one endpoint key. Tests take this number
    // before an action and use it afterwards as the index of the first new request.
    size_t requests(const char* key) { return server().requestsFor(QString::fromLatin1(key)).size(); }
    // Settled means that none of the state's request flags is up. An operation with a flag of its
    // own has to be added here, or tests would read the page while that operation is still
    // running.
    bool settled() {
        const SupportCenterState& s = state();
        return !s.isLoading() && !s.isLoadingMore() && !s.isDetailsLoading() && !s.isSending() && !s.isSavingStatus() &&
               !s.isCreating();
    }
    // The condition is tested before any waiting, so this is of use only when the action has
    // already raised its flag; called too early it returns true at once. Give up comes after 5000
    // ms.
    bool waitSettled() { return QTest::qWaitFor([this] { return settled(); }, 5000); }
    SupportTicketView* view() { return page.ticketPane()->ticketView(); }
    QString snack() { return page.snackBar()->message(); }
    // Opens a ticket whose reply is the given "data" JSON (single quotes for double).
    void openCrafted(const char* data) {
        // Needs a loaded list with at least one ticket, so callers settle the rig first. The first
        // ticket's id replaces $ID in the reply, so that the crafted ticket matches the one being
        // selected.
        const qint64 id = state().tickets().first().id();
        QByteArray body = ChatLoopback::quoted(data);
        body.replace("$ID", QByteArray::number(id));
        // The list and a single ticket's details are both requested under the key supportTickets,
        // so the reply is set after the list has loaded and just before the selection that
        // consumes it.
        loopback.replyData(QStringLiteral("supportTickets"), body);
        state().selectTicket(id);
        // A failed check returns from this helper only; the calling test is marked as failed but
        // carries on with its next line.
        QVERIFY(waitSettled());
        QCOMPARE(page.ticketPane()->content(), SupportTicketPane::Content::ticket);
    }
};

}  // namespace

// Each test that needs the page makes its own Rig, so requests, faults and drafts don't carry over
// from one test to the next. Slots ending in _data fill the table for the slot of the same name,
// which then runs once for each row.
class TestSupportCenterPage : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        ApiLogger::setSink([](const QString&) {});
        // The tests compare English texts, so the locale is fixed here and does not depend on the
        // machine.
        AppTranslations::setCurrentLocale(AppLocale{QStringLiteral("en"), std::nullopt});
    }

    // Each row gives a body size, the room the list and the ticket ask for, and the arrangement
    // expected. Side by side, only the list's width is set and its height is 0; stacked, it is the
    // other way round. The stacked rows agree with one sum: the larger of 0.42 of the height and
    // the list's room, at most 360, then cut so that the ticket keeps its room plus a 16 pixel
    // gap.
    void layoutRule_data() {
        QTest::addColumn<QSize>("body");
        QTest::addColumn<int>("listRoom");
        QTest::addColumn<int>("ticketRoom");
        QTest::addColumn<bool>("ticketOpen");
        QTest::addColumn<int>("listLeast");
        QTest::addColumn<int>("listCollapsed");
        QTest::addColumn<bool>("sideBySide");
        QTest::addColumn<int>("listWidth");
        QTest::addColumn<int>("listHeight");
        const int room = SupportCenterLayout::stackedListFloor;
        const int floor = SupportCenterLayout::stackedTicketFloor;
        // The defaults describe a body with no ticket open, the standard least height for the list
        // and no collapsed height, so rows name these values only where they matter.
        const auto row = [&](const char* name, QSize body, int listRoom, int ticketRoom, bool sideBySide, int listWidth,
                             int listHeight, bool ticketOpen = false, int listLeast = SupportCenterLayout::stackedListLeast,
                             int listCollapsed = 0) {
            QTest::newRow(name) << body << listRoom << ticketRoom << ticketOpen << listLeast << listCollapsed << sideBySide
                                << listWidth << listHeight;
        };
        // One pixel under the 860 threshold of the next row. 0.42 of 800 is 336, which lies under
        // the cap of 360 and is more than the list's own floor.
        row("859 stacks", QSize(859, 800), room, floor, false, 0, 336);
        row("860 side by side", QSize(860, 800), room, floor, true, 346, 0);
        row("stacked 500 high: at least 250", QSize(600, 500), room, floor, false, 0, 250);
        // The list would like 330, but the ticket's floor and the gap take 256 of the 580, which
        // leaves 324.
        row("stacked 580 high: the ticket keeps its floor", QSize(600, 580), room, floor, false, 0, 324);
        // 0.42 of 700 is only 294, so the list's room of 330 wins, and 700 is high enough to leave
        // the ticket its floor as well.
        row("stacked 700 high: two tickets, not 0.42", QSize(600, 700), room, floor, false, 0, 330);
        // 0.42 of 1000 would be 420, so this row meets the cap of 360.
        row("stacked 1000 high: at most 360", QSize(600, 1000), room, floor, false, 0, 360);
        row("wide and short", QSize(1400, 300), room, floor, true, 346, 0);
        row("the room the list asks for", QSize(745, 700), 336, floor, false, 0, 336);
        row("900x700 window: the list short of its room", QSize(745, 550), 336, floor, false, 0, 294);
        // The ticket asks for 280 and the gap adds 16, so 550 - 296 leaves 254, which is just
        // above the least of 250.
        row("a ticket that needs more keeps it", QSize(745, 550), 336, 280, false, 0, 254);
        // 550 - 416 would leave 134. The list stops at 250 instead, which is also more than 0.42
        // of the height, 231.
        row("never under 0.42 of the height", QSize(745, 550), 336, 400, false, 0, 250);
        // With a ticket open, the list yields so the ticket keeps a few lines of its thread.
        row("900x700 window, a ticket open: the list yields", QSize(745, 550), 336, floor, false, 0, 204, true);
        // 0.42 of 900 is 378, capped at 360. The 540 left over is more than the 346 an open ticket
        // and the gap take, so there is nothing to give up.
        row("a ticket open in a tall body: nothing yields", QSize(745, 900), 336, floor, false, 0, 360, true);
        // The boundary: 682 - 346 is exactly 336, the room the list asks for.
        row("a ticket open, just room for both", QSize(745, 682), 336, floor, false, 0, 336, true);
        // 420 - 346 would leave the list 74, so its least height of 160 applies and the ticket
        // gets the rest.
        row("a ticket open in a very short body: the list keeps its least", QSize(745, 420), 336, floor, false, 0, 160, true);
        row("the list's own least", QSize(745, 420), 336, floor, false, 0, 190, true, 190);
        // The ticket's own wish of 360 replaces the smaller open-ticket floor: 600 - 360 - 16 =
        // 224.
        row("a ticket that needs more than the floor", QSize(745, 600), 336, 360, false, 0, 224, true);
        row("side by side, a ticket open", QSize(900, 550), 336, floor, true, 346, 0, true);
        // Shorter still (an 800x600 window): the list keeps its search and chips alone.
        row("800x600 window, a ticket open: the list keeps its search and chips", QSize(645, 440), 336, floor, false, 0,
            110, true, 190, 110);
        // 500 - 346 leaves 154. That is under the list's least of 190, so it collapses, but it
        // takes the 154 and not merely the 110 it needs when collapsed.
        row("the ticket's share once collapsed", QSize(645, 500), 336, floor, false, 0, 154, true, 190, 110);
        // 560 - 346 leaves 214, which is above the least of 190, so the collapsed height plays no
        // part.
        row("room for the list's least: no collapse", QSize(645, 560), 336, floor, false, 0, 214, true, 190, 110);
        row("no ticket open: no collapse", QSize(645, 440), 336, floor, false, 0, 250, false, 190, 110);
    }
    void layoutRule() {
        QFETCH(QSize, body);
        QFETCH(int, listRoom);
        QFETCH(int, ticketRoom);
        QFETCH(bool, ticketOpen);
        QFETCH(int, listLeast);
        QFETCH(int, listCollapsed);
        const SupportCenterLayout layout =
            SupportCenterLayout::forBody(body, listRoom, ticketRoom, ticketOpen, listLeast, listCollapsed);
        // QTEST compares the value with the column of that name in the current row, which is why
        // the expected columns are not fetched above.
        QTEST(layout.sideBySide, "sideBySide");
        QTEST(layout.listWidth, "listWidth");
        QTEST(layout.listHeight, "listHeight");
    }

    // The field fits beside the chips when the row's width less the chips and a gap of 8 is at
    // least searchMinWidth. The second and third rows stand on either side of that limit: equality
    // passes, and chips one pixel wider do not.
    void searchBesideChips_data() {
        QTest::addColumn<int>("rowWidth");
        QTest::addColumn<int>("chipsWidth");
        QTest::addColumn<bool>("beside");
        QTest::newRow("room for the field") << 725 << 470 << true;
        QTest::newRow("just room") << 700 << 700 - 8 - SupportCenterLayout::searchMinWidth << true;
        QTest::newRow("one pixel short") << 700 << 701 - 8 - SupportCenterLayout::searchMinWidth << false;
        QTest::newRow("longer chips wrap under the field") << 725 << 620 << false;
    }
    void searchBesideChips() {
        QFETCH(int, rowWidth);
        QFETCH(int, chipsWidth);
        QTEST(SupportCenterLayout::searchBesideChips(rowWidth, chipsWidth), "beside");
    }

    void arrangesItsPanesByWidth() {
        Rig rig;
        QVERIFY(rig.waitSettled());
        QVERIFY(rig.page.arrangement().sideBySide);
        QCOMPARE(rig.page.listPane()->width(), SupportCenterLayout::listPaneWidth);
        QVERIFY(rig.page.ticketPane()->x() > rig.page.listPane()->x());
        // The body is smaller than the window: the layout rows above use 745x550 for a window of
        // 900x700, which is under the side-by-side threshold.
        rig.page.resize(900, 700);
        QTest::qWait(20);
        QVERIFY(!rig.page.arrangement().sideBySide);
        QCOMPARE(rig.page.listPane()->height(), rig.page.arrangement().listHeight);
        QTRY_VERIFY(rig.page.ticketPane()->y() > rig.page.listPane()->y() + rig.page.listPane()->height() - 1);
        QCOMPARE(rig.page.listPane()->width(), rig.page.ticketPane()->width());
        // Stacked with a ticket open, the list still shows a whole ticket and the open ticket
        // keeps room for its thread between its header and its reply field.
        QVERIFY(rig.page.state()->details().has_value());
        // The row height comes from the list's own delegate, so the check follows a change in the
        // tile's design.
        const auto* tiles = qobject_cast<SupportTicketDelegate*>(rig.page.listPane()->listView()->itemDelegate());
        QVERIFY(tiles);
        // The list's own rows settle a layout pass after the panes do.
        QTRY_VERIFY2(rig.page.listPane()->listView()->viewport()->height() >= tiles->rowHeight(),
                     qPrintable(QString::number(rig.page.listPane()->listView()->viewport()->height())));
        QTRY_VERIFY2(rig.page.ticketPane()->height() >= SupportCenterLayout::openTicketFloor,
                     qPrintable(QString::number(rig.page.ticketPane()->height())));
        QTRY_VERIFY(rig.page.listPane()->searchBesideChips());
    }

    void withoutATokenItAsksToSignInAgain() {
        Rig rig(false);
        QTRY_VERIFY(rig.page.unavailableState()->isVisible());
        QCOMPARE(rig.page.unavailableState()->titleLabel()->text(), QStringLiteral("Support is unavailable"));
        QCOMPARE(rig.page.unavailableState()->messageLabel()->text(), QStringLiteral("Please sign in again."));
        // The button tries again, but with no token there is still nothing to send: the state
        // stays as it is, and the request count below remains 0.
        QTest::mouseClick(rig.page.unavailableState()->actionButton(), Qt::LeftButton);
        QVERIFY(rig.page.unavailableState()->isVisible());
        QCOMPARE(rig.requests("supportTickets"), size_t(0));
    }

    void reloadsOnlyWhenTheTokenTextChanges() {
        Rig rig;
        QVERIFY(rig.waitSettled());
        const size_t before = rig.requests("supportTickets");
        // Builds a separate string with equal text, so a reload would show that the page reacts to
        // the props being set and not to a changed token.
        rig.page.setProps({true, QString(rig.loopback.token)});  // a new look, the same token
        // Gives a wrong reload 30 ms to reach the server, as there is no event to wait for when
        // none is expected.
        QTest::qWait(30);
        QCOMPARE(rig.requests("supportTickets"), before);
        rig.page.setProps({true, rig.server().issueToken(QStringLiteral("maya"))});
        QVERIFY(rig.waitSettled());
        const auto lists = rig.server().requestsFor(QStringLiteral("supportTickets"));
        // Looks only at requests made since the count was taken, and asks for page 1 among them,
        // because a ticket's details are recorded under the same key and would otherwise pass for
        // a reload.
        QVERIFY(std::any_of(lists.begin() + qsizetype(before), lists.end(),
                            [](const DevServerRequest& r) { return r.queryValue(QStringLiteral("page")) == QLatin1String("1"); }));
    }

    void headerCountAndListDiff() {
        Rig rig;
        QVERIFY(rig.waitSettled());
        // The header shows the total of 24 while the first page holds 20 tickets, so a footer for
        // loading more must be there.
        QCOMPARE(rig.page.header()->countChip()->text(), QStringLiteral("24"));
        QCOMPARE(rig.page.listPane()->model()->ticketCount(), 20);
        QVERIFY(rig.page.listPane()->model()->isFooterShown());
        QVERIFY(rig.page.listPane()->loadMoreButton());
        SupportTicketListModel* model = rig.page.listPane()->model();
        // Reading the counter also resets it. This drops the rows counted during the first load,
        // so the next reading covers the status change alone.
        model->takeChangedRowCount();
        // A status change refetches one ticket: only its tile is repainted.
        const QString status = rig.state().details()->ticket().status() == QLatin1String("pending") ? QStringLiteral("solved") : QStringLiteral("pending");
        rig.state().updateStatus(status);
        QVERIFY(rig.waitSettled());
        QCOMPARE(model->takeChangedRowCount(), 1);

        rig.page.listPane()->listView()->scrollToBottom();
        QTRY_VERIFY(rig.page.listPane()->loadMoreButton()->isVisible());  // the list's last item
        QTest::mouseClick(rig.page.listPane()->loadMoreButton(), Qt::LeftButton);
        QVERIFY(rig.waitSettled());
        // With all 24 tickets loaded the footer is gone, so the number of rows equals the number
        // of tickets and the button no longer exists.
        QCOMPARE(model->ticketCount(), 24);
        QCOMPARE(model->rowCount(), 24);
        QTRY_VERIFY(!rig.page.listPane()->loadMoreButton());
    }

    void searchAndFilters() {
        Rig rig;
        QVERIFY(rig.waitSettled());
        QLineEdit* field = rig.page.listPane()->searchField();
        QAction* action = rig.page.listPane()->searchAction();
        QCOMPARE(action->toolTip(), QStringLiteral("Search"));
        // One magnifier: the start icon's; the search button at the end looks different.
        QAction* leading = nullptr;
        for (QAction* a : field->actions())
            if (a != action) leading = a;
        QVERIFY(leading);
        // Converting to Alpha8 keeps only the coverage of each pixel, so two icons of the same
        // shape in different colours would count as equal.
        const auto shape = [](QAction* a) { return a->icon().pixmap(18).toImage().convertToFormat(QImage::Format_Alpha8); };
        QVERIFY(shape(leading) != shape(action));
        const size_t before = rig.requests("supportTickets");
        QTest::keyClicks(field, QStringLiteral("  camera "));
        QCOMPARE(rig.requests("supportTickets"), before);  // typing sends nothing
        QCOMPARE(action->toolTip(), QStringLiteral("Clear"));
        QTest::keyClick(field, Qt::Key_Return);
        QVERIFY(rig.waitSettled());
        const auto lists = rig.server().requestsFor(QStringLiteral("supportTickets"));
        // The query arrives trimmed, although the field was given spaces on both sides.
        QCOMPARE(lists.at(before).queryValue(QStringLiteral("query")), QStringLiteral("camera"));
        // The header counts what the search lists.
        QCOMPARE(rig.page.header()->countChip()->text(), QString::number(rig.state().tickets().size()));
        QVERIFY(rig.state().tickets().size() < 20);
        action->trigger();  // clear
        QVERIFY(rig.waitSettled());
        QCOMPARE(field->text(), QString());
        // A reload makes two requests under this key, the list and then the details of the ticket
        // it opens. If before is 2, the search is at 2, its details at 3 and the cleared list at
        // 4, hence before + 2.
        QVERIFY(!rig.server().requestsFor(QStringLiteral("supportTickets")).at(before + 2).hasQuery(QStringLiteral("query")));

        const QList<QPushButton*> chips = rig.page.listPane()->statusChips();
        // One chip for all tickets, at index 0, and one for each of the five statuses that the
        // status control also offers.
        QCOMPARE(chips.size(), 6);
        QVERIFY(chips.at(0)->isChecked());
        QCOMPARE(chips.at(4)->text(), QStringLiteral("Solved"));
        QTest::mouseClick(chips.at(4), Qt::LeftButton);
        QVERIFY(rig.waitSettled());
        QVERIFY(chips.at(4)->isChecked());
        QVERIFY(!chips.at(0)->isChecked());
        // Taken after the first filtered load, so the request at this index can only come from
        // clicking the chip that is already chosen.
        const size_t filtered = rig.requests("supportTickets");
        QTest::mouseClick(chips.at(4), Qt::LeftButton);  // the chosen chip reloads as well
        QVERIFY(rig.waitSettled());
        QVERIFY(chips.at(4)->isChecked());
        QCOMPARE(rig.server().requestsFor(QStringLiteral("supportTickets")).at(filtered).queryValue(QStringLiteral("status")), QStringLiteral("solved"));
        QTest::mouseClick(chips.at(0), Qt::LeftButton);
        QVERIFY(rig.waitSettled());
        // The first chip sends no status parameter at all. The offset of 2 again steps over the
        // filtered list and its details.
        QVERIFY(!rig.server().requestsFor(QStringLiteral("supportTickets")).at(filtered + 2).hasQuery(QStringLiteral("status")));
    }

    // A composer of true with no can_reply in the data means that replies are allowed unless
    // refused. The last column is the index in the status control, with -1 for no current value;
    // it is compared only where the control is visible.
    void detailsControls_data() {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<bool>("composer");
        QTest::addColumn<bool>("statusControl");
        QTest::addColumn<int>("currentStatus");
        QTest::newRow("replies allowed when the server is silent") << QByteArray("{'ticket':{'id':$ID,'status':'pending'}}") << true << false << -1;
        QTest::newRow("no composer when replies are refused") << QByteArray("{'ticket':{'id':$ID,'can_reply':false}}") << false << false << -1;
        QTest::newRow("an update address shows the status control")
            << QByteArray("{'ticket':{'id':$ID,'status':'pending','update_api':'/update'}}") << true << true << 2;
        // Here the right to change the status comes from the viewer and not from the ticket. The
        // row above it gets the control from update_api and the two below from can_update.
        QTest::newRow("a manager sees it too") << QByteArray("{'ticket':{'id':$ID,'status':'solved'},'viewer':{'can_manage':true}}") << true << true << 3;
        QTest::newRow("a status outside the options has no current value")
            << QByteArray("{'ticket':{'id':$ID,'status':'escalated','can_update':true}}") << true << true << -1;
        QTest::newRow("exact match only") << QByteArray("{'ticket':{'id':$ID,'status':'Pending','can_update':true}}") << true << true << -1;
    }
    void detailsControls() {
        QFETCH(QByteArray, data);
        Rig rig;
        QVERIFY(rig.waitSettled());
        rig.openCrafted(data.constData());
        QTEST(rig.view()->composer()->isVisible(), "composer");
        // A ticket that takes no replies says so where the composer would be.
        QWidget* note = rig.view()->findChild<QWidget*>(QStringLiteral("noReplyNote"));
        // The note must exist in both cases; it and the composer swap visibility, so exactly one
        // of them is shown.
        QVERIFY(note);
        QCOMPARE(note->isVisible(), !rig.view()->composer()->isVisible());
        QTEST(rig.view()->statusControl()->isVisible(), "statusControl");
        if (rig.view()->statusControl()->isVisible()) {
            QCOMPARE(rig.view()->statusControl()->count(), 5);
            QCOMPARE(rig.view()->statusControl()->maximumWidth(), SupportTicketView::statusControlMaxWidth);
            QTEST(rig.view()->statusControl()->currentIndex(), "currentStatus");
        }
    }

    void repliesAndTheirSides() {
        Rig rig;
        QVERIFY(rig.waitSettled());
        // Covers several fallbacks at once: a text of blanks, a replies_count that disagrees with
        // the list, no names for the authors, and a script element inside the HTML.
        rig.openCrafted("{'ticket':{'id':$ID,'text':'  ','replies_count':5},'replies':[{'text':'<p>From us</p>','is_agent':true},"
                        "{'text':'Me <script>x()</script>again'}]}");
        SupportTicketView* view = rig.view();
        // The number comes from the replies received, 2, and not from the replies_count of 5 in
        // the data.
        QCOMPARE(view->repliesCount()->text(), QStringLiteral("2"));
        QVERIFY(!view->noReplies()->isVisible());
        QCOMPARE(view->messageCard()->body()->toPlainText(), QStringLiteral("No message yet."));
        const QList<SupportReplyBubble*> bubbles = view->repliesBox()->findChildren<SupportReplyBubble*>();
        QCOMPARE(bubbles.size(), 2);
        QVERIFY(bubbles.at(0)->isAtStart());
        QCOMPARE(bubbles.at(0)->authorLabel()->text(), QStringLiteral("Support agent"));
        QVERIFY(!bubbles.at(1)->isAtStart());
        QCOMPARE(bubbles.at(1)->authorLabel()->text(), QStringLiteral("Requester"));
        // The script element is dropped together with its content, so "Me " and "again" are joined
        // directly.
        QCOMPARE(bubbles.at(1)->body()->toPlainText(), QStringLiteral("Me again"));
        QVERIFY(bubbles.at(0)->geometry().left() < bubbles.at(1)->findChild<QFrame*>(QStringLiteral("replyBubble"))->mapTo(view, QPoint()).x());

        // Fetches the same ticket without a list of replies, which has to read as none and clear
        // the count of 2 shown before.
        rig.openCrafted("{'ticket':{'id':$ID,'subject':'Quiet'}}");
        QCOMPARE(view->repliesCount()->text(), QStringLiteral("0"));
        QVERIFY(view->noReplies()->isVisible());
        QCOMPARE(view->noReplies()->messageLabel()->text(), QStringLiteral("No replies yet."));
        QCOMPARE(view->messageCard()->authorLabel()->text(), QStringLiteral("Requester"));
    }

    void replyComposer() {
        Rig rig;
        QVERIFY(rig.waitSettled());
        SupportTicketView* view = rig.view();
        const qsizetype before = rig.state().details()->replies().size();
        QCOMPARE(view->sendButton()->toolTip(), QStringLiteral("Send reply"));
        // After trimming, one character is left, which is too short. The draft stays in the field
        // as typed, and no request is made.
        QTest::keyClicks(view->replyField(), QStringLiteral(" x"));
        QTest::mouseClick(view->sendButton(), Qt::LeftButton);
        QCOMPARE(rig.snack(), QStringLiteral("Reply is too short."));
        QCOMPARE(rig.requests("supportTicketReply"), size_t(0));
        QCOMPARE(view->replyField()->toPlainText(), QStringLiteral(" x"));
        view->replyField()->clear();
        QTest::keyClicks(view->replyField(), QStringLiteral("Thanks"));
        QTest::keyClick(view->replyField(), Qt::Key_Return);  // a new line, not a send
        QTest::keyClicks(view->replyField(), QStringLiteral("again"));
        QCOMPARE(rig.requests("supportTicketReply"), size_t(0));
        QTest::mouseClick(view->sendButton(), Qt::LeftButton);
        // The button is disabled as soon as the click is handled, before any answer, so a second
        // click cannot send the reply twice.
        QVERIFY(!view->sendButton()->isEnabled());
        QVERIFY(rig.waitSettled());
        QCOMPARE(rig.state().details()->replies().size(), before + 1);
        QCOMPARE(view->replyField()->toPlainText(), QString());
        QTRY_COMPARE(rig.snack(), QStringLiteral("Reply sent."));
        QVERIFY(view->sendButton()->isEnabled());

        // A refusal shows the server's own message in the snack bar, and the draft is kept, unlike
        // after a successful send, where the field is emptied.
        rig.server().setFault(QStringLiteral("supportTicketReply"), DevServerFault::httpStatus(403, "{\"status\":\"error\",\"message\":\"This ticket is closed.\"}"));
        QTest::keyClicks(view->replyField(), QStringLiteral("Still there?"));
        QTest::mouseClick(view->sendButton(), Qt::LeftButton);
        QVERIFY(rig.waitSettled());
        QCOMPARE(rig.snack(), QStringLiteral("This ticket is closed."));
        QCOMPARE(view->replyField()->toPlainText(), QStringLiteral("Still there?"));
    }

    void statusControlSendsOnlyAChange() {
        Rig rig;
        QVERIFY(rig.waitSettled());
        QComboBox* control = rig.view()->statusControl();
        QVERIFY(control->isVisible());
        const int current = control->currentIndex();
        QVERIFY(current >= 0);
        // Choosing the entry that is already current still makes a combo box emit activated, so
        // the page itself has to ignore it.
        Q_EMIT control->activated(current);
        QCOMPARE(rig.requests("supportTicketUpdate"), size_t(0));
        // The remainder keeps the index valid: with five entries, a current index of 4 gives 0.
        const int other = (current + 1) % control->count();
        control->setCurrentIndex(other);
        // setCurrentIndex does not emit activated, which stands for a choice by the user, so both
        // calls are needed to imitate one.
        Q_EMIT control->activated(other);
        QVERIFY(!control->isEnabled());
        QVERIFY(rig.waitSettled());
        QCOMPARE(rig.requests("supportTicketUpdate"), size_t(1));
        QCOMPARE(control->currentIndex(), other);
        QVERIFY(control->isEnabled());
        QCOMPARE(rig.snack(), QStringLiteral("Ticket updated."));
    }

    // A status change and a reply each show the spinner while the ticket is fetched again; the
    // control that had the keyboard has it again with the fresh ticket.
    void theKeyboardStaysThroughAReload() {
        Rig rig;
        // A widget holds the keyboard focus only in an active window; without this and the wait
        // after it, the hasFocus checks would fail whatever the page does.
        QApplication::setActiveWindow(&rig.page);
        QVERIFY(QTest::qWaitForWindowActive(&rig.page));
        QVERIFY(rig.waitSettled());
        QComboBox* control = rig.view()->statusControl();
        control->setFocus(Qt::TabFocusReason);
        const int other = (control->currentIndex() + 1) % control->count();
        control->setCurrentIndex(other);
        Q_EMIT control->activated(other);
        // The reload has already taken the focus from the control by the time the signal returns.
        // This makes the later check prove a return of the focus and not just that it never moved.
        QVERIFY(!control->hasFocus());
        QVERIFY(rig.waitSettled());
        QCOMPARE(rig.requests("supportTicketUpdate"), size_t(1));
        QTRY_VERIFY(control->hasFocus());

        QTest::keyClicks(rig.view()->replyField(), QStringLiteral("Thanks for looking"));
        rig.view()->sendButton()->setFocus(Qt::TabFocusReason);
        // The space key presses the button that has the focus, so the reply is sent from the
        // keyboard and the focus starts on the very control it must come back to.
        QTest::keyClick(rig.view()->sendButton(), Qt::Key_Space);
        QVERIFY(rig.waitSettled());
        QTRY_COMPARE(rig.snack(), QStringLiteral("Reply sent."));
        QTRY_VERIFY(rig.view()->sendButton()->hasFocus());
    }

    // A refused or dropped creation leaves the dialog open with the member's text and the
    // reason in it; while the request runs the dialog is busy and cannot be dismissed.
    void aFailedCreationKeepsTheDialogAndItsText() {
        Rig rig;
        QVERIFY(rig.waitSettled());
        QTest::mouseClick(rig.page.header()->newTicketButton(), Qt::LeftButton);
        SupportNewTicketDialog* dialog = rig.page.newTicketDialog();
        QVERIFY(dialog);
        QTest::keyClicks(dialog->subjectField(), QStringLiteral("Camera stays dark"));
        QTest::keyClicks(dialog->messageField(), QStringLiteral("The camera preview never starts."));
        // The fault is meant for one request: the second click on Create below goes through
        // without the fault being cleared.
        rig.server().setFault(QStringLiteral("supportTicketCreate"), DevServerFault::drop(1));
        QTest::mouseClick(dialog->createButton(), Qt::LeftButton);
        QVERIFY(dialog->isBusy());
        QVERIFY(!dialog->cancelButton()->isEnabled());
        // Calls reject directly, the path that Escape takes, as the disabled Cancel button covers
        // only the mouse.
        dialog->reject();
        QVERIFY(dialog->isVisible());
        QTRY_VERIFY(!rig.state().isCreating());
        // The same pointer shows that the dialog was kept, not closed and opened again with the
        // old text.
        QCOMPARE(rig.page.newTicketDialog(), dialog);
        QVERIFY(dialog->isVisible() && !dialog->isBusy());
        QCOMPARE(dialog->subjectField()->text(), QStringLiteral("Camera stays dark"));
        QCOMPARE(dialog->messageField()->toPlainText(), QStringLiteral("The camera preview never starts."));
        QVERIFY(dialog->failureLabel()->isVisible() && !dialog->failureLabel()->text().isEmpty());

        // Tries again without touching the fields, so the ticket created must come from the text
        // that outlasted the failure.
        QTest::mouseClick(dialog->createButton(), Qt::LeftButton);
        QTRY_VERIFY(!rig.page.newTicketDialog());
        QVERIFY(rig.waitSettled());
        QCOMPARE(rig.state().details()->ticket().subject(), QStringLiteral("Camera stays dark"));
    }

    void openStatusListSurvivesAnUpdate() {
        Rig rig;
        QVERIFY(rig.waitSettled());
        QComboBox* control = rig.view()->statusControl();
        // Filling the combo box anew would first remove its rows, so a count of 0 below shows that
        // the entries were left alone while the popup was open.
        QSignalSpy refilled(control->model(), &QAbstractItemModel::rowsRemoved);
        control->showPopup();
        QTRY_VERIFY(control->view()->isVisible());
        // Any change of the centre's state draws the pane again.
        Q_EMIT rig.state().changed();
        QCoreApplication::processEvents();
        QVERIFY(control->view()->isVisible());
        QCOMPARE(refilled.count(), 0);
        control->hidePopup();
    }

    void newTicketDialog() {
        Rig rig;
        QVERIFY(rig.waitSettled());
        QTest::mouseClick(rig.page.header()->newTicketButton(), Qt::LeftButton);
        SupportNewTicketDialog* dialog = rig.page.newTicketDialog();
        QVERIFY(dialog);
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->windowTitle(), QStringLiteral("New support ticket"));
        // The icons lead inside the fields; the labels above them are words alone.
        QVERIFY(dialog->subjectField()->actions().isEmpty());  // no unnamed button for a reader
        QVERIFY(dialog->subjectField()->findChild<QLabel*>(QStringLiteral("fieldIcon")));
        QVERIFY(dialog->messageField()->findChild<QLabel*>(QStringLiteral("fieldIcon")));
        // Looks at labels whose parent is the dialog itself; the icon labels are children of the
        // fields and are passed over.
        for (QLabel* label : dialog->findChildren<QLabel*>())
            if (label->parentWidget() == dialog) QVERIFY2(label->pixmap().isNull(), qPrintable(label->text()));
        // Both texts miss their limit by one: "ab" has two characters after trimming where three
        // are needed, and "too short" has nine where ten are needed.
        QTest::keyClicks(dialog->subjectField(), QStringLiteral(" ab "));
        QTest::keyClicks(dialog->messageField(), QStringLiteral("too short"));
        QVERIFY(dialog->subjectError()->isHidden());  // not while typing
        QTest::mouseClick(dialog->createButton(), Qt::LeftButton);
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->subjectError()->text(), QStringLiteral("Subject is too short."));
        QCOMPARE(dialog->messageError()->text(), QStringLiteral("Message is too short."));
        QVERIFY(dialog->subjectError()->isVisible() && dialog->messageError()->isVisible());
        // In the error colour, though the page's own label rule also reaches the dialog.
        QCOMPARE(dialog->subjectError()->palette().color(QPalette::WindowText), SupportLook::forDark(false).error);
        // Cancelling after the failed check must leave no trace: the dialog is gone, no request
        // went out and the state is not creating.
        QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
        QTRY_VERIFY(!rig.page.newTicketDialog());
        QCOMPARE(rig.requests("supportTicketCreate"), size_t(0));
        QVERIFY(!rig.state().isCreating());

        QTest::mouseClick(rig.page.header()->newTicketButton(), Qt::LeftButton);
        dialog = rig.page.newTicketDialog();
        QVERIFY(dialog && dialog->subjectField()->text().isEmpty());  // each opening starts empty
        QTest::keyClicks(dialog->subjectField(), QStringLiteral("  Screen share is black "));
        QTest::keyClicks(dialog->messageField(), QStringLiteral("Sharing my screen shows only black.  "));
        // Holds the answer back so that the busy state of the header's button can be observed
        // before the creation finishes.
        rig.server().setFault(QStringLiteral("supportTicketCreate"), DevServerFault::delay(200));
        QTest::mouseClick(dialog->createButton(), Qt::LeftButton);
        QTRY_VERIFY(rig.state().isCreating());
        QVERIFY(!rig.page.header()->newTicketButton()->isEnabled());
        QVERIFY(rig.page.header()->newTicketButton()->isBusy());
        QVERIFY(rig.waitSettled());
        QVERIFY(!rig.page.newTicketDialog());
        // Compares the whole body, so it also shows that both texts are trimmed before sending and
        // that nothing else is sent along.
        QCOMPARE(QString::fromStdString(LoopbackServer::bodyOf(rig.loopback.lastRequest(QStringLiteral("supportTicketCreate"))).dump()),
                 QStringLiteral(R"({"subject":"Screen share is black","text":"Sharing my screen shows only black."})"));
        // The new ticket is both the open one and the first in the list, so the list and the
        // details have been brought up to date by now.
        QCOMPARE(rig.state().details()->ticket().subject(), QStringLiteral("Screen share is black"));
        QCOMPARE(rig.page.listPane()->model()->ticketAt(0).subject(), QStringLiteral("Screen share is black"));
        QCOMPARE(rig.view()->subjectLabel()->accessibleName(), QStringLiteral("Screen share is black"));
        QVERIFY(rig.page.header()->newTicketButton()->isEnabled());
    }

    // A ticket tile's status pill leads with its status's icon: the status colour's ink runs
    // the icon's width and a gap further than the label alone.
    void ticketTilePillLeadsWithTheStatusIcon_data() {
        QTest::addColumn<QString>("status");
        QTest::addColumn<int>("glyph");
        QTest::newRow("solved") << QStringLiteral("solved") << int(AppIconGlyph::checkCircle);
        QTest::newRow("pending") << QStringLiteral("pending") << int(AppIconGlyph::warning);
        QTest::newRow("in progress") << QStringLiteral(" in_progress ") << int(AppIconGlyph::refresh);
        QTest::newRow("opened") << QStringLiteral("opened") << int(AppIconGlyph::info);
    }
    // Paints one tile into an image and measures how wide the status colour reaches, since a
    // painted pill offers no widget to ask.
    void ticketTilePillLeadsWithTheStatusIcon() {
        QFETCH(QString, status);
        QFETCH(int, glyph);
        // The padded status in one row and the capitalised "Closed" below show that the glyph
        // lookup ignores surrounding blanks and case, whereas the status control matches exactly.
        QCOMPARE(int(SupportStatusText::glyph(status)), glyph);
        QCOMPARE(int(SupportStatusText::glyph(QStringLiteral("Closed"))), int(AppIconGlyph::lock));
        SupportTicketListModel model;
        model.setTickets({SupportTicket::fromJson(Json{{"id", 1}, {"subject", "Login"}, {"status", status.toStdString()},
                                                       {"status_label", "Status"}})});
        SupportTicketDelegate tiles;
        QStyleOptionViewItem option;
        option.rect = QRect(0, 0, 420, tiles.rowHeight());
        option.direction = Qt::LeftToRight;
        option.font = QApplication::font();
        QImage image(option.rect.size(), QImage::Format_ARGB32);
        image.fill(Qt::white);
        {
            // The inner block destroys the painter, and so ends the painting, before the pixels
            // are read.
            QPainter painter(&image);
            tiles.paint(&painter, option, model.index(0));
        }
        const QColor ink = SupportStatusText::color(status, false);
        // A column counts as inked when one of its pixels is close to the status colour: the
        // differences in red, green and blue must add up to less than 90, which lets in slightly
        // blended edges. Rows above 70 are skipped, so ink in the upper part of the tile does not
        // count.
        const auto inked = [&](int x) {
            for (int y = 70; y < image.height(); ++y) {
                const QColor c = image.pixelColor(x, y);
                if (qAbs(c.red() - ink.red()) + qAbs(c.green() - ink.green()) + qAbs(c.blue() - ink.blue()) < 90) return true;
            }
            return false;
        };
        // Both stay -1 when no column is inked, which the final check reports as a failure.
        int first = -1, last = -1;
        for (int x = 0; x < image.width(); ++x)
            if (inked(x)) {
                if (first < 0) first = x;
                last = x;
            }
        // Measures the label alone in 12 pixel bold, starting from the same application font that
        // the option hands to the delegate.
        QFont font = QApplication::font();
        font.setPixelSize(12);
        font.setWeight(QFont::Bold);
        const int label = QFontMetrics(font).horizontalAdvance(SupportStatusText::label(status, QStringLiteral("Status")));
        // Both end columns count, hence the + 1. Ink from column 20 to 79 is 60 wide, which passes
        // for a label of up to 48; a pill without its icon would fall short of the extra 12.
        QVERIFY2(first >= 0 && last - first + 1 >= label + 12,
                 qPrintable(QStringLiteral("ink %1..%2, label %3").arg(first).arg(last).arg(label)));
    }

    void everyControlIsNamed() {
        Rig rig;
        QVERIFY(rig.waitSettled());
        for (QAbstractButton* button : rig.page.findChildren<QAbstractButton*>()) {
            // isVisibleTo leaves out buttons that are hidden within the page, such as those of a
            // state not on show, without depending on the window itself being visible.
            if (!button->isVisibleTo(&rig.page)) continue;
            QVERIFY2(!button->accessibleName().isEmpty() || !button->text().isEmpty(), button->metaObject()->className());
            // A button with an icon alone needs a tooltip as well as an accessible name, so that
            // sighted users can also learn what it does.
            if (button->text().isEmpty()) QVERIFY2(!button->toolTip().isEmpty(), qPrintable(button->objectName()));
        }
        QVERIFY(!rig.page.listPane()->searchField()->accessibleName().isEmpty());
        QVERIFY(!rig.view()->replyField()->accessibleName().isEmpty());
        const QModelIndex first = rig.page.listPane()->model()->index(0);
        QVERIFY(first.data(Qt::AccessibleTextRole).toString().contains(rig.state().tickets().first().subject()));
    }

    // The widths are those at which the message has to wrap differently: the list pane's own width
    // for the compact form, and a wide and a narrow ticket pane for the full one.
    void emptyStatesShowTheirWholeMessage_data() {
        QTest::addColumn<bool>("compact");
        QTest::addColumn<int>("width");
        QTest::newRow("the list's, beside the ticket") << true << SupportCenterLayout::listPaneWidth;
        QTest::newRow("the ticket pane's") << false << 620;
        QTest::newRow("the ticket pane's, narrow") << false << 300;
    }
    void emptyStatesShowTheirWholeMessage() {
        QFETCH(bool, compact);
        QFETCH(int, width);
        QWidget holder;
        auto* layout = new QVBoxLayout(&holder);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* empty = new SupportEmptyState(compact, &holder);
        layout->addWidget(empty);
        empty->setContent(AppIconGlyph::ticket, AppTranslations::text(QStringLiteral("no_support_tickets")),
                          AppTranslations::text(QStringLiteral("create_ticket_and_appear")),
                          AppTranslations::text(QStringLiteral("new_ticket")));
        // The holder is 520 high, enough for the whole content, so a label that is cut off points
        // to the layout and not to a lack of room.
        holder.resize(width, 520);
        holder.show();
        QVERIFY(QTest::qWaitForWindowExposed(&holder));
        for (QLabel* label : {empty->titleLabel(), empty->messageLabel()}) {
            // A wrapped label given less height than its lines need cuts the last of them off.
            QTRY_VERIFY2(label->height() >= label->heightForWidth(label->width()),
                         qPrintable(QStringLiteral("%1: %2 high for %3").arg(label->text()).arg(label->height())
                                        .arg(label->heightForWidth(label->width()))));
            QVERIFY(label->width() <= holder.width());
        }
    }

    // The subject needs at least three characters and the message ten, counted after trimming. The
    // errors are translation keys, and an empty string in a row means no error.
    void draftCheck_data() {
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("subjectError");
        QTest::addColumn<QString>("messageError");
        QTest::newRow("two characters after trimming") << "  ab  " << "0123456789" << "subject_too_short" << "";
        QTest::newRow("three pass") << "abc" << "0123456789" << "" << "";
        // Blanks and the line break at the ends are not counted, which leaves the nine digits from
        // 0 to 8.
        QTest::newRow("nine characters after trimming") << "Help" << "  012345678 \n" << "" << "message_too_short";
        QTest::newRow("both at once") << " " << "short" << "subject_too_short" << "message_too_short";
        // Each emoji takes two code units, so the subject counts 2 + 1 = 3 and the message 5 x 2 =
        // 10; both just reach their limits.
        QTest::newRow("UTF-16 code units: one emoji is two") << "😀a" << "😀😀😀😀😀" << "" << "";
    }
    void draftCheck() {
        QFETCH(QString, subject);
        QFETCH(QString, message);
        const SupportTicketDraft::Check check = SupportTicketDraft::check(subject, message);
        // An absent error becomes an empty string here, so it can be compared with the empty cells
        // of the table.
        QTEST(check.subjectError.value_or(QString()), "subjectError");
        QTEST(check.messageError.value_or(QString()), "messageError");
    }
};

// Takes the place of QTEST_MAIN so that --demo can be handled first. The arguments are compared by
// hand because the test runner would not know this option.
int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        // Leaves before the application below is created: runDemo makes its own, and a process may
        // hold only one at a time.
        if (qstrcmp(argv[i], "--demo") == 0) return runDemo(argc, argv);
    }
    QApplication app(argc, argv);
    TestSupportCenterPage test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_support_center_page.moc"
