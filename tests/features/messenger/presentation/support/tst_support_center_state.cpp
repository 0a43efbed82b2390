/*
 * Drives a SupportCenterState through a real SupportApiClient against a loopback dev server, and
 * checks its ticket list, open ticket, replies, status changes and creations. A case acts on the
 * state, lets the event loop run until its busy flags clear, then compares the state, the snack
 * texts and the requests the server counted. Races are staged by slowing one request with a fault,
 * starting a newer action, and waiting past the delay so the late answer has had its chance to do
 * harm. The server, client, state and spy are rebuilt for each case, so faults, drafts and counts
 * do not carry over.
 */
#include "core/network/api_logger.h"
#include "core/support/support_api_client.h"
#include "features/messenger/presentation/support/support_center_state.h"
#include "support/await_task.h"
#include "support/chat_loopback.h"
#include "translations/app_translations.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>
#include "support/patient_waits.h"

namespace {

// Takes the fault by value and changes just its delay, so other settings survive: a 403 refusal
// passed in becomes a late 403, and a fault covering two requests still covers two.
DevServerFault delayed(int ms, DevServerFault fault = DevServerFault::delay(0)) {
    fault.delayMs = ms;
    return fault;
}

}  // namespace

class TestSupportCenterState : public QObject {
    Q_OBJECT

    std::unique_ptr<ChatLoopback> loopback;
    // The client is built on a raw pointer into the loopback and the state on a raw pointer to the
    // client, so both must outlive their users.
    std::unique_ptr<SupportApiClient> client;
    std::unique_ptr<SupportCenterState> state;
    std::unique_ptr<QSignalSpy> snacks;

    DevServer& server() { return loopback->server.server(); }
    // The key names a route group, not one call: under "supportTickets" both list pages and the
    // fetch of a single ticket are counted.
    size_t requests(const char* key) { return server().requestsFor(QString::fromLatin1(key)).size(); }
    // Tells about this instant only. An answer that a newer action replaced may still be on its
    // way while every flag is down, which is why the race cases wait on after settling.
    bool settled() const {
        return !state->isLoading() && !state->isLoadingMore() && !state->isDetailsLoading() && !state->isSending() &&
               !state->isSavingStatus() && !state->isCreating();
    }
    // Returns at once if nothing is busy, so it relies on an action raising its flag before the
    // call returns; several cases below check exactly that right after acting.
    bool waitSettled(int ms = 5000) { return QTest::qWaitFor([this] { return settled(); }, ms); }
    QStringList snackTexts() const {
        QStringList texts;
        // The text is the first argument of the recorded signal; the list keeps the order of
        // emission, so last() is the newest snack.
        for (const QList<QVariant>& call : *snacks) texts.append(call.at(0).toString());
        return texts;
    }
    // Gives the first ticket with exactly this subject. Zero stands for "not listed", and cases
    // compare with it to prove a ticket is absent.
    qint64 idOf(const QString& subject) const {
        for (const SupportTicket& t : state->tickets()) {
            if (t.subject() == subject) return t.id();
        }
        return 0;
    }
    // Compared with the size of the list, this shows that nothing of another status slipped in.
    int countWithStatus(const QString& status) const {
        int n = 0;
        for (const SupportTicket& t : state->tickets()) n += t.status() == status ? 1 : 0;
        return n;
    }
    // Signed in as maya with the first page listed and its first ticket open.
    void startSignedIn() {
        // The token goes in before start(), because starting without one ends in the sign-in error
        // instead of a request.
        state->setToken(loopback->token);
        state->start();
        // A failed check in this helper leaves the helper, not the test that called it: the
        // failure is recorded and the caller goes on.
        QVERIFY(waitSettled());
        QCOMPARE(state->tickets().size(), qsizetype(20));
        QVERIFY(state->details());
    }

private Q_SLOTS:
    void initTestCase() {
        // Swallows the API log lines so they do not mix with the test output.
        ApiLogger::setSink([](const QString&) {});
        // Snack and error texts are compared word for word in English below, so the locale must
        // not come from the machine.
        AppTranslations::setCurrentLocale(AppLocale{QStringLiteral("en"), std::nullopt});
    }
    void init() {
        // Built from the bottom up, each object on the one before. The spy comes last and records
        // only what is emitted after construction.
        loopback = std::make_unique<ChatLoopback>();
        client = std::make_unique<SupportApiClient>(loopback->http.get());
        state = std::make_unique<SupportCenterState>(client.get());
        snacks = std::make_unique<QSignalSpy>(state.get(), &SupportCenterState::snackRequested);
    }
    void cleanup() {
        // Taken down in the reverse order, so that no object is left holding a pointer to one
        // already destroyed.
        snacks.reset();
        state.reset();
        client.reset();
        loopback.reset();
    }

