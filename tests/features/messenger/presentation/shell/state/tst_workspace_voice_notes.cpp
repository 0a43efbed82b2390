#include <QFile>
#include <QFileInfo>
#include <QAudioDevice>
#include <QMediaDevices>
#include <QTemporaryDir>
#include <QElapsedTimer>
#include <QTest>

#include "core/network/api_logger.h"
#include "translations/app_translations.h"
#include "features/messenger/presentation/shell/state/workspace_voice_note_steps.h"
#include "features/messenger/presentation/voice/qt_voice_note_recorder.h"
#include "features/messenger/presentation/voice/voice_note_recorder.h"
#include "support/fake_voice_note_recorder.h"
#include "support/workspace_rig.h"
#include "support/patient_waits.h"

namespace {

using Steps = WorkspaceVoiceNoteSteps;

using FakeRecorder = FakeVoiceNoteRecorder;

class HeldPermissions : public GrantingPermissions {
public:
    QCoro::Task<DesktopMicrophonePermissionStatus> requestMicrophone() override
    {
        ++asked;
        if (gate)
            co_await gate->pass();
        co_return status;
    }
    DesktopMicrophonePermissionStatus status = DesktopMicrophonePermissionStatus::granted;
    Gate* gate = nullptr;
    int asked = 0;
};

struct VoiceRig {
    WorkspaceRig rig{QStringLiteral("maya"), {}, false};
    HeldPermissions permissions;
    QTemporaryDir temp;
    FakeRecorder* recorder = nullptr;
    int stops = 0;
    // Where the program keeps the drafts between workspaces.
    ComposerDrafts shelf;

    VoiceRig() { makeState(); }
    // The workspace goes while the shelf it leaves its drafts on is still there.
    ~VoiceRig() { rig.state.reset(); }
    void makeState()
    {
        WorkspaceServices services = rig.services();
        services.permissions = &permissions;
        services.drafts = &shelf;
        rig.state = std::make_unique<WorkspaceState>(services, WorkspaceInputs{});
        giveRecorder();
        steps().setTemporaryDirectory(temp.path());
    }
    void giveRecorder()
    {
        auto fake = std::make_unique<FakeRecorder>();
        recorder = fake.get();
        fake->stops = &stops;
        steps().setRecorder(std::move(fake));
    }
    // The workspace goes (as on a sign-out) and a new one starts for the same account.
    bool restart()
    {
        rig.state.reset();
        recorder = nullptr;
        makeState();
        return rig.startAndSettle();
    }
    bool switchTo(const QString& member)
    {
        const QString id = QString::number(rig.dev().memberId(member));
        if (!awaitTask(rig.auth.switchConnectedAccount(id)).value.value_or(false))
            return false;
        rig.state->updateInputs(rig.state->inputs());
        return rig.settle() && rig.state->viewerUserId() == id;
    }
    size_t sends() { return rig.dev().requestsFor(QStringLiteral("chatMessage")).size(); }
    size_t uploads() { return rig.dev().requestsFor(QStringLiteral("chatUploadVoiceNote")).size(); }
    // The one "not sent" offer shown since `before` snacks.
    std::optional<SnackBarRequest> offerAfter(size_t before) const
    {
        for (size_t i = before; i < rig.ui.snackBars.size(); ++i)
            if (rig.ui.snackBars[i].message.endsWith(QStringLiteral("was not sent.")))
                return rig.ui.snackBars[i];
        return std::nullopt;
    }
    Steps& steps() { return rig.state->steps<Steps>(); }
    const WorkspaceFields& fields() const { return rig.fields(); }
    bool toggle() { return awaitTask(steps().toggleVoiceRecording()).succeeded(); }
    bool open(const QString& id)
    {
        rig.state->selectThread(id, QString());
        return QTest::qWaitFor([&] {
            return fields().activeConversation && fields().activeConversation->conversationId() == id
                && !fields().isLoadingConversation;
        }, VelmorTest::patienceMs) && rig.settle();
    }
    // Discard (the file goes, the stale Retry sends nothing) or Retry (the note is sent and its
    // file goes); either way the offer is gone for good.
    void takeOffer(const SnackBarRequest& offer, bool discard, const QString& path)
    {
        const size_t sendsBefore = sends();
        if (discard) {
            offer.secondAction->onPressed();
            QVERIFY(!QFile::exists(path));
            offer.action->onPressed();
            QVERIFY(rig.settle());
            QCOMPARE(sends(), sendsBefore);
        } else {
            offer.action->onPressed();
            QVERIFY(QTest::qWaitFor([&] { return !fields().isUploadingAttachment; }, VelmorTest::patienceMs) && rig.settle());
            QCOMPARE(sends(), sendsBefore + 1);
            QVERIFY(fields().activeConversation->messages().last().voiceNote().has_value());
            QVERIFY(!QFile::exists(path));
        }
        const size_t later = rig.ui.snackBars.size();
        QVERIFY(open(QStringLiteral("104")));
        QVERIFY(open(QStringLiteral("102")));
        QVERIFY(!offerAfter(later));
    }
};

}  // namespace

