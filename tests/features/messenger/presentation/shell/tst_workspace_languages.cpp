/*
 * Drives a whole messenger window through its screens, menus and dialogs in Arabic and German, and
 * fails when a text on show still reads as English or a field's hint is cut off. The language
 * checks turn the English translation table into patterns, gather what the widgets show or tell a
 * screen reader, and match one against the other. The tests pass a callback taking a screen name
 * to the visiting helpers, which open a dialog, call it and close the dialog again. Findings pile
 * up in a list that is judged at the end, so one run reports the leaks of many screens. The order
 * matters: the window must settle after a switch or a change of section before it is read, and a
 * dialog must be closed before the next is awaited.
 */
#include "core/network/api_logger.h"
#include "core/theme/app_theme.h"
#include "features/messenger/presentation/calls/screen_share_picker.h"
#include "features/messenger/presentation/contact_info/contact_info_panel.h"
#include "features/messenger/presentation/contact_info/shared_audio_player_dialog.h"
#include "features/messenger/presentation/contact_info/shared_item_actions.h"
#include "features/messenger/presentation/contact_info/shared_media_viewer.h"
#include "features/messenger/presentation/conversations/conversation_filter_bar.h"
#include "features/messenger/presentation/conversations/filter_chip.h"
#include "features/messenger/presentation/conversations/conversation_list_panel.h"
#include "features/messenger/presentation/conversations/conversation_page.h"
#include "features/messenger/presentation/conversations/message_image_viewer.h"
#include "features/messenger/presentation/conversations/message_list_view.h"
#include "features/messenger/presentation/conversations/message_text_viewer.h"
#include "features/messenger/presentation/conversations/story_strip.h"
#include "features/messenger/presentation/conversations/story_tile_button.h"
#include "features/messenger/presentation/navigation/connected_accounts_dialog.h"
#include "features/messenger/presentation/navigation/messenger_navigation_sidebar.h"
#include "features/messenger/presentation/pickers/emoji_picker_panel.h"
#include "features/messenger/presentation/settings/audio_settings_page.h"
#include "features/messenger/presentation/shell/messenger_workspace_page.h"
#include "features/messenger/presentation/shell/messenger_workspace_shell.h"
#include "features/messenger/presentation/shared/messenger_button.h"
#include "features/messenger/presentation/shell/state/workspace_compose_steps.h"
#include "features/messenger/presentation/stories/story_activity_dialog.h"
#include "features/messenger/presentation/stories/story_composer_dialog.h"
#include "features/messenger/presentation/stories/story_viewer_dialog.h"
#include "dev_server_store.h"
#include "support/call_screen_rig.h"
#include "support/fake_media_player.h"
#include "support/workspace_page_rig.h"
#include "translations/app_translations.h"
#include "translations/translation_lookup.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTextLayout>
#include <QTextDocument>

#include <functional>
#include "support/patient_waits.h"

namespace {

// Every text a member can read or hear on the widgets now shown (and on the menus they keep
// ready), each with where it was found.
class VisibleTexts {
public:
    // Pairs of text and place, in the order met. Nothing clears the list, so a second collect() on
    // the same object would add to the first; englishLeaks therefore makes a fresh object for each
    // screen.
    QList<std::pair<QString, QString>> found;