    void firstLoadOpensTheFirstTicket() {
        // A new state already reports loading, before start() and before any request.
        QVERIFY(state->isLoading());
        QCOMPARE(requests("supportTickets"), size_t(0));  // nothing before start
        startSignedIn();
        QCOMPARE(state->details()->ticket().id(), state->tickets().first().id());
        QCOMPARE(state->selectedTicketId(), std::optional<qint64>(state->tickets().first().id()));
        // The server holds 24 tickets and a page lists 20, so the header shows more than the list
        // does, and 4 tickets remain for page 2.
        QCOMPARE(state->headerCount(), QStringLiteral("24"));
        QVERIFY(state->hasMore());
        QCOMPARE(state->nextPage(), std::optional<qint64>(2));
    }

    // Rule under test: an unnarrowed list shows the total, or the listed count when the total is
    // 0. A narrowed list ignores the total and shows what it lists, with a plus while more pages
    // exist: 24 in total with 20 listed gives "20+", not "24".
    void headerCountText_data() {
        QTest::addColumn<qint64>("total");
        QTest::addColumn<qint64>("listed");
        QTest::addColumn<bool>("narrowed");
        QTest::addColumn<bool>("hasMore");
        QTest::addColumn<QString>("expected");
        QTest::newRow("the server's total") << qint64(24) << qint64(20) << false << true << "24";
        QTest::newRow("no total: the listed") << qint64(0) << qint64(3) << false << false << "3";
        QTest::newRow("searched: what it lists") << qint64(24) << qint64(2) << true << false << "2";
        QTest::newRow("filtered with more pages") << qint64(24) << qint64(20) << true << true << "20+";
        QTest::newRow("filtered to nothing") << qint64(24) << qint64(0) << true << false << "0";
    }
    void headerCountText() {
        QFETCH(qint64, total);
        QFETCH(qint64, listed);
        QFETCH(bool, narrowed);
        QFETCH(bool, hasMore);
        QTEST(SupportCenterState::headerCountText(total, listed, narrowed, hasMore), "expected");
    }

    void withoutATokenNothingIsSent() {
        // No answer is awaited here: without a token start() itself ends the loading and sets the
        // error.
        state->start();
        QVERIFY(!state->isLoading());
        QCOMPARE(state->ticketsError(), std::optional<QString>(QStringLiteral("Please sign in again.")));
        state->loadTickets(true);
        // A token made only of spaces is expected to count as no token.
        state->setToken(QStringLiteral("   "));
        QCOMPARE(requests("supportTickets"), size_t(0));
    }

    void theSameTokenTextDoesNotReload() {
        startSignedIn();
        const size_t before = requests("supportTickets");
        // Equal text is what matters: setting the current token again must not be taken for a
        // change of account.
        state->setToken(QString(loopback->token));
        // Gives a reload started by mistake the time to reach the server and be counted.
        QTest::qWait(50);
        QCOMPARE(requests("supportTickets"), before);
    }

    void loadMoreMergesByIdAndStops() {
        startSignedIn();
        // Index 3 lies inside page 1, so a merge that appended or moved the repeated ticket would
        // show up in the position checks below.
        const qint64 repeated = state->tickets().at(3).id();
        // Page 2 repeats a ticket of page 1 with a new status: it stays in place, updated.
        loopback->replyData(QStringLiteral("supportTickets"),
                            QStringLiteral("{\"items\":[{\"id\":%1,\"status\":\"closed\"},{\"id\":99001},{\"id\":99002}],\"page\":2}")
                                .arg(repeated).toUtf8());
        const qint64 open = state->details()->ticket().id();
        state->loadTickets(false);
        QVERIFY(waitSettled());
        // Index 2 is the third request under this key: page 1 came first, the details of its first
        // ticket second, and page 2 third.
        QCOMPARE(server().requestsFor(QStringLiteral("supportTickets")).at(2).queryValue(QStringLiteral("page")), QStringLiteral("2"));
        // 20 listed plus 3 received makes 22, as one of the three replaces its older copy; the new
        // ones take indexes 20 and 21.
        QCOMPARE(state->tickets().size(), qsizetype(22));
        QCOMPARE(state->tickets().at(3).id(), repeated);
        QCOMPARE(state->tickets().at(3).status(), QStringLiteral("closed"));
        QCOMPARE(state->tickets().at(21).id(), qint64(99002));
        QVERIFY(!state->hasMore());
        // Loading more extends the list but must leave the open ticket alone.
        QCOMPARE(state->details()->ticket().id(), open);
        const size_t before = requests("supportTickets");
        state->loadTickets(false);  // nothing more to load
        QCOMPARE(requests("supportTickets"), before);
    }

