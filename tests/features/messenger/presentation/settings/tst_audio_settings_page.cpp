/*
 * Checks the audio settings page and the rule functions behind it with Qt Test. Tests that need a
 * page build their own, hand it a props value, select a section and read back the widgets under
 * sectionContent(). The rules are tested on plain values from table rows, and for the layout width
 * and the blocked users a page given the same input must agree. What the page asks of its owner is
 * watched with signal spies. Widgets are found by type or object name, so those names and the
 * order of the children are part of the tested contract. Locale and layout direction belong to the
 * whole process, not to one test.
 */
#include <QWheelEvent>
#include <QScrollBar>
#include <QScrollArea>
#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

#include "features/messenger/presentation/settings/audio_settings_page.h"
#include "features/messenger/presentation/settings/audio_settings_rules.h"
#include "features/messenger/presentation/settings/blocked_user_tile.h"
#include "features/messenger/presentation/settings/device_dropdown.h"
#include "features/messenger/presentation/settings/language_chip.h"
#include "features/messenger/presentation/settings/settings_button.h"
#include "features/messenger/presentation/settings/settings_notice.h"
#include "features/messenger/presentation/settings/settings_section_tile.h"
#include "core/theme/app_icon_glyph.h"
#include "translations/app_translations.h"
#include "support/patient_waits.h"

namespace {

using Rules = AudioSettingsRules;
using Section = AudioSettingsRules::Section;

// The defaults let a test name only what matters to it. Passing QString() as the user name makes a
// member who has a display name but no user name.
ChatBlockedUser blocked(const QString& id, const QString& name = QStringLiteral("Lena Brandt"),
                        const QString& userName = QStringLiteral("lena")) {
    return ChatBlockedUser({.userId = id, .userName = userName, .displayName = name});
}

// Ids count from 1, so users(2) holds "1" and "2", named "User 1" and "User 2", and users(0) is an
// empty list. They share one user name, so only the id and display name tell them apart.
QList<ChatBlockedUser> users(int count) {
    QList<ChatBlockedUser> list;
    for (int i = 1; i <= count; ++i) list.append(blocked(QString::number(i), QStringLiteral("User %1").arg(i)));
    return list;
}

// One device per list, so each drop-down built from these has the system default at index 0 and
// the device at index 1. The output device has no label on purpose: the fallback text "Unnamed
// output device" is tested with it.
AudioSettingsPageProps devicesProps() {
    AudioSettingsPageProps props;
    props.voiceNoteInputDevices = {{QStringLiteral("mic-a"), QStringLiteral("Fake microphone")}};
    props.callInputDevices = {{QStringLiteral("rec-1"), QStringLiteral("Headset")}};
    props.callOutputDevices = {{QStringLiteral("out-1"), QString()}};
    props.callCameraDevices = {{QStringLiteral("cam-1"), QStringLiteral("Webcam")}};
    return props;
}

// Searches the current section's content at all depths, so widgets of the tile strip are not
// found. The list is a snapshot: call again after a change of section or props instead of keeping
// old pointers. Tests that take value(0) rely on the order in which the children were added.
template <typename T>
QList<T*> all(const AudioSettingsPage& page) {
    return page.sectionContent()->findChildren<T*>();
}

// Gives null when the section has no button of that name, and tests read null as "not offered". A
// test that expects the button dereferences the result directly.
SettingsButton* button(const AudioSettingsPage& page, const QString& name) {
    return page.sectionContent()->findChild<SettingsButton*>(name);
}

}  // namespace

