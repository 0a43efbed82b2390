/*
 * Drives an AudioDevicesController through fakes for the recorder's devices, the call engine, the
 * stored preferences, the permissions and the process launcher. A test sets the public fields of
 * the fakes, runs the task the controller returns to its end with awaitTask, and then checks both
 * the outcome and what the fakes recorded. The fakes are shared with the controller by address, so
 * a test may change their answers between two calls. The checks cover listing and saving devices,
 * and opening the system's settings pages.
 */
#include <QtTest>

#include <stdexcept>

#include "translations/app_translations.h"
#include "core/storage/storage_exception.h"
#include "features/messenger/presentation/controllers/audio_devices_controller.h"
#include "features/messenger/presentation/controllers/audio_input_device_source.h"
#include "support/await_task.h"
#include "support/memory_preferences_store.h"
#include "support/scripted_rtc_engine.h"

namespace {

// Stands in for the recorder's device list. Setting fail makes the call throw before the list is
// returned, so devices can stay filled while the failure is tested.
class FixedInputs : public AudioInputDeviceSource {
public:
    QList<WorkspaceDevice> inputDevices() override {
        if (fail) throw std::runtime_error("no audio system");
        return devices;
    }
    // The second label is a single space. Comparing the whole list after a load shows that such a
    // label comes through unchanged and its device is not dropped.
    QList<WorkspaceDevice> devices{{QStringLiteral("mic-1"), QStringLiteral("Fake microphone")},
                                   {QStringLiteral("mic-2"), QStringLiteral(" ")}};
    bool fail = false;
};

// Answers at once, without suspending. A request returns the same field as a status read, so
// asking never changes the answer: a camera set to denied is still denied after requestCamera. The
// counters count requests, not status reads.
class AnsweringPermissions : public WorkspacePermissions {
public:
    QCoro::Task<DesktopCameraPermissionStatus> cameraStatus() override { co_return camera; }
    QCoro::Task<DesktopCameraPermissionStatus> requestCamera() override {
        ++cameraRequests;
        co_return camera;
    }
    QCoro::Task<DesktopMicrophonePermissionStatus> microphoneStatus() override { co_return microphone; }
    QCoro::Task<DesktopMicrophonePermissionStatus> requestMicrophone() override {
        ++microphoneRequests;
        co_return microphone;
    }
    DesktopCameraPermissionStatus camera = DesktopCameraPermissionStatus::granted;
    DesktopMicrophonePermissionStatus microphone = DesktopMicrophonePermissionStatus::granted;
    int cameraRequests = 0;
    int microphoneRequests = 0;
};

// Records the commands the controller tries to start and plays the result. The launcher captures
// this, so the object has to stay at its address for as long as the controller may call it.
struct Launches {
    QStringList programs;
    bool answer = false;
    bool raise = false;
    AudioDevicesController::SettingsLauncher launcher() {
        return [this](const QString& program, const QStringList& arguments) {
            // Recorded before the throw and the answer, so refused and failing attempts are
            // counted too. The program gnome-control-center with the argument sound is kept as
            // "gnome-control-center sound".
            programs.append(program + QLatin1Char(' ') + arguments.join(QLatin1Char(' ')));
            if (raise) throw std::logic_error("launcher broke");
            return answer;
        };
    }
};

// One controller wired to all the fakes. The controller is declared last because its initializer
// uses the members above it; it is also destroyed first, while they still exist. A copy of a Rig
// would hold a controller that points into the original.
struct Rig {
    FixedInputs inputs;
    std::shared_ptr<ScriptedRtcEngineFactory> engines = std::make_shared<ScriptedRtcEngineFactory>();
    MemoryPreferencesStore preferences;
    AnsweringPermissions permissions;
    Launches launches;
    AudioDevicesController controller{&inputs, engines, &preferences, &permissions, launches.launcher()};

    Rig() {
        // Filling the lists after the controller was built is enough, because both hold the same
        // factory and no engine exists before a load. The entries are deliberately uneven: out-1
        // has no name and the camera has no id, and both must still be listed.
        engines->recordingDevices = {{QStringLiteral("rec-1"), QStringLiteral("Headset")}};
        engines->playbackDevices = {{QStringLiteral("out-1"), std::nullopt}};
        engines->videoDevices = {{std::nullopt, QStringLiteral("Camera")}};
    }
};

AppSettings withAppId(const QString& appId) {
    AppSettings settings;
    settings.agoraAppId = appId;
    return settings;
}

}  // namespace