    void collect()
    {
        // Menus pass even while hidden, because their actions already carry the texts that will be
        // shown. Other widgets count only when visible, so a screen is not blamed for pages hidden
        // behind it.
        for (QWidget* w : QApplication::allWidgets()) {
            auto* menu = qobject_cast<QMenu*>(w);
            if (!menu && !w->isVisible())
                continue;
            // Class and object name, such as "QLabel/title", so that a leak can be traced to its
            // widget.
            const QString where = QString::fromLatin1(w->metaObject()->className()) + QLatin1Char('/') + w->objectName();
            add(w->toolTip(), where);
            add(w->accessibleName(), where);
            add(w->accessibleDescription(), where);
            // A child widget may hold a title that nobody sees, so titles count for windows only.
            if (w->isWindow())
                add(w->windowTitle(), where);
            // For a menu these are its entries; for other widgets, the actions attached to them.
            for (QAction* action : w->actions())
                add(action->text(), where + QStringLiteral(" action"));
            if (auto* label = qobject_cast<QLabel*>(w))
                add(plain(label->text()), where);
            if (auto* button = qobject_cast<QAbstractButton*>(w))
                add(button->text(), where);
            if (auto* field = qobject_cast<QLineEdit*>(w))
                add(field->placeholderText(), where);
            if (auto* field = qobject_cast<QPlainTextEdit*>(w))
                add(field->placeholderText(), where);
            // All entries are read, not just the current one, since the closed box hides the rest.
            if (auto* box = qobject_cast<QComboBox*>(w))
                for (int i = 0; i < box->count(); ++i)
                    add(box->itemText(i), where + QStringLiteral(" item"));
            // Item views paint their rows without a widget for each, so the texts come from the
            // model: top-level rows, first column, in the roles for display, tooltip and screen
            // reader. A role without data gives an empty string, which add() drops.
            if (auto* view = qobject_cast<QAbstractItemView*>(w); view && view->model())
                for (int row = 0; row < view->model()->rowCount(); ++row)
                    for (int role : {int(Qt::DisplayRole), int(Qt::ToolTipRole), int(Qt::AccessibleTextRole)})
                        add(view->model()->index(row, 0).data(role).toString(), where + QStringLiteral(" row"));
            // Painted rows and controls speak through their accessible interfaces.
            if (QAccessibleInterface* node = QAccessible::queryAccessibleInterface(w))
                for (int i = 0; i < node->childCount(); ++i)
                    if (QAccessibleInterface* child = node->child(i); child && !child->object())
                        add(child->text(QAccessible::Name), where + QStringLiteral(" item"));
        }
    }

private:
    // Reduces a label's HTML to the words it shows. The patterns are anchored at both ends, so
    // "<b>Calls</b>" would never match "Calls" with its tags left in.
    static QString plain(const QString& text)
    {
        if (!Qt::mightBeRichText(text))
            return text;
        QTextDocument document;
        document.setHtml(text);
        return document.toPlainText();
    }
    // Stores a text in the form it appears on screen, without outer blanks and mnemonic marks;
    // empty results are dropped.
    void add(QString text, const QString& where)
    {
        text = text.trimmed();
        // A single ampersand marks a shortcut letter and a double one stands for a real ampersand.
        // The double ones are parked as character 1 while the single ones are removed: "Save &&
        // &Close" becomes "Save & Close". Removing first would lose both kinds.
        text.replace(QStringLiteral("&&"), QStringLiteral("\x01")).remove(QLatin1Char('&')).replace(QChar(1), QLatin1Char('&'));
        if (!text.isEmpty())
            found.append({text, where});
    }
};

// The English texts that the table of `code` gives in another wording: a text with
// parameters as a pattern over any value. The patterns ignore letter case, but not for a
// translation differing from English only in it (German "@count Tickets"), which would match.
QList<QRegularExpression> englishOnlyTexts(const QString& code)
{
    const TranslationTable* english = nullptr;
    const TranslationTable* translated = nullptr;
    // One pass finds both tables. For "en" they would be the same table, each text would equal its
    // translation, and the result would be an empty list.
    for (const auto& [key, table] : AppTranslations::keys()) {
        if (key == QStringLiteral("en"))
            english = table;
        if (key == code)
            translated = table;
    }
    // Stops a debug build on a code that has no table, before the null pointer is used below.
    Q_ASSERT(english && translated);
    QList<QRegularExpression> patterns;
    for (const auto& [key, text] : english->entries()) {
        // Words spelled alike in both languages cannot be told apart on screen, so they give no
        // pattern. A key missing from the translated table compares unequal and keeps its pattern,
        // so falling back to English counts as a leak.
        if (translated->value(key) == text)
            continue;
        // With "@count tickets" against "@count Tickets", a pattern blind to case would report the
        // correct translation, so such pairs are matched with case.
        const bool caseOnly = translated->value(key).value_or(QString()).compare(text, Qt::CaseInsensitive) == 0;
        // A count, a position and a share are numbers; any other parameter any text.
        QString pattern = QRegularExpression::escape(text.trimmed());
        // Numeric parameters are narrowed to digits so that "@count tickets" matches "3 tickets"
        // but not other words before "tickets".
        for (const char* number : {"count", "position", "total", "percent"}) {
            const QString name = QLatin1Char('@') + QString::fromLatin1(number);
            // The text is escaped before parameters are replaced, or the inserted "[0-9]+" would
            // be escaped too. Escaping may put a backslash before the "@", so that form is
            // replaced first: "\@count" becomes "[0-9]+". The other order would leave the
            // backslash to turn the bracket into a literal one.
            pattern.replace(QLatin1Char('\\') + name, QStringLiteral("[0-9]+")).replace(name, QStringLiteral("[0-9]+"));
        }
        // Must follow the numeric replacements, which it would otherwise swallow: by now only the
        // other parameters still have their "@", and each becomes ".+", which needs at least one
        // character.
        pattern.replace(QRegularExpression(QStringLiteral("(\\\\)?@[A-Za-z]+")), QStringLiteral(".+"));
        // The anchors demand that the whole text be the English one, so an English word inside a
        // longer translated sentence is not a leak.
        patterns << QRegularExpression(QLatin1Char('^') + pattern + QLatin1Char('$'),
                                       caseOnly ? QRegularExpression::NoPatternOption
                                                : QRegularExpression::CaseInsensitiveOption);
    }
    return patterns;
}

// The texts now shown that read as English, each with where it was found and its pattern.
QStringList englishLeaks(const QString& screen, const QList<QRegularExpression>& english)
{
    // Runs the event loop briefly, so that posted events such as repaints, layouts and language
    // changes are handled before the widgets are read.
    QTest::qWait(50);
    VisibleTexts texts;
    texts.collect();
    QStringList leaks;
    for (const auto& [text, where] : texts.found)
        for (const QRegularExpression& pattern : english)
            if (pattern.match(text).hasMatch()) {
                // Reads like: chats: "Search" on QLineEdit/name (^Search$). The pattern tells
                // which table entry was hit.
                leaks << screen + QStringLiteral(": \"") + text + QStringLiteral("\" on ") + where + QStringLiteral(" (")
                             + pattern.pattern() + QLatin1Char(')');
                // One matching pattern is enough; without this, a text fitting several would be
                // listed once for each.
                break;
            }
    return leaks;
}

// Line edits now shown whose hint does not fit the height left for their text line (the
// descenders would be cut), each with its sizes.
QStringList clippedPlaceholders()
{
    QStringList clipped;
    for (QWidget* w : QApplication::allWidgets()) {
        auto* field = qobject_cast<QLineEdit*>(w);
        // A field with text in it does not draw its hint, so there is nothing to measure.
        if (!field || !field->isVisible() || field->placeholderText().isEmpty() || !field->text().isEmpty())
            continue;
        // The style is asked for the area inside the field, so that frame and style sheet padding
        // count. Text margins belong to the field itself and are taken off separately.
        QStyleOptionFrame option;
        option.initFrom(field);
        const QRect contents = field->style()->subElementRect(QStyle::SE_LineEditContents, &option, field)
                                   .marginsRemoved(field->textMargins());
        // The line as it is laid out, fallback fonts (Arabic) included.
        QTextLayout layout(field->placeholderText(), field->font());
        // createLine() is valid only between beginLayout() and endLayout(). The huge width keeps
        // the hint on one line, so the measured height is that of a single line, however long the
        // hint.
        layout.beginLayout();
        QTextLine line = layout.createLine();
        line.setLineWidth(100000);
        layout.endLayout();
        // The line height is cut to whole pixels before comparing: a 17.6 px line passes in 17 px
        // of room and fails in 16.
        if (contents.height() < int(line.height()))
            clipped << QStringLiteral("%1 \"%2\": %3 px for a %4 px line")
                           .arg(field->objectName(), field->placeholderText())
                           .arg(contents.height())
                           .arg(line.height());
    }
    return clipped;
}

// As the application starts: in a language (English) before the workspace is built.
using LanguageRig = WorkspacePageRig;

// Rejects the visible top-level dialogs, whatever their type, so a dialog opened from another one
// goes with it. The wait then lets work queued by the closing run before the next step.
void closeDialogs()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QDialog*>(w); dialog && dialog->isVisible())
            dialog->reject();
    QTest::qWait(50);
}