class TstAudioSettingsPage : public QObject {
    Q_OBJECT

private slots:
    void tileTextsStartAtTheIcon_data()
    {
        QTest::addColumn<Qt::LayoutDirection>("direction");
        QTest::newRow("left to right") << Qt::LeftToRight;
        QTest::newRow("right to left") << Qt::RightToLeft;
    }
    // The title and subtitle sit beside the icon, at the start edge, in either direction.
    void tileTextsStartAtTheIcon()
    {
        QFETCH(Qt::LayoutDirection, direction);
        // As the application is laid out in that direction.
        QApplication::setLayoutDirection(direction);
        // A failed check returns from the function at once, so the direction is put back by a
        // guard. Otherwise the tests that follow would run right to left.
        const auto restore = qScopeGuard([] { QApplication::setLayoutDirection(Qt::LeftToRight); });
        SettingsSectionTile tile(AppIconGlyph::settings);
        // Arabic text is used in both rows, so in the left-to-right row the text must follow the
        // layout direction and not its own reading direction.
        tile.setTexts(QStringLiteral("\u0627\u0644\u0644\u063A\u0629"), QStringLiteral("\u0644\u063A\u0629"));
        tile.resize(300, 76);
        const QImage shot = tile.grab().toImage();
        // The text's ink, the icon's square (42 px from the 14 px edge, and a 12 px gap) left out.
        int first = shot.width();
        // Starting values that the first ink pixel replaces: first begins past the right edge and
        // last before the left one. If no ink is found, last stays -1.
        int last = -1;
        const int iconEnd = 14 + 42 + 12;
        for (int x = 0; x < shot.width(); ++x) {
            // iconEnd is 68, so in a 300 px wide picture the columns 0 to 67 are left out from
            // left to right, and 232 to 299 from right to left. The inner loop has !inIcon in its
            // condition and skips such a column whole.
            const bool inIcon = direction == Qt::LeftToRight ? x < iconEnd : x >= shot.width() - iconEnd;
            for (int y = 0; y < shot.height() && !inIcon; ++y)
                if (qGray(shot.pixel(x, y)) < 120) {
                    first = qMin(first, x);
                    last = qMax(last, x);
                }
        }
        // Stops here when the tile drew no dark text, so that this is reported as missing ink and
        // not as text in the wrong place.
        QVERIFY(last >= 0);
        if (direction == Qt::LeftToRight)
            QVERIFY2(first < iconEnd + 6, qPrintable(QString::number(first)));
        else
            QVERIFY2(last > shot.width() - iconEnd - 6, qPrintable(QString::number(last)));
    }

    // Qt Test runs this before the first test, wherever it stands in the class. The expected texts
    // below are English, so they depend on it.
    void initTestCase() { AppTranslations::setCurrentLocale(AppTranslations::english().locale); }

    // ---- Rules ----

    void widthRule_data() {
        // 759 and 760 sit on either side of the switch, so a change from "at least" to "more than"
        // fails one of the rows.
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("sideBySide");
        QTest::newRow("760") << 760 << true;
        QTest::newRow("759") << 759 << false;
        QTest::newRow("1200") << 1200 << true;
        QTest::newRow("320") << 320 << false;
    }
    void widthRule() {
        QFETCH(int, width);
        QFETCH(bool, sideBySide);
        QCOMPARE(Rules::usesSideBySideLayout(width), sideBySide);
        AudioSettingsPage page;
        // The rule judges the width inside the margins. Both margins are added here so that the
        // page has exactly the row's width left for its content.
        page.resize(width + 2 * AudioSettingsPage::pageMargin, 700);
        page.show();
        // The geometry read below is settled only once the window has been shown and laid out.
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QCOMPARE(page.isSideBySide(), sideBySide);
        SettingsSectionTile* first = page.tile(Section::permissions);
        SettingsSectionTile* second = page.tile(Section::language);
        // Side by side, the tiles stand in a column, so the second lies lower. In a narrow page
        // they form a row with a fixed tile width of 220, and the second lies further right.
        if (sideBySide) QVERIFY(second->geometry().top() > first->geometry().top());
        else QCOMPARE(first->width(), 220);
        if (!sideBySide) QVERIFY(second->geometry().left() > first->geometry().left());
    }