// Qt Test calls a slot once for each row that its _data partner adds, and every such call here
// builds a new Rig, so no row sees what another one stored or counted.
class TestAudioDevicesController : public QObject {
    Q_OBJECT

private slots:
    // As the application runs: with a display language (English), whose texts the checks read.
    void initTestCase() { AppTranslations::setCurrentLocale(AppLocale{}); }
    void blankAppIdListsNoCallDevices_data() {
        QTest::addColumn<QString>("appId");
        QTest::newRow("empty") << QString();
        QTest::newRow("white space") << QStringLiteral("  \t ");
    }
    void blankAppIdListsNoCallDevices() {
        QFETCH(QString, appId);
        Rig rig;
        rig.preferences.values.insert(AudioDevicesController::callInputDeviceKey, QStringLiteral("gone-mic"));
        rig.preferences.values.insert(AudioDevicesController::voiceNoteInputDeviceKey, QStringLiteral("mic-1"));
        const auto outcome = awaitTask(rig.controller.load(withAppId(appId)));
        QVERIFY(outcome.succeeded());
        const AudioDevicesState& state = *outcome.value;
        // Zero engines shows that a blank app id is caught before an engine is made; empty lists
        // alone could also come from an engine that failed.
        QCOMPARE(rig.engines->created, 0);
        QVERIFY(state.callInputDevices.isEmpty() && state.callOutputDevices.isEmpty()
                && state.callCameraDevices.isEmpty());
        // The stored ids come back as stored, listed or not, and the recorder's list as it is.
        QCOMPARE(state.callInputDeviceId, std::optional<QString>(QStringLiteral("gone-mic")));
        QCOMPARE(state.voiceNoteInputDeviceId, std::optional<QString>(QStringLiteral("mic-1")));
        QCOMPARE(state.callOutputDeviceId, std::nullopt);
        QCOMPARE(state.voiceNoteInputDevices, rig.inputs.devices);
    }

    void listsCallDevicesOnATrimmedAppIdAndReleases() {
        Rig rig;
        const auto outcome = awaitTask(rig.controller.load(withAppId(QStringLiteral("  app-1 "))));
        QVERIFY(outcome.succeeded());
        QCOMPARE(rig.engines->created, 1);
        ScriptedRtcEngine* engine = rig.engines->last();
        // The whole call list is compared, so an extra, repeated or reordered call fails the test
        // as well. The release has to come after the last listing.
        QCOMPARE(engine->callNames(), QStringList({QStringLiteral("initialize"), QStringLiteral("enumerateRecordingDevices"),
                                                   QStringLiteral("enumeratePlaybackDevices"),
                                                   QStringLiteral("enumerateVideoDevices"), QStringLiteral("release")}));
        QCOMPARE(engine->argsOf(QStringLiteral("initialize")).value(0), QStringLiteral("app-1"));
        QCOMPARE(outcome.value->callInputDevices, rig.engines->recordingDevices);
        QCOMPARE(outcome.value->callOutputDevices, rig.engines->playbackDevices);
        QCOMPARE(outcome.value->callCameraDevices, rig.engines->videoDevices);
        QVERIFY(engine->released);
    }

    void failingEngineGivesThreeEmptyListsAndIsReleased_data() {
        QTest::addColumn<QString>("operation");
        // The rows break the sequence at its start, in its middle and at its end. In the last two
        // the recording devices were already read, yet the test expects that list to be empty too:
        // the three lists are given together or not at all.
        QTest::newRow("initialize") << QStringLiteral("initialize");
        QTest::newRow("playback listing") << QStringLiteral("enumeratePlaybackDevices");
        QTest::newRow("video listing") << QStringLiteral("enumerateVideoDevices");
    }
    void failingEngineGivesThreeEmptyListsAndIsReleased() {
        QFETCH(QString, operation);
        Rig rig;
        rig.engines->fail(operation);
        rig.engines->fail(QStringLiteral("release"));  // swallowed too
        const auto outcome = awaitTask(rig.controller.load(withAppId(QStringLiteral("app-1"))));
        QVERIFY(outcome.succeeded());
        QVERIFY(outcome.value->callInputDevices.isEmpty());
        QVERIFY(outcome.value->callOutputDevices.isEmpty());
        QVERIFY(outcome.value->callCameraDevices.isEmpty());
        // The call is counted although it was scripted to fail, so this shows one attempt and no
        // retry.
        QCOMPARE(rig.engines->last()->countOf(QStringLiteral("release")), 1);
        // The recorder's list does not depend on the engine and keeps both its devices.
        QCOMPARE(outcome.value->voiceNoteInputDevices.size(), 2);
    }

    void failingRecorderGivesAnEmptyList() {
        Rig rig;
        rig.inputs.fail = true;
        QVERIFY(rig.controller.listVoiceNoteInputDevices().isEmpty());
        // The blank app id keeps the engine out of this load, which leaves the recorder as the one
        // source that fails.
        const auto outcome = awaitTask(rig.controller.load(withAppId(QString())));
        QVERIFY(outcome.succeeded());
        QVERIFY(outcome.value->voiceNoteInputDevices.isEmpty());
    }