// Gives the first visible top-level widget of the asked type, or null. A dialog that exists but is
// hidden does not count, so one left over from an earlier step is not mistaken for a new one.
template <typename Dialog>
Dialog* shownDialog()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<Dialog*>(w); dialog && dialog->isVisible())
            return dialog;
    return nullptr;
}

// Keeps the event loop running until shownDialog() finds one or the time is up. Callers rely on
// true meaning that shownDialog() can be used right away, as in a condition joined by "||" that
// calls into the dialog next.
template <typename Dialog>
bool waitForDialog()
{
    return QTest::qWaitFor([] { return shownDialog<Dialog>() != nullptr; }, VelmorTest::patienceMs);
}

// Opens, hands to `visit` and closes the accounts dialog and each story tile's dialog, over the
// chats; false when one does not open.
bool visitDialogs(LanguageRig& rig, const std::function<void(const QString&)>& visit)
{
    // Section 0 holds the chats, with the sidebar and the story strip used below.
    rig.state().selectSection(0);
    if (!rig.settle())
        return false;
    // Emits the sidebar's own signal in place of a click, so the test does not depend on where the
    // button sits.
    Q_EMIT rig.shell().sidebar()->accountsRequested();
    // The dialog's existence is not enough: the wait goes on until its body is the list, so that
    // state is what gets read. The null check comes first because the dialog may not be there yet.
    if (!QTest::qWaitFor([&] {
            return rig.page->accountsDialog() && rig.page->accountsDialog()->body() == ConnectedAccountsDialog::Body::list;
        }, VelmorTest::patienceMs))
        return false;
    visit(QStringLiteral("accounts"));
    closeDialogs();
    auto* stories = rig.window.findChild<StoryStrip*>();
    if (!stories)
        return false;
    for (StoryTileButton* tile : stories->tiles()) {
        // Skeleton tiles and tiles out of view are passed over, as no dialog is expected of them.
        if (tile->values().kind == StoryTileButton::Kind::skeleton || !tile->isVisible())
            continue;
        tile->click();
        // Accepts whichever dialog the tile opens, because the type is not fixed here.
        if (!QTest::qWaitFor([] {
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (qobject_cast<QDialog*>(w) && w->isVisible())
                        return true;
                return false;
            }, VelmorTest::patienceMs))
            return false;
        visit(QStringLiteral("story ") + tile->accessibleName());
        // Needed before the next tile: a dialog still open would satisfy the next wait at once,
        // and the wrong one would be visited.
        closeDialogs();
    }
    return true;
}