class TstWorkspaceVoiceNotes : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        ApiLogger::setSink([](const QString&) {});
        // The offers' texts as an English reader sees them.
        AppTranslations::setCurrentLocale(AppTranslations::fallbackLocale());
    }

    void deniedPermissionOffersSettings()
    {
        VoiceRig v;
        QVERIFY(v.rig.startAndSettle());
        v.permissions.status = DesktopMicrophonePermissionStatus::denied;
        QVERIFY(v.toggle());
        QVERIFY(!v.recorder->running && !v.fields().isRecordingVoiceNote);
        const SnackBarRequest& shown = v.rig.ui.snackBars.back();
        QVERIFY(shown.message.startsWith(QStringLiteral("Microphone access is blocked by the system.")));
        QVERIFY(shown.action && shown.persistent);
        QCOMPARE(shown.duration, std::chrono::milliseconds(8000));

        v.permissions.status = DesktopMicrophonePermissionStatus::granted;
        v.recorder->allowed = false;
        QVERIFY(v.toggle());
        QCOMPARE(v.rig.ui.snackBars.back().message, QStringLiteral("Microphone permission is required to record voice notes."));
        QVERIFY(!v.recorder->running);

        // The action opens the settings, and does nothing once its workspace has gone.
        const std::function<void()> open = v.rig.ui.snackBars.back().action->onPressed;
        open();
        QCOMPARE(v.fields().selectedSectionIndex, 3);
        v.rig.state.reset();
        open();
    }

    void missingDeviceFallsBackToTheDefault()
    {
        VoiceRig v;
        QVERIFY(v.rig.startAndSettle());
        v.rig.state->update([](WorkspaceFields& f) { f.voiceNoteInputDeviceId = QStringLiteral(" mic-gone "); });
        QVERIFY(v.toggle());
        QVERIFY(v.fields().isRecordingVoiceNote);
        QCOMPARE(v.recorder->startedWith, std::nullopt);
        QVERIFY(v.toggle());
        QVERIFY(QTest::qWaitFor([&] { return !v.fields().isUploadingAttachment; }, VelmorTest::patienceMs));

        v.rig.state->update([](WorkspaceFields& f) { f.voiceNoteInputDeviceId = QStringLiteral("mic-a"); });
        QVERIFY(v.toggle());
        QCOMPARE(v.recorder->startedWith, std::optional<QString>(QStringLiteral("mic-a")));
        // A private folder, the expected name.
        const QFileInfo file(v.recorder->startedPath);
        QVERIFY(file.fileName().startsWith(QStringLiteral("voice_note_")) && file.fileName().endsWith(QStringLiteral(".m4a")));
        QCOMPARE(QFileInfo(file.absolutePath()).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::ExeOther),
                 QFileDevice::Permissions());
    }

    void startedInOneStoppedInAnother()
    {
        VoiceRig v;
        QVERIFY(v.rig.startAndSettle());
        QVERIFY(v.open(QStringLiteral("102")));
        QVERIFY(v.toggle());
        QVERIFY(v.fields().isRecordingVoiceNote);
        // The ticker counts while recording.
        QVERIFY(v.rig.pollTimer());
        v.rig.pollTimer()->fire();
        QCOMPARE(v.fields().recordingDuration, std::chrono::seconds(1));
        QVERIFY(v.open(QStringLiteral("104")));
        v.rig.state->setComposerText(QStringLiteral("  caption  "));
        const QString path = v.recorder->startedPath;
        QVERIFY(v.toggle());
        QVERIFY(QTest::qWaitFor([&] { return !v.fields().isUploadingAttachment; }, VelmorTest::patienceMs));
        const auto sends = v.rig.dev().requestsFor(QStringLiteral("chatMessage"));
        QVERIFY(!sends.empty());
        QVERIFY(std::any_of(sends.begin(), sends.end(), [](const DevServerRequest& r) {
            return r.method == QLatin1String("POST") && r.body.contains("104") && r.body.contains("caption");
        }));
        QCOMPARE(v.rig.dev().requestsFor(QStringLiteral("chatUploadVoiceNote")).size(), size_t(1));
        QVERIFY(v.fields().composerText.isEmpty());
        QCOMPARE(v.fields().recordingDuration, std::chrono::seconds(0));
        QVERIFY(!QFile::exists(path));  // gone once uploaded
        QCOMPARE(v.fields().activeConversation->conversationId(), QStringLiteral("104"));
    }

    // A note still uploading when the member switches accounts goes, with the session it was
    // recorded under, to where it was recorded; the account shown then sees nothing of it, and
    // the words typed under the note stay the first account's draft.
    void noteUploadedAfterASwitchGoesWithItsAccount()
    {
        VoiceRig v;
        QVERIFY(v.rig.startAndSettle());
        QVERIFY(v.open(QStringLiteral("102")));
        const QString mayasToken = v.rig.auth.token();
        QVERIFY(v.toggle());
        v.rig.dev().setFault(QStringLiteral("chatUploadVoiceNote"), DevServerFault::delay(800));
        v.steps().toggleVoiceRecording();
        // Typed once the recording stopped: not the note's caption.
        v.rig.state->setComposerText(QStringLiteral("typed under the note"));
        QVERIFY(QTest::qWaitFor([&] { return !v.rig.dev().requestsFor(QStringLiteral("chatUploadVoiceNote")).empty(); }, VelmorTest::patienceMs));
        const size_t sendsBefore = v.rig.dev().requestsFor(QStringLiteral("chatMessage")).size();

        const QString sam = QString::number(v.rig.dev().memberId(QStringLiteral("sam")));
        QVERIFY(*awaitTask(v.rig.auth.switchConnectedAccount(sam)).value);
        v.rig.state->updateInputs(v.rig.state->inputs());
        QVERIFY(v.rig.settle());
        v.rig.state->setComposerText(QStringLiteral("sam writes"));
        const auto samsConversation = v.fields().activeConversation;
        QVERIFY(QTest::qWaitFor([&] { return v.rig.dev().requestsFor(QStringLiteral("chatMessage")).size() > sendsBefore; }, VelmorTest::patienceMs));
        QVERIFY(v.rig.settle());

        const auto sends = v.rig.dev().requestsFor(QStringLiteral("chatMessage"));
        QCOMPARE(sends.size(), sendsBefore + 1);
        QCOMPARE(QString::fromUtf8(sends.back().header("x-auth-token")), mayasToken);
        QVERIFY(sends.back().body.contains("102"));
        QVERIFY(!sends.back().body.contains("typed under the note"));
        QCOMPARE(v.fields().composerText, QStringLiteral("sam writes"));
        QVERIFY(!v.fields().errorMessage && !v.fields().isUploadingAttachment);
        QCOMPARE(v.fields().activeConversation.has_value(), samsConversation.has_value());
        if (samsConversation)
            QCOMPARE(v.fields().activeConversation->messages().size(), samsConversation->messages().size());

        const QString maya = QString::number(v.rig.dev().memberId(QStringLiteral("maya")));
        QVERIFY(*awaitTask(v.rig.auth.switchConnectedAccount(maya)).value);
        v.rig.state->updateInputs(v.rig.state->inputs());
        QVERIFY(v.rig.settle());
        QVERIFY(v.open(QStringLiteral("102")));
        QCOMPARE(v.fields().composerText, QStringLiteral("typed under the note"));
        QVERIFY(v.fields().activeConversation->messages().last().voiceNote().has_value());
    }

    // A note that fails on its first try keeps its recording: it is offered again at once,
    // sent by Retry (failing once more, it is offered once more), and its file goes only once
    // it is sent or discarded.
    void failedNoteIsOfferedAgain_data()
    {
        QTest::addColumn<QString>("failing");
        QTest::addColumn<bool>("discard");
        QTest::newRow("upload fails, sent again") << QStringLiteral("chatUploadVoiceNote") << false;
        QTest::newRow("send fails, discarded") << QStringLiteral("chatMessage") << true;
    }
    void failedNoteIsOfferedAgain()
    {
        QFETCH(QString, failing);
        QFETCH(bool, discard);
        VoiceRig v;
        QVERIFY(v.rig.startAndSettle());
        QVERIFY(v.open(QStringLiteral("102")));
        QVERIFY(v.toggle());
        const QString path = v.recorder->startedPath;
        QVERIFY(QFile::exists(path));
        v.rig.dev().setFault(failing, DevServerFault::httpStatus(500, {}, 2));
        const size_t shown = v.rig.ui.snackBars.size();
        QVERIFY(v.toggle());
        QVERIFY(QTest::qWaitFor([&] { return !v.fields().isUploadingAttachment; }, VelmorTest::patienceMs));
        QVERIFY(v.fields().errorMessage && v.fields().errorMessage->startsWith(QLatin1String("Unable to send voice note: ")));
        QVERIFY(QFile::exists(path));
        QVERIFY(v.steps().currentFile().isEmpty());
        std::optional<SnackBarRequest> offer = v.offerAfter(shown);
        QVERIFY(offer && offer->persistent && offer->action && offer->secondAction);
        QCOMPARE(offer->message, QStringLiteral("Voice note was not sent."));
        QCOMPARE(offer->action->label, QStringLiteral("Retry"));

        // Still failing: kept, and offered again.
        const size_t again = v.rig.ui.snackBars.size();
        offer->action->onPressed();
        QVERIFY(QTest::qWaitFor([&] { return !v.fields().isUploadingAttachment; }, VelmorTest::patienceMs) && v.rig.settle());
        QVERIFY(QFile::exists(path));
        offer = v.offerAfter(again);
        QVERIFY(offer && offer->action && offer->secondAction);
        v.rig.dev().clearFault(failing);

        v.takeOffer(*offer, discard, path);
    }

    // A reset during a recording (the same account signing in anew) finishes the recording
    // instead of throwing it away: nothing is uploaded, and the note waits with the drafts.
    void resetDuringRecordingKeepsTheNote()
    {
        VoiceRig v;
        QVERIFY(v.rig.startAndSettle());
        QVERIFY(v.toggle());
        QVERIFY(v.fields().isRecordingVoiceNote);
        const QString path = v.recorder->startedPath;
        QVERIFY(QFile::exists(path));
        v.rig.state->resetWorkspaceForActiveSession();
        QVERIFY(!v.fields().isRecordingVoiceNote);
        QCOMPARE(v.stops, 1);
        QVERIFY(QFile::exists(path));
        QVERIFY(v.steps().currentFile().isEmpty());
        QVERIFY(v.rig.settle());
        QCOMPARE(v.uploads(), size_t(0));
        QVERIFY(v.fields().composerDrafts.keptFileOf(v.fields().addressee()));
    }

    // A note recorded, or being recorded, when the member signs out comes back with the
    // account's drafts: offered in its conversation only, where it is sent once, or discarded
    // with its file.
    void signOutKeepsTheNote_data()
    {
        QTest::addColumn<bool>("whileRecording");
        QTest::addColumn<bool>("discard");
        QTest::newRow("while recording, sent again") << true << false;
        QTest::newRow("while uploading, discarded") << false << true;
    }
    void signOutKeepsTheNote()
    {
        QFETCH(bool, whileRecording);
        QFETCH(bool, discard);
        VoiceRig v;
        QVERIFY(v.rig.startAndSettle());
        QVERIFY(v.open(QStringLiteral("102")));
        QVERIFY(v.toggle());
        const QString path = v.recorder->startedPath;
        if (!whileRecording) {
            v.rig.dev().setFault(QStringLiteral("chatUploadVoiceNote"), DevServerFault::delay(800));
            v.steps().toggleVoiceRecording();
            QVERIFY(QTest::qWaitFor([&] { return v.uploads() == 1; }, VelmorTest::patienceMs));
        }
        const size_t sendsBefore = v.sends();
        v.rig.state.reset();
        QTest::qWait(whileRecording ? 50 : 1000);
        QCOMPARE(v.sends(), sendsBefore);
        QVERIFY(QFile::exists(path));
        v.rig.dev().clearFault(QStringLiteral("chatUploadVoiceNote"));

        QVERIFY(v.restart());
        const size_t shown = v.rig.ui.snackBars.size();
        QVERIFY(v.open(QStringLiteral("104")));
        QVERIFY(!v.offerAfter(shown));  // only where it was recorded
        QVERIFY(v.open(QStringLiteral("102")));
        const std::optional<SnackBarRequest> offer = v.offerAfter(shown);
        QVERIFY(offer && offer->persistent && offer->action && offer->secondAction);
        QCOMPARE(offer->message, QStringLiteral("Voice note was not sent."));
        QCOMPARE(offer->secondAction->label, QStringLiteral("Discard"));
        const size_t uploadsBefore = v.uploads();
        v.takeOffer(*offer, discard, path);
        QCOMPARE(v.uploads(), uploadsBefore + (discard ? 0 : 1));
    }

    // A note whose send fails after the member switched accounts is seen by no one then: it
    // comes back to the account and conversation it was recorded for, never to the other one.
    void noteFailingAfterASwitchComesBackToItsAccount()
    {
        VoiceRig v;
        QVERIFY(v.rig.startAndSettle());
        QVERIFY(v.open(QStringLiteral("102")));
        QVERIFY(v.toggle());
        const QString path = v.recorder->startedPath;
        // The upload outlasts the switch below, on a slow machine too, and the send after it
        // fails whenever it comes.
        v.rig.dev().setFault(QStringLiteral("chatUploadVoiceNote"), DevServerFault::delay(4000));
        v.rig.dev().setFault(QStringLiteral("chatMessage"), DevServerFault::httpStatus(500));
        v.steps().toggleVoiceRecording();
        QVERIFY(QTest::qWaitFor([&] { return v.uploads() == 1; }, VelmorTest::patienceMs));
        const size_t sendsBefore = v.sends();
        QVERIFY(v.switchTo(QStringLiteral("sam")));
        const size_t shown = v.rig.ui.snackBars.size();
        QVERIFY(QTest::qWaitFor([&] { return v.sends() > sendsBefore; }, VelmorTest::patienceMs));
        QTest::qWait(200);
        QVERIFY(!v.fields().errorMessage);
        QCOMPARE(v.rig.ui.snackBars.size(), shown);
        v.rig.dev().clearFault(QStringLiteral("chatMessage"));
        v.rig.dev().clearFault(QStringLiteral("chatUploadVoiceNote"));
        QVERIFY(QFile::exists(path));
        QVERIFY(v.open(v.fields().conversations.first().conversationId()));
        QVERIFY(!v.offerAfter(shown));  // not sam's to send

        QVERIFY(v.switchTo(QStringLiteral("maya")));
        QVERIFY(v.open(QStringLiteral("102")));
        const std::optional<SnackBarRequest> offer = v.offerAfter(shown);
        QVERIFY(offer && offer->action && offer->secondAction);
        const size_t sendsAfter = v.sends();
        offer->action->onPressed();
        QVERIFY(QTest::qWaitFor([&] { return !v.fields().isUploadingAttachment; }, VelmorTest::patienceMs) && v.rig.settle());
        QCOMPARE(v.sends(), sendsAfter + 1);
        QVERIFY(v.fields().activeConversation->messages().last().voiceNote().has_value());
        QVERIFY(!QFile::exists(path));
    }

    // A sign-out during a recording lets the recorder finish its file after the workspace has
    // gone, so the note kept is a complete file, not a cut-off one.
    void signOutLetsTheRecordingFinish()
    {
        VoiceRig v;
        QVERIFY(v.rig.startAndSettle());
        Gate gate;
        bool alive = true;
        v.recorder->stopGate = &gate;
        v.recorder->alive = &alive;
        QVERIFY(v.toggle());
        const QString path = v.recorder->startedPath;
        const ComposerDrafts::Owner owner = v.fields().addressee();
        v.rig.state.reset();
        const auto kept = v.shelf.keptFileOf(owner);
        QVERIFY(kept);
        QCOMPARE(kept->second.path, path);
        QVERIFY(alive);
        gate.open();
        QTRY_VERIFY(!alive);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly) && file.readAll().endsWith("finished"));
    }

    void secondPressWhileAskingDoesNothing()
    {
        VoiceRig v;
        QVERIFY(v.rig.startAndSettle());
        Gate gate;
        v.permissions.gate = &gate;
        auto first = v.steps().toggleVoiceRecording();
        QVERIFY(v.steps().isStarting());
        QVERIFY(v.toggle());
        QCOMPARE(v.permissions.asked, 1);
        gate.open();
        QVERIFY(awaitTask(std::move(first)).succeeded());
        QVERIFY(v.fields().isRecordingVoiceNote);
    }

    void emptyAndMissingFiles()
    {
        VoiceRig v;
        QVERIFY(v.rig.startAndSettle());
        QVERIFY(v.toggle());
        v.recorder->answer = std::optional<QString>(QStringLiteral("  "));
        QVERIFY(v.toggle());
        QCOMPARE(v.fields().errorMessage, std::optional<QString>(QStringLiteral("Voice recording was empty. Please try again.")));
        QVERIFY(!v.fields().isUploadingAttachment && !v.fields().isRecordingVoiceNote);
        QVERIFY(v.toggle());
        v.recorder->answer = std::optional<QString>(v.temp.filePath(QStringLiteral("nothing.m4a")));
        QVERIFY(v.toggle());
        QCOMPARE(v.fields().errorMessage, std::optional<QString>(QStringLiteral("Recorded audio file was not found.")));

        v.rig.state->update([](WorkspaceFields& f) {
            f.activeConversationId.reset();
            f.activeRecipientUserId.reset();
        });
        QVERIFY(v.toggle());
        QCOMPARE(v.fields().errorMessage, std::optional<QString>(QStringLiteral("Select a conversation first.")));
    }

    // A microphone that takes a while to bring sound: the recording shows as not recording yet,
    // and its time counts only what has been captured.
    void timeCountsWhatTheMicrophoneCaptured()
    {
        VoiceRig v;
        QVERIFY(v.rig.startAndSettle());
        QVERIFY(v.open(QStringLiteral("102")));
        v.recorder->captured = 0;
        QVERIFY(v.toggle());
        QVERIFY(v.fields().isRecordingVoiceNote);
        QVERIFY(!v.fields().isMicrophoneCapturing);
        ManualTimer* ticker = v.rig.pollTimer();
        QVERIFY(ticker && ticker->isActive());
        ticker->fire();
        QVERIFY(!v.fields().isMicrophoneCapturing);
        QCOMPARE(v.fields().recordingDuration, std::chrono::seconds(0));
        v.recorder->captured = 1400;
        ticker->fire();
        QVERIFY(v.fields().isMicrophoneCapturing);
        QCOMPARE(v.fields().recordingDuration, std::chrono::seconds(1));
        v.recorder->captured = 3050;
        ticker->fire();
        QCOMPARE(v.fields().recordingDuration, std::chrono::seconds(3));
        QVERIFY(v.toggle());
        QVERIFY(QTest::qWaitFor([&] { return !v.fields().isUploadingAttachment; }, VelmorTest::patienceMs));
        QVERIFY(!v.fields().isMicrophoneCapturing);
        QCOMPARE(v.fields().recordingDuration, std::chrono::seconds(0));
    }

    // With the session's microphone: the time on screen never runs ahead of what the note
    // holds, however long the microphone takes to come up.
    void realRecordingShowsNoMoreThanItHolds()
    {
        if (QMediaDevices::audioInputs().isEmpty())
            QSKIP("no audio input in this session");
        VoiceRig v;
        QVERIFY(v.rig.startAndSettle());
        auto real = std::make_unique<QtVoiceNoteRecorder>();
        QtVoiceNoteRecorder* recorder = real.get();
        v.steps().setRecorder(std::move(real));
        QVERIFY(v.toggle());
        QVERIFY2(v.fields().isRecordingVoiceNote, qPrintable(v.fields().errorMessage.value_or(QString())));
        ManualTimer* ticker = v.rig.pollTimer();
        QVERIFY(ticker && ticker->isActive());
        // The ticker runs in real time here, at the pace it asked for.
        QElapsedTimer wall;
        wall.start();
        qint64 firedAt = 0;
        const auto untilShown = [&](std::chrono::seconds shown) {
            return QTest::qWaitFor([&] {
                if (wall.elapsed() - firedAt >= ticker->interval().count()) {
                    firedAt = wall.elapsed();
                    ticker->fire();
                }
                return v.fields().recordingDuration >= shown;
            }, VelmorTest::patienceMs);
        };
        for (int second = 1; second <= 3; ++second) {
            QVERIFY(untilShown(std::chrono::seconds(second)));
            const qint64 held = recorder->recordedMs();
            QVERIFY2(held >= second * 1000, qPrintable(QStringLiteral("%1 s shown, %2 ms held").arg(second).arg(held)));
        }
        QVERIFY(v.toggle());
        QVERIFY(QTest::qWaitFor([&] { return !v.fields().isUploadingAttachment; }, VelmorTest::patienceMs));
        QVERIFY2(!v.fields().errorMessage, qPrintable(v.fields().errorMessage.value_or(QString())));
    }

    void realRecording_data()
    {
        QTest::addColumn<bool>("fileRemoved");
        QTest::newRow("uploaded") << false;
        QTest::newRow("file gone before the stop") << true;
    }

    // The fake microphone of the test session: a real file goes to the loopback server. The
    // recorder names the file it wrote even when it has gone since, so the member hears that
    // it was not found rather than that nothing was recorded.
    void realRecording()
    {
        QFETCH(bool, fileRemoved);
        if (QMediaDevices::audioInputs().isEmpty())
            QSKIP("no audio input in this session");
        VoiceRig v;
        QVERIFY(v.rig.startAndSettle());
        auto real = std::make_unique<QtVoiceNoteRecorder>();
        QtVoiceNoteRecorder* recorder = real.get();
        v.steps().setRecorder(std::move(real));
        QVERIFY(v.toggle());
        QVERIFY2(v.fields().isRecordingVoiceNote, qPrintable(v.fields().errorMessage.value_or(QString())));
        if (fileRemoved) {
            // The recorder has named its file; whether samples reached it yet does not matter,
            // it is gone at the stop either way.
            QVERIFY(QTest::qWaitFor([&] { return !recorder->recordingFile().isEmpty(); }, VelmorTest::patienceMs));
            const QString file = recorder->recordingFile();
            QFile::remove(file);
            QVERIFY(!QFile::exists(file));
        } else {
            // A loaded machine may take a while before the first samples are encoded.
            QVERIFY(QTest::qWaitFor([&] { return recorder->recordedMs() > 1000; }, VelmorTest::patienceMs));
        }
        QVERIFY(v.toggle());
        QVERIFY(QTest::qWaitFor([&] { return !v.fields().isUploadingAttachment; }, VelmorTest::patienceMs));
        const auto uploads = v.rig.dev().requestsFor(QStringLiteral("chatUploadVoiceNote"));
        if (fileRemoved) {
            QCOMPARE(v.fields().errorMessage, std::optional<QString>(QStringLiteral("Recorded audio file was not found.")));
            QVERIFY(uploads.empty());
            return;
        }
        QVERIFY2(!v.fields().errorMessage, qPrintable(v.fields().errorMessage.value_or(QString())));
        QCOMPARE(uploads.size(), size_t(1));
        QVERIFY2(uploads.front().body.size() > 2000, qPrintable(QString::number(uploads.front().body.size())));
        QVERIFY(uploads.front().body.contains("ftyp"));  // an MPEG-4 file
    }
};

QTEST_MAIN(TstWorkspaceVoiceNotes)
#include "tst_workspace_voice_notes.moc"