    // A ticket the member clicks while a page of the list loads stays the one shown.
    void aTicketClickedWhileTheListLoadsStaysChosen() {
        startSignedIn();
        const qint64 open = state->details()->ticket().id();
        const qint64 clicked = state->tickets().at(4).id();
        QVERIFY(open != clicked);
        // The second argument of delay() spreads the fault over two requests, here the page and
        // the ticket. The page is asked for about 50 ms earlier, so it lands while the clicked
        // ticket is still loading.
        server().setFault(QStringLiteral("supportTickets"), delayed(500, DevServerFault::delay(0, 2)));
        state->loadTickets(false);  // page 2, slow
        QTest::qWait(50);
        state->selectTicket(clicked);  // slow too: the page lands first
        QVERIFY(waitSettled());
        // If the landing page wrongly opened another ticket, that request could start after the
        // first settling; the pause and second wait let it finish before the checks.
        QTest::qWait(100);
        QVERIFY(waitSettled());
        QCOMPARE(state->selectedTicketId(), std::optional<qint64>(clicked));
        QCOMPARE(state->details()->ticket().id(), clicked);
    }

    // Further pages go on with the search that made the list, not with text typed since.
    void loadMorePagesTheSearchThatMadeTheList() {
        startSignedIn();
        state->setSearchText(QStringLiteral("zzz-no-such-ticket"));  // typed, not submitted
        state->loadTickets(false);
        QVERIFY(waitSettled());
        const std::vector<DevServerRequest> asked = server().requestsFor(QStringLiteral("supportTickets"));
        // Found by its page value rather than by position, so the check does not depend on how
        // many ticket fetches came before it.
        const auto page2 = std::find_if(asked.begin(), asked.end(), [](const DevServerRequest& r) {
            return r.queryValue(QStringLiteral("page")) == u"2";
        });
        QVERIFY(page2 != asked.end());
        QCOMPARE(page2->queryValue(QStringLiteral("query")), QString());
        // The typed text matches no ticket, so a list that grew past 20 confirms that page 2 was
        // asked for without it.
        QVERIFY(state->tickets().size() > 20);
    }

    // A new token whose refresh is refused leaves no spinner over the previous account's list.
    void aRefusedRefreshAfterATokenChangeEndsTheSpinner() {
        startSignedIn();
        // The delay is used up by the ticket fetch that follows, so the refresh under the bad
        // token is refused quickly while the old account's ticket is still on its way.
        server().setFault(QStringLiteral("supportTickets"), delayed(600));
        state->selectTicket(state->tickets().at(2).id());  // slow
        QTest::qWait(50);
        state->setToken(QStringLiteral("no-such-token"));
        QVERIFY(waitSettled());
        // Longer than the 600 ms delay: by now the old ticket's answer has arrived, and it must
        // not bring details back under the refused token.
        QTest::qWait(700);
        QVERIFY(!state->isDetailsLoading());
        QVERIFY(state->ticketsError());
        QVERIFY(state->tickets().isEmpty());
        QVERIFY(!state->details());
    }

    // Ids 1, 2, 0 merged with 2, 3, 0 give 1, 2, 0, 3: known ids keep their place and take the
    // newer copy, so 2 turns "solved" and 0 turns "b", and only 3 is added. Id 0 is matched like
    // any other.
    void mergeKeepsTheFirstPlace() {
        auto ticket = [](int id, const char* status) { return SupportTicket::fromJson(Json{{"id", id}, {"status", status}}); };
        const QList<SupportTicket> merged = SupportCenterState::mergeTickets(
            {ticket(1, "opened"), ticket(2, "opened"), ticket(0, "a")}, {ticket(2, "solved"), ticket(3, "opened"), ticket(0, "b")});
        QCOMPARE(merged.size(), qsizetype(4));
        QCOMPARE(merged.at(1).status(), QStringLiteral("solved"));
        QCOMPARE(merged.at(2).status(), QStringLiteral("b"));
        QCOMPARE(merged.at(3).id(), qint64(3));
    }

    // Numbered refreshes: the answer of an older refresh that arrives last is dropped.
    void aSupersededRefreshIsDropped() {
        startSignedIn();
        // One request uses up this fault, so the search is slow and the filter after it is
        // answered first.
        server().setFault(QStringLiteral("supportTickets"), delayed(400));
        state->setSearchText(QStringLiteral("camera"));
        state->submitSearch();  // slow
        QTest::qWait(50);
        // Emptied before the filter is chosen, so that the newer refresh asks by status alone.
        state->setSearchText(QString());
        state->chooseStatusFilter(QStringLiteral("closed"));  // fast, newer
        QVERIFY(QTest::qWaitFor([this] { return !state->isLoading(); }, VelmorTest::patienceMs));
        QVERIFY(waitSettled());
        QTest::qWait(500);  // the slow answer has come and gone
        // The four closed tickets only.
        QCOMPARE(countWithStatus(QStringLiteral("closed")), 4);
        QCOMPARE(state->tickets().size(), qsizetype(4));
        // This ticket matches the dropped search; finding it here would mean the late answer had
        // overwritten or joined the newer list.
        QCOMPARE(idOf(QStringLiteral("Camera not found on Linux")), qint64(0));
        QVERIFY(!state->ticketsError());
    }

