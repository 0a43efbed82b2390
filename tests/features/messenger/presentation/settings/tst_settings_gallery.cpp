/*
 * Runs the settings section inside a complete workspace page, so a choice travels from the control
 * through WorkspaceSettingsSteps into the workspace fields and the stored preferences.
 * SettingsPageRig builds that workspace, and its openSettings() has to succeed before the
 * section's content is looked at. The work behind it is asynchronous, so the tests wait on fields
 * or widgets instead of reading them straight after a call. Results depend on the machine: without
 * a microphone the gallery leaves out that choice, and the restart test is skipped.
 */
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QTest>

#include "features/messenger/presentation/settings/audio_settings_page.h"
#include "features/messenger/presentation/settings/blocked_user_tile.h"
#include "features/messenger/presentation/settings/device_dropdown.h"
#include "features/messenger/presentation/shell/messenger_workspace_page.h"
#include "features/messenger/presentation/shell/messenger_workspace_shell.h"
#include "features/messenger/presentation/shared/snack_bar_host.h"
#include "features/messenger/presentation/shell/state/workspace_outgoing_call_steps.h"
#include "features/messenger/presentation/shell/state/workspace_settings_steps.h"
#include "support/workspace_page_rig.h"
#include "translations/app_translations.h"
#include "support/patient_waits.h"

// The settings section in the workspace page as a member sees it, on this machine's own
// devices, at both window sizes, in both themes and in English and Arabic. With
// VELMOR_SHOTS_DIR set, every sub-section is also saved there as a picture.
namespace {

constexpr int settingsSection = WorkspaceSettingsSteps::settingsSection;

// Refuses the camera both when its status is read and when access is requested, so asking cannot
// turn the refusal into a grant. Everything else is inherited unchanged.
class CameraRefused : public GrantingPermissions {
public:
    QCoro::Task<DesktopCameraPermissionStatus> cameraStatus() override { co_return DesktopCameraPermissionStatus::denied; }
    QCoro::Task<DesktopCameraPermissionStatus> requestCamera() override { co_return DesktopCameraPermissionStatus::denied; }
};

AppSettings withCalls() {
    AppSettings settings;
    settings.agoraAppId = QStringLiteral("velmor-demo-rtc");
    return settings;
}

// Fills in the options that differ between these tests and leaves the rest of the rig at its
// defaults. The permissions pointer may stay null; an object passed here has to outlive the rig.
struct SettingsPageRig : WorkspacePageRig {
    // `stored`: preferences the member had chosen before this start.
    SettingsPageRig(QSize size, bool isDark, const AppLocale& displayLocale, const QMap<QString, QString>& stored = {},
                    WorkspacePermissions* permissions = nullptr)
        : WorkspacePageRig({.size = size, .dark = isDark, .locale = displayLocale, .settings = withCalls(),
                            .storedPreferences = stored, .permissions = permissions}) {}
    AudioSettingsPage* settings() { return page->shell()->settingsPage(); }
    // Settles the workspace first, then opens the section and waits for its data. False means that
    // one of the waits ran out.
    bool openSettings() {
        if (!WorkspaceRig::settle(*page->state())) return false;
        page->state()->selectSection(settingsSection);
        // The loading flags are also false before loading has begun, so a non-empty blocked list
        // is required as proof that it took place. The comma expression turns the void qWait()
        // into true, and that extra 120 ms pause is reached only if the wait succeeded.
        return QTest::qWaitFor([this] {
            const WorkspaceFields& f = fields();
            return settings()->isVisible() && !f.isLoadingAudioDevices && !f.isLoadingBlockedUsers
                && !f.blockedUsers.isEmpty();
        }, VelmorTest::patienceMs) && (QTest::qWait(120), true);
    }
};

}  // namespace