    // A stored id counts only if, once trimmed, it is among the listed ones: " a " selects "a",
    // while "c" selects nothing. The empty result is the same id that the system default option
    // carries.
    void normalizedValue_data() {
        QTest::addColumn<std::optional<QString>>("stored");
        QTest::addColumn<QStringList>("listed");
        QTest::addColumn<QString>("selected");
        const QStringList listed{QStringLiteral("a"), QStringLiteral("b")};
        QTest::newRow("listed") << std::optional<QString>(QStringLiteral("b")) << listed << QStringLiteral("b");
        QTest::newRow("trimmed") << std::optional<QString>(QStringLiteral(" a ")) << listed << QStringLiteral("a");
        QTest::newRow("none") << std::optional<QString>() << listed << QString();
        QTest::newRow("blank") << std::optional<QString>(QStringLiteral("  ")) << listed << QString();
        QTest::newRow("no longer listed") << std::optional<QString>(QStringLiteral("c")) << listed << QString();
        QTest::newRow("nothing listed") << std::optional<QString>(QStringLiteral("a")) << QStringList() << QString();
    }
    void normalizedValue() {
        QFETCH(std::optional<QString>, stored);
        QFETCH(QStringList, listed);
        QFETCH(QString, selected);
        QCOMPARE(Rules::normalizedValue(stored, listed), selected);
    }

    void deviceOptionTexts() {
        // The first device has a blank label and the second an empty id, one gap each. The default
        // option is put in front, so device 0 becomes option 1 and device 1 becomes option 2.
        const QList<WorkspaceDevice> devices{{QStringLiteral("1"), QStringLiteral("  ")}, {QString(), QStringLiteral("Cam")}};
        const QList<Rules::DeviceOption> camera = Rules::deviceOptions(Rules::DeviceKind::callCamera, devices);
        QCOMPARE(camera.value(0), (Rules::DeviceOption{QString(), QStringLiteral("System default camera")}));
        QCOMPARE(camera.value(1).text, QStringLiteral("Unnamed camera"));
        // A device without an id still gets its own line with its own label, although its id
        // equals that of the default option.
        QCOMPARE(camera.value(2), (Rules::DeviceOption{QString(), QStringLiteral("Cam")}));
        // The recorder's blank label is shown as it is.
        const QList<Rules::DeviceOption> voice = Rules::deviceOptions(Rules::DeviceKind::voiceNoteInput, devices);
        QCOMPARE(voice.value(0).text, QStringLiteral("System default microphone"));
        QCOMPARE(voice.value(1).text, QStringLiteral("  "));
        QCOMPARE(Rules::deviceOptions(Rules::DeviceKind::callOutput, devices).value(1).text,
                 QStringLiteral("Unnamed output device"));
    }

