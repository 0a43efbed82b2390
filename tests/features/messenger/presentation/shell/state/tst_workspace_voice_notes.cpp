#include <QFile>
#include <QFileInfo>
#include <QAudioDevice>
#include <QMediaDevices>
#include <QTemporaryDir>
#include <QTest>

#include "core/network/api_logger.h"
#include "features/messenger/presentation/shell/state/workspace_voice_note_steps.h"
#include "features/messenger/presentation/voice/qt_voice_note_recorder.h"
#include "features/messenger/presentation/voice/voice_note_recorder.h"
#include "support/workspace_rig.h"

namespace {

using Steps = WorkspaceVoiceNoteSteps;

// Records nothing: writes a small file at start and answers it at stop.
class FakeRecorder : public VoiceNoteRecorder {
public:
    QCoro::Task<bool> hasPermission() override { co_return allowed; }
    QList<WorkspaceDevice> inputDevices() override { return devices; }
    QCoro::Task<void> start(VoiceNoteFormat, std::optional<QString> deviceId, QString path) override
    {
        startedWith = deviceId;
        startedPath = path;
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            throw std::runtime_error("cannot write");
        file.write(QByteArray(2048, 'a'));
        running = true;
        co_return;
    }
    QCoro::Task<std::optional<QString>> stop() override
    {
        running = false;
        co_return answer ? *answer : std::optional<QString>(startedPath);
    }
    void cancel() override
    {
        running = false;
        ++cancels;
    }

    bool allowed = true;
    QList<WorkspaceDevice> devices{{QStringLiteral("mic-a"), QStringLiteral("A")}};
    std::optional<std::optional<QString>> answer;
    std::optional<QString> startedWith;
    QString startedPath;
    bool running = false;
    int cancels = 0;
};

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

    VoiceRig()
    {
        WorkspaceServices services = rig.services();
        services.permissions = &permissions;
        rig.state = std::make_unique<WorkspaceState>(services, WorkspaceInputs{});
        auto fake = std::make_unique<FakeRecorder>();
        recorder = fake.get();
        steps().setRecorder(std::move(fake));
        steps().setTemporaryDirectory(temp.path());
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
        }) && rig.settle();
    }
};

}  // namespace

class TstWorkspaceVoiceNotes : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { ApiLogger::setSink([](const QString&) {}); }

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
        QVERIFY(QTest::qWaitFor([&] { return !v.fields().isUploadingAttachment; }));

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
        QVERIFY(QTest::qWaitFor([&] { return !v.fields().isUploadingAttachment; }));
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
        v.rig.state->setComposerText(QStringLiteral("typed under the note"));
        v.rig.dev().setFault(QStringLiteral("chatUploadVoiceNote"), DevServerFault::delay(800));
        v.steps().toggleVoiceRecording();
        QVERIFY(QTest::qWaitFor([&] { return !v.rig.dev().requestsFor(QStringLiteral("chatUploadVoiceNote")).empty(); }));
        const size_t sendsBefore = v.rig.dev().requestsFor(QStringLiteral("chatMessage")).size();

        const QString sam = QString::number(v.rig.dev().memberId(QStringLiteral("sam")));
        QVERIFY(*awaitTask(v.rig.auth.switchConnectedAccount(sam)).value);
        v.rig.state->updateInputs(v.rig.state->inputs());
        QVERIFY(v.rig.settle());
        v.rig.state->setComposerText(QStringLiteral("sam writes"));
        const auto samsConversation = v.fields().activeConversation;
        QVERIFY(QTest::qWaitFor([&] { return v.rig.dev().requestsFor(QStringLiteral("chatMessage")).size() > sendsBefore; }));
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

    // A note that could not be sent is not left behind on the disk.
    void failedNoteLeavesNoFile()
    {
        VoiceRig v;
        QVERIFY(v.rig.startAndSettle());
        QVERIFY(v.open(QStringLiteral("102")));
        QVERIFY(v.toggle());
        const QString path = v.recorder->startedPath;
        QVERIFY(QFile::exists(path));
        v.rig.dev().setFault(QStringLiteral("chatUploadVoiceNote"), DevServerFault::httpStatus(500));
        QVERIFY(v.toggle());
        QVERIFY(QTest::qWaitFor([&] { return !v.fields().isUploadingAttachment; }));
        QVERIFY(v.fields().errorMessage && v.fields().errorMessage->startsWith(QLatin1String("Unable to send voice note: ")));
        QVERIFY(!QFile::exists(path));
        QVERIFY(v.steps().currentFile().isEmpty());
    }

    void resetDuringRecordingDiscards()
    {
        VoiceRig v;
        QVERIFY(v.rig.startAndSettle());
        QVERIFY(v.toggle());
        QVERIFY(v.fields().isRecordingVoiceNote);
        const QString path = v.recorder->startedPath;
        QVERIFY(QFile::exists(path));
        v.rig.state->resetWorkspaceForActiveSession();
        QVERIFY(!v.fields().isRecordingVoiceNote);
        QCOMPARE(v.recorder->cancels, 1);
        QVERIFY(!QFile::exists(path));
        QVERIFY(v.steps().currentFile().isEmpty());
        QVERIFY(v.rig.dev().requestsFor(QStringLiteral("chatUploadVoiceNote")).empty());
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

    // The fake microphone of the test session: a real file goes to the loopback server.
    void realRecordingIsUploaded()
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
        // A loaded machine may take a while before the first samples are encoded.
        QTRY_VERIFY_WITH_TIMEOUT(recorder->recordedMs() > 1000, 20000);
        QVERIFY(v.toggle());
        QVERIFY(QTest::qWaitFor([&] { return !v.fields().isUploadingAttachment; }, 10000));
        QVERIFY2(!v.fields().errorMessage, qPrintable(v.fields().errorMessage.value_or(QString())));
        const auto uploads = v.rig.dev().requestsFor(QStringLiteral("chatUploadVoiceNote"));
        QCOMPARE(uploads.size(), size_t(1));
        QVERIFY2(uploads.front().body.size() > 2000, qPrintable(QString::number(uploads.front().body.size())));
        QVERIFY(uploads.front().body.contains("ftyp"));  // an MPEG-4 file
    }
};

QTEST_MAIN(TstWorkspaceVoiceNotes)
#include "tst_workspace_voice_notes.moc"
