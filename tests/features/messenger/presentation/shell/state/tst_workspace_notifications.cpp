/*
 * Checks which desktop notifications a workspace raises for new messages, how their title and body
 * are made, and what a click on one does. The table-driven checks share one rig that is not
 * started: they set the notification fields directly, call the notification steps and compare the
 * returned notes and the remembered message ids. The longer scenarios each build and start their
 * own rig, and there the notes are read from, or clicked on, the rig's notifier. The shared rig
 * keeps its state from row to row, so the expected results depend on the reset that runs before
 * each one.
 */
#include <QSignalSpy>
#include <QTest>

#include "translations/app_translations.h"
#include "core/network/api_logger.h"
#include "support/workspace_rig.h"
#include "support/patient_waits.h"

namespace {

using Notifications = WorkspaceNotificationSteps;

// Builds a list row as a poll would bring it. By default it is unread and unmuted, the state in
// which a row can be announced, so a test row passes a flag only when that flag is what it tests.
ChatConversationSummary row(const char* id, const char* lastId, bool seen = false, bool muted = false)
{
    ChatConversationSummary::Fields fields;
    fields.conversationId = QString::fromLatin1(id);
    fields.name = QStringLiteral(" Lena ");
    fields.seen = seen;
    fields.isMuted = muted;
    // The expected body for this text is "Hi there": the tags have to vanish and the entity has to
    // end up as one plain space.
    fields.lastMessage = ChatMessageSnippet({.id = QString::fromLatin1(lastId), .message = QStringLiteral("<b>Hi</b>&nbsp;there")});
    return ChatConversationSummary(fields);
}

// The sender becomes the user id, which the message path compares with the signed-in user; the two
// names feed only the title.
ChatMessage message(const char* id, const char* sender, const char* fullName = "Lena Park", const char* userName = "lena")
{
    ChatMessage::Fields fields;
    fields.id = QString::fromLatin1(id);
    fields.userId = QString::fromLatin1(sender);
    fields.userFullname = QString::fromLatin1(fullName);
    fields.userName = QString::fromLatin1(userName);
    // The line break and the two spaces have to collapse into one space, since fromMessages
    // expects "See you soon".
    fields.message = QStringLiteral("See you\n  soon");
    return ChatMessage(fields);
}

// Supplies the mute flag for the message path, where there is no list row to read it from, and the
// name that serves as title when the sender has no usable one.
ChatConversationDetails details(const char* id, bool muted = false, const char* name = "Weekend hike")
{
    ChatConversationDetails::Fields fields;
    fields.conversationId = QString::fromLatin1(id);
    fields.name = QString::fromLatin1(name);
    fields.isMuted = muted;
    return ChatConversationDetails(fields);
}

} // namespace

// Qt Test pairs a slot named x_data with the slot x and runs x once per row, so the two names have
// to be changed together.
class TstWorkspaceNotifications : public QObject {
    Q_OBJECT

    std::unique_ptr<WorkspaceRig> rig;

    // Both helpers dereference rig, so they work only between initTestCase and cleanupTestCase.
    // They reach into the same state object: what is written through quiet() is what the next call
    // on steps() works from.
    Notifications& steps() { return rig->state->notifications(); }
    WorkspaceFields& quiet() { return rig->state->quietFields(); }

private slots:
    void initTestCase()
    {
        // As the application runs: with a display language (English), whose texts the checks read.
        AppTranslations::setCurrentLocale(AppLocale{});
        // The empty sink drops whatever the logger hands it, and it stays set for the rigs the
        // scenarios build themselves.
        ApiLogger::setSink([](const QString&) {});
        rig = std::make_unique<WorkspaceRig>();  // signed in as maya, user id 1; not started
    }
    void cleanupTestCase() { rig.reset(); }