// Opens, hands to `visit` and closes what the open conversation and the stories show over the
// chats: the editing banner, the picture and text viewers, the audio and video players of
// shared media, the story composer and the own story's activity; false when one does not open.
bool visitMediaAndStories(LanguageRig& rig, const std::function<void(const QString&)>& visit)
{
    rig.state().selectSection(0);
    if (!rig.settle() || !rig.fields().activeConversation)
        return false;
    // A copy, not a reference: `own` points into it and is used again for the text viewer, after
    // steps that let the application change its state.
    const QList<ChatMessage> messages = rig.fields().activeConversation->messages();
    // Searches from the end for the viewer's last message with more than blanks in it. With none,
    // the function gives false instead of skipping the editing banner.
    const auto own = std::find_if(messages.rbegin(), messages.rend(), [&](const ChatMessage& m) {
        return m.userId() == rig.state().viewerUserId() && !m.message().trimmed().isEmpty();
    });
    if (own == messages.rend())
        return false;
    auto& compose = rig.state().steps<WorkspaceComposeSteps>();
    compose.beginEditingMessage(*own);
    if (!rig.settle())
        return false;
    visit(QStringLiteral("editing banner"));
    // Leaves editing mode, so that the banner does not remain behind the screens visited next.
    compose.cancelEditingMessage();
    if (!rig.settle())
        return false;

    auto* list = rig.shell().conversationPage()->findChild<MessageListView*>();
    if (!list)
        return false;
    // An address the viewer refuses: it shows its failure line at once.
    Q_EMIT list->imageActivated(QStringLiteral("javascript:void(0)"));
    // The failure is read with no further wait once the viewer is up. The first half of the
    // condition guarantees that the pointer in the second is not null.
    if (!waitForDialog<MessageImageViewer>() || !shownDialog<MessageImageViewer>()->showsFailure())
        return false;
    visit(QStringLiteral("image viewer"));
    closeDialogs();
    Q_EMIT list->fullTextRequested(*own);
    if (!waitForDialog<MessageTextViewer>())
        return false;
    visit(QStringLiteral("text viewer"));
    closeDialogs();

    {
        // The fakes stand in for real playback, so no media is loaded. They must exist before a
        // player dialog opens and stay until both are closed, hence the block of their own.
        FakeMediaPlayers players;
        SharedItemActions::openAudio(&rig.window, ChatSharedItem::fromJson(Json{{"id", "a"}, {"type", "audio"},
                                                                          {"media_url", "https://cdn.example/voice.m4a"}}),
                                     false);
        if (!waitForDialog<SharedAudioPlayerDialog>() || !players.last())
            return false;
        visit(QStringLiteral("audio player"));
        // Forces the error state, whose texts a working player would not show; the visit before it
        // covers the normal state.
        players.last()->fail();
        visit(QStringLiteral("audio player failed"));
        closeDialogs();
        SharedItemActions::openMedia(&rig.window, ChatSharedItem::fromJson(Json{{"id", "v"}, {"type", "video"},
                                                                          {"media_url", "https://cdn.example/clip.mp4"}}));
        if (!waitForDialog<SharedMediaViewer>() || !players.last())
            return false;
        visit(QStringLiteral("video player"));
        players.last()->fail();
        visit(QStringLiteral("video player failed"));
        closeDialogs();
    }

    Q_EMIT rig.shell().conversationList()->addStoryRequested();
    if (!waitForDialog<StoryComposerDialog>())
        return false;
    visit(QStringLiteral("story composer"));
    // Publish before a picture is chosen: the composer says so.
    QTest::mouseClick(shownDialog<StoryComposerDialog>()->publishButton(), Qt::LeftButton);
    // A second visit to the same open dialog, for the message that appears only after the refused
    // publish.
    visit(QStringLiteral("story composer without media"));
    closeDialogs();
    // Copied for the same reason as the messages: `mine` must stay valid while the story opens.
    const QList<StoryGroup> groups = rig.fields().storyGroups;
    const auto mine = std::find_if(groups.cbegin(), groups.cend(),
                                   [&](const StoryGroup& g) { return g.isMine(rig.state().viewerUserId()); });
    if (mine == groups.cend())
        return false;
    Q_EMIT rig.shell().conversationList()->storyOpened(*mine);
    // Both the viewer and its activity button must be there. A null button gives false here rather
    // than a click on nothing.
    if (!waitForDialog<StoryViewerDialog>() || !shownDialog<StoryViewerDialog>()->activityButton())
        return false;
    // Kept in a variable because the wait below asks this viewer for its activity dialog again and
    // again.
    StoryViewerDialog* viewer = shownDialog<StoryViewerDialog>();
    QTest::mouseClick(viewer->activityButton(), Qt::LeftButton);
    if (!QTest::qWaitFor([&] { return viewer->activityDialog() && viewer->activityDialog()->isVisible(); },
                         VelmorTest::patienceMs))
        return false;
    rig.settle();
    visit(QStringLiteral("story activity"));
    // Closes the activity dialog and the viewer beneath it in one call.
    closeDialogs();
    return true;
}

} // namespace