    void anAnswerForAnOldTokenIsDropped() {
        startSignedIn();
        server().setFault(QStringLiteral("supportTickets"), delayed(400));
        // Sent with maya's token and answered about 400 ms later, when the state already belongs
        // to lena.
        state->loadTickets(true);  // maya's, slow
        QTest::qWait(50);
        state->setToken(server().issueToken(QStringLiteral("lena")));
        QVERIFY(waitSettled());
        QTest::qWait(500);
        // Lena has a single ticket, so any ticket left over from maya's answer would change the
        // size.
        QCOMPARE(state->tickets().size(), qsizetype(1));
        QCOMPARE(state->tickets().first().subject(), QStringLiteral("Cannot change my user name"));
        // The previous account's open ticket is not this account's: the new list's first opens.
        QVERIFY(!state->ticketError());
        QVERIFY(state->details());
        QCOMPARE(state->details()->ticket().subject(), QStringLiteral("Cannot change my user name"));
    }

    void aLoadMoreAnswerIsDroppedAfterANewerRefresh() {
        startSignedIn();
        server().setFault(QStringLiteral("supportTickets"), delayed(400));
        // The list has 20 tickets when this starts. If its answer were applied after the filter,
        // tickets of other statuses would be appended and the page would become 2.
        state->loadTickets(false);  // page 2, slow
        QTest::qWait(50);
        state->chooseStatusFilter(QStringLiteral("pending"));
        QVERIFY(waitSettled());
        QTest::qWait(500);
        QCOMPARE(countWithStatus(QStringLiteral("pending")), 5);
        QVERIFY(state->tickets().size() <= 6);  // and the open ticket when it is not pending
        QCOMPARE(state->page(), qint64(1));
        // The dropped answer must still end its own spinner, or the list could look busy for good.
        QVERIFY(!state->isLoadingMore());
    }

    // The details of a ticket no longer chosen are not applied.
    void onlyTheTicketAskedForLastIsShown() {
        startSignedIn();
        const qint64 first = state->tickets().at(1).id();
        const qint64 second = state->tickets().at(2).id();
        // Used up by the first ticket's fetch, so the answers arrive in the reverse order of the
        // clicks.
        server().setFault(QStringLiteral("supportTickets"), delayed(400));
        state->selectTicket(first);  // slow
        QTest::qWait(50);
        state->selectTicket(second);
        QVERIFY(waitSettled());
        QCOMPARE(state->details()->ticket().id(), second);
        // Checked a second time once the first ticket's late answer has passed, since that is the
        // moment it could replace the newer one.
        QTest::qWait(500);
        QCOMPARE(state->details()->ticket().id(), second);
        QCOMPARE(state->selectedTicketId(), std::optional<qint64>(second));
        // The status control follows the ticket shown, so it too must come from the second ticket.
        QCOMPARE(state->selectedStatus(), std::optional<QString>(state->details()->ticket().status()));
    }

    void aTicketThatFailsKeepsTheListAndOffersRetry() {
        startSignedIn();
        const qint64 id = state->tickets().at(1).id();
        server().setFault(QStringLiteral("supportTickets"), DevServerFault::httpStatus(500, "{\"status\":\"error\",\"message\":\"Ticket store down\"}"));
        state->selectTicket(id);
        QVERIFY(waitSettled());
        // The message in the error body is shown as it is, not a general text.
        QCOMPARE(state->ticketError(), std::optional<QString>(QStringLiteral("Ticket store down")));
        QVERIFY(state->details());  // kept, only hidden
        QCOMPARE(state->tickets().size(), qsizetype(20));
        // Choosing the ticket that is already selected is the retry, so selectTicket() must not
        // ignore an id just because it is the current one.
        state->selectTicket(*state->selectedTicketId());
        QVERIFY(waitSettled());
        QVERIFY(!state->ticketError());
        QCOMPARE(state->details()->ticket().id(), id);
    }

