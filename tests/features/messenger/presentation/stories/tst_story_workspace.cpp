/*
 * Runs the story viewer and composer dialogs inside a real workspace page and checks how they
 * share the window with the shade behind them. Each test builds its own rig, waits for the page
 * state to settle, and then emits the conversation list's signals in place of a click on a strip
 * tile. The dialogs are top-level widgets, so they are looked up by type among the application's
 * windows, while the shade is looked up among the window's children. Opening and closing finish in
 * the event loop, so most results are polled, not read at once.
 */
#include <QApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "core/network/api_logger.h"
#include "features/messenger/presentation/conversations/conversation_list_panel.h"
#include "features/messenger/presentation/shared/messenger_button.h"
#include "features/messenger/presentation/shared/messenger_confirm_dialog.h"
#include "features/messenger/presentation/shared/modal_scrim.h"
#include "features/messenger/presentation/shell/messenger_workspace_page.h"
#include "features/messenger/presentation/shell/messenger_workspace_shell.h"
#include "features/messenger/presentation/stories/story_composer_dialog.h"
#include "features/messenger/presentation/stories/story_viewer_dialog.h"
#include "support/workspace_page_rig.h"
#include "support/patient_waits.h"

namespace {

// Returns the first visible top-level widget of the given type, or null. A dialog that is closed
// but not yet deleted is still in the list, so the visibility test is what makes a null result
// mean "closed".
template <typename Dialog>
Dialog* openDialog()
{
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<Dialog*>(top); dialog && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

// The composer opened from the strip of a settled workspace page.
StoryComposerDialog* openComposer(MessengerWorkspacePage* page)
{
    // Null here or after the wait below tells the caller that no composer came up; callers check
    // the result before using it.
    if (!WorkspaceRig::settle(*page->state()))
        return nullptr;
    Q_EMIT page->shell()->conversationList()->addStoryRequested();
    if (!QTest::qWaitFor([] { return openDialog<StoryComposerDialog>() != nullptr; }))
        return nullptr;
    return openDialog<StoryComposerDialog>();
}

}  // namespace

// The strip in a real workspace page: its tiles open the viewer and the composer over the
// window's shade, and the shade closes the viewer only.
class TestStoryWorkspace : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { ApiLogger::setSink([](const QString&) {}); }

    void stripOpensTheDialogs()
    {
        WorkspacePageRig rig({.size = QSize(1280, 800), .dark = true});
        QWidget& window = rig.window;
        MessengerWorkspacePage* page = rig.page;
        QVERIFY(WorkspaceRig::settle(*page->state()));
        const QList<StoryGroup> groups = page->state()->fields().storyGroups;
        // The test opens the group at index 1, so the list must hold at least two; a viewer that
        // fell back to the first group would then fail the comparison below.
        QVERIFY(groups.size() > 2);
        ConversationListPanel* list = page->shell()->conversationList();

        Q_EMIT list->storyOpened(groups.at(1));
        QTRY_VERIFY(openDialog<StoryViewerDialog>());
        StoryViewerDialog* viewer = openDialog<StoryViewerDialog>();
        QVERIFY(viewer->props().isDark);
        QCOMPARE(viewer->props().group, groups.at(1));
        auto* shade = window.findChild<ModalScrim*>();
        QVERIFY(shade && shade->isVisible());
        // The point (5, 5) is the shade's top left corner, well away from a dialog centred over a
        // 1280x800 window.
        QTest::mouseClick(shade, Qt::LeftButton, {}, QPoint(5, 5));
        QTRY_VERIFY(!openDialog<StoryViewerDialog>());
        QTRY_VERIFY(!window.findChild<ModalScrim*>());
        QVERIFY(WorkspaceRig::settle(*page->state()));

        Q_EMIT list->addStoryRequested();
        QTRY_VERIFY(openDialog<StoryComposerDialog>());
        StoryComposerDialog* composer = openDialog<StoryComposerDialog>();
        QCOMPARE(composer->props().userName, page->state()->viewerUserName());
        // A press outside does not close the composer.
        QTest::mouseClick(window.findChild<ModalScrim*>(), Qt::LeftButton, {}, QPoint(5, 5));
        // Nothing can be polled for when the expected result is "no change", so the event loop
        // runs for 20 ms to let a wrong close happen before the check.
        QTest::qWait(20);
        QVERIFY(openDialog<StoryComposerDialog>());
        QTest::mouseClick(composer->cancelButton(), Qt::LeftButton);
        QTRY_VERIFY(!openDialog<StoryComposerDialog>());
    }

    // A dialog the workspace opens meanwhile goes over the composer and leaves it, with the
    // caption being written, when it closes.
    void composerOutlastsADialogOverIt()
    {
        WorkspacePageRig rig({.size = QSize(1280, 800)});
        MessengerWorkspacePage* page = rig.page;
        StoryComposerDialog* composer = openComposer(page);
        QVERIFY(composer);
        composer->captionField()->setPlainText(QStringLiteral("Half a caption"));

        page->state()->services().uiHost->confirm({QStringLiteral("Delete?"), QStringLiteral("Sure?"), QStringLiteral("Delete")});
        QTRY_VERIFY(openDialog<MessengerConfirmDialog>());
        QTest::mouseClick(openDialog<MessengerConfirmDialog>()->cancelButton(), Qt::LeftButton);
        QTRY_VERIFY(!openDialog<MessengerConfirmDialog>());
        // Comparing pointers proves that the same composer survived, not that a new one was opened
        // with the text copied over.
        QCOMPARE(openDialog<StoryComposerDialog>(), composer);
        QCOMPARE(composer->captionField()->toPlainText(), QStringLiteral("Half a caption"));
    }

    // Published, the composer goes and its shade with it: nothing dims the window afterwards.
    void publishingTakesTheShadeAway()
    {
        WorkspacePageRig rig({.size = QSize(1280, 800)});
        QWidget& window = rig.window;
        MessengerWorkspacePage* page = rig.page;
        StoryComposerDialog* composer = openComposer(page);
        QVERIFY(composer);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("meadow.png"));
        QImage picture(80, 60, QImage::Format_RGB32);
        picture.fill(Qt::darkGreen);
        QVERIFY(picture.save(path));
        // Stands in for the system file dialog, which a test cannot operate. It holds its own copy
        // of the path and finishes without suspending.
        composer->setFilePicker([path](QWidget*, StoryComposerMediaType) -> QCoro::Task<QString> { co_return path; });
        composer->pickMedia(StoryComposerMediaType::image);
        // The picked file reaches the selection through a coroutine, so publishing has to wait
        // until the selection is set.
        QTRY_VERIFY(composer->selection().has_value());
        QTest::mouseClick(composer->publishButton(), Qt::LeftButton);
        QTRY_VERIFY(!openDialog<StoryComposerDialog>());
        QVERIFY(WorkspaceRig::settle(*page->state()));
        // Looks at each shade under the window, because more than one may exist for a moment, and
        // a hidden one that awaits deletion dims nothing.
        const auto dimmed = [&window] {
            for (ModalScrim* shade : window.findChildren<ModalScrim*>())
                if (shade->isVisible()) return true;
            return false;
        };
        QTRY_VERIFY(!dimmed());
        // A modal widget left behind would still block input to the window even with no shade in
        // sight.
        QVERIFY(!QApplication::activeModalWidget());
    }
};

QTEST_MAIN(TestStoryWorkspace)
#include "tst_story_workspace.moc"