// Qt Test runs these slots in order, and a slot ending in _data supplies the rows for the test of
// the same name. Each test builds its own rig, so window state does not pass from one to the next.
class TstWorkspaceLanguages : public QObject {
    Q_OBJECT

private slots:
    // Runs once before the tests and drops the API log lines, keeping the leak lists readable in
    // the output.
    void initTestCase() { ApiLogger::setSink([](const QString&) {}); }

    void everyScreenSpeaksTheLanguage_data()
    {
        QTest::addColumn<QString>("code");
        QTest::newRow("Arabic") << QStringLiteral("ar");
        QTest::newRow("German") << QStringLiteral("de");
    }
    // Started in English and switched, so what was built before the switch is checked too.
    void everyScreenSpeaksTheLanguage()
    {
        QFETCH(QString, code);
        LanguageRig rig;
        QVERIFY(rig.settle());
        rig.switchTo(code);
        QVERIFY(rig.settle());
        // Arabic must mirror the window and German must not, so the comparison checks both
        // directions.
        QCOMPARE(rig.window.isRightToLeft(), code == QStringLiteral("ar"));
        const QList<QRegularExpression> english = englishOnlyTexts(code);
        QStringList leaks;
        // Only collects: a leak does not end the test here, so the later screens are still walked.
        const auto walk = [&](const QString& screen) { leaks << englishLeaks(screen, english); };

        walk(QStringLiteral("chats"));
        // Every filter chip shows whole in the list column of a 1440 px window.
        auto* chips = rig.window.findChild<ConversationFilterBar*>();
        QVERIFY(chips);
        // mapTo() gives the chip's corner in the bar's coordinates, where its whole rectangle must
        // lie inside the bar; one pixel over the edge fails.
        for (FilterChip* chip : chips->chips()) {
            const QRect at(chip->mapTo(chips, QPoint(0, 0)), chip->size());
            QVERIFY2(chips->rect().contains(at), qPrintable(chip->text()));
        }
        ConversationPage* conversation = rig.shell().conversationPage();
        QVERIFY(rig.state().fields().activeConversation);
        // The header's menu, the message menu and the picker.
        auto* more = conversation->findChild<QWidget*>(QStringLiteral("conversationMoreActions"));
        QVERIFY(more);
        // Invoked by name, as the widget is held as a plain QWidget here and has no such member at
        // compile time.
        QMetaObject::invokeMethod(more, "tapped");
        walk(QStringLiteral("header menu"));
        for (QMenu* menu : rig.window.findChildren<QMenu*>(QStringLiteral("conversationMoreMenu")))
            menu->close();
        const QList<ChatMessage>& messages = rig.state().fields().activeConversation->messages();
        QVERIFY(!messages.isEmpty());
        // The menu is asked for at a small rectangle in global coordinates, worked out from a
        // point inside the window, so it follows the window wherever that is placed.
        Q_EMIT conversation->messageMenuRequested(messages.last(), QRect(rig.window.mapToGlobal(QPoint(700, 500)), QSize(4, 4)));
        walk(QStringLiteral("message menu"));
        // Escape goes to the widget with focus, or to the window when nothing has it, to dismiss
        // the menu before the picker is opened.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &rig.window, Qt::Key_Escape);
        auto* emoji = conversation->findChild<QAbstractButton*>(QStringLiteral("composerEmoji"));
        QVERIFY(emoji);
        emoji->click();
        walk(QStringLiteral("picker"));
        // The button toggles: this second click hides the picker again.
        emoji->click();

        // The report dialog over the contact panel.
        Q_EMIT rig.shell().contactInfoPanel()->reportUserRequested();
        QDialog* report = nullptr;
        // The lambda looks the dialog up on each poll and leaves it in `report`, which is
        // therefore set once the check has passed.
        QVERIFY(QTest::qWaitFor([&] {
            report = rig.window.findChild<QDialog*>(QStringLiteral("reportUserDialog"));
            return report && report->isVisible();
        }, VelmorTest::patienceMs));
        walk(QStringLiteral("report dialog"));
        // Its texts, English ones too, start at the dialog's start edge.
        for (QLabel* label : report->findChildren<QLabel*>())
            if (!label->text().isEmpty() && label->text().size() > 1)
                QCOMPARE(QStyle::visualAlignment(label->text().isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight,
                                                 label->alignment())
                             & (Qt::AlignLeft | Qt::AlignRight | Qt::AlignHCenter),
                         Qt::Alignment(rig.window.isRightToLeft() ? Qt::AlignRight : Qt::AlignLeft));
        report->reject();

        // Section 3 is left out because it holds the settings, whose pages are walked one at a
        // time below.
        for (int section : {1, 2, 4}) {
            rig.state().selectSection(section);
            QVERIFY(rig.settle());
            walk(QStringLiteral("section %1").arg(section));
        }
        rig.state().selectSection(3);
        QVERIFY(rig.settle());
        AudioSettingsPage* settings = rig.shell().settingsPage();
        using Section = AudioSettingsPage::Section;
        for (Section section : {Section::permissions, Section::language, Section::blockedUsers, Section::voiceNotes,
                                Section::callDevices}) {
            settings->selectSection(section);
            QVERIFY(rig.settle());
            walk(QStringLiteral("settings %1").arg(int(section)));
        }

        // Here a false result means that something did not open. QVERIFY then leaves the test at
        // once, before the leaks gathered so far are printed.
        QVERIFY(visitDialogs(rig, walk));
        QVERIFY(visitMediaAndStories(rig, walk));
        // The comparison below reports only a number, so the list is printed first, unquoted to
        // keep its line breaks.
        if (!leaks.isEmpty())
            qWarning().noquote() << leaks.join(QLatin1Char('\n'));
        QCOMPARE(leaks.size(), 0);
    }