    void aReplyIsSentTrimmedAndTheTicketReloaded() {
        startSignedIn();
        const qint64 id = state->details()->ticket().id();
        const qsizetype before = state->details()->replies().size();
        // Length is judged after trimming: " x " leaves one character and is refused without a
        // request, while "  ok  " leaves two and is sent.
        state->setReplyText(QStringLiteral(" x "));
        state->sendReply();
        // Comparing the whole list also proves that there was exactly one snack so far.
        QCOMPARE(snackTexts(), QStringList{QStringLiteral("Reply is too short.")});
        QCOMPARE(requests("supportTicketReply"), size_t(0));
        state->setReplyText(QStringLiteral("  ok  "));
        // Attached after the refused attempt, so the single emission counted below belongs to the
        // reply that was sent.
        QSignalSpy cleared(state.get(), &SupportCenterState::replyTextCleared);
        state->sendReply();
        QVERIFY(state->isSending());
        QVERIFY(waitSettled());
        QCOMPARE(QString::fromStdString(LoopbackServer::bodyOf(loopback->lastRequest(QStringLiteral("supportTicketReply"))).dump()), QStringLiteral(R"({"text":"ok"})"));
        // One more reply than before shows that the ticket was fetched again after sending.
        QCOMPARE(state->details()->replies().size(), before + 1);
        QCOMPARE(state->details()->ticket().id(), id);
        QCOMPARE(state->replyText(), QString());
        QCOMPARE(cleared.size(), 1);
        QCOMPARE(snackTexts().last(), QStringLiteral("Reply sent."));
    }

    // A reply acts on the ticket shown and does not pull the member back to it.
    void aReplyDoesNotYankBackAfterAnotherTicketWasChosen() {
        startSignedIn();
        const qint64 replied = state->details()->ticket().id();
        const qint64 other = state->tickets().at(2).id();
        // Keeps the reply unanswered long enough to choose another ticket and type there while it
        // is being sent.
        server().setFault(QStringLiteral("supportTicketReply"), delayed(300));
        state->setReplyText(QStringLiteral("Any news?"));
        state->sendReply();
        QTest::qWait(30);
        state->selectTicket(other);
        state->setReplyText(QStringLiteral("Typed on the other ticket"));
        QVERIFY(waitSettled());
        QTest::qWait(50);
        QCOMPARE(state->details()->ticket().id(), other);
        // When the reply succeeds, just the text of the ticket it was sent to is cleared; clearing
        // the visible field would lose what was typed here.
        QCOMPARE(state->replyText(), QStringLiteral("Typed on the other ticket"));
        // The route id was fixed at sending, so the later choice of another ticket cannot redirect
        // the reply.
        QCOMPARE(loopback->lastRequest(QStringLiteral("supportTicketReply")).routeId, QString::number(replied));
        QCOMPARE(snackTexts().last(), QStringLiteral("Reply sent."));
        // The sent reply is not offered again on its ticket.
        state->selectTicket(replied);
        QCOMPARE(state->replyText(), QString());
        QVERIFY(waitSettled());
    }

    // A reply being written stays with its ticket: another ticket starts empty, and going back
    // finds the text again.
    void aReplyBeingWrittenStaysWithItsTicket() {
        startSignedIn();
        const qint64 first = state->details()->ticket().id();
        const qint64 other = state->tickets().at(1).id();
        state->setReplyText(QStringLiteral("Meant for the first ticket"));
        state->selectTicket(other);
        QCOMPARE(state->replyText(), QString());
        QVERIFY(waitSettled());
        QCOMPARE(state->details()->ticket().id(), other);
        state->setReplyText(QStringLiteral("x"));
        // Too short to be sent, so the text stays behind as this ticket's draft and is found again
        // at the end.
        state->sendReply();
        QCOMPARE(requests("supportTicketReply"), size_t(0));
        state->selectTicket(first);
        QCOMPARE(state->replyText(), QStringLiteral("Meant for the first ticket"));
        QVERIFY(waitSettled());
        state->sendReply();
        QVERIFY(waitSettled());
        QCOMPARE(loopback->lastRequest(QStringLiteral("supportTicketReply")).routeId, QString::number(first));
        // Sending empties the first ticket's draft alone; the other ticket's "x" must survive it,
        // as checked next.
        QCOMPARE(state->replyText(), QString());
        state->selectTicket(other);
        QCOMPARE(state->replyText(), QStringLiteral("x"));
        QVERIFY(waitSettled());
    }

