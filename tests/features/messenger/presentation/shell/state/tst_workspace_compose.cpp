#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include "core/network/api_logger.h"
#include "translations/app_translations.h"
#include "features/messenger/presentation/shell/state/workspace_action_steps.h"
#include "features/messenger/presentation/shell/state/workspace_compose_steps.h"
#include "features/messenger/presentation/shell/state/workspace_notification_steps.h"
#include "support/workspace_rig.h"
#include "dev_server_store.h"
#include "support/patient_waits.h"

namespace {

// The rig's client with sends and edits that wait at a gate while a test holds one.
class HeldChatClient : public ScriptedChatClient {
public:
    using ScriptedChatClient::ScriptedChatClient;
    Gate* sendGate = nullptr;

    QCoro::Task<ChatSendMessageResult> sendMessage(std::optional<QString> conversationId,
                                                   std::optional<QString> recipientUserId, QString token,
                                                   MessageContent content) override {
        if (Gate* gate = sendGate) co_await gate->pass();
        co_return co_await ChatApiClient::sendMessage(conversationId, recipientUserId, token, std::move(content));
    }
    QCoro::Task<ChatMessage> editMessage(ChatMessage message, QString token, QString newText) override {
        if (Gate* gate = sendGate) co_await gate->pass();
        co_return co_await ChatApiClient::editMessage(message, token, newText);
    }
    QCoro::Task<ChatUploadResult> uploadPhoto(QString filePath, QString token) override {
        if (Gate* gate = sendGate) co_await gate->pass();
        co_return co_await ChatApiClient::uploadPhoto(filePath, token);
    }
    // Older pages only: the first page of a conversation is never held.
    QCoro::Task<ChatMessagesPage> fetchMessages(QString conversationId, QString token,
                                                std::optional<QString> lastMessageId,
                                                std::optional<qint64> offset) override {
        if (Gate* gate = offset && *offset > 0 ? sendGate : nullptr) co_await gate->pass();
        co_return co_await ScriptedChatClient::fetchMessages(conversationId, token, lastMessageId, offset);
    }
};

enum class HeldStep { send, edit, upload, olderPage };
enum class Reload { refresh, searchSubmit, notificationClick, callEnded, blockAndUnblock, stickerSent };

struct ComposeRig {
    WorkspaceRig rig;
    HeldChatClient chat{&rig.chatHttp};
    std::unique_ptr<WorkspaceState> state;

    // `shelf`: where the program keeps the drafts between workspaces.
    explicit ComposeRig(ComposerDrafts* shelf = nullptr, const QString& member = QStringLiteral("maya"))
        : rig(member, AppSettings{}, false) {
        services = rig.services();
        services.chatClient = &chat;
        services.drafts = shelf;
        restart();
    }
    ~ComposeRig() { state.reset(); }

    WorkspaceServices services;
    // The workspace goes (as on a sign-out) and a new one starts for the same account.
    void restart() {
        state.reset();
        state = std::make_unique<WorkspaceState>(services, WorkspaceInputs{});
        state->start();
        WorkspaceRig::settle(*state);
    }
    size_t sends() { return rig.dev().requestsFor(QStringLiteral("chatMessage")).size(); }
    // How often the server holds `text` in `conversationId`.
    int onServer(qint64 conversationId, const QString& text) {
        int count = 0;
        for (const DevMessage& m : rig.dev().store().conversation(conversationId)->messages)
            if (m.text.trimmed() == text) ++count;
        return count;
    }
    // A small picture in `dir`, picked with the composer's text as its caption; its upload waits
    // at `gate`.
    bool holdUpload(Gate& gate, const QTemporaryDir& dir, const QString& name, const QString& caption) {
        const QString picture = dir.filePath(name);
        QImage(8, 8, QImage::Format_RGB32).save(picture);
        chat.sendGate = &gate;
        state->setComposerText(caption);
        compose().sendPickedGif(picture);
        chat.sendGate = nullptr;
        return f().isUploadingAttachment;
    }

    const WorkspaceFields& f() const { return state->fields(); }
    WorkspaceComposeSteps& compose() { return state->steps<WorkspaceComposeSteps>(); }
    bool open(const QString& conversationId, const QString& userId = {}) {
        state->selectThread(conversationId.isEmpty() ? std::nullopt : std::optional<QString>(conversationId), userId);
        return QTest::qWaitFor([&] {
            return !f().isLoadingConversation && f().activeConversation &&
                   (conversationId.isEmpty() || f().activeConversation->conversationId() == conversationId);
        }, VelmorTest::patienceMs) && WorkspaceRig::settle(*state);
    }
    QStringList texts() const {
        QStringList out;
        if (f().activeConversation)
            for (const ChatMessage& m : f().activeConversation->messages()) out << m.message();
        return out;
    }
    bool idle() const { return !f().isSendingMessage && !f().isUploadingAttachment; }
    // As the connected-accounts dialog switches, then the root hands the inputs again.
    bool switchTo(const QString& userName) {
        const QString id = QString::number(rig.dev().memberId(userName));
        if (!awaitTask(rig.auth.switchConnectedAccount(id)).value.value_or(false)) return false;
        state->updateInputs(state->inputs());
        return WorkspaceRig::settle(*state) && state->viewerUserId() == id;
    }
    bool sendAndWait(const QString& text) {
        state->setComposerText(text);
        compose().sendMessage();
        return QTest::qWaitFor([&] { return idle(); }, VelmorTest::patienceMs) && WorkspaceRig::settle(*state);
    }
};

}  // namespace

class WorkspaceComposeTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        ApiLogger::setSink([](const QString&) {});
        // The offers' texts as an English reader sees them.
        AppTranslations::setCurrentLocale(AppTranslations::fallbackLocale());
    }

    void sentTextIsAppendedAndTheComposerCleared() {
        ComposeRig r;
        QVERIFY(r.open(QStringLiteral("105")));
        QVERIFY(r.sendAndWait(QStringLiteral("  see you at nine  ")));
        QCOMPARE(r.texts().last(), QStringLiteral("see you at nine"));
        QVERIFY(r.f().composerText.isEmpty());
        QVERIFY(!r.f().errorMessage);
        // The server kept it: a fresh load shows it too.
        QVERIFY(r.open(QStringLiteral("106")));
        QVERIFY(r.open(QStringLiteral("105")));
        QCOMPARE(r.texts().last(), QStringLiteral("see you at nine"));
    }

    void firstMessageToAContactOpensItsConversation() {
        ComposeRig r;
        const QString greta = QString::number(r.rig.dev().memberId(QStringLiteral("greta")));
        QVERIFY(r.open(QString(), greta));
        QVERIFY(r.f().activeConversation->conversationId().isEmpty());
        QVERIFY(r.sendAndWait(QStringLiteral("Hello Greta")));
        QVERIFY(r.f().activeConversationId && !r.f().activeConversationId->isEmpty());
        // The conversation the server made is loaded quietly after the send ends.
        QTRY_COMPARE(r.f().activeConversation->conversationId(), *r.f().activeConversationId);
        QCOMPARE(r.texts().last(), QStringLiteral("Hello Greta"));
        bool listed = false;
        for (const ChatConversationSummary& row : r.f().conversations)
            listed = listed || row.conversationId() == *r.f().activeConversationId;
        QVERIFY(listed);
    }

    void failedSendKeepsTheText() {
        ComposeRig r;
        QVERIFY(r.open(QStringLiteral("105")));
        const int before = int(r.texts().size());
        r.rig.dev().setFault(QStringLiteral("chatMessage"), DevServerFault::httpStatus(500));
        QVERIFY(r.sendAndWait(QStringLiteral("do not lose me")));
        QCOMPARE(r.f().composerText, QStringLiteral("do not lose me"));
        QVERIFY(r.f().errorMessage && !r.f().errorMessage->isEmpty());
        QCOMPARE(int(r.texts().size()), before);
        // The next try goes through with the same text.
        r.compose().sendMessage();
        QVERIFY(QTest::qWaitFor([&] { return r.idle(); }, VelmorTest::patienceMs) && WorkspaceRig::settle(*r.state));
        QCOMPARE(r.texts().last(), QStringLiteral("do not lose me"));
        QVERIFY(r.f().composerText.isEmpty());
    }

    // The server kept the message but its answer was lost: once the next page shows it as the
    // member's own newest message, the composer lets the text go, so no retry sends it twice.
    void unansweredSendIsReconciledWithTheNextPage() {
        ComposeRig r;
        QVERIFY(r.open(QStringLiteral("105")));
        r.rig.dev().setFault(QStringLiteral("chatMessage"), DevServerFault::answerThenDrop());
        QVERIFY(r.sendAndWait(QStringLiteral("did this arrive")));
        QCOMPARE(r.f().composerText, QStringLiteral("did this arrive"));
        QVERIFY(r.f().errorMessage);
        QVERIFY(awaitTask(r.state->loading().pollChats()).succeeded());
        QVERIFY(WorkspaceRig::settle(*r.state));
        QCOMPARE(r.texts().count(QStringLiteral("did this arrive")), 1);
        QVERIFY(r.f().composerText.isEmpty());
        QVERIFY(!r.f().errorMessage);

        // A refused send is no unknown outcome: the text stays whatever the next page holds.
        r.rig.dev().setFault(QStringLiteral("chatMessage"), DevServerFault::httpStatus(500));
        QVERIFY(r.sendAndWait(QStringLiteral("did this arrive")));
        QVERIFY(awaitTask(r.state->loading().pollChats()).succeeded());
        QVERIFY(WorkspaceRig::settle(*r.state));
        QCOMPARE(r.f().composerText, QStringLiteral("did this arrive"));
    }

    // Enter on words whose send's answer was lost looks for them first; when the look itself
    // fails, nothing is sent: the words stay, the look's error is shown, and the next Enter
    // looks again.
    void aLostTextIsNotSentWhenTheLookFails() {
        ComposeRig r;
        QVERIFY(r.open(QStringLiteral("105")));
        r.rig.dev().setFault(QStringLiteral("chatMessage"), DevServerFault::answerThenDrop());
        QVERIFY(r.sendAndWait(QStringLiteral("did this arrive")));
        r.rig.dev().clearFault(QStringLiteral("chatMessage"));
        QCOMPARE(r.onServer(105, QStringLiteral("did this arrive")), 1);
        r.rig.dev().setFault(QStringLiteral("chatMessages"), DevServerFault::httpStatus(500));
        r.compose().sendMessage();
        QVERIFY(QTest::qWaitFor([&] { return r.idle(); }, VelmorTest::patienceMs) && WorkspaceRig::settle(*r.state));
        QCOMPARE(r.onServer(105, QStringLiteral("did this arrive")), 1);
        QCOMPARE(r.f().composerText, QStringLiteral("did this arrive"));
        QVERIFY(r.f().errorMessage && !r.f().errorMessage->isEmpty());
        r.rig.dev().clearFault(QStringLiteral("chatMessages"));
        r.compose().sendMessage();
        QTRY_VERIFY_WITH_TIMEOUT(r.idle() && r.f().composerText.isEmpty(), VelmorTest::patienceMs);
        QVERIFY(WorkspaceRig::settle(*r.state));
        QCOMPARE(r.onServer(105, QStringLiteral("did this arrive")), 1);
    }

    // A text on its way is shown as sending for as long as it is, also after a switch away and
    // back (the switch clears the workspace's own flags), and Enter does not send it again.
    void aTextOnItsWayShowsAsSendingAfterASwitch() {
        ComposeRig r;
        QVERIFY(r.open(QStringLiteral("105")));
        Gate gate;
        r.chat.sendGate = &gate;
        r.state->setComposerText(QStringLiteral("on its way"));
        r.compose().sendMessage();
        r.chat.sendGate = nullptr;
        QVERIFY(r.f().isSendingHere());
        QVERIFY(r.switchTo(QStringLiteral("sam")));
        QVERIFY(r.switchTo(QStringLiteral("maya")));
        QVERIFY(r.open(QStringLiteral("105")));
        QVERIFY(r.f().isSendingHere());
        r.compose().sendMessage();
        gate.open();
        QTRY_VERIFY_WITH_TIMEOUT(!r.f().isSendingHere() && r.idle(), VelmorTest::patienceMs);
        QVERIFY(WorkspaceRig::settle(*r.state));
        QCOMPARE(r.onServer(105, QStringLiteral("on its way")), 1);
        QVERIFY(r.f().composerText.isEmpty());
    }

    // A send answered during an edit, of words written before it, leaves the edit as it is:
    // only words taken from the edit end it.
    void aSendNotFromTheEditLeavesTheEdit() {
        ComposeRig r;
        QVERIFY(r.open(QStringLiteral("105")));
        QVERIFY(r.sendAndWait(QStringLiteral("first words")));
        const ChatMessage mine = r.f().activeConversation->messages().last();
        Gate gate;
        r.chat.sendGate = &gate;
        r.state->setComposerText(QStringLiteral("going out"));
        r.compose().sendMessage();
        r.chat.sendGate = nullptr;
        r.state->setComposerText(QStringLiteral("rewritten"));
        r.compose().beginEditingMessage(mine);
        r.state->setComposerText(QStringLiteral("first words, edited"));
        gate.open();
        QTRY_VERIFY_WITH_TIMEOUT(r.onServer(105, QStringLiteral("going out")) == 1 && r.idle(), VelmorTest::patienceMs);
        QVERIFY(WorkspaceRig::settle(*r.state));
        QVERIFY(r.f().editingMessage);
        QCOMPARE(r.f().composerText, QStringLiteral("first words, edited"));
        r.compose().cancelEditingMessage();
        QCOMPARE(r.f().composerText, QStringLiteral("rewritten"));
    }

    // A failed picture keeps its caption with it: the next picture does not take those words,
    // and the offer sends them with the picture they were written for.
    void aFailedPicturesCaptionStaysWithIt() {
        ComposeRig r;
        QTemporaryDir dir;
        QVERIFY(r.open(QStringLiteral("105")));
        const QString first = dir.filePath(QStringLiteral("first.png"));
        const QString second = dir.filePath(QStringLiteral("second.png"));
        QImage(8, 8, QImage::Format_RGB32).save(first);
        QImage(8, 8, QImage::Format_RGB32).save(second);
        r.rig.dev().setFault(QStringLiteral("chatMessage"), DevServerFault::httpStatus(500));
        r.state->setComposerText(QStringLiteral("for the first"));
        r.compose().sendPickedGif(first);
        QTRY_VERIFY_WITH_TIMEOUT(r.idle() && r.f().errorMessage, VelmorTest::patienceMs);
        QVERIFY(WorkspaceRig::settle(*r.state));
        r.rig.dev().clearFault(QStringLiteral("chatMessage"));
        QVERIFY(r.f().composerText.isEmpty());
        // Not gone: offered where it was picked.
        QVERIFY(!r.rig.ui.snackBars.empty());
        const SnackBarRequest offer = r.rig.ui.snackBars.back();
        QVERIFY(offer.message.contains(QStringLiteral("first.png")) && offer.action && offer.secondAction);
        r.compose().sendPickedGif(second);
        QTRY_VERIFY_WITH_TIMEOUT(r.idle(), VelmorTest::patienceMs);
        QVERIFY(WorkspaceRig::settle(*r.state));
        QCOMPARE(r.onServer(105, QStringLiteral("for the first")), 0);
        offer.action->onPressed();
        QTRY_VERIFY_WITH_TIMEOUT(r.onServer(105, QStringLiteral("for the first")) == 1 && r.idle(), VelmorTest::patienceMs);
        QVERIFY(WorkspaceRig::settle(*r.state));
        QVERIFY(r.f().activeConversation->messages().last().image());
    }

    // The server made the edit but its answer was lost: it is not shown as failed, since the
    // conversation is looked at before the edit ends; one the server refused still is.
    void anEditWhoseAnswerWasLostIsNotShownAsFailed() {
        ComposeRig r;
        QVERIFY(r.open(QStringLiteral("105")));
        QVERIFY(r.sendAndWait(QStringLiteral("first words")));
        const ChatMessage mine = r.f().activeConversation->messages().last();
        r.compose().beginEditingMessage(mine);
        r.rig.dev().setFault(QStringLiteral("chatMessage"), DevServerFault::answerThenDrop());
        r.state->setComposerText(QStringLiteral("better words"));
        awaitTask(r.compose().saveEditedMessage(QStringLiteral("better words")));
        QVERIFY(!r.f().isSendingMessage);
        QVERIFY(WorkspaceRig::settle(*r.state));
        QVERIFY2(!r.f().errorMessage, qPrintable(r.f().errorMessage.value_or(QString())));
        QVERIFY(!r.f().editingMessage);
        QCOMPARE(r.texts().last(), QStringLiteral("better words"));

        r.compose().beginEditingMessage(r.f().activeConversation->messages().last());
        r.rig.dev().setFault(QStringLiteral("chatMessage"), DevServerFault::httpStatus(500));
        awaitTask(r.compose().saveEditedMessage(QStringLiteral("refused words")));
        QVERIFY(r.f().errorMessage);
        QVERIFY(r.f().editingMessage);
    }

    void sendFinishingAfterASwitchStaysInItsConversation() {
        ComposeRig r;
        QVERIFY(r.open(QStringLiteral("105")));
        Gate gate;
        r.chat.sendGate = &gate;
        r.state->setComposerText(QStringLiteral("for 105 only"));
        r.compose().sendMessage();
        QVERIFY(r.f().isSendingMessage);
        r.chat.sendGate = nullptr;
        QVERIFY(r.open(QStringLiteral("106")));
        r.state->setComposerText(QStringLiteral("draft for 106"));
        gate.open();
        QVERIFY(QTest::qWaitFor([&] { return r.idle(); }, VelmorTest::patienceMs) && WorkspaceRig::settle(*r.state));
        QCOMPARE(r.f().activeConversation->conversationId(), QStringLiteral("106"));
        QVERIFY(!r.texts().contains(QStringLiteral("for 105 only")));
        QCOMPARE(r.f().composerText, QStringLiteral("draft for 106"));
        QVERIFY(r.open(QStringLiteral("105")));
        QCOMPARE(r.texts().last(), QStringLiteral("for 105 only"));
    }

    void editBeginSaveFailAndCancel() {
        ComposeRig r;
        QVERIFY(r.open(QStringLiteral("105")));
        QVERIFY(r.sendAndWait(QStringLiteral("first wording")));
        const ChatMessage mine = r.f().activeConversation->messages().last();

        QSignalSpy focus(r.state.get(), &WorkspaceState::composerFocusRequested);
        r.compose().beginEditingMessage(mine);
        QCOMPARE(r.f().composerText, QStringLiteral("first wording"));
        QVERIFY(r.f().editingMessage);
        QCOMPARE(focus.last().at(0).toBool(), true);

        // A failed save keeps edit mode and the text.
        r.rig.dev().setFault(QStringLiteral("chatMessage"), DevServerFault::httpStatus(500));
        QVERIFY(r.sendAndWait(QStringLiteral("second wording")));
        QVERIFY(r.f().editingMessage);
        QCOMPARE(r.f().composerText, QStringLiteral("second wording"));
        QVERIFY(r.f().errorMessage);

        r.compose().sendMessage();
        QVERIFY(QTest::qWaitFor([&] { return r.idle(); }, VelmorTest::patienceMs) && WorkspaceRig::settle(*r.state));
        QVERIFY(!r.f().editingMessage);
        QVERIFY(r.f().composerText.isEmpty());
        QCOMPARE(r.texts().last(), QStringLiteral("second wording"));
        QVERIFY(r.f().activeConversation->messages().last().isEdited());

        r.compose().beginEditingMessage(r.f().activeConversation->messages().last());
        r.compose().cancelEditingMessage();
        QVERIFY(!r.f().editingMessage);
        QVERIFY(r.f().composerText.isEmpty());

        // Only blanks: nothing to edit.
        r.compose().beginEditingMessage(mine.copyWith({.message = QStringLiteral("   ")}));
        QVERIFY(!r.f().editingMessage);
    }

    // A conversation that fails to open leaves the one on screen selected: what is typed
    // under it goes there, not to the one that failed.
    void sendAfterAFailedOpenGoesToTheConversationShown() {
        ComposeRig r;
        QVERIFY(r.open(QStringLiteral("105")));
        r.rig.dev().setFault(QStringLiteral("chatConversation"), DevServerFault::httpStatus(500));
        r.state->selectThread(QStringLiteral("106"), QString());
        QVERIFY(QTest::qWaitFor([&] { return !r.f().isLoadingConversation; }, VelmorTest::patienceMs));
        QVERIFY(r.f().errorMessage);
        QCOMPARE(r.f().activeConversation->conversationId(), QStringLiteral("105"));
        QCOMPARE(r.f().activeConversationId, std::optional(QStringLiteral("105")));
        QVERIFY(r.sendAndWait(QStringLiteral("meant for the one on screen")));
        QCOMPARE(r.texts().last(), QStringLiteral("meant for the one on screen"));
        QVERIFY(r.open(QStringLiteral("106")));
        QVERIFY(!r.texts().contains(QStringLiteral("meant for the one on screen")));
    }

    // Every reload of the open conversation keeps what the member is writing.
    void reloadsKeepTheDraft_data() {
        QTest::addColumn<Reload>("reload");
        QTest::newRow("refresh") << Reload::refresh;
        QTest::newRow("search submit") << Reload::searchSubmit;
        QTest::newRow("notification click") << Reload::notificationClick;
        QTest::newRow("call ended") << Reload::callEnded;
        QTest::newRow("block and unblock") << Reload::blockAndUnblock;
        QTest::newRow("sticker sent") << Reload::stickerSent;
    }
    void reloadsKeepTheDraft() {
        QFETCH(Reload, reload);
        ComposeRig r;
        QVERIFY(r.f().activeConversation);
        const QString open = r.f().activeConversation->conversationId();
        r.state->setComposerText(QStringLiteral("half-written reply"));
        switch (reload) {
        case Reload::refresh: r.state->loading().refreshWorkspaceData(); break;
        case Reload::searchSubmit: r.state->loading().submitSearch(QString()); break;
        case Reload::notificationClick:
            r.state->notifications().handleDesktopNotificationConversationSelected(open);
            break;
        case Reload::callEnded: r.state->loading().loadWorkspaceData(true); break;
        case Reload::blockAndUnblock:
            QVERIFY(awaitTask(r.state->steps<WorkspaceActionSteps>().toggleActiveConversationBlock()).succeeded());
            QVERIFY(r.f().activeConversation->blockedByMe());
            QVERIFY(awaitTask(r.state->steps<WorkspaceActionSteps>().toggleActiveConversationBlock()).succeeded());
            break;
        case Reload::stickerSent:
            // A sticker does not use the text, so the reload after it must leave the draft.
            QVERIFY(awaitTask(r.compose().sendSticker(ChatStickerItem(ChatStickerItem::Fields{
                                  .id = 7, .title = QStringLiteral("Wink"),
                                  .imageUrl = QStringLiteral("https://x/s.png")})))
                        .succeeded());
            break;
        }
        QVERIFY(WorkspaceRig::settle(*r.state));
        QCOMPARE(r.f().activeConversation->conversationId(), open);
        QCOMPARE(r.f().composerText, QStringLiteral("half-written reply"));
    }

    // Words typed while a send is on its way stay; each conversation keeps its own draft.
    void draftsStayWithTheirConversation() {
        ComposeRig r;
        QVERIFY(r.open(QStringLiteral("105")));
        Gate gate;
        r.chat.sendGate = &gate;
        r.state->setComposerText(QStringLiteral("first part"));
        r.compose().sendMessage();
        r.chat.sendGate = nullptr;
        r.state->setComposerText(QStringLiteral("first part and then more"));
        gate.open();
        QVERIFY(QTest::qWaitFor([&] { return r.idle(); }, VelmorTest::patienceMs) && WorkspaceRig::settle(*r.state));
        QCOMPARE(r.texts().last(), QStringLiteral("first part"));
        QCOMPARE(r.f().composerText, QStringLiteral("and then more"));

        QVERIFY(r.open(QStringLiteral("106")));
        QVERIFY(r.f().composerText.isEmpty());
        r.state->setComposerText(QStringLiteral("for 106"));
        QVERIFY(r.open(QStringLiteral("105")));
        QCOMPARE(r.f().composerText, QStringLiteral("and then more"));
        QVERIFY(r.open(QStringLiteral("106")));
        QCOMPARE(r.f().composerText, QStringLiteral("for 106"));
    }

    // Drafts belong to their account: switching to another account and back gives every draft
    // back, and the conversation both accounts are in shows each account its own.
    void draftsFollowTheirAccount() {
        ComposeRig r;
        QVERIFY(r.open(QStringLiteral("105")));
        r.state->setComposerText(QStringLiteral("kept in 105"));
        QVERIFY(r.open(QStringLiteral("106")));
        r.state->setComposerText(QStringLiteral("maya to sam"));

        QVERIFY(r.switchTo(QStringLiteral("sam")));
        QVERIFY(r.f().composerText.isEmpty());
        QVERIFY(r.open(QStringLiteral("106")));
        QVERIFY(r.f().composerText.isEmpty());
        r.state->setComposerText(QStringLiteral("sam to maya"));

        QVERIFY(r.switchTo(QStringLiteral("maya")));
        QVERIFY(r.open(QStringLiteral("106")));
        QCOMPARE(r.f().composerText, QStringLiteral("maya to sam"));
        QVERIFY(r.open(QStringLiteral("105")));
        QCOMPARE(r.f().composerText, QStringLiteral("kept in 105"));

        QVERIFY(r.switchTo(QStringLiteral("sam")));
        QVERIFY(r.open(QStringLiteral("106")));
        QCOMPARE(r.f().composerText, QStringLiteral("sam to maya"));
    }

    // The program keeps the drafts when the workspace goes (a sign-out), for the next workspace
    // of the same account.
    void draftsOutliveTheWorkspace() {
        ComposerDrafts shelf;
        {
            ComposeRig before(&shelf);
            QVERIFY(before.open(QStringLiteral("105")));
            before.state->setComposerText(QStringLiteral("written before signing out"));
        }
        {
            ComposeRig sam(&shelf, QStringLiteral("sam"));
            QVERIFY(sam.open(QStringLiteral("106")));
            QVERIFY(sam.f().composerText.isEmpty());
        }
        ComposeRig after(&shelf);
        QVERIFY(after.open(QStringLiteral("105")));
        QCOMPARE(after.f().composerText, QStringLiteral("written before signing out"));
    }

    // An edit borrows the composer: cancelling or saving it gives the draft back.
    void editGivesTheDraftBack() {
        ComposeRig r;
        QVERIFY(r.open(QStringLiteral("105")));
        QVERIFY(r.sendAndWait(QStringLiteral("first wording")));
        const ChatMessage mine = r.f().activeConversation->messages().last();
        r.state->setComposerText(QStringLiteral("unsent draft"));
        r.compose().beginEditingMessage(mine);
        QCOMPARE(r.f().composerText, QStringLiteral("first wording"));
        r.compose().cancelEditingMessage();
        QCOMPARE(r.f().composerText, QStringLiteral("unsent draft"));

        r.compose().beginEditingMessage(mine);
        r.state->setComposerText(QStringLiteral("second wording"));
        r.compose().sendMessage();
        QVERIFY(QTest::qWaitFor([&] { return r.idle(); }, VelmorTest::patienceMs) && WorkspaceRig::settle(*r.state));
        QVERIFY(!r.f().editingMessage);
        QCOMPARE(r.texts().last(), QStringLiteral("second wording"));
        QCOMPARE(r.f().composerText, QStringLiteral("unsent draft"));
    }

    // The member began editing another message while an edit was on its way: its answer ends
    // neither that edit nor its words.
    void anEditsAnswerLeavesAnotherMessagesEdit() {
        ComposeRig r;
        QVERIFY(r.open(QStringLiteral("105")));
        QVERIFY(r.sendAndWait(QStringLiteral("one")));
        QVERIFY(r.sendAndWait(QStringLiteral("two")));
        const QList<ChatMessage> messages = r.f().activeConversation->messages();
        const ChatMessage two = messages.last(), one = messages.at(messages.size() - 2);
        r.state->setComposerText(QStringLiteral("unsent draft"));
        r.compose().beginEditingMessage(one);
        r.state->setComposerText(QStringLiteral("one better"));
        r.compose().sendMessage();
        QVERIFY(r.f().isSendingMessage);
        r.compose().beginEditingMessage(two);
        r.state->setComposerText(QStringLiteral("two half-written"));
        QVERIFY(QTest::qWaitFor([&] { return r.idle(); }, VelmorTest::patienceMs) && WorkspaceRig::settle(*r.state));
        QCOMPARE(r.texts().at(r.texts().size() - 2), QStringLiteral("one better"));
        QVERIFY(r.f().editingMessage && r.f().editingMessage->id() == two.id());
        QCOMPARE(r.f().composerText, QStringLiteral("two half-written"));
        r.compose().cancelEditingMessage();
        QCOMPARE(r.f().composerText, QStringLiteral("unsent draft"));
    }

    // A picture that finishes uploading after the member opened another conversation still goes,
    // with its caption, to the one it was picked in; the one now open keeps its own draft.
    void uploadFinishingAfterASwitchArrivesInItsConversation() {
        ComposeRig r;
        QTemporaryDir dir;
        QVERIFY(r.open(QStringLiteral("105")));
        Gate gate;
        QVERIFY(r.holdUpload(gate, dir, QStringLiteral("held.png"), QStringLiteral("caption for 105")));
        QVERIFY(r.open(QStringLiteral("106")));
        r.state->setComposerText(QStringLiteral("draft for 106"));
        const int shownIn106 = int(r.texts().size());
        gate.open();
        QVERIFY(QTest::qWaitFor([&] { return r.idle(); }, VelmorTest::patienceMs) && WorkspaceRig::settle(*r.state));
        QVERIFY(!r.f().errorMessage);
        QCOMPARE(int(r.texts().size()), shownIn106);
        QCOMPARE(r.f().composerText, QStringLiteral("draft for 106"));
        QVERIFY(r.open(QStringLiteral("105")));
        const ChatMessage last = r.f().activeConversation->messages().last();
        QCOMPARE(last.message(), QStringLiteral("caption for 105"));
        QVERIFY(last.image() && !last.image()->isEmpty());
        // Sent: the caption is not offered again as a draft.
        QVERIFY(r.f().composerText.isEmpty());
    }

    void gifAddressIsCheckedBeforeSending() {
        ComposeRig r;
        QVERIFY(r.open(QStringLiteral("105")));
        r.compose().sendGifUrl(QStringLiteral("https://g.example/cat.png"));
        QCOMPARE(r.f().errorMessage.value_or(QString()), QStringLiteral("Enter a valid GIF URL."));
        QVERIFY(!r.f().isSendingMessage);
    }

    void olderPagesMergeAndStopWhenTheConversationChanges() {
        ComposeRig r;
        const qint64 big = r.rig.dev().generateMessages(120);
        const QString id = QString::number(big);
        QVERIFY(r.open(id));
        QVERIFY(r.f().messagesHasMore);
        const int first = int(r.f().activeConversation->messages().size());
        r.compose().loadOlderMessages();
        QVERIFY(r.f().isLoadingOlderMessages);
        r.compose().loadOlderMessages();  // while one runs: nothing more is asked
        QVERIFY(QTest::qWaitFor([&] { return !r.f().isLoadingOlderMessages; }, VelmorTest::patienceMs));
        const ChatMessageList& messages = r.f().activeConversation->messages();
        QVERIFY(messages.size() > first);
        for (qsizetype i = 1; i < messages.size(); ++i) QVERIFY(messages[i - 1].id().toLongLong() < messages[i].id().toLongLong());

        // A page that lands after the member opened another conversation is dropped.
        r.compose().loadOlderMessages();
        QVERIFY(r.f().isLoadingOlderMessages);
        QVERIFY(r.open(QStringLiteral("105")));
        QVERIFY(QTest::qWaitFor([&] { return !r.f().isLoadingOlderMessages; }, VelmorTest::patienceMs));
        QCOMPARE(r.f().activeConversation->conversationId(), QStringLiteral("105"));
        for (const ChatMessage& m : r.f().activeConversation->messages()) QVERIFY(m.conversationId() != id);
    }

    // Whatever was on its way when the session token changed lands in the old workspace only:
    // the new one gets no message, no error and no busy flag from it.
    void resultsAfterTheTokenChangedAreDropped_data() {
        QTest::addColumn<HeldStep>("step");
        QTest::newRow("send") << HeldStep::send;
        QTest::newRow("edit") << HeldStep::edit;
        QTest::newRow("upload") << HeldStep::upload;
        QTest::newRow("older page") << HeldStep::olderPage;
    }
    void resultsAfterTheTokenChangedAreDropped() {
        QFETCH(HeldStep, step);
        ComposeRig r;
        QTemporaryDir dir;
        const QString picture = dir.filePath(QStringLiteral("held.png"));
        QImage(8, 8, QImage::Format_RGB32).save(picture);
        const QString big = QString::number(r.rig.dev().generateMessages(120));
        QVERIFY(r.open(step == HeldStep::olderPage ? big : QStringLiteral("105")));
        if (step == HeldStep::edit) {
            QVERIFY(r.sendAndWait(QStringLiteral("first wording")));
            r.compose().beginEditingMessage(r.f().activeConversation->messages().last());
        }

        Gate gate;
        r.chat.sendGate = &gate;
        switch (step) {
        case HeldStep::send:
        case HeldStep::edit:
            r.state->setComposerText(QStringLiteral("held words"));
            r.compose().sendMessage();
            QVERIFY(r.f().isSendingMessage);
            break;
        case HeldStep::upload:
            r.state->setComposerText(QStringLiteral("held words"));
            r.compose().sendPickedGif(picture);
            QVERIFY(r.f().isUploadingAttachment);
            break;
        case HeldStep::olderPage:
            r.compose().loadOlderMessages();
            QVERIFY(r.f().isLoadingOlderMessages);
            break;
        }
        r.chat.sendGate = nullptr;

        const QString sam = QString::number(r.rig.dev().memberId(QStringLiteral("sam")));
        QVERIFY(*awaitTask(r.rig.auth.switchConnectedAccount(sam)).value);
        r.state->updateInputs(r.state->inputs());
        QVERIFY(WorkspaceRig::settle(*r.state));
        QVERIFY(!r.f().conversations.isEmpty());
        QVERIFY(r.open(r.f().conversations.first().conversationId()));
        const QStringList samsTexts = r.texts();
        const int samsRows = int(r.f().conversations.size());

        gate.open();
        QTest::qWait(300);
        QVERIFY(r.idle());
        QVERIFY(!r.f().isLoadingOlderMessages);
        QVERIFY(!r.f().errorMessage);
        QVERIFY(!r.f().editingMessage);
        QCOMPARE(r.texts(), samsTexts);
        QCOMPARE(int(r.f().conversations.size()), samsRows);
        QVERIFY(r.f().composerText.isEmpty());

        // Back in the first account, what went out meanwhile is not offered again as a draft.
        QVERIFY(r.switchTo(QStringLiteral("maya")));
        QVERIFY(r.open(step == HeldStep::olderPage ? big : QStringLiteral("105")));
        QVERIFY(r.f().composerText.isEmpty());
        if (step == HeldStep::upload) {
            // The picture went with the session it was picked under, to where it was picked.
            const ChatMessage last = r.f().activeConversation->messages().last();
            QCOMPARE(last.message(), QStringLiteral("held words"));
            QVERIFY(last.image() && !last.image()->isEmpty());
            QCOMPARE(last.userId(), r.state->viewerUserId());
            QVERIFY(r.rig.ui.snackBars.empty());
        }
    }

    // A picked file whose message never went out is offered again in its conversation once its
    // account is back, and goes once: after a sign-out cut its upload off, or after its send
    // failed in an account the member had switched away from.
    void unsentFileIsOfferedAgain_data() {
        QTest::addColumn<bool>("signOut");
        QTest::newRow("signed out while it uploaded") << true;
        QTest::newRow("send failed after a switch") << false;
    }
    void unsentFileIsOfferedAgain() {
        QFETCH(bool, signOut);
        ComposerDrafts shelf;
        ComposeRig r(&shelf);
        QTemporaryDir dir;
        QVERIFY(r.open(QStringLiteral("105")));
        const size_t sendsBefore = r.sends();
        Gate gate;
        QVERIFY(r.holdUpload(gate, dir, QStringLiteral("beach.png"), QStringLiteral("the beach")));
        if (signOut) {
            r.state.reset();
            gate.open();
            QTest::qWait(200);
            QCOMPARE(r.sends(), sendsBefore);
            r.restart();
        } else {
            QVERIFY(r.switchTo(QStringLiteral("sam")));
            r.rig.dev().setFault(QStringLiteral("chatMessage"), DevServerFault::httpStatus(500));
            gate.open();
            QTest::qWait(300);
            QVERIFY(r.idle());
            QVERIFY(!r.f().errorMessage);
            QVERIFY(r.rig.ui.snackBars.empty());
            r.rig.dev().clearFault(QStringLiteral("chatMessage"));
            QVERIFY(r.open(r.f().conversations.first().conversationId()));
            QVERIFY(r.rig.ui.snackBars.empty());  // not sam's to send
            QVERIFY(r.switchTo(QStringLiteral("maya")));
        }
        const size_t sendsAfter = r.sends();

        QVERIFY(r.open(QStringLiteral("106")));
        QVERIFY(r.rig.ui.snackBars.empty());  // only where it was picked
        QVERIFY(r.open(QStringLiteral("105")));
        // Its caption waits with it, not in the composer, where the next file would take it.
        QVERIFY(r.f().composerText.isEmpty());
        QCOMPARE(int(r.rig.ui.snackBars.size()), 1);
        const SnackBarRequest offer = r.rig.ui.snackBars.back();
        QVERIFY(offer.message.contains(QStringLiteral("beach.png")));
        QVERIFY(offer.action && offer.persistent);
        offer.action->onPressed();
        offer.action->onPressed();  // a second press while it goes sends nothing more
        QVERIFY(QTest::qWaitFor([&] { return r.idle(); }, VelmorTest::patienceMs) && WorkspaceRig::settle(*r.state));
        const ChatMessage last = r.f().activeConversation->messages().last();
        QCOMPARE(last.message(), QStringLiteral("the beach"));
        QVERIFY(last.image() && !last.image()->isEmpty());
        QVERIFY(r.f().composerText.isEmpty());
        QCOMPARE(r.sends(), sendsAfter + 1);

        // Sent: neither the button nor the conversation offers it again.
        offer.action->onPressed();
        QVERIFY(r.open(QStringLiteral("106")));
        QVERIFY(r.open(QStringLiteral("105")));
        QVERIFY(WorkspaceRig::settle(*r.state));
        QCOMPARE(int(r.rig.ui.snackBars.size()), 1);
        QCOMPARE(r.sends(), sendsAfter + 1);
    }

    // The offer's Discard lets the kept file go for good: it is offered no more, nothing is
    // sent, and the member's own file and draft stay as they are.
    void discardedFileIsNotOfferedAgain() {
        ComposerDrafts shelf;
        ComposeRig r(&shelf);
        QTemporaryDir dir;
        QVERIFY(r.open(QStringLiteral("105")));
        Gate gate;
        QVERIFY(r.holdUpload(gate, dir, QStringLiteral("beach.png"), QStringLiteral("the beach")));
        r.state.reset();
        gate.open();
        r.restart();
        const size_t sendsBefore = r.sends();
        QVERIFY(r.open(QStringLiteral("106")));
        QVERIFY(r.open(QStringLiteral("105")));
        // Told in the next workspace where it waits, and offered there.
        const int told = int(r.rig.ui.snackBars.size());
        QVERIFY(told >= 1);
        const SnackBarRequest offer = r.rig.ui.snackBars.back();
        QVERIFY(offer.action && offer.secondAction);
        QCOMPARE(offer.secondAction->label, QStringLiteral("Discard"));
        offer.secondAction->onPressed();
        offer.action->onPressed();  // the offer is over: its other button sends nothing
        QVERIFY(WorkspaceRig::settle(*r.state));
        QVERIFY(r.idle());
        QVERIFY(QFile::exists(dir.filePath(QStringLiteral("beach.png"))));
        QCOMPARE(r.f().composerText, QStringLiteral("the beach"));
        QVERIFY(r.open(QStringLiteral("106")));
        QVERIFY(r.open(QStringLiteral("105")));
        QCOMPARE(int(r.rig.ui.snackBars.size()), told);
        QCOMPARE(r.sends(), sendsBefore);
    }
};

QTEST_MAIN(WorkspaceComposeTest)
#include "tst_workspace_compose.moc"