    // Qt Test calls this before each test function and again before each data row. Without it, m3
    // from the "new message" row would still be remembered when later rows offer m3 again, and
    // those rows would stay silent for the wrong reason.
    void init()
    {
        // The two fields stop a repeat in different ways: the first holds the last id of each
        // conversation, the second a set of ids whatever their conversation. Both have to be
        // emptied for a fresh start.
        quiet().notifiedLastMessageIds.clear();
        quiet().notifiedMessageIds.clear();
        // Background and no do-not-disturb is the state in which notes are let through, so a row
        // sets only the condition it is about.
        quiet().isAppInForeground = false;
        quiet().doNotDisturb = false;
        // Leaves the watermarks c1 at m1 and c2 at m2. The padded ids are looked up later as "c2"
        // and "m2", so seeding has to trim them.
        steps().seedDesktopNotificationState({row("c1", "m1", true), row(" c2 ", " m2 ", false)});
    }

    void seedRecordsWithoutShowing()
    {
        // Reads back what init seeded. c2 was seeded as unread, so the empty notifier also shows
        // that a message already there at seeding is not announced, read or not.
        QCOMPARE(quiet().notifiedLastMessageIds.value("c2"), QStringLiteral("m2"));
        QVERIFY(quiet().notifiedMessageIds.contains("m2"));
        QVERIFY(rig->notifier.shown.isEmpty());
    }

    // Every row meets the state left by init. The first one passes all conditions and is
    // announced; each of the others fails one of them and has to stay silent.
    void fromRows_data()
    {
        QTest::addColumn<ChatConversationSummary>("incoming");
        QTest::addColumn<bool>("foreground");
        QTest::addColumn<bool>("doNotDisturb");
        QTest::addColumn<bool>("announced");
        QTest::newRow("new message") << row("c1", "m3") << false << false << true;
        // c9 has no watermark yet, so its last message counts as old: it is recorded without a
        // note, and only a later one could be announced.
        QTest::newRow("first sight") << row("c9", "m9") << false << false << false;
        QTest::newRow("nothing new") << row("c2", "m2") << false << false << false;
        QTest::newRow("foreground") << row("c1", "m3") << true << false << false;
        QTest::newRow("do not disturb") << row("c1", "m3") << false << true << false;
        QTest::newRow("muted") << row("c1", "m3", false, true) << false << false << false;
        QTest::newRow("already read") << row("c1", "m3", true) << false << false << false;
        // c1 stands at m1, so m2 looks new there, but m2 was recorded at seeding for c2. The set
        // of ids stops it, not the watermark of the conversation.
        QTest::newRow("already announced") << row("c1", "m2") << false << false << false;
    }
    void fromRows()
    {
        QFETCH(ChatConversationSummary, incoming);
        QFETCH(bool, foreground);
        QFETCH(bool, doNotDisturb);
        QFETCH(bool, announced);
        quiet().isAppInForeground = foreground;
        quiet().doNotDisturb = doNotDisturb;
        const QList<PendingDesktopNotification> notes = steps().collectDesktopNotificationsFromConversations({incoming});
        QCOMPARE(notes.size(), announced ? 1 : 0);
        // The watermark moves on whatever is announced, so nothing of it comes up later.
        const QString id = incoming.conversationId().trimmed();
        QCOMPARE(quiet().notifiedLastMessageIds.value(id), incoming.lastMessage()->id());
        if (announced) {
            // The title here is the row's name with its spaces kept, unlike the titles taken from
            // a message, which are trimmed.
            QCOMPARE(notes[0], (PendingDesktopNotification{"c1", "m3", " Lena ", "Hi there"}));
        }
        // With both flags off, a message held back by the foreground or by do not disturb would
        // now be announced if the first call had not recorded it.
        quiet().isAppInForeground = false;
        quiet().doNotDisturb = false;
        QVERIFY(steps().collectDesktopNotificationsFromConversations({incoming}).isEmpty());
    }