    // The picker built before a switch of language speaks the new one, on screen and in the
    // tree, and so do the rows' actions.
    void pickerAndRowActionsFollowALiveSwitch()
    {
        LanguageRig rig;
        QVERIFY(rig.settle());
        ConversationPage* conversation = rig.shell().conversationPage();
        auto* emoji = conversation->findChild<QAbstractButton*>(QStringLiteral("composerEmoji"));
        QVERIFY(emoji);
        // Opens the picker while the window is still in English, and the next click hides it. The
        // switch thus meets a picker that is already built, which is the case under test.
        emoji->click();
        QTRY_VERIFY(rig.window.findChild<EmojiPickerPanel*>());
        emoji->click();
        rig.switchTo(QStringLiteral("ar"));
        QVERIFY(rig.settle());
        emoji->click();
        auto* picker = rig.window.findChild<EmojiPickerPanel*>();
        // Opening may take a few turns of the event loop, and a hidden picker would be skipped by
        // the leak search and pass unread.
        QTRY_VERIFY(picker->isVisible());
        const QList<QRegularExpression> english = englishOnlyTexts(QStringLiteral("ar"));
        QStringList leaks = englishLeaks(QStringLiteral("picker"), english);
        // A leak search only proves that a text is not English; these two comparisons pin the
        // exact wording of the new language.
        QCOMPARE(picker->emojiSearch()->placeholderText(), AppTranslations::text(QStringLiteral("search_emoji")));
        QCOMPARE(picker->gifUrlField()->accessibleName(), AppTranslations::text(QStringLiteral("paste_gif_url")));
        emoji->click();
        QAccessibleInterface* list = QAccessible::queryAccessibleInterface(conversation->messageList());
        // Counts the actions seen, so that a list without rows or without actions fails instead of
        // passing with nothing checked.
        int named = 0;
        for (int i = 0; i < list->childCount(); ++i) {
            // A row may have no accessible child or no action interface; both cases end in an
            // empty list of names.
            QAccessibleActionInterface* actions = list->child(i) ? list->child(i)->actionInterface() : nullptr;
            for (const QString& name : actions ? actions->actionNames() : QStringList()) {
                ++named;
                const QString said = actions->localizedActionName(name);
                // The standard show-menu action has a fixed name. Getting that very name back
                // means that it was not translated, which is reported without relying on a
                // pattern.
                if (said == name && name == QAccessibleActionInterface::showMenuAction())
                    leaks << QStringLiteral("row action \"%1\"").arg(said);
                // Both the action's name and its localized form are checked, since either may
                // reach the member.
                for (const QString& text : {name, said})
                    for (const QRegularExpression& pattern : english)
                        if (pattern.match(text).hasMatch())
                            leaks << QStringLiteral("row action \"%1\"").arg(text);
            }
        }
        QVERIFY(named > 0);
        QVERIFY2(leaks.isEmpty(), qPrintable(leaks.join(QLatin1Char('\n'))));
    }