class TstSettingsGallery : public QObject {
    Q_OBJECT

private slots:
    void gallery_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QString>("language");
        // Two sizes, two themes and two languages give eight rows, named like "1440x900-dark-ar".
        for (const QSize size : {QSize(1440, 900), QSize(900, 700)})
            for (const bool dark : {false, true})
                for (const QString& language : {QStringLiteral("en"), QStringLiteral("ar")})
                    QTest::addRow("%dx%d-%s-%s", size.width(), size.height(), dark ? "dark" : "light",
                                  qPrintable(language))
                        << size << dark << language;
    }
    void gallery() {
        QFETCH(QSize, size);
        QFETCH(bool, dark);
        QFETCH(QString, language);
        SettingsPageRig g(size, dark, AppTranslations::languageForCode(language).locale);
        QVERIFY(g.openSettings());
        AudioSettingsPage* page = g.settings();
        QCOMPARE(page->isRightToLeft(), language == QStringLiteral("ar"));
        // This machine's microphones chosen, so the pictures show them by name.
        WorkspaceSettingsSteps& steps = g.page->state()->steps<WorkspaceSettingsSteps>();
        if (!g.fields().voiceNoteInputDevices.isEmpty()) {
            // The id is copied out of the fields before saving. The save finishes later, so the
            // field is polled until it holds this id.
            const QString mic = g.fields().voiceNoteInputDevices.last().id;
            steps.saveVoiceNoteInputDevice(mic);
            QVERIFY(QTest::qWaitFor([&] { return g.fields().voiceNoteInputDeviceId == mic; }, VelmorTest::patienceMs));
        }
        if (!g.fields().callInputDevices.isEmpty()) {
            const QString mic = g.fields().callInputDevices.last().id;
            steps.saveCallInputDevice(mic);
            QVERIFY(QTest::qWaitFor([&] { return g.fields().callInputDeviceId == mic; }, VelmorTest::patienceMs));
        }
        const QString dir = qEnvironmentVariable("VELMOR_SHOTS_DIR");
        for (const auto& data : AudioSettingsRules::sections()) {
            page->selectSection(data.section);
            // Gives the new section time to be laid out and painted before it is checked and its
            // picture taken.
            QTest::qWait(250);
            QVERIFY(page->sectionContent()->isVisible());
            if (data.section == AudioSettingsPage::Section::blockedUsers)
                QCOMPARE(page->sectionContent()->findChildren<BlockedUserTile*>().size(), 1);
            if (data.section == AudioSettingsPage::Section::voiceNotes) {
                // The recorder's list is this machine's own.
                QComboBox* combo = page->sectionContent()->findChild<DeviceDropdown*>()->comboBox();
                // One entry more than there are devices, for the system default at the top. With
                // no microphone the list still has that one entry.
                QCOMPARE(combo->count(), g.fields().voiceNoteInputDevices.size() + 1);
            }
            // Without a directory the checks above still run and nothing is written.
            if (!dir.isEmpty()) {
                QDir().mkpath(dir);
                // The section's title key, size, theme and language are all in the name, so the
                // pictures of the eight rows do not overwrite one another.
                const QString name = QStringLiteral("/settings-%1-%2x%3-%4-%5.png")
                                         .arg(data.titleKey)
                                         .arg(size.width())
                                         .arg(size.height())
                                         .arg(dark ? QStringLiteral("dark") : QStringLiteral("light"), language);
                QVERIFY(g.window.grab().save(dir + name));
            }
        }
    }

    // A microphone chosen in the section is the one a new workspace over the same preferences
    // starts with, and shows selected.
    void chosenMicrophoneSurvivesARestart() {
        const QString key = QStringLiteral("voice_note_input_device_id");
        QString chosen;
        // Declared outside the block below, so it outlives the first workspace. It is all that the
        // second one receives from it.
        QMap<QString, QString> kept;
        {
            SettingsPageRig g(QSize(1440, 900), false, AppTranslations::english().locale);
            QVERIFY(g.openSettings());
            // Skips the test rather than failing it: with no device there would be only the system
            // default to choose.
            if (g.fields().voiceNoteInputDevices.isEmpty()) QSKIP("no microphone on this machine");
            chosen = g.fields().voiceNoteInputDevices.last().id;
            g.settings()->selectSection(AudioSettingsPage::Section::voiceNotes);
            QComboBox* combo = g.settings()->sectionContent()->findChild<DeviceDropdown*>()->comboBox();
            // Changing the index from code does not emit activated(), which Qt reserves for a
            // choice by the user, so the signal is sent by hand. The system default comes first,
            // so the last entry is the last device, the one stored in chosen.
            combo->setCurrentIndex(combo->count() - 1);
            Q_EMIT combo->activated(combo->count() - 1);
            QVERIFY(QTest::qWaitFor([&] { return g.fields().voiceNoteInputDeviceId == chosen; }, VelmorTest::patienceMs));
            QCOMPARE(g.rig.preferences.getString(key), std::optional<QString>(chosen));
            kept.insert(key, chosen);
        }
        SettingsPageRig again(QSize(1440, 900), false, AppTranslations::english().locale, kept);
        // Read before the section is opened: the stored microphone is loaded when the workspace
        // starts, not when its settings are shown.
        QCOMPARE(again.fields().voiceNoteInputDeviceId, std::optional<QString>(chosen));
        QVERIFY(again.openSettings());
        again.settings()->selectSection(AudioSettingsPage::Section::voiceNotes);
        QCOMPARE(again.settings()->sectionContent()->findChild<DeviceDropdown*>()->selectedValue(), chosen);
    }

    // A video call refused for the camera offers "Open Settings", which opens the camera page.
    void refusedCameraOffersTheCameraSettings() {
        // Declared before the rig that gets its address, so it is destroyed after it.
        CameraRefused refused;
        SettingsPageRig g(QSize(1440, 900), false, AppTranslations::english().locale, {}, &refused);
        QVERIFY(WorkspaceRig::settle(*g.page->state()));
        QStringList launched;
        // Replaces the program launcher with one that only records the command line and reports
        // success, so no settings window opens on the machine. It has to be in place before the
        // button is clicked.
        g.page->state()->steps<WorkspaceSettingsSteps>().setDeviceSources(
            nullptr, [&launched](const QString& program, const QStringList& arguments) {
                launched << program + QLatin1Char(' ') + arguments.join(QLatin1Char(' '));
                return true;
            });
        g.page->state()->steps<WorkspaceOutgoingCallSteps>().startVideoCall(QStringLiteral("3"));
        SnackBarHost* bar = g.page->shell()->snackBars();
        // The bar can be showing without an action, so the wait also asks for a visible button
        // before its text is read and it is clicked.
        QVERIFY(QTest::qWaitFor([bar] { return bar->isShowing() && bar->actionButton()->isVisible(); }, VelmorTest::patienceMs));
        QCOMPARE(bar->actionButton()->text(), QStringLiteral("Open Settings"));
        bar->actionButton()->click();
        QVERIFY(QTest::qWaitFor([&launched] { return !launched.isEmpty(); }, VelmorTest::patienceMs));
        QCOMPARE(launched.first(), QStringLiteral("gnome-control-center camera"));
        // The launcher returned true, so the bar goes on to report that the settings were opened.
        // This message follows the launch, hence a wait of its own.
        QVERIFY(QTest::qWaitFor([bar] {
            return bar->message() == QStringLiteral("Camera settings opened. Enable camera access for this app, then try again.");
        }, VelmorTest::patienceMs));
    }
};

QTEST_MAIN(TstSettingsGallery)
#include "tst_settings_gallery.moc"
