/*
 * Runs the workspace's message and conversation actions against a development server held by a
 * WorkspaceRig, and checks both ends: the fields, snack bars and confirmations on one side, the
 * requests that arrived on the other. A typical test starts the rig, opens a conversation, plants
 * a fault for one request key, starts a step and awaits its task. Checks made before the await see
 * the optimistic state, checks after it the settled or rolled back one, so the fault has to be
 * planted before the step starts. The category flattening, the profile address helpers and the
 * report dialog are called directly, without a rig.
 */
#include <QComboBox>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>

#include "core/network/api_logger.h"
#include "dev_server_store.h"
#include "features/messenger/presentation/contact_info/report_user_dialog.h"
#include "features/messenger/presentation/shared/messenger_button.h"
#include "features/messenger/presentation/shell/state/workspace_action_steps.h"
#include "support/workspace_rig.h"
#include "translations/app_translations.h"
#include "support/patient_waits.h"

namespace {

using Steps = WorkspaceActionSteps;

// Selecting only starts the load, so this waits until loading has ended and the shown conversation
// has the wanted id; the id check keeps a conversation opened earlier from passing as the new one.
// On a timeout it returns false without calling settle.
bool openConversation(WorkspaceRig& rig, const QString& id)
{
    rig.state->selectThread(id, QString());
    return QTest::qWaitFor([&] {
        const auto& f = rig.fields();
        return !f.isLoadingConversation && f.activeConversation && f.activeConversation->conversationId() == id;
    }, VelmorTest::patienceMs) && rig.settle();
}

// The pointer leads into the rig's current fields, so use it at once and do not keep it across an
// action. Null means that the list has no such row, which the delete tests rely on.
const ChatConversationSummary* row(const WorkspaceRig& rig, const QString& id)
{
    for (const ChatConversationSummary& r : rig.fields().conversations)
        if (r.conversationId() == id)
            return &r;
    return nullptr;
}

// With no snack bar yet this gives an empty string, as calling back() on an empty container is
// undefined; a comparison with an expected text then simply fails.
QString lastSnack(const WorkspaceRig& rig) { return rig.ui.snackBars.empty() ? QString() : rig.ui.snackBars.back().message; }

// Without children this makes a leaf; nesting the calls builds the category trees used by the
// report tests.
ChatReportCategory category(qint64 id, QString name, QList<ChatReportCategory> children = {})
{
    return ChatReportCategory(ChatReportCategory::Fields{.id = id, .name = name, .subCategories = children});
}

}  // namespace