    void callScreenSpeaksTheLanguage_data() { everyScreenSpeaksTheLanguage_data(); }
    // The call window of a video call, its controls and video names, and the screen-share
    // sheet with a screen and a window.
    void callScreenSpeaksTheLanguage()
    {
        QFETCH(QString, code);
        // Set before the call window is built, so this test covers texts created in the language
        // and not a live switch.
        AppTranslations::setCurrentLocale(AppLocale::fromName(code));
        // Puts the default locale back on every way out, including the early return of a failed
        // QVERIFY; the locale is shared by the whole process.
        const auto english = qScopeGuard([] { AppTranslations::setCurrentLocale(AppLocale{}); });
        const QList<QRegularExpression> patterns = englishOnlyTexts(code);
        QStringList leaks;
        const auto walk = [&](const QString& screen) { leaks << englishLeaks(screen, patterns); };
        {
            CallScreenRig rig;
            ScreenCaptureSourceInfo screen;
            screen.type = Rtc::ScreenCaptureSourceType::screenCaptureSourceTypeScreen;
            screen.sourceId = 1;
            screen.primaryMonitor = true;
            ScreenCaptureSourceInfo window;
            window.type = Rtc::ScreenCaptureSourceType::screenCaptureSourceTypeWindow;
            window.sourceId = 2;
            // Must be in place before sharing is pressed, so that the picker has one screen and
            // one window to list.
            rig.engines->screenSources = {screen, window};
            QVERIFY(rig.joinedVideo());
            walk(QStringLiteral("video call"));
            rig.press(CallScreenRules::Button::share);
            ScreenSharePicker* picker = rig.page->picker();
            // Reading earlier could catch the picker before its sources have arrived.
            QVERIFY(QTest::qWaitFor([&] { return picker->state() == ScreenSharePicker::State::sources; },
                                    VelmorTest::patienceMs));
            walk(QStringLiteral("screen share"));
            // Closes the picker so that the second press opens it afresh, now with no sources, to
            // reach its empty state.
            QTest::keyClick(picker, Qt::Key_Escape);
            rig.engines->screenSources = {};
            rig.press(CallScreenRules::Button::share);
            QVERIFY(QTest::qWaitFor([&] { return picker->state() == ScreenSharePicker::State::empty; },
                                    VelmorTest::patienceMs));
            walk(QStringLiteral("screen share without sources"));
            // Deletes the page while the rest of the rig still exists, rather than leaving it to
            // the end of the block.
            delete rig.page;
        }
        if (!leaks.isEmpty())
            qWarning().noquote() << leaks.join(QLatin1Char('\n'));
        QCOMPARE(leaks.size(), 0);
    }