    // The rows fix which state wins. Users already present win over loading and error, so 2 users
    // while loading still give the list. Without users, loading wins over an error, and an error
    // wins over the empty view unless it is blank. The count line is absent while more pages
    // exist, as 2 loaded users are then not the total.
    void blockedUsersState_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("loading");
        QTest::addColumn<QString>("error");
        QTest::addColumn<bool>("hasMore");
        QTest::addColumn<int>("view");
        QTest::addColumn<QString>("countLine");  // "-" when absent
        const int loadingView = int(Rules::BlockedUsersView::loading);
        const int errorView = int(Rules::BlockedUsersView::error);
        const int emptyView = int(Rules::BlockedUsersView::empty);
        const int listView = int(Rules::BlockedUsersView::list);
        QTest::newRow("loading first page") << 0 << true << QString() << false << loadingView << "-";
        QTest::newRow("loading with an error") << 0 << true << QStringLiteral("x") << false << loadingView << "-";
        QTest::newRow("error, no users") << 0 << false << QStringLiteral(" down ") << false << errorView << "-";
        QTest::newRow("blank error is none") << 0 << false << QStringLiteral("  ") << false << emptyView << "-";
        QTest::newRow("empty") << 0 << false << QString() << false << emptyView << "-";
        QTest::newRow("one user") << 1 << false << QString() << false << listView << "1 blocked user";
        QTest::newRow("two users") << 2 << false << QString() << false << listView << "2 blocked users";
        QTest::newRow("more pages") << 2 << false << QString() << true << listView << "-";
        QTest::newRow("reloading keeps list") << 2 << true << QString() << false << listView << "2 blocked users";
        QTest::newRow("error with users") << 1 << false << QStringLiteral("down") << false << listView
                                          << "1 blocked user";
    }
    void blockedUsersState() {
        QFETCH(int, count);
        QFETCH(bool, loading);
        QFETCH(QString, error);
        QFETCH(bool, hasMore);
        QFETCH(int, view);
        QFETCH(QString, countLine);
        AudioSettingsPageProps props;
        props.blockedUsers = users(count);
        props.isLoadingBlockedUsers = loading;
        // Only a null error leaves the message unset. The row with two spaces is not null, so it
        // does reach the rules as a message, and they have to treat it as none.
        if (!error.isNull()) props.blockedUsersErrorMessage = error;
        props.blockedUsersHasMore = hasMore;
        QCOMPARE(int(Rules::blockedUsersView(props)), view);
        // An absent count line is turned into "-" to match the column, both here and for the
        // page's label below.
        QCOMPARE(Rules::blockedUsersCountLine(props).value_or(QStringLiteral("-")), countLine);

        // The page shows the same.
        AudioSettingsPage page;
        page.setProps(props);
        page.selectSection(Section::blockedUsers);
        QCOMPARE(all<BlockedUserTile>(page).size(), view == int(Rules::BlockedUsersView::list) ? count : 0);
        auto* line = page.sectionContent()->findChild<QLabel*>(QStringLiteral("blockedUsersCount"));
        QCOMPARE(line ? line->text() : QStringLiteral("-"), countLine);
        // Collects the texts of the section's notices in one list, so the comparisons below also
        // fail if a second notice appears next to the expected one.
        const QStringList notices = [&page] {
            QStringList texts;
            for (SettingsNotice* notice : all<SettingsNotice>(page)) texts << notice->message();
            return texts;
        }();
        // With no users to show, the error takes the place of the list and brings a retry button;
        // " down " is shown trimmed as "down".
        if (view == int(Rules::BlockedUsersView::error)) {
            QCOMPARE(notices, QStringList{error.trimmed()});
            QVERIFY(button(page, QStringLiteral("retry")));
        } else if (view == int(Rules::BlockedUsersView::list) && !error.trimmed().isEmpty()) {
            // When users are already loaded, the error is shown along with their list, and no
            // retry button is offered.
            QCOMPARE(notices, QStringList{error.trimmed()});
            QVERIFY(!button(page, QStringLiteral("retry")));
        }
        QCOMPARE(bool(button(page, QStringLiteral("load_more"))), view == int(Rules::BlockedUsersView::list) && hasMore);
    }

    // ---- Page ----

    // A failed device, permission or sound-settings action shows where it happened, and only
    // there.
    void settingsFailureShowsInItsSection() {
        AudioSettingsPageProps props;
        AudioSettingsPage page;
        // The page first gets props without an error, so the message below arrives as a change
        // while the permissions section is open. That is what ties it to this section.
        page.setProps(props);
        page.selectSection(Section::permissions);
        props.errorMessage = QStringLiteral("Unable to open sound settings automatically on this platform.");
        page.setProps(props);
        // Looks the notice up anew at every call, because the section content changes between the
        // checks.
        const auto notice = [&page] {
            return page.sectionContent()->findChild<SettingsNotice*>(QStringLiteral("settingsErrorNotice"));
        };
        QVERIFY(notice());
        QCOMPARE(notice()->message(), *props.errorMessage);
        for (Section section : {Section::voiceNotes, Section::callDevices, Section::blockedUsers}) {
            page.selectSection(section);
            QVERIFY2(!notice(), qPrintable(QString::number(int(section))));
        }
        page.selectSection(Section::permissions);
        QVERIFY(notice());
        // A failure in another section belongs there.
        page.selectSection(Section::callDevices);
        // A new message arriving under call devices belongs to that section, and the permissions
        // section, which held the earlier one, must no longer show any.
        props.errorMessage = QStringLiteral("No camera");
        page.setProps(props);
        QCOMPARE(notice()->message(), QStringLiteral("No camera"));
        page.selectSection(Section::permissions);
        QVERIFY(!notice());
        props.errorMessage.reset();
        page.setProps(props);
        page.selectSection(Section::callDevices);
        QVERIFY(!notice());
    }

    // The keyboard goes with the chosen tile, so one tile alone looks chosen; and when the
    // control that had it goes (the last blocked member unblocked), it lands on the section's
    // tile, not on an invisible container.
    void keyboardStaysOnWhatIsSeen() {
        AudioSettingsPage page;
        AudioSettingsPageProps props;
        // A single user, so that clearing the list later takes away the control that has the
        // focus.
        props.blockedUsers = users(1);
        page.setProps(props);
        page.resize(1000, 700);
        page.show();
        page.activateWindow();
        // A widget gets the application's focus only in an active window, so the focus checks
        // below need this wait.
        QVERIFY(QTest::qWaitForWindowActive(&page));
        page.tile(Section::permissions)->setFocus(Qt::TabFocusReason);
        QAccessibleInterface* blockedTile = QAccessible::queryAccessibleInterface(page.tile(Section::blockedUsers));
        QVERIFY(blockedTile->actionInterface());
        // A mouse press can move the focus by itself. The accessible press action sends no mouse
        // event, so the page has to carry the focus from the permissions tile to the chosen one.
        blockedTile->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(page.currentSection(), Section::blockedUsers);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(page.tile(Section::blockedUsers)));

        BlockedUserTile* user = all<BlockedUserTile>(page).value(0);
        QVERIFY(user);
        user->unblockButton()->setFocus(Qt::TabFocusReason);
        // Removes the tile whose button has the focus. The page must place the focus itself here,
        // since Qt's own choice of the next widget need not be one the user can see.
        props.blockedUsers.clear();
        page.setProps(props);
        QWidget* focused = QApplication::focusWidget();
        QVERIFY(focused);
        QCOMPARE(focused, static_cast<QWidget*>(page.tile(Section::blockedUsers)));
        QVERIFY(focused->isVisible());
    }

    void loadingDisablesTheDeviceChoices() {
        AudioSettingsPage page;
        AudioSettingsPageProps props = devicesProps();
        props.isLoadingDevices = true;
        page.setProps(props);
        QSignalSpy chosen(&page, &AudioSettingsPage::callInputDeviceChanged);
        for (Section section : {Section::voiceNotes, Section::callDevices}) {
            page.selectSection(section);
            const QList<QComboBox*> combos = all<QComboBox>(page);
            // Voice notes offer one microphone choice; call devices offer microphone, output and
            // camera, in that order.
            QCOMPARE(combos.size(), section == Section::voiceNotes ? 1 : 3);
            for (QComboBox* combo : combos) QVERIFY(!combo->isEnabled());
            QVERIFY(!button(page, QStringLiteral("refresh_devices"))->isEnabled());
            QCOMPARE(all<SettingsNotice>(page).value(0)->message(), QStringLiteral("Refreshing desktop devices..."));
        }
        // Emitting the signal by hand gets past the disabled state of the control, so this shows
        // that the page itself drops a choice made while loading. The loop ended on call devices,
        // so the first combo box is the call microphone that the spy watches.
        Q_EMIT all<QComboBox>(page).value(0)->activated(1);
        QCOMPARE(chosen.count(), 0);

        props.isLoadingDevices = false;
        page.setProps(props);
        QCOMPARE(all<SettingsNotice>(page).value(0)->message(), QStringLiteral("Desktop devices are available."));
        QComboBox* microphone = all<QComboBox>(page).value(0);
        QVERIFY(microphone->isEnabled());
        // Index 1 is the headset and reports "rec-1"; index 0 is the system default and reports an
        // empty id. takeFirst() empties the spy, so the second check sees only the second choice.
        Q_EMIT microphone->activated(1);
        QCOMPARE(chosen.takeFirst().value(0).toString(), QStringLiteral("rec-1"));
        Q_EMIT microphone->activated(0);
        QCOMPARE(chosen.takeFirst().value(0).toString(), QString());
    }

    void callNoticeNeedsOnlyOneDevice() {
        AudioSettingsPage page;
        AudioSettingsPageProps props;
        page.setProps(props);
        page.selectSection(Section::callDevices);
        QCOMPARE(all<SettingsNotice>(page).value(0)->message(),
                 QStringLiteral("No desktop devices were detected yet. Grant permission first, then refresh."));
        // A camera alone is enough to change the notice, although the microphone and output lists
        // are still empty.
        props.callCameraDevices = {{QStringLiteral("cam"), QStringLiteral("Cam")}};
        page.setProps(props);
        QCOMPARE(all<SettingsNotice>(page).value(0)->message(), QStringLiteral("Desktop devices are available."));
    }

    void storedIdNoLongerListedShowsTheDefault() {
        AudioSettingsPage page;
        AudioSettingsPageProps props = devicesProps();
        // "gone" is in no list, so the control falls back to index 0. The props still hold "gone"
        // afterwards: showing the default must not overwrite the stored choice.
        props.callInputDeviceId = QStringLiteral("gone");
        props.callCameraDeviceId = QStringLiteral("cam-1");
        page.setProps(props);
        page.selectSection(Section::callDevices);
        const QList<QComboBox*> combos = all<QComboBox>(page);
        QCOMPARE(combos.value(0)->currentIndex(), 0);
        QCOMPARE(combos.value(0)->currentText(), QStringLiteral("System default microphone"));
        QCOMPARE(combos.value(1)->itemText(1), QStringLiteral("Unnamed output device"));
        QCOMPARE(combos.value(2)->currentData().toString(), QStringLiteral("cam-1"));
        QCOMPARE(page.props().callInputDeviceId, QStringLiteral("gone"));
    }

    void sameSectionOrSamePropsDoNotRebuild() {
        AudioSettingsPage page;
        QCOMPARE(page.currentSection(), Section::permissions);
        // Taken after construction, which may count builds of its own. Clicking the current tile
        // or setting equal props must leave the count as it is, and changing the section must add
        // exactly one.
        const int before = page.rebuildCount();
        page.tile(Section::permissions)->click();
        page.setProps(page.props());
        QCOMPARE(page.rebuildCount(), before);
        page.tile(Section::language)->click();
        QCOMPARE(page.currentSection(), Section::language);
        QCOMPARE(page.rebuildCount(), before + 1);
        QVERIFY(page.tile(Section::language)->isCurrent());
        QVERIFY(!page.tile(Section::permissions)->isCurrent());
        // A rebuild keeps the section.
        AudioSettingsPageProps props = page.props();
        // A change of theme makes the props differ, so the page has to take them in while staying
        // on the language section.
        props.isDark = true;
        page.setProps(props);
        QCOMPARE(page.currentSection(), Section::language);
    }

    // In a narrow window the sections are a strip the ordinary wheel scrolls, so the last
    // ones can be reached.
    void wheelScrollsTheSectionStrip() {
        AudioSettingsPage page;
        page.resize(620, 600);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QVERIFY(!page.isSideBySide());
        auto* strip = page.findChild<QScrollArea*>();
        QVERIFY(strip);
        QScrollBar* bar = strip->horizontalScrollBar();
        // Makes sure the strip is wider than its view. With nothing to scroll, the wheel could not
        // move the bar and the last check would say nothing about the wheel.
        QVERIFY(bar->maximum() > 0);
        const int before = bar->value();
        SettingsSectionTile* tile = page.tile(Section::permissions);
        // An angle delta of -120 on the vertical axis is one notch of an ordinary wheel turned
        // towards the user, so the strip has to turn vertical movement into horizontal scrolling.
        // The event goes to a tile, as it does when the pointer is over one.
        QWheelEvent wheel(QPointF(10, 10), tile->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(tile, &wheel);
        QVERIFY(bar->value() != before);
    }

    void openDropDownSurvivesUpdates() {
        AudioSettingsPage page;
        AudioSettingsPageProps props = devicesProps();
        page.setProps(props);
        page.selectSection(Section::callDevices);
        page.resize(900, 700);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QComboBox* microphone = all<QComboBox>(page).value(0);
        microphone->showPopup();
        QTRY_VERIFY(microphone->view()->isVisible());
        // Counted with the list already open. A rebuild from here on would replace the combo box
        // and close its list under the user's pointer.
        const int before = page.rebuildCount();
        // An unrelated value lands, then one of the section's own.
        props.blockedUsers = users(3);
        page.setProps(props);
        props.callCameraDeviceId = QStringLiteral("cam-1");
        props.callInputDevices.append({QStringLiteral("rec-2"), QStringLiteral("Desk mic")});
        page.setProps(props);
        // Lets posted work run, so that a rebuild put off to the event loop would also be noticed
        // by the checks below.
        QCoreApplication::processEvents();
        QCOMPARE(page.rebuildCount(), before);
        QCOMPARE(all<QComboBox>(page).value(0), microphone);
        QVERIFY(microphone->view()->isVisible());
        // The system default, "rec-1" and the added "rec-2": the new device was put into the
        // existing, still open control.
        QCOMPARE(microphone->count(), 3);
        QCOMPARE(all<QComboBox>(page).value(2)->currentData().toString(), QStringLiteral("cam-1"));
        microphone->hidePopup();
    }

    void onlyTheUnblockingUsersButtonIsDisabled() {
        AudioSettingsPage page;
        AudioSettingsPageProps props;
        // The second member has no user name, and is also the one being unblocked, so both cases
        // are on one page.
        props.blockedUsers = {blocked(QStringLiteral("7")), blocked(QStringLiteral("8"), QStringLiteral("Omar"), QString())};
        props.unblockingUserId = QStringLiteral("8");
        page.setProps(props);
        page.selectSection(Section::blockedUsers);
        QSignalSpy unblock(&page, &AudioSettingsPage::unblockUserRequested);
        const QList<BlockedUserTile*> tiles = all<BlockedUserTile>(page);
        QCOMPARE(tiles.size(), 2);
        QVERIFY(tiles[0]->unblockButton()->isEnabled());
        QVERIFY(!tiles[1]->unblockButton()->isEnabled());
        QVERIFY(tiles[1]->unblockButton()->isBusy());
        // The other member's button still works during the unblocking, and the signal carries the
        // whole user, not just the id.
        tiles[0]->unblockButton()->click();
        QCOMPARE(unblock.size(), 1);
        QCOMPARE(unblock.first().value(0).value<ChatBlockedUser>().userId(), QStringLiteral("7"));
        // Without a user name the line under the name says what the list is.
        QVERIFY(page.sectionContent()->findChildren<QLabel*>().size() > 0);
    }

    void blockedUsersButtons() {
        AudioSettingsPage page;
        AudioSettingsPageProps props;
        // With users present the list stays visible while it reloads, so both buttons exist and
        // can be checked in their disabled state.
        props.blockedUsers = users(2);
        props.blockedUsersHasMore = true;
        props.isLoadingMoreBlockedUsers = true;
        props.isLoadingBlockedUsers = true;
        page.setProps(props);
        page.selectSection(Section::blockedUsers);
        QVERIFY(!button(page, QStringLiteral("refresh"))->isEnabled());
        QVERIFY(!button(page, QStringLiteral("load_more"))->isEnabled());
        QVERIFY(button(page, QStringLiteral("load_more"))->isBusy());
        props.isLoadingMoreBlockedUsers = false;
        props.isLoadingBlockedUsers = false;
        page.setProps(props);
        QSignalSpy more(&page, &AudioSettingsPage::loadMoreBlockedUsersRequested);
        QSignalSpy reload(&page, &AudioSettingsPage::reloadBlockedUsersRequested);
        // The buttons are looked up again, as pointers from before the update may be stale. Each
        // click must lead to one request of its own kind.
        button(page, QStringLiteral("load_more"))->click();
        button(page, QStringLiteral("refresh"))->click();
        QCOMPARE(more.size(), 1);
        QCOMPARE(reload.size(), 1);
    }

    void permissionButtons_data() {
        QTest::addColumn<QString>("name");
        // An index into the counts list in permissionButtons(), which runs microphone, camera,
        // notifications, sound. Rows and list have to stay in step.
        QTest::addColumn<int>("signal");
        QTest::newRow("microphone") << QStringLiteral("microphone_permission") << 0;
        QTest::newRow("camera") << QStringLiteral("camera_permission") << 1;
        QTest::newRow("notifications") << QStringLiteral("notification_permission") << 2;
        QTest::newRow("sound") << QStringLiteral("sound_settings") << 3;
    }
    void permissionButtons() {
        QFETCH(QString, name);
        QFETCH(int, signal);
        AudioSettingsPage page;
        QSignalSpy microphone(&page, &AudioSettingsPage::openMicrophoneSettingsRequested);
        QSignalSpy camera(&page, &AudioSettingsPage::openCameraSettingsRequested);
        QSignalSpy notifications(&page, &AudioSettingsPage::openNotificationSettingsRequested);
        QSignalSpy sound(&page, &AudioSettingsPage::openSoundSettingsRequested);
        // No section is selected first, because a new page opens on the permissions section.
        button(page, name)->click();
        const QList<int> counts{int(microphone.size()), int(camera.size()), int(notifications.size()), int(sound.size())};
        QList<int> expected{0, 0, 0, 0};
        // One signal is expected and the other three must stay silent, so a button wired to a
        // neighbour's signal fails as well.
        expected[signal] = 1;
        QCOMPARE(counts, expected);
    }

    void languageChips() {
        AudioSettingsPage page;
        AudioSettingsPageProps props;
        props.locale = AppTranslations::languageForCode(QStringLiteral("de")).locale;
        page.setProps(props);
        page.selectSection(Section::language);
        const QList<LanguageChip*> chips = all<LanguageChip>(page);
        QCOMPARE(chips.size(), AppTranslations::supportedLanguages().size());
        // Pins the number itself, since the comparison above would still hold if a language were
        // lost from the shared list.
        QCOMPARE(chips.size(), 13);
        QSignalSpy chosen(&page, &AudioSettingsPage::localeChanged);
        for (LanguageChip* chip : chips) {
            if (chip->objectName() == QStringLiteral("language:de")) {
                QVERIFY(chip->isSelected());
                chip->click();  // the chosen one too
            } else {
                QVERIFY(!chip->isSelected());
            }
        }
        // The click on the chip already chosen is the only click in the loop, so choosing the
        // current language again still emits localeChanged.
        QCOMPARE(chosen.size(), 1);
        QCOMPARE(chosen.first().value(0).value<AppLocale>(), props.locale);
        auto* line = page.sectionContent()->findChild<QLabel*>(QStringLiteral("currentLanguage"));
        QVERIFY(line->text().endsWith(QStringLiteral(": Deutsch")));
    }

    void sectionStartsAgainAfterLeaving() {
        QWidget window;
        // The page is a child of a window that stays open, so only the page is hidden and shown,
        // as when a user moves to another part of the workspace. The window owns the page and
        // deletes it.
        auto* page = new AudioSettingsPage(&window);
        window.resize(1000, 700);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        page->selectSection(Section::callDevices);
        page->hide();
        page->show();
        QCOMPARE(page->currentSection(), Section::permissions);
    }
};

QTEST_MAIN(TstAudioSettingsPage)
#include "tst_audio_settings_page.moc"