    void aStatusChangeIsSavedAndAFailureRestoresTheStatus() {
        startSignedIn();
        // Looked up by subject because the case needs a ticket that starts out as "opened".
        const qint64 id = idOf(QStringLiteral("Notifications arrive twice"));
        QVERIFY(id > 0);
        state->selectTicket(id);
        QVERIFY(waitSettled());
        QCOMPARE(state->details()->ticket().status(), QStringLiteral("opened"));
        const size_t before = requests("supportTicketUpdate");
        state->updateStatus(QStringLiteral("opened"));  // the current status sends nothing
        QCOMPARE(requests("supportTicketUpdate"), before);

        state->updateStatus(QStringLiteral("pending"));
        // The chosen status shows at once, before the server has answered; this is what has to be
        // undone if saving fails.
        QCOMPARE(state->selectedStatus(), std::optional<QString>(QStringLiteral("pending")));
        QVERIFY(state->isSavingStatus());
        QVERIFY(waitSettled());
        QCOMPARE(state->details()->ticket().status(), QStringLiteral("pending"));
        QCOMPARE(snackTexts().last(), QStringLiteral("Ticket updated."));
        QCOMPARE(state->tickets().first().status(), QStringLiteral("pending"));  // the tile took the fresh copy

        server().setFault(QStringLiteral("supportTicketUpdate"), DevServerFault::httpStatus(403, "{\"status\":\"error\",\"message\":\"Not yours.\"}"));
        state->updateStatus(QStringLiteral("solved"));
        QVERIFY(waitSettled());
        // Goes back to "pending", the last status the server accepted, not to "opened", with which
        // the ticket began.
        QCOMPARE(state->selectedStatus(), std::optional<QString>(QStringLiteral("pending")));
        QCOMPARE(snackTexts().last(), QStringLiteral("Not yours."));
    }

    void aFailedStatusChangeLeavesAnotherShownTicketAlone() {
        startSignedIn();
        const qint64 changed = state->details()->ticket().id();
        const qint64 other = state->tickets().at(4).id();
        // Refused and late at once: the failure arrives when another ticket is already on screen.
        DevServerFault refusal = DevServerFault::httpStatus(403, "{\"status\":\"error\",\"message\":\"Not yours.\"}");
        server().setFault(QStringLiteral("supportTicketUpdate"), delayed(300, refusal));
        // The status must differ from the current one, as choosing the same status sends no
        // request and the refusal would not be met.
        const QString status = state->details()->ticket().status() == QLatin1String("solved") ? QStringLiteral("pending") : QStringLiteral("solved");
        state->updateStatus(status);
        QTest::qWait(30);
        state->selectTicket(other);
        QVERIFY(waitSettled());
        QTest::qWait(50);
        QCOMPARE(state->details()->ticket().id(), other);
        // Undoing the failed change must not write the first ticket's old status into the control
        // of the ticket now shown.
        QCOMPARE(state->selectedStatus(), std::optional<QString>(state->details()->ticket().status()));
        QVERIFY(changed != other);
    }

    void aCreatedTicketIsOpenedAtTheTop() {
        startSignedIn();
        state->chooseStatusFilter(QStringLiteral("solved"));
        QVERIFY(waitSettled());
        state->createTicket({QStringLiteral("Screen share is black"), QStringLiteral("Sharing my screen shows only black.")});
        QVERIFY(state->isCreating());
        QVERIFY(waitSettled());
        // Opened for its maker, but the "solved" list does not show an open ticket.
        QCOMPARE(idOf(QStringLiteral("Screen share is black")), qint64(0));
        QCOMPARE(countWithStatus(QStringLiteral("solved")), int(state->tickets().size()));
        QCOMPARE(state->details()->ticket().subject(), QStringLiteral("Screen share is black"));
        QCOMPARE(snackTexts().last(), QStringLiteral("Ticket created."));

        // A success that names no ticket: there is nothing to open, so the ticket on screen has to
        // stay.
        loopback->replyData(QStringLiteral("supportTicketCreate"), "{}");
        const qint64 open = state->details()->ticket().id();
        const size_t before = requests("supportTickets");
        state->createTicket({QStringLiteral("No id"), QStringLiteral("The server names no id here.")});
        QVERIFY(waitSettled());
        // The look before the request and the list; the open ticket is not fetched again.
        QCOMPARE(requests("supportTickets"), before + 2);
        QCOMPARE(state->details()->ticket().id(), open);

        // A refusal is a clear answer, so no second look at the list is needed to learn whether
        // the ticket was made.
        server().setFault(QStringLiteral("supportTicketCreate"), DevServerFault::httpStatus(400, "{\"status\":\"error\",\"message\":\"Too long.\"}"));
        const size_t listed = requests("supportTickets");
        state->createTicket({QStringLiteral("Refused"), QStringLiteral("This one is refused.")});
        QVERIFY(waitSettled());
        QCOMPARE(snackTexts().last(), QStringLiteral("Too long."));
        QCOMPARE(requests("supportTickets"), listed + 1);  // only the look before the request
    }