    void fromMessages_data()
    {
        QTest::addColumn<ChatMessage>("incoming");
        QTest::addColumn<bool>("muted");
        QTest::addColumn<bool>("foreground");
        QTest::addColumn<bool>("announced");
        QTest::newRow("incoming") << message("m5", "3") << false << false << true;
        // The padded " 1 " still has to match the signed-in user's id, so the comparison must not
        // depend on surrounding spaces.
        QTest::newRow("own message") << message("m5", " 1 ") << false << false << false;
        // An id of nothing but spaces counts as no sender, and such a message is not announced.
        QTest::newRow("no sender") << message("m5", " ") << false << false << false;
        QTest::newRow("muted") << message("m5", "3") << true << false << false;
        QTest::newRow("foreground") << message("m5", "3") << false << true << false;
        // m2 was seeded for c2, yet the id alone keeps it silent when it turns up in c1.
        QTest::newRow("already announced") << message("m2", "3") << false << false << false;
    }
    void fromMessages()
    {
        QFETCH(ChatMessage, incoming);
        QFETCH(bool, muted);
        QFETCH(bool, foreground);
        QFETCH(bool, announced);
        quiet().isAppInForeground = foreground;
        const QList<PendingDesktopNotification> notes =
            steps().collectDesktopNotificationsFromMessages({incoming}, details("c1", muted));
        QCOMPARE(notes.size(), announced ? 1 : 0);
        // The watermark moves for own, muted and foreground messages too, from m1 to m5, although
        // none of them gave a note. The row path reads the same watermark, which is how it
        // recognises the message below.
        QCOMPARE(quiet().notifiedLastMessageIds.value("c1"), incoming.id());
        if (announced)
            QCOMPARE(notes[0], (PendingDesktopNotification{"c1", "m5", "Lena Park", "See you soon"}));
        // The next poll's row for the same message announces nothing.
        quiet().isAppInForeground = false;
        // The byte array from toLatin1 is a temporary that lives until the end of this statement,
        // long enough for row() to copy the characters.
        QVERIFY(steps().collectDesktopNotificationsFromConversations({row("c1", incoming.id().toLatin1())}).isEmpty());
    }

    // The title is the first usable of four: the sender's full name, the user name, the
    // conversation's name, a fixed text. A name of only spaces counts as missing, and the chosen
    // one is trimmed, so "  " and " lena " give "lena".
    void titles_data()
    {
        QTest::addColumn<ChatMessage>("incoming");
        QTest::addColumn<ChatConversationDetails>("conversation");
        QTest::addColumn<QString>("title");
        QTest::newRow("full name") << message("1", "3") << details("c") << "Lena Park";
        QTest::newRow("user name") << message("1", "3", "  ", " lena ") << details("c") << "lena";
        QTest::newRow("conversation") << message("1", "3", "", "") << details("c", false, " Hike ") << "Hike";
        // The fixed text is a translated one, so this row holds only with the English locale set
        // in initTestCase.
        QTest::newRow("nothing") << message("1", "3", "", "") << details("c", false, "") << "New message";
    }
    void titles()
    {
        QFETCH(ChatMessage, incoming);
        QFETCH(ChatConversationDetails, conversation);
        QFETCH(QString, title);
        QCOMPARE(Notifications::desktopNotificationTitleFor(incoming, conversation), title);
    }