class TstWorkspaceActions : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The sink is static, so setting it once here silences the API log for the whole test
        // class.
        ApiLogger::setSink([](const QString&) {});
        // A fixed locale makes the texts independent of the machine's settings, which matters
        // because several checks compare literal English sentences.
        AppTranslations::setCurrentLocale(AppLocale{});
    }

    void deleteMessage()
    {
        WorkspaceRig rig;
        QVERIFY(rig.startAndSettle());
        QVERIFY(openConversation(rig, QStringLiteral("102")));
        // The loop has no break, so this ends as the newest own message in list order. It is a
        // copy, because the list it came from changes when the message is deleted.
        std::optional<ChatMessage> own;
        for (const ChatMessage& m : rig.fields().activeConversation->messages())
            if (m.userId() == rig.state->viewerUserId())
                own = m;
        QVERIFY(own);
        const int before = rig.fields().activeConversation->messages().size();

        // Cancelled: nothing reaches the server.
        rig.ui.answers = {false};
        // This dialog uses up the one scripted answer. The deletes further down script none and
        // still go through, so a missing answer counts as a yes.
        QVERIFY(awaitTask(rig.state->steps<Steps>().deleteMessage(*own)).succeeded());
        QVERIFY(rig.dev().requestsFor(QStringLiteral("chatMessage")).empty());

        // Deleting the message being edited leaves edit mode and empties the composer.
        rig.state->update([&](WorkspaceFields& f) {
            // Edit mode is set straight in the fields, and with the very message deleted next;
            // with another one the two clearing checks below would not test the link between them.
            f.editingMessage = own;
            f.composerText = QStringLiteral("half an edit");
        });
        QVERIFY(awaitTask(rig.state->steps<Steps>().deleteMessage(*own)).succeeded());
        QCOMPARE(rig.ui.confirmations.back().title, AppTranslations::text(QStringLiteral("delete_message_title")));
        QCOMPARE(rig.fields().activeConversation->messages().size(), before - 1);
        // The count is read separately from the list, so a removal has to lower both by one; a
        // change that touches only the list would leave the two apart.
        QCOMPARE(rig.fields().activeConversation->messagesCount(), before - 1);
        QVERIFY(!rig.fields().editingMessage);
        QVERIFY(rig.fields().composerText.isEmpty());
        QCOMPARE(lastSnack(rig), AppTranslations::text(QStringLiteral("message_deleted")));

        // A failure keeps the message and reports the server's text.
        const ChatMessage other = rig.fields().activeConversation->messages().first();
        rig.dev().setFault(QStringLiteral("chatMessage"),
                           DevServerFault::httpStatus(500, R"({"status":"error","message":"Gone wrong."})"));
        // succeeded() speaks of the task, not of the action: the step handles the server's 500
        // itself and reports it through errorMessage, so the await still ends well.
        QVERIFY(awaitTask(rig.state->steps<Steps>().deleteMessage(other)).succeeded());
        QCOMPARE(rig.fields().activeConversation->messages().first(), other);
        QCOMPARE(rig.fields().errorMessage, std::optional<QString>(QStringLiteral("Gone wrong.")));
    }

    void removingTheLastMessageKeepsTheTime()
    {
        WorkspaceRig rig;
        QVERIFY(rig.startAndSettle());
        // The message carries t1 and "now" while the conversation below carries t0 and "1 h", so
        // the checks can tell which of the two the time came from.
        const ChatMessage only(ChatMessage::Fields{.id = QStringLiteral("m1"), .time = QStringLiteral("t1"),
                                                   .timeAgo = QStringLiteral("now")});
        rig.state->update([&](WorkspaceFields& f) {
            f.activeConversation = ChatConversationDetails(ChatConversationDetails::Fields{
                .conversationId = QStringLiteral("9"), .time = QStringLiteral("t0"), .timeAgo = QStringLiteral("1 h"),
                .messagesCount = 1, .messages = {only}});
        });
        rig.state->steps<Steps>().removeMessageLocally(QStringLiteral("m1"));
        // With m1 gone the list is empty and no message is left to take a time from, so the
        // conversation keeps its own t0 and "1 h" while the count falls from 1 to 0.
        QCOMPARE(rig.fields().activeConversation->messagesCount(), 0);
        QCOMPARE(rig.fields().activeConversation->time(), QStringLiteral("t0"));
        QCOMPARE(rig.fields().activeConversation->timeAgo(), QStringLiteral("1 h"));
    }

    void reactionToggleAndRollback()
    {
        WorkspaceRig rig;
        QVERIFY(rig.startAndSettle());
        QVERIFY(openConversation(rig, QStringLiteral("102")));
        const ChatMessage message = rig.fields().activeConversation->messages().last();
        const ChatReactionType love(ChatReactionType::Fields{.key = QStringLiteral("love"), .title = QStringLiteral("Love")});
        // Looks the message up by id on every call, because each update may replace the one in the
        // list. If it is gone, an empty ChatMessage comes back and the comparisons fail.
        auto shown = [&] {
            for (const ChatMessage& m : rig.fields().activeConversation->messages())
                if (m.id() == message.id())
                    return m;
            return ChatMessage();
        };

        // Shown at once, before the server answers; the server has it afterwards.
        auto task = rig.state->steps<Steps>().reactToMessage(message, love);
        // The step runs up to its first suspension within the call, so the reaction can be read
        // here before any event loop turn has let an answer in.
        QCOMPARE(shown().iReaction(), std::optional<QString>(QStringLiteral("love")));
        QVERIFY(awaitTask(std::move(task)).succeeded());
        QCOMPARE(rig.dev().requestsFor(QStringLiteral("chatReactionReact")).size(), size_t(1));

        // The same reaction again takes it away; when the server fails it comes back.
        const ChatMessage reacted = shown();
        rig.dev().setFault(QStringLiteral("chatReactionReact"),
                           DevServerFault::httpStatus(500, R"({"status":"error","message":"No reactions now."})", -1));
        auto undo = rig.state->steps<Steps>().reactToMessage(reacted, love);
        // A removed reaction may show as no value or as an empty one; both count as none.
        QVERIFY(!shown().iReaction() || shown().iReaction()->isEmpty());
        QVERIFY(awaitTask(std::move(undo)).succeeded());
        // Compares the whole message, so the rollback has to bring back the reaction list as well
        // as the viewer's own reaction.
        QCOMPARE(shown(), reacted);
        QCOMPARE(lastSnack(rig), AppTranslations::text(QStringLiteral("unable_to_update_reaction"),
                                                       {{QStringLiteral("error"), QStringLiteral("No reactions now.")}}));

        // An edit that a poll brings while the failing reaction is on its way stays.
        DevServerFault slowFailure =
            DevServerFault::httpStatus(500, R"({"status":"error","message":"No reactions now."})", -1);
        // The delay keeps the failing request open long enough for the edit below to be applied
        // before the rollback starts.
        slowFailure.delayMs = 300;
        rig.dev().setFault(QStringLiteral("chatReactionReact"), slowFailure);
        auto failing = rig.state->steps<Steps>().reactToMessage(reacted, love);
        // The copy is made from the optimistic state, so the edited message arrives without the
        // reaction, as the failing toggle has just taken it away.
        const ChatMessage edited = shown().copyWith({.message = QStringLiteral("Edited meanwhile"), .isEdited = true});
        rig.loading().applyConversationChanges(ChatMessageChangesPage({.nextCursor = 1, .updatedMessages = {edited}}));
        QCOMPARE(shown().message(), QStringLiteral("Edited meanwhile"));
        QVERIFY(awaitTask(std::move(failing)).succeeded());
        QCOMPARE(shown().message(), QStringLiteral("Edited meanwhile"));
        QVERIFY(shown().isEdited());
        // The text stays edited while the reactions return to their earlier values. A rollback
        // that put the saved message back whole would pass these two checks but lose the edit
        // checked above.
        QCOMPARE(shown().iReaction(), reacted.iReaction());
        QCOMPARE(shown().reactions(), reacted.reactions());
    }

    void pinAndArchiveRollBack_data()
    {
        QTest::addColumn<bool>("pin");
        QTest::newRow("pin") << true;
        QTest::newRow("archive") << false;
    }
    void pinAndArchiveRollBack()
    {
        QFETCH(bool, pin);
        WorkspaceRig rig;
        QVERIFY(rig.startAndSettle());
        QVERIFY(openConversation(rig, QStringLiteral("102")));
        // A generic lambda, because the same flag is read from the open conversation's details and
        // from its summary row in the list.
        auto flag = [pin](const auto& x) { return pin ? x.isPinned() : x.isArchived(); };
        auto toggle = [&] {
            return pin ? rig.state->steps<Steps>().toggleConversationPin() : rig.state->steps<Steps>().toggleConversationArchive();
        };
        // The test needs 102 to start with the flag off: the first toggle then sets it and the
        // second, failing one tries to clear it.
        QVERIFY(!flag(*rig.fields().activeConversation));

        QVERIFY(awaitTask(toggle()).succeeded());
        QVERIFY(flag(*rig.fields().activeConversation));
        // The flag lives in two places, the open conversation and its list row, and an action has
        // to change both.
        QVERIFY(flag(*row(rig, QStringLiteral("102"))));
        if (pin)
            QCOMPARE(rig.fields().conversations.first().conversationId().isEmpty(), false);

        const std::optional<QString> errorBefore = rig.fields().errorMessage;
        const size_t snacksBefore = rig.ui.snackBars.size();
        rig.dev().setFault(QStringLiteral("chatConversation"),
                           DevServerFault::httpStatus(503, R"({"status":"error","message":"Server away."})"));
        auto task = toggle();
        // The second toggle clears the flag at once, before the 503 arrives; after the await it
        // has to be set again in both places.
        QVERIFY(!flag(*rig.fields().activeConversation));  // optimistic
        // Just the running action is marked busy: for the pin row isUpdatingPin is true and
        // isUpdatingArchive false, for the archive row the other way round.
        QVERIFY(rig.fields().isUpdatingPin == pin && rig.fields().isUpdatingArchive == !pin);
        QVERIFY(awaitTask(std::move(task)).succeeded());
        QVERIFY(flag(*rig.fields().activeConversation));
        QVERIFY(flag(*row(rig, QStringLiteral("102"))));
        QVERIFY(!rig.fields().isUpdatingPin && !rig.fields().isUpdatingArchive);
        // Unlike a failed message delete, a failed pin or archive is told by one snack bar and
        // leaves errorMessage as it was.
        QCOMPARE(rig.fields().errorMessage, errorBefore);
        QCOMPARE(rig.ui.snackBars.size(), snacksBefore + 1);
        QCOMPARE(lastSnack(rig), AppTranslations::text(pin ? QStringLiteral("unable_to_update_pin") : QStringLiteral("unable_to_update_archive"),
                                                       {{QStringLiteral("error"), QStringLiteral("Server away.")}}));
    }

    // An action whose answer was lost is looked for with the account's own session before it is
    // called failed: the server made it, so nothing is rolled back and no error is shown.
    void anActionWhoseAnswerWasLostIsLookedFor_data()
    {
        QTest::addColumn<QString>("action");
        QTest::newRow("delete") << QStringLiteral("delete");
        QTest::newRow("reaction") << QStringLiteral("reaction");
        QTest::newRow("pin") << QStringLiteral("pin");
        QTest::newRow("archive") << QStringLiteral("archive");
    }
    void anActionWhoseAnswerWasLostIsLookedFor()
    {
        QFETCH(QString, action);
        WorkspaceRig rig;
        QVERIFY(rig.startAndSettle());
        QVERIFY(openConversation(rig, QStringLiteral("102")));
        std::optional<ChatMessage> own;
        for (const ChatMessage& m : rig.fields().activeConversation->messages())
            if (m.userId() == rig.state->viewerUserId())
                own = m;
        QVERIFY(own);
        const size_t snacksBefore = rig.ui.snackBars.size();
        const ChatReactionType love(ChatReactionType::Fields{.key = QStringLiteral("love"), .title = QStringLiteral("Love")});
        if (action == u"delete") {
            // With this fault the server carries out the request and then drops the connection, so
            // the client sees a transport failure for something that did happen.
            rig.dev().setFault(QStringLiteral("chatMessage"), DevServerFault::answerThenDrop());
            QVERIFY(awaitTask(rig.state->steps<Steps>().deleteMessage(*own)).succeeded());
            for (const ChatMessage& m : rig.fields().activeConversation->messages())
                QVERIFY(m.id() != own->id());
            QVERIFY(!rig.fields().errorMessage);
        } else if (action == u"reaction") {
            rig.dev().setFault(QStringLiteral("chatReactionReact"), DevServerFault::answerThenDrop());
            QVERIFY(awaitTask(rig.state->steps<Steps>().reactToMessage(*own, love)).succeeded());
            for (const ChatMessage& m : rig.fields().activeConversation->messages())
                if (m.id() == own->id())
                    QCOMPARE(m.iReaction(), std::optional<QString>(QStringLiteral("love")));
            QCOMPARE(rig.ui.snackBars.size(), snacksBefore);
        } else {
            const bool pin = action == u"pin";
            rig.dev().setFault(QStringLiteral("chatConversation"), DevServerFault::answerThenDrop());
            QVERIFY(awaitTask(pin ? rig.state->steps<Steps>().toggleConversationPin()
                                  : rig.state->steps<Steps>().toggleConversationArchive())
                        .succeeded());
            const ChatConversationDetails& d = *rig.fields().activeConversation;
            QVERIFY(pin ? d.isPinned() : d.isArchived());
            QVERIFY(!rig.fields().isUpdatingPin && !rig.fields().isUpdatingArchive);
            // A pin that worked adds no snack bar, while archiving announces itself. So an
            // unchanged count shows the absence of an error for pin, and the success text as the
            // last snack bar shows it for archive.
            if (pin)
                QCOMPARE(rig.ui.snackBars.size(), snacksBefore);
            else
                QCOMPARE(lastSnack(rig), AppTranslations::text(QStringLiteral("conversation_archived")));
        }
    }

    // The answer for one conversation lands on that conversation, not on the one opened since.
    void pinAfterSwitchingConversation()
    {
        WorkspaceRig rig;
        QVERIFY(rig.startAndSettle());
        QVERIFY(openConversation(rig, QStringLiteral("102")));
        // Long enough for the switch below to land first on a slow machine too.
        rig.dev().setFault(QStringLiteral("chatConversation"), DevServerFault::delay(3000));
        // The step has to hold on to the conversation it was started for: when the delayed answer
        // comes, 104 is the active one, and reading the active id at that point would pin the
        // wrong row.
        auto task = rig.state->steps<Steps>().toggleConversationPin();
        QVERIFY(openConversation(rig, QStringLiteral("104")));
        QVERIFY(awaitTask(std::move(task)).succeeded());
        QCOMPARE(rig.fields().activeConversation->conversationId(), QStringLiteral("104"));
        QVERIFY(!rig.fields().activeConversation->isPinned());
        QVERIFY(row(rig, QStringLiteral("102"))->isPinned());
        QVERIFY(!row(rig, QStringLiteral("104"))->isPinned());
    }

    void deleteConversation()
    {
        WorkspaceRig rig;
        QVERIFY(rig.startAndSettle());
        QVERIFY(openConversation(rig, QStringLiteral("102")));
        // No answer is scripted, so the confirmation counts as accepted.
        QVERIFY(awaitTask(rig.state->steps<Steps>().deleteConversation()).succeeded());
        QVERIFY(!row(rig, QStringLiteral("102")));
        // Both the details and the selected id have to go; an id left behind would still select a
        // conversation that no longer has a row.
        QVERIFY(!rig.fields().activeConversation && !rig.fields().activeConversationId);
        QVERIFY(!rig.fields().isContactInfoPanelOpen);
        // The cursor belongs to the changes of the conversation just deleted, so it goes back to 0
        // together with it.
        QCOMPARE(rig.fields().changesCursor, 0);
        QCOMPARE(lastSnack(rig), AppTranslations::text(QStringLiteral("conversation_deleted")));
        QVERIFY(rig.ui.confirmations.back().message.contains(QStringLiteral("omar"), Qt::CaseInsensitive)
                || !rig.ui.confirmations.back().message.isEmpty());

        // Switched away while the delete ran: the row goes, the open conversation stays.
        QVERIFY(openConversation(rig, QStringLiteral("104")));
        // Long enough for the switch below to land first on a slow machine too.
        rig.dev().setFault(QStringLiteral("chatConversation"), DevServerFault::delay(3000));
        auto task = rig.state->steps<Steps>().deleteConversation();
        QVERIFY(openConversation(rig, QStringLiteral("106")));
        // Opened after the switch to 106, so that the delete of 104, ending later, has a panel it
        // could wrongly close, as the delete of the open conversation did above.
        rig.state->setContactInfoPanelOpen(true);
        QVERIFY(awaitTask(std::move(task)).succeeded());
        QVERIFY(!row(rig, QStringLiteral("104")));
        QCOMPARE(rig.fields().activeConversation->conversationId(), QStringLiteral("106"));
        QCOMPARE(rig.fields().activeConversationId, std::optional<QString>(QStringLiteral("106")));
        QVERIFY(rig.fields().isContactInfoPanelOpen);
        // The open conversation's changes are still followed (its cursor primed once its own
        // look at the changes ends).
        QTRY_VERIFY(rig.fields().changesCursor != 0 || rig.fields().activeConversation->messages().isEmpty());
    }

    void blockAndUnblock()
    {
        WorkspaceRig rig;
        QVERIFY(rig.startAndSettle());
        QVERIFY(openConversation(rig, QStringLiteral("102")));
        // Declined: nothing sent.
        rig.ui.answers = {false};
        QVERIFY(awaitTask(rig.state->steps<Steps>().toggleActiveConversationBlock()).succeeded());
        QVERIFY(rig.dev().requestsFor(QStringLiteral("userBlock")).empty());

        QVERIFY(awaitTask(rig.state->steps<Steps>().toggleActiveConversationBlock()).succeeded());
        QCOMPARE(rig.ui.confirmations.back().title, AppTranslations::text(QStringLiteral("block_user_title")));
        // The reference leads into the current fields, which the next toggle changes; the state
        // after unblocking is therefore read through a new reference.
        const ChatConversationDetails& d = *rig.fields().activeConversation;
        QVERIFY(d.blockedByMe() && d.isBlocked() && !d.canSendMessages());
        QVERIFY(!rig.fields().isUpdatingBlock);
        QVERIFY(!lastSnack(rig).isEmpty());

        // Unblocking asks nothing.
        const size_t asked = rig.ui.confirmations.size();
        QVERIFY(awaitTask(rig.state->steps<Steps>().toggleActiveConversationBlock()).succeeded());
        // The number of confirmations stays the same across the toggle, which shows that the
        // unblock went ahead without a dialog.
        QCOMPARE(rig.ui.confirmations.size(), asked);
        const ChatConversationDetails& e = *rig.fields().activeConversation;
        QVERIFY(!e.blockedByMe() && !e.isBlocked() && e.canSendMessages());

        rig.dev().setFault(QStringLiteral("userBlock"),
                           DevServerFault::httpStatus(500, R"({"status":"error","message":"Not now."})"));
        QVERIFY(awaitTask(rig.state->steps<Steps>().toggleActiveConversationBlock()).succeeded());
        // The text is made of the step's own prefix and the server's message, "Not now.".
        QCOMPARE(rig.fields().errorMessage, std::optional<QString>(QStringLiteral("Unable to block user: Not now.")));
        QVERIFY(!rig.fields().isUpdatingBlock);

        // A group conversation is never blocked or reported.
        QVERIFY(openConversation(rig, QStringLiteral("103")));
        // The blocks above have already left userBlock requests on record, so they are cleared for
        // the emptiness checks to speak of the group alone.
        rig.dev().clearRequests();
        QVERIFY(awaitTask(rig.state->steps<Steps>().toggleActiveConversationBlock()).succeeded());
        // Both steps end as successful tasks for a group: they return without a request, not even
        // one for the report categories.
        QVERIFY(awaitTask(rig.state->steps<Steps>().reportActiveConversationUser()).succeeded());
        QVERIFY(rig.dev().requestsFor(QStringLiteral("userBlock")).empty());
        QVERIFY(rig.dev().requestsFor(QStringLiteral("userReportCategories")).empty());
    }

    // A block or unblock the server made but whose answer was lost is shown as made, not as failed.
    void blockWhoseAnswerIsLostIsShownAsMade()
    {
        WorkspaceRig rig;
        QVERIFY(rig.startAndSettle());
        QVERIFY(openConversation(rig, QStringLiteral("102")));
        rig.dev().setFault(QStringLiteral("userBlock"), DevServerFault::answerThenDrop());
        QVERIFY(awaitTask(rig.state->steps<Steps>().toggleActiveConversationBlock()).succeeded());
        // The lost answer must not surface as an error, because the block itself is in place on
        // the server.
        QVERIFY(!rig.fields().errorMessage);
        QVERIFY(rig.fields().activeConversation->blockedByMe());
        QCOMPARE(lastSnack(rig), QStringLiteral("User blocked successfully"));

        rig.dev().setFault(QStringLiteral("userUnblock"), DevServerFault::answerThenDrop());
        QVERIFY(awaitTask(rig.state->steps<Steps>().toggleActiveConversationBlock()).succeeded());
        QVERIFY(!rig.fields().errorMessage);
        QVERIFY(!rig.fields().activeConversation->blockedByMe());

        // Never reached the server: still reported as failed.
        rig.dev().setFault(QStringLiteral("userBlock"), DevServerFault::drop());
        // Here the request is lost before the server acts, so no block was made and the failure
        // has to be told. The end of the message depends on the transport, hence the startsWith
        // check.
        QVERIFY(awaitTask(rig.state->steps<Steps>().toggleActiveConversationBlock()).succeeded());
        QVERIFY(rig.fields().errorMessage && rig.fields().errorMessage->startsWith(QStringLiteral("Unable to block user: ")));
        QVERIFY(!rig.fields().activeConversation->blockedByMe());
        QVERIFY(!rig.fields().isUpdatingBlock);
    }

    // A conversation clicked while a block or unblock runs stays chosen: the change reloads its
    // own conversation only while that is still the selection.
    void blockKeepsAConversationChosenMeanwhile_data()
    {
        QTest::addColumn<bool>("unblock");
        QTest::addColumn<bool>("answerLost");
        QTest::newRow("block") << false << false;
        QTest::newRow("unblock") << true << false;
        QTest::newRow("block, answer lost") << false << true;
    }
    void blockKeepsAConversationChosenMeanwhile()
    {
        QFETCH(bool, unblock);
        QFETCH(bool, answerLost);
        WorkspaceRig rig;
        QVERIFY(rig.startAndSettle());
        QVERIFY(openConversation(rig, QStringLiteral("102")));
        // An unblock needs a block to undo, so one is made first, before the fault is planted and
        // without a delay.
        if (unblock)
            QVERIFY(awaitTask(rig.state->steps<Steps>().toggleActiveConversationBlock()).succeeded());
        const QString key = unblock ? QStringLiteral("userUnblock") : QStringLiteral("userBlock");
        // The wait below is for one request more than this count, so it does not depend on what
        // the setup has sent.
        const size_t asked = rig.dev().requestsFor(key).size();
        // delay(0) stands for an ordinary answer. The 600 ms set on the next line then apply to
        // both kinds of fault, keeping the request open while the other conversation is chosen.
        DevServerFault slow = answerLost ? DevServerFault::answerThenDrop() : DevServerFault::delay(0);
        slow.delayMs = 600;
        rig.dev().setFault(key, slow);
        auto task = rig.state->steps<Steps>().toggleActiveConversationBlock();
        // The switch must come after the request has reached the server; switching earlier would
        // not test a change that ends under another selection.
        QVERIFY(QTest::qWaitFor([&] { return rig.dev().requestsFor(key).size() == asked + 1; }, VelmorTest::patienceMs));
        // The member clicks another conversation; its load is still on the way when the block ends.
        Gate opening;
        // The gate is hooked up just around selectThread, so it holds the load of 106 and not what
        // the ending block may fetch for itself.
        rig.chat.conversationGate = &opening;
        rig.state->selectThread(QStringLiteral("106"), QString());
        rig.chat.conversationGate = nullptr;
        // The block is awaited before the gate opens, so it ends while 106 is selected but not yet
        // loaded. That is the moment when a careless reload of 102 would take the selection back.
        QVERIFY(awaitTask(std::move(task)).succeeded());
        QVERIFY(!rig.fields().isUpdatingBlock);
        opening.open();
        QTRY_VERIFY_WITH_TIMEOUT(!rig.fields().isLoadingConversation, 15000);
        QVERIFY(rig.settle());
        QCOMPARE(rig.fields().activeConversationId, std::optional<QString>(QStringLiteral("106")));
        QCOMPARE(rig.fields().activeConversation->conversationId(), QStringLiteral("106"));
        // The server's own record shows that the change was made despite the switch: blocked for
        // the two block rows, not blocked for the unblock row.
        QCOMPARE(rig.dev().store().hasBlocked(rig.state->viewerUserId().toLongLong(),
                                              rig.dev().memberId(QStringLiteral("omar"))),
                 !unblock);
    }

    // A block that ends after a sign-out refreshes the next workspace without taking back the
    // conversation the member clicked there meanwhile.
    void aBlockEndingAfterASignOutKeepsTheNewerClick()
    {
        // Outlives the rig: the workspace leaves its drafts there as it goes.
        ComposerDrafts shelf;
        WorkspaceRig rig;
        // Both workspaces are built from this one set of services, so the second shares the chat
        // services and the drafts shelf with the first.
        WorkspaceServices services = rig.services();
        services.drafts = &shelf;
        rig.state = std::make_unique<WorkspaceState>(services, WorkspaceInputs{});
        QVERIFY(rig.startAndSettle());
        QVERIFY(openConversation(rig, QStringLiteral("102")));
        rig.dev().setFault(QStringLiteral("userBlock"), DevServerFault::delay(800));
        auto task = rig.state->steps<Steps>().toggleActiveConversationBlock();
        // The block has to be at the server before the workspace is replaced; otherwise the
        // sign-out could come before the request rather than while it runs.
        QVERIFY(QTest::qWaitFor([&] { return rig.dev().requestsFor(QStringLiteral("userBlock")).size() == 1; },
                                VelmorTest::patienceMs));
        // The new workspace is built before the assignment destroys the old one, and the old one's
        // block is still waiting for its answer at that time.
        rig.state = std::make_unique<WorkspaceState>(services, WorkspaceInputs{});
        QVERIFY(rig.startAndSettle());
        QVERIFY(openConversation(rig, QStringLiteral("102")));
        Gate opening;
        rig.chat.conversationGate = &opening;
        rig.state->selectThread(QStringLiteral("106"), QString());
        rig.chat.conversationGate = nullptr;
        // Asks only whether the task finished, not whether it succeeded: the workspace it was
        // started from is gone, so what counts is that it ends and leaves the newer selection
        // alone.
        QVERIFY(awaitTask(std::move(task)).finished);
        opening.open();
        QTRY_VERIFY_WITH_TIMEOUT(!rig.fields().isLoadingConversation, VelmorTest::patienceMs);
        QVERIFY(rig.settle());
        QCOMPARE(rig.fields().activeConversationId, std::optional<QString>(QStringLiteral("106")));
        QCOMPARE(rig.fields().activeConversation->conversationId(), QStringLiteral("106"));
    }

    // Right after unblocking someone who blocked the viewer too, the conversation stays shut.
    void unblockWhileBlockedByThem()
    {
        // Signs in as the member whose partner in conversation 108 has blocked him, so that after
        // his own block there are blocks from both sides.
        WorkspaceRig rig(QStringLiteral("viktor"));
        QVERIFY(rig.startAndSettle());
        QVERIFY(openConversation(rig, QStringLiteral("108")));
        QVERIFY(awaitTask(rig.state->steps<Steps>().toggleActiveConversationBlock()).succeeded());
        QVERIFY(rig.fields().activeConversation->blockedByMe());
        Gate gate;
        // Holds back the reload that follows the unblock, which opens a window to check what is
        // shown between the server's answer and the fresh details.
        rig.chat.conversationGate = &gate;
        auto task = rig.state->steps<Steps>().toggleActiveConversationBlock();
        QVERIFY(QTest::qWaitFor([&] { return !rig.fields().activeConversation->blockedByMe(); }, VelmorTest::patienceMs));
        // In that window blockedByMe is already false but isBlocked must still be true; showing
        // the conversation as open until the reload arrives would offer a composer that cannot
        // send.
        QVERIFY(rig.fields().activeConversation->isBlocked());
        QVERIFY(!rig.fields().activeConversation->canSendMessages());
        rig.chat.conversationGate = nullptr;
        gate.open();
        QVERIFY(awaitTask(std::move(task)).succeeded());
        // Read after the gated load has ended, when the other side's block must be shown as such.
        QVERIFY(rig.fields().activeConversation->blockedMe());
    }

    void reportFlattening()
    {
        // The tree is walked depth first with each parent ahead of its children, and every level
        // adds two spaces to the label. Category 211 sits two levels down with a blank name, so it
        // becomes four spaces and the fallback "Report"; the ids come out as 1, 2, 21, 211, 3.
        const QList<ReportOption> options = Steps::flattenReportCategories(
            {category(1, QStringLiteral("Spam")),
             category(2, QStringLiteral("Harassment"), {category(21, QStringLiteral("Threats"), {category(211, QStringLiteral(" "))})}),
             category(3, QStringLiteral("Other"))});
        QStringList labels;
        QList<qint64> ids;
        for (const ReportOption& o : options) {
            labels << o.label;
            ids << o.category.id();
        }
        QCOMPARE(labels, QStringList({"Spam", "Harassment", "  Threats", "    Report", "Other"}));
        QCOMPARE(ids, QList<qint64>({1, 2, 21, 211, 3}));
    }

    void report()
    {
        WorkspaceRig rig;
        QVERIFY(rig.startAndSettle());
        QVERIFY(openConversation(rig, QStringLiteral("102")));
        QList<ReportOption> offered;
        std::optional<ReportChoice> answer = ReportChoice{21, QStringLiteral("They keep at it")};
        std::optional<ReportChoice> startedFrom;
        // Takes the place of the dialog. It captures by reference, so assigning to answer decides
        // what the next dialog returns, with no value meaning cancelled, and startedFrom records
        // what the step offered for restoring.
        rig.state->steps<Steps>().setReportDialogRunner(
            [&](QList<ReportOption> options, ChatConversationDetails,
                std::optional<ReportChoice> unsent) -> QCoro::Task<std::optional<ReportChoice>> {
                offered = options;
                startedFrom = unsent;
                co_return answer;
            });
        QVERIFY(awaitTask(rig.state->steps<Steps>().reportActiveConversationUser()).succeeded());
        QCOMPARE(offered.size(), 7);
        const auto sent = rig.dev().requestsFor(QStringLiteral("userReport"));
        QCOMPARE(sent.size(), size_t(1));
        QVERIFY(sent.front().body.contains("They keep at it"));
        QVERIFY(sent.front().body.contains("21"));
        QVERIFY(!rig.fields().isReportingUser);
        QVERIFY(!lastSnack(rig).isEmpty());

        // Cancelled: nothing sent.
        answer.reset();
        QVERIFY(awaitTask(rig.state->steps<Steps>().reportActiveConversationUser()).succeeded());
        QCOMPARE(rig.dev().requestsFor(QStringLiteral("userReport")).size(), size_t(1));

        // Refused: the next dialog starts from the unsent reason and details, until sent.
        const ReportChoice typed{3, QStringLiteral("Long details typed once")};
        answer = typed;
        // One failure is planted and the report after it goes through without a reset, so this
        // fault serves a single request.
        rig.dev().setFault(QStringLiteral("userReport"), DevServerFault::httpStatus(500));
        QVERIFY(awaitTask(rig.state->steps<Steps>().reportActiveConversationUser()).succeeded());
        QVERIFY(rig.fields().errorMessage.has_value());
        QVERIFY(!rig.fields().isReportingUser);
        QVERIFY(awaitTask(rig.state->steps<Steps>().reportActiveConversationUser()).succeeded());
        QCOMPARE(startedFrom, std::optional<ReportChoice>(typed));
        // One report from the start, the refused one and the repeated one make three; the
        // cancelled dialog added none.
        QCOMPARE(rig.dev().requestsFor(QStringLiteral("userReport")).size(), size_t(3));
        QCOMPARE(rig.fields().errorMessage, std::nullopt);
        QVERIFY(awaitTask(rig.state->steps<Steps>().reportActiveConversationUser()).succeeded());
        // The repeat was accepted, so the kept choice is dropped and the dialog after it starts
        // empty.
        QCOMPARE(startedFrom, std::nullopt);
        // Another member's report starts afresh.
        answer = typed;
        rig.dev().setFault(QStringLiteral("userReport"), DevServerFault::httpStatus(500));
        QVERIFY(awaitTask(rig.state->steps<Steps>().reportActiveConversationUser()).succeeded());
        QVERIFY(openConversation(rig, QStringLiteral("104")));
        // Cancelling is enough here: the runner notes the unsent choice it was given before it
        // returns, so nothing has to be sent for conversation 104.
        answer.reset();
        QVERIFY(awaitTask(rig.state->steps<Steps>().reportActiveConversationUser()).succeeded());
        QCOMPARE(startedFrom, std::nullopt);

        // An answer that succeeds but lists no categories leaves nothing to choose, so the step
        // ends with an error and must still clear isReportingUser.
        rig.dev().setFault(QStringLiteral("userReportCategories"),
                           DevServerFault::httpStatus(200, R"({"status":"success","data":{"items":[]}})"));
        QVERIFY(awaitTask(rig.state->steps<Steps>().reportActiveConversationUser()).succeeded());
        QCOMPARE(rig.fields().errorMessage, std::optional<QString>(QStringLiteral("No report categories are available.")));
        QVERIFY(!rig.fields().isReportingUser);
    }

    void reportDialogStartsFromAnUnsentReport()
    {
        const QList<ReportOption> options = Steps::flattenReportCategories(
            {category(1, QStringLiteral("Spam")), category(2, QStringLiteral("Harassment"), {category(21, QStringLiteral("Threats"))})});
        ReportUserDialog dialog(options, QStringLiteral("Sam"));
        dialog.restore(ReportChoice{21, QStringLiteral("Typed before the failure")});
        QCOMPARE(dialog.selectedCategoryId(), qint64(21));
        // The box shows the flattened label with its indentation, so the two leading spaces are
        // part of the expected text.
        QCOMPARE(dialog.reasonBox()->currentText(), QStringLiteral("  Threats"));
        QCOMPARE(dialog.detailsField()->toPlainText(), QStringLiteral("Typed before the failure"));
        QSignalSpy submitted(&dialog, &ReportUserDialog::submitted);
        dialog.submitButton()->click();
        QCOMPARE(submitted.size(), 1);
        // The first front() is the first emission, the second its first argument; submitting
        // untouched must give back exactly what was restored.
        QCOMPARE(submitted.front().front().value<ReportChoice>(), (ReportChoice{21, QStringLiteral("Typed before the failure")}));

        // A reason no longer offered leaves the first one chosen; the details stay.
        ReportUserDialog later(options, QStringLiteral("Sam"));
        later.restore(ReportChoice{99, QStringLiteral("Still here")});
        // Id 99 is not among the options 1, 2 and 21, so the choice stays on the first entry, id
        // 1.
        QCOMPARE(later.selectedCategoryId(), qint64(1));
        QCOMPARE(later.detailsField()->toPlainText(), QStringLiteral("Still here"));
    }

    void profileUrl_data()
    {
        QTest::addColumn<QString>("profileUrl");
        QTest::addColumn<QString>("userName");
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("opens");
        // The spaces around the server's address are trimmed, and an address that is given wins
        // over the user name.
        QTest::newRow("server's address") << " https://site.test/u/maya " << "maya" << "https://site.test/u/maya" << true;
        // With no address the link is the site's base plus the encoded user name: "maya lee"
        // becomes maya%20lee, and the slash that ends the base is not doubled.
        QTest::newRow("from the user name") << "" << "maya lee" << "https://site.test/maya%20lee" << true;
        QTest::newRow("plain http") << "http://site.test/p" << "" << "http://site.test/p" << true;
        // A user name of blanks counts as none, so the result is an empty address, which is
        // refused.
        QTest::newRow("nothing") << "" << " " << "" << false;
        QTest::newRow("javascript") << "javascript:alert(1)" << "" << "javascript:alert(1)" << false;
        QTest::newRow("file") << "file:///etc/passwd" << "" << "file:///etc/passwd" << false;
        QTest::newRow("relative") << "/u/maya" << "" << "/u/maya" << false;
        QTest::newRow("no host") << "https://" << "" << "https://" << false;
        QTest::newRow("other scheme") << "ftp://site.test/u" << "" << "ftp://site.test/u" << false;
    }
    void profileUrl()
    {
        QFETCH(QString, profileUrl);
        QFETCH(QString, userName);
        QFETCH(QString, url);
        QFETCH(bool, opens);
        const ChatConversationDetails d(
            ChatConversationDetails::Fields{.userName = userName, .profileUrl = profileUrl});
        // Building and judging are separate steps: an address such as "/u/maya" comes out of the
        // builder unchanged, and isOpenableProfileUrl is what turns it down. A caller that opens a
        // built address has to ask the second one first.
        const QString built = Steps::profileUrlForConversation(d, QStringLiteral("https://site.test/"));
        QCOMPARE(built, url);
        QCOMPARE(Steps::isOpenableProfileUrl(built), opens);
    }

    void openProfile()
    {
        WorkspaceRig rig;
        QVERIFY(rig.startAndSettle());
        QList<QUrl> opened;
        // Replaces the real opener, so the test starts no browser and can see which addresses got
        // through; returning true reports the page as opened.
        rig.state->steps<Steps>().setUrlOpener([&](const QUrl& u) {
            opened << u;
            return true;
        });
        QVERIFY(openConversation(rig, QStringLiteral("102")));
        auto setProfile = [&](const QString& url) {
            rig.state->update([&](WorkspaceFields& f) {
                // The details are changed by copying their fields, setting the address and
                // building a new object from them, which leaves the rest of the conversation as
                // loaded.
                auto fields = f.activeConversation->fields();
                fields.profileUrl = url;
                f.activeConversation = ChatConversationDetails(fields);
            });
        };
        setProfile(QStringLiteral("javascript:alert(1)"));
        rig.state->steps<Steps>().openActiveConversationProfile();
        // The refused address must not even reach the opener; an error message alone would not
        // prove that.
        QVERIFY(opened.isEmpty());
        QCOMPARE(rig.fields().errorMessage, std::optional<QString>(QStringLiteral("Unable to open this profile page.")));
        setProfile(QStringLiteral("https://site.test/u/omar"));
        rig.state->steps<Steps>().openActiveConversationProfile();
        QCOMPARE(opened, QList<QUrl>({QUrl(QStringLiteral("https://site.test/u/omar"))}));
        // Without an open conversation there is no address to judge, and the step gives a
        // different message from the one for a refused address.
        rig.state->update([](WorkspaceFields& f) { f.activeConversation.reset(); });
        rig.state->steps<Steps>().openActiveConversationProfile();
        QCOMPARE(rig.fields().errorMessage,
                 std::optional<QString>(QStringLiteral("No profile page is available for this conversation.")));
    }
};

QTEST_MAIN(TstWorkspaceActions)
#include "tst_workspace_actions.moc"