    void missingStoreFailsLoadAndSave() {
        FixedInputs inputs;
        AudioDevicesController controller(&inputs, nullptr, nullptr, nullptr);
        // The error arrives as the task's failure, not as an exception thrown at the caller.
        QVERIFY(awaitTask(controller.load(AppSettings{})).failureAs<StorageException>());
        QVERIFY(awaitTask(controller.savePreference(AudioDevicesController::callInputDeviceKey, QStringLiteral("x")))
                    .failureAs<StorageException>());
    }

    void savePreference_data() {
        // Optional columns keep "no value" apart from an empty text, two inputs that both have to
        // end in a removed entry.
        QTest::addColumn<std::optional<QString>>("value");
        QTest::addColumn<std::optional<QString>>("stored");
        QTest::newRow("plain") << std::optional<QString>(QStringLiteral("mic-1"))
                               << std::optional<QString>(QStringLiteral("mic-1"));
        QTest::newRow("trimmed") << std::optional<QString>(QStringLiteral("  mic-1\t"))
                                 << std::optional<QString>(QStringLiteral("mic-1"));
        QTest::newRow("none removes") << std::optional<QString>() << std::optional<QString>();
        QTest::newRow("empty removes") << std::optional<QString>(QString()) << std::optional<QString>();
        QTest::newRow("blank removes") << std::optional<QString>(QStringLiteral("   ")) << std::optional<QString>();
    }
    void savePreference() {
        QFETCH(std::optional<QString>, value);
        QFETCH(std::optional<QString>, stored);
        Rig rig;
        const QString key = AudioDevicesController::callCameraDeviceKey;
        // The old value makes the removal rows meaningful: without it the key would be absent from
        // the start, and a save that did nothing would pass.
        rig.preferences.values.insert(key, QStringLiteral("old"));
        const auto outcome = awaitTask(rig.controller.savePreference(key, value));
        QVERIFY(outcome.succeeded());
        // The task returns what was stored, not what was passed in: "  mic-1\t" gives "mic-1", and
        // a blank text gives no value.
        QCOMPARE(*outcome.value, stored);
        QCOMPARE(rig.preferences.getString(key), stored);
    }

    void openersAlreadyGrantedOpenNothing() {
        Rig rig;
        QVERIFY(awaitTask(rig.controller.openCameraPermissionSettings()).succeeded());
        QVERIFY(awaitTask(rig.controller.openMicrophonePermissionSettings()).succeeded());
        // Even with access granted, the opener asks once through the request call; the granted
        // answer then ends it before any command is started.
        QCOMPARE(rig.permissions.cameraRequests, 1);
        QCOMPARE(rig.permissions.microphoneRequests, 1);
        QVERIFY(rig.launches.programs.isEmpty());
    }

    void openerFailureSentences_data() {
        QTest::addColumn<int>("opener");
        QTest::addColumn<QString>("sentence");
        QTest::newRow("sound") << 0 << QStringLiteral("Unable to open sound settings automatically on this platform.");
        QTest::newRow("camera") << 1 << QStringLiteral("Unable to open camera settings automatically on this platform.");
        QTest::newRow("microphone")
            << 2 << QStringLiteral("Unable to open microphone settings automatically on this platform.");
    }
    void openerFailureSentences() {
        QFETCH(int, opener);
        QFETCH(QString, sentence);
        Rig rig;
        // Two different answers short of granted, so that both are seen to lead on to the settings
        // commands.
        rig.permissions.camera = DesktopCameraPermissionStatus::denied;
        rig.permissions.microphone = DesktopMicrophonePermissionStatus::notDetermined;
        const auto open = [&rig](int which) {
            if (which == 0) return rig.controller.openSoundSettings();
            if (which == 1) return rig.controller.openCameraPermissionSettings();
            return rig.controller.openMicrophonePermissionSettings();
        };
        const auto failed = awaitTask(open(opener));
        // The launcher's answer is false by default, so every command is refused. The sentence is
        // the result of having tried, which the recorded programs confirm.
        QVERIFY(failed.finished && failed.error);
        QCOMPARE(failureText(failed.error), sentence);
        QVERIFY(!rig.launches.programs.isEmpty());
        // A started command is success; the launcher's own error passes through unchanged.
        rig.launches.answer = true;
        QVERIFY(awaitTask(open(opener)).succeeded());
        // The launcher looks at raise before answer, so the answer still set to true does not
        // matter here.
        rig.launches.raise = true;
        const auto broke = awaitTask(open(opener));
        QVERIFY(broke.failureAs<std::logic_error>());
    }

    void soundSettingsTriesTheDesktopsInOrder() {
        Rig rig;
        awaitTask(rig.controller.openSoundSettings());
        // Since every attempt is refused, the controller goes on to its next command. The first
        // record fixes which desktop is tried first, and the count shows that it did not stop
        // there.
        QCOMPARE(rig.launches.programs.first(), QStringLiteral("gnome-control-center sound"));
        QVERIFY(rig.launches.programs.size() > 1);
    }
};

// Runs the tests under a QCoreApplication, without a GUI. The moc output has to be included below
// because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestAudioDevicesController)
#include "tst_audio_devices_controller.moc"