    void aCreateWhoseAnswerIsLostIsNotMadeTwice_data() {
        QTest::addColumn<bool>("handled");
        QTest::newRow("made, its answer lost") << true;
        QTest::newRow("never reached the server") << false;
    }
    void aCreateWhoseAnswerIsLostIsNotMadeTwice() {
        QFETCH(bool, handled);
        startSignedIn();
        const QString subject = QStringLiteral("Lost on the way back");
        // Either way the client gets no answer. The server handles the request in the first case
        // and not in the second, so only the tickets listed afterwards can tell the two apart.
        server().setFault(QStringLiteral("supportTicketCreate"),
                          handled ? DevServerFault::answerThenDrop() : DevServerFault::drop());
        state->createTicket({subject, QStringLiteral("Made once <b>only</b>.")});
        QVERIFY(waitSettled());
        qsizetype made = 0;
        for (const SupportTicket& ticket : state->tickets()) made += ticket.subject() == subject;
        if (handled) {
            // Reported as made, and shown, so nobody sends it again.
            QCOMPARE(snackTexts().last(), QStringLiteral("Ticket created."));
            QCOMPARE(state->details()->ticket().subject(), subject);
            // Exactly one: the lost answer led neither to a missing ticket nor to a second request
            // that made a copy.
            QCOMPARE(made, qsizetype(1));
        } else {
            // Nothing was made, so success must not be reported, although the client saw the same
            // broken connection.
            QVERIFY(snackTexts().last() != QStringLiteral("Ticket created."));
            QCOMPARE(made, qsizetype(0));
        }
    }

    // A ticket whose creation answer was lost is looked for only among tickets the member did
    // not have before, whatever the list shows: an identical older one is not taken for it.
    void aLostCreationIsNotAnOlderTwin_data() {
        QTest::addColumn<QString>("list");
        QTest::addColumn<bool>("handled");
        QTest::newRow("status filter, never reached the server") << QStringLiteral("filter") << false;
        QTest::newRow("search, never reached the server") << QStringLiteral("search") << false;
        QTest::newRow("empty list, never reached the server") << QStringLiteral("empty") << false;
        QTest::newRow("status filter, made, its answer lost") << QStringLiteral("filter") << true;
    }
    void aLostCreationIsNotAnOlderTwin() {
        QFETCH(QString, list);
        QFETCH(bool, handled);
        startSignedIn();
        const SupportTicketDraft draft{QStringLiteral("Printer keeps jamming"), QStringLiteral("It jams on every page.")};
        // Counted at the server, through a search of every status.
        const auto made = [this, &draft] {
            // Asks the server directly, because the state's own list is narrowed at this point.
            // Subjects are compared exactly, as a search may return more than the ticket meant.
            const auto page = awaitTask(client->fetchTickets(1, draft.subject, std::nullopt, loopback->token));
            int n = 0;
            for (const SupportTicket& t : page.value->tickets()) n += t.subject() == draft.subject;
            return n;
        };
        const auto first = awaitTask(state->createTicket(draft));
        // Two layers: the task itself must succeed, and the value inside must be empty, which
        // means created. A value there is the reason it was not.
        QVERIFY(first.succeeded() && !*first.value);
        QVERIFY(waitSettled());
        // A created ticket is opened, so the open one is the older twin that must not be mistaken
        // for the next.
        const qint64 older = state->details()->ticket().id();
        if (list == u"filter") {
            state->chooseStatusFilter(QStringLiteral("closed"));
        } else {
            // "Notifications" gives a list that has tickets but not the twin; the other text gives
            // an empty list.
            state->setSearchText(list == u"search" ? QStringLiteral("Notifications") : QStringLiteral("zzz-nothing"));
            state->submitSearch();
        }
        QVERIFY(waitSettled());
        // With the twin out of sight, a comparison against the shown list alone would take it for
        // new and report a creation that did not happen.
        for (const SupportTicket& t : state->tickets()) QVERIFY(t.id() != older);
        QCOMPARE(state->tickets().isEmpty(), list == u"empty");

        server().setFault(QStringLiteral("supportTicketCreate"),
                          handled ? DevServerFault::answerThenDrop() : DevServerFault::drop());
        // Same subject and text as the first, so content cannot tell the two tickets apart; only
        // an id not known before can.
        const auto second = awaitTask(state->createTicket(draft));
        QVERIFY(second.succeeded());
        QVERIFY(waitSettled());
        if (handled) {
            QVERIFY(!*second.value);
            QCOMPARE(snackTexts().last(), QStringLiteral("Ticket created."));
            // The older twin and the new one. In the other branch the count stays at 1.
            QCOMPARE(made(), 2);
            // A higher id shows that the ticket opened is the new one and not its twin.
            QVERIFY(state->details()->ticket().id() > older);
        } else {
            // Not made: the dialog keeps the text and says why.
            QVERIFY(*second.value);
            QVERIFY(snackTexts().last() != QStringLiteral("Ticket created."));
            QCOMPARE(made(), 1);
        }
    }