    void placeholdersShowWhole_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QSize>("size");
        // Two languages by two window sizes make four rows, named like "en 1440x900" and "ar
        // 900x700".
        for (const char* code : {"en", "ar"})
            for (const QSize size : {QSize(1440, 900), QSize(900, 700)})
                QTest::addRow("%s %dx%d", code, size.width(), size.height()) << QString::fromLatin1(code) << size;
    }
    // Every hint on the screens with fields keeps its descenders.
    void placeholdersShowWhole()
    {
        QFETCH(QString, code);
        QFETCH(QSize, size);
        // The application's own sheet, whose field padding every field inherits.
        qApp->setStyleSheet(AppTheme::light(AppSettings{}.colors).styleSheet());
        // The sheet applies to the whole application, so it is taken off on every way out, or it
        // would change the look of later tests.
        const auto plain = qScopeGuard([] { qApp->setStyleSheet(QString()); });
        LanguageRig rig;
        // Switch and resize both come before settling, so that one wait covers the new texts and
        // the new layout.
        rig.switchTo(code);
        rig.window.resize(size);
        QVERIFY(rig.settle());
        QStringList clipped;
        // Has the same shape as the language walk, a callback taking a screen name, so
        // visitDialogs can run it too. The short wait lets layouts finish before heights are
        // measured.
        const auto check = [&](const QString& screen) {
            QTest::qWait(50);
            for (const QString& field : clippedPlaceholders())
                clipped << screen + QStringLiteral(": ") + field;
        };
        check(QStringLiteral("chats"));
        ConversationPage* conversation = rig.shell().conversationPage();
        auto* emoji = conversation->findChild<QAbstractButton*>(QStringLiteral("composerEmoji"));
        QVERIFY(emoji);
        emoji->click();
        check(QStringLiteral("picker"));
        emoji->click();
        for (int section : {1, 2, 4}) {
            rig.state().selectSection(section);
            QVERIFY(rig.settle());
            check(QStringLiteral("section %1").arg(section));
        }
        QVERIFY(visitDialogs(rig, check));
        if (!clipped.isEmpty())
            qWarning().noquote() << clipped.join(QLatin1Char('\n'));
        QCOMPARE(clipped.size(), 0);
    }
};

// Supplies a main() that creates the QApplication which widgets need before the tests run. The
// .moc include after it is required because a class with Q_OBJECT is declared in a source file.
QTEST_MAIN(TstWorkspaceLanguages)
#include "tst_workspace_languages.moc"