    void bodies_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("body");
        QTest::newRow("markup and entities") << "<p>Fish&nbsp;&amp; <i>chips</i></p>" << "Fish & chips";
        QTest::newRow("white space") << "  one\n\ttwo   three " << "one two three";
        // A message of nothing but tags gives an empty body, with no substitute text.
        QTest::newRow("only tags") << "<br/><img src=x>" << "";
        // "&amp;lt;" becomes "&lt;" and then "<", so the ampersand has to be decoded before "&lt;"
        // is. The other order would leave "&lt;" in the body.
        QTest::newRow("ampersand first") << "&amp;lt;" << "<";
        // Tags are removed before entities are decoded, so a tag that was written encoded survives
        // as text. Removing tags last would leave only "bold".
        QTest::newRow("encoded tag stays") << "&lt;b&gt;bold&lt;/b&gt;" << "<b>bold</b>";
        QTest::newRow("quotes") << "&quot;hi&quot; &#039;you&#039; &#39;s" << "\"hi\" 'you' 's";
    }
    void bodies()
    {
        QFETCH(QString, text);
        QFETCH(QString, body);
        QCOMPARE(Notifications::cleanDesktopNotificationBody(text), body);
    }

    // A demo member writes into the open conversation while the window is in the background:
    // the poll's row pass announces it once, and its change feed adds nothing more.
    void arrivingMessageIsAnnouncedOnce()
    {
        WorkspaceRig live;
        QVERIFY(live.startAndSettle());
        const QString open = *live.fields().activeConversationId;
        // Relies on the open conversation having a row in the list. The reference points into that
        // list, so the sender's id is copied out before a poll can change it.
        const ChatConversationSummary& openRow = *std::find_if(
            live.fields().conversations.begin(), live.fields().conversations.end(),
            [&](const ChatConversationSummary& r) { return r.conversationId() == open; });
        live.applicationState.setState(Qt::ApplicationInactive);
        const qint64 sender = openRow.userId().toLongLong();
        const qint64 sent = live.dev().postMessageAs(sender, open.toLongLong(), QStringLiteral("Are you\n  there?"));
        QVERIFY(live.poll());
        QCOMPARE(live.notifier.shown.size(), 1);
        QCOMPARE(live.notifier.shown[0].conversationId, open);
        QCOMPARE(live.notifier.shown[0].messageId, QString::number(sent));
        QCOMPARE(live.notifier.shown[0].body, QStringLiteral("Are you there?"));
        // The same poll has to put the message into the open conversation as well. Both passes
        // have therefore met it, and the single note above shows that the second one kept quiet.
        QCOMPARE(live.fields().activeConversation->messages().last().id(), QString::number(sent));
        QVERIFY(live.poll());
        QCOMPARE(live.notifier.shown.size(), 1);

        // Nothing that was on the server before is announced, in the foreground nothing at all.
        live.applicationState.setState(Qt::ApplicationActive);
        live.dev().postMessageAs(sender, open.toLongLong(), QStringLiteral("Hello?"));
        QVERIFY(live.poll());
        QCOMPARE(live.notifier.shown.size(), 1);
    }

    // A search narrows the list, not what is announced: a message outside it is announced while
    // the search shows, and one that arrived just before the search is cleared is not swallowed
    // by the reload that clears it.
    void messagesOutsideASearchAreAnnounced()
    {
        WorkspaceRig live;
        QVERIFY(live.startAndSettle());
        const qint64 omar = live.dev().memberId(QStringLiteral("omar"));
        QString omars;
        // Looks for the conversation with Omar alone, passing over any with several recipients. If
        // there is none, the check after the loop stops the test before an empty id would be
        // turned into the number 0.
        for (const ChatConversationSummary& r : live.fields().conversations) {
            if (r.userId() == QString::number(omar) && !r.multipleRecipients())
                omars = r.conversationId();
        }
        QVERIFY(!omars.isEmpty());
        live.applicationState.setState(Qt::ApplicationInactive);
        QVERIFY(awaitTask(live.loading().submitSearch(QStringLiteral("lena"))).succeeded());
        QVERIFY(live.settle());
        // One remaining row means Omar's conversation is outside the visible list, which the
        // checks below depend on.
        QCOMPARE(live.fields().conversations.size(), qsizetype(1));

        live.dev().postMessageAs(omar, omars.toLongLong(), QStringLiteral("Still on for Friday?"));
        QVERIFY(live.poll());
        QCOMPARE(live.notifier.shown.size(), 1);
        QCOMPARE(live.notifier.shown[0].conversationId, omars);
        QCOMPARE(live.fields().conversations.size(), qsizetype(1));

        // No poll follows this message, so the reload that clears the search is what has to bring
        // it up.
        live.dev().postMessageAs(omar, omars.toLongLong(), QStringLiteral("Hello?"));
        // A newer message elsewhere: that conversation, not Omar's, opens when the list reloads.
        const qint64 lena = live.dev().memberId(QStringLiteral("lena"));
        live.dev().postMessageAs(lena, live.fields().conversations.first().conversationId().toLongLong(),
                                 QStringLiteral("Look at this"));
        QVERIFY(awaitTask(live.loading().submitSearch(QString())).succeeded());
        QVERIFY(live.settle());
        QVERIFY(live.fields().activeConversationId != omars);
        // Two notes in all, one for each message from Omar; the message posted as Lena adds none
        // here.
        QCOMPARE(live.notifier.shown.size(), 2);
        QCOMPARE(live.notifier.shown[1].body, QStringLiteral("Hello?"));
    }

    // After a switch to another account, a click on a notification the previous account raised
    // for a conversation the new one does not have moves nothing.
    void anotherAccountsNotificationIsIgnored()
    {
        WorkspaceRig live;
        QVERIFY(live.startAndSettle());
        const QString mayas = live.fields().conversations.last().conversationId();
        // The task's value is itself a bool, so a switch that finishes but answers false fails the
        // check too.
        QVERIFY(*awaitTask(live.auth.switchConnectedAccount(QString::number(live.dev().memberId(QStringLiteral("sam"))))).value);
        QVERIFY(live.settle());
        QVERIFY(!live.conversationIds().contains(mayas));
        const std::optional<QString> before = live.fields().activeConversationId;
        // An accepted click goes to section 0, as clickOpensTheConversation shows, so staying in
        // section 3 proves that this one was ignored.
        live.state->selectSection(3);
        live.notifier.click(mayas);
        // Nothing signals that a click was ignored, so the event loop gets 100 ms in which a late
        // change could still show.
        QTest::qWait(100);
        QCOMPARE(live.fields().activeConversationId, before);
        QCOMPARE(live.fields().selectedSectionIndex, 3);
    }

    // A click opens the conversation in the chats section, without the loading indicator.
    void clickOpensTheConversation()
    {
        WorkspaceRig live;
        QVERIFY(live.startAndSettle());
        // All three settings are the opposite of what the click has to leave behind, so the checks
        // below cannot pass on values that were there before.
        live.state->selectSection(3);
        live.state->selectThreadFilter(2);
        live.state->setContactInfoPanelOpen(false);
        const QString target = live.fields().conversations.last().conversationId();
        // If the target were open already, the wait below would succeed without the click having
        // done anything.
        QVERIFY(target != live.fields().activeConversationId);
        QSignalSpy raised(live.state.get(), &WorkspaceState::conversationOpenedFromNotification);
        // Stays true once any change signal finds the loading flag set. A look at the end alone
        // would miss an indicator that came and went.
        bool showedSpinner = false;
        QObject::connect(live.state.get(), &WorkspaceState::changed, live.state.get(),
                         [&] { showedSpinner = showedSpinner || live.fields().isLoadingConversation; });
        live.notifier.click(QStringLiteral(" ") + target + QStringLiteral(" "));
        // These checks run directly after the click returns: section, filter, panel and signal
        // change at once, and only the conversation's content comes later.
        QCOMPARE(live.fields().selectedSectionIndex, 0);
        QCOMPARE(live.fields().threadFilterIndex, 0);
        QVERIFY(live.fields().isContactInfoPanelOpen);
        QVERIFY(!live.fields().showThreadListInCompactLayout);
        QCOMPARE(raised.count(), 1);
        // The active conversation can be empty while the load runs, so it is tested before its id
        // is read.
        QVERIFY(QTest::qWaitFor([&] {
            return live.fields().activeConversation && live.fields().activeConversation->conversationId() == target;
        }, VelmorTest::patienceMs));
        QCOMPARE(live.fields().activeRecipientUserId, std::optional(live.fields().conversations.last().userId()));
        QVERIFY(!showedSpinner);

        // Once the workspace is gone, a click does nothing.
        live.state->dispose();
        live.notifier.click(live.fields().conversations.first().conversationId());
        QCOMPARE(live.fields().activeConversation->conversationId(), target);
    }
};

// Runs with a core application only, without a window system; the rig's own application state and
// notifier take the place of the real ones.
QTEST_GUILESS_MAIN(TstWorkspaceNotifications)
#include "tst_workspace_notifications.moc"