    // An unsent reply belongs to the account it was typed in: another account that sees the
    // same ticket starts empty, and the first finds it again.
    void anUnsentReplyStaysWithItsAccount() {
        startSignedIn();
        const qint64 ticket = state->details()->ticket().id();
        state->setReplyText(QStringLiteral("Only maya wrote this"));
        // Emma's account can open the same ticket, so the two drafts share a ticket id and differ
        // only by account.
        const QString manager = server().issueToken(QStringLiteral("emma"));
        state->setToken(manager);
        QVERIFY(waitSettled());
        QCOMPARE(state->replyText(), QString());
        // Chosen explicitly, because a change of account opens the first ticket of the new list,
        // which may be a different one.
        state->selectTicket(ticket);
        QVERIFY(waitSettled());
        QCOMPARE(state->details()->ticket().id(), ticket);
        QCOMPARE(state->replyText(), QString());
        state->setReplyText(QStringLiteral("Emma's answer"));

        state->setToken(loopback->token);
        QVERIFY(waitSettled());
        state->selectTicket(ticket);
        QVERIFY(waitSettled());
        // Emma typed later on the same ticket, so a draft kept by ticket id alone would return her
        // text here.
        QCOMPARE(state->replyText(), QStringLiteral("Only maya wrote this"));
    }

    void aFailedFirstLoadShowsTheErrorAndRetries() {
        server().setFault(QStringLiteral("supportTickets"), DevServerFault::httpStatus(503, "{\"status\":\"error\",\"message\":\"Maintenance\"}"));
        state->setToken(loopback->token);
        state->start();
        QVERIFY(waitSettled());
        QCOMPARE(state->ticketsError(), std::optional<QString>(QStringLiteral("Maintenance")));
        QVERIFY(state->tickets().isEmpty());
        // The retry clears the error and raises the loading flag before the answer comes, so the
        // old message does not stay beside the spinner.
        state->loadTickets(true);
        QVERIFY(state->isLoading());
        QVERIFY(!state->ticketsError());
        QVERIFY(waitSettled());
        QCOMPARE(state->tickets().size(), qsizetype(20));
    }

    // Another search or filter lists only what matches it, and opens its first ticket (or none).
    void aSearchOrFilterListsOnlyItsMatches_data() {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("anyMatch");
        QTest::newRow("search with no match") << QStringLiteral("nothing like this") << QString() << false;
        QTest::newRow("search") << QStringLiteral("voice") << QString() << true;
        QTest::newRow("status") << QString() << QStringLiteral("pending") << true;
    }
    void aSearchOrFilterListsOnlyItsMatches() {
        QFETCH(QString, search);
        QFETCH(QString, status);
        QFETCH(bool, anyMatch);
        startSignedIn();
        // An empty column means the row does not use that kind of narrowing; each row sets just
        // one of the two.
        if (!search.isEmpty()) {
            state->setSearchText(search);
            state->submitSearch();
        }
        if (!status.isEmpty()) state->chooseStatusFilter(status);
        QVERIFY(waitSettled());
        QCOMPARE(!state->tickets().isEmpty(), anyMatch);
        for (const SupportTicket& t : state->tickets()) {
            if (!search.isEmpty())
                QVERIFY2(t.subject().contains(search, Qt::CaseInsensitive) || t.text().contains(search, Qt::CaseInsensitive),
                         qPrintable(t.subject()));
            if (!status.isEmpty()) QCOMPARE(t.status(), status);
        }
        if (!anyMatch) {
            // The ticket opened by the first load must go too, or it would stay on screen beside a
            // list that does not hold it.
            QVERIFY(!state->details());
        } else {
            QCOMPARE(state->details()->ticket().id(), state->tickets().first().id());
        }
    }

    // A plain refresh keeps the open ticket open, even one the first page does not hold.
    void aRefreshKeepsTheOpenTicket() {
        startSignedIn();
        QVERIFY(state->hasMore());
        // Brings in page 2, so the last ticket is one that a refresh, which starts over from page
        // 1, does not return.
        state->loadTickets(false);
        QVERIFY(waitSettled());
        const qint64 last = state->tickets().last().id();
        state->selectTicket(last);
        QVERIFY(waitSettled());
        state->loadTickets(true);
        QVERIFY(waitSettled());
        // Unlike a new search or filter, a refresh must not fall back to the first ticket when the
        // open one is absent from the list.
        QCOMPARE(state->details()->ticket().id(), last);
    }

    void anEmptyListWithNothingOpenSelectsNothing() {
        loopback->replyData(QStringLiteral("supportTickets"), "{\"items\":[]}");
        state->setToken(loopback->token);
        state->start();
        QVERIFY(waitSettled());
        QVERIFY(state->tickets().isEmpty());
        QVERIFY(!state->details());
        QVERIFY(!state->selectedTicketId());
        // The answer carries neither tickets nor a total, so the header falls back to the listed
        // count, 0.
        QCOMPARE(state->headerCount(), QStringLiteral("0"));
    }
};

// No widgets or fonts are used, so a core application is enough; it supplies the event loop that
// the waits and the network need.
QTEST_GUILESS_MAIN(TestSupportCenterState)
#include "tst_support_center_state.moc"
