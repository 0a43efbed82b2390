/*
 * Builds conversations in memory, hands them to a real page, list, row painter or menu, and checks
 * what comes out: texts, pixels, signals, row positions and what a screen reader is told. Data
 * runs from a Fields struct through props() and setProps() into the list model, and from there to
 * the view and its painter. Pictures and media players are answered by test doubles, so most tests
 * decide themselves when a picture arrives or a player moves on. The usual order is show, set
 * props, wait for exposure, then repaint, because row rectangles and players are read after a
 * paint. The display language and the site colours are global to the process, so a test that
 * changes them restores them through a scope guard.
 */
#include "core/chat/chat_conversation_details.h"
#include "features/messenger/presentation/conversations/conversation_more_menu.h"
#include "features/messenger/presentation/conversations/conversation_page.h"
#include "core/theme/app_colors.h"
#include "core/theme/app_neutral_colors.h"
#include "features/messenger/presentation/conversations/inline_video.h"
#include "features/messenger/presentation/conversations/inline_voice_note.h"
#include "features/messenger/presentation/conversations/inline_animation.h"
#include "features/messenger/presentation/conversations/message_composer.h"
#include "features/messenger/presentation/conversations/message_list_model.h"
#include "features/messenger/presentation/conversations/message_list_view.h"
#include "features/messenger/presentation/conversations/message_row_painter.h"
#include "features/messenger/presentation/message_menu/message_menu_overlay.h"
#include "features/messenger/presentation/message_menu/message_menu_rules.h"
#include "features/messenger/presentation/shared/bubble_ink.h"
#include "features/messenger/presentation/shared/accessible_row_window.h"
#include "features/messenger/presentation/shared/messenger_action_icon.h"
#include "features/messenger/presentation/shared/messenger_panel_message.h"
#include "features/messenger/presentation/shared/messenger_view_helpers.h"
#include "features/messenger/presentation/shared/presence_dot.h"
#include "features/messenger/presentation/shared/remote_image_provider.h"
#include "support/animated_gif.h"
#include "support/announcement_listener.h"
#include "support/fake_media_player.h"
#include "support/loopback_server.h"
#include "support/markup_probe.h"
#include "support/paint_regions.h"
#include "dev_server_store.h"
#include "support/memory_preferences_store.h"
#include "translations/app_translations.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QBuffer>
#include <QToolButton>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QRegularExpression>
#include <QSet>
#include <QSignalSpy>
#include <QScopeGuard>
#include <QTest>
#include "support/patient_waits.h"

using namespace std::chrono_literals;

namespace {

// The wording matters: numberIn() reads the id back out of "Message number 12 with ...", so the
// number has to stay followed by a space.
ChatMessage message(int id, const QString& userId = QStringLiteral("7")) {
    ChatMessage::Fields fields;
    fields.id = QString::number(id);
    fields.userId = userId;
    fields.message = QStringLiteral("Message number %1 with some words in it").arg(id);
    fields.timeAgo = QStringLiteral("5m");
    return ChatMessage(fields);
}

// Needs a count of at least 1 when a video is given, as the video takes the place of the last
// message; a count of 0 gives an empty conversation.
ChatConversationDetails conversation(const QString& id, int count, const QString& video = {}) {
    ChatConversationDetails::Fields fields;
    fields.conversationId = id;
    fields.name = QStringLiteral("Lena");
    fields.userId = QStringLiteral("7");
    fields.canSendMessages = true;
    // Odd ids come from member 7 and even ids from member 1, whom props() makes the viewer. In a
    // conversation of 12 the last message is therefore the viewer's own; in one of 3 it is the
    // other member's.
    for (int i = 1; i <= count; ++i) fields.messages.append(message(i, i % 2 ? QStringLiteral("7") : QStringLiteral("1")));
    // Null, not empty, means no video: an empty but non-null address still turns the last message
    // into a video message.
    if (!video.isNull()) {
        ChatMessage::Fields v = fields.messages.last().fields();
        v.video = video;
        // Without text the row holds the video alone, so its height and hit areas come from the
        // media.
        v.message.clear();
        fields.messages.replace(fields.messages.size() - 1, ChatMessage(v));
    }
    return ChatConversationDetails(fields);
}

// With hasMore the model puts one extra row above the messages, so 60 messages make 61 rows. Tests
// therefore look rows up by message id, or pass false.
ConversationPageProps props(const ChatConversationDetails& c, bool hasMore = true) {
    ConversationPageProps p;
    p.viewerUserId = QStringLiteral("1");
    p.conversation = c;
    p.hasMoreMessages = hasMore;
    return p;
}

// Pictures at hand at once; addresses ending in .gif are animated.
class AnimatedImages : public RemoteImageProvider {
public:
    // The same picture answers for any address, so a still .png is drawn as readily as a .gif; the
    // two differ in cachedAnimation().
    QImage cachedImage(const QUrl&) override { return QImage::fromData(animatedGif()); }
    // Calls back before returning, so a caller has to cope with the picture arriving in the middle
    // of its own request.
    void requestImage(const QUrl& url, QObject*, std::function<void(const QImage&)> done) override { done(cachedImage(url)); }
    QByteArray cachedAnimation(const QUrl& url) override {
        // Empty bytes tell the list that there is nothing to animate and that the still picture is
        // enough.
        return url.path().endsWith(QLatin1String(".gif")) ? animatedGif() : QByteArray();
    }
};

// Records the boxes pictures are asked for in; answers none.
class SizedImages : public RemoteImageProvider {
public:
    struct Asked {
        QUrl url;
        QSize box;
        bool cover = false;
    };
    QImage cachedImage(const QUrl&) override { return {}; }
    // A request that names no box is recorded with an invalid size, so it cannot pass for one
    // asked for at the drawn size.
    void requestImage(const QUrl& url, QObject*, std::function<void(const QImage&)>) override { asked.append({url, {}, false}); }
    void requestShownImage(const QUrl& url, QSize box, bool cover, QObject*, std::function<void(const QImage&)>) override {
        asked.append({url, box, cover});
    }
    QList<Asked> asked;
};

// Pictures answered only when the test lets them go.
class HeldImages : public RemoteImageProvider {
public:
    // A null image until answer() has run for this address, after that the picture given there.
    QImage cachedImage(const QUrl& url) override { return arrived_.value(url); }
    void requestImage(const QUrl& url, QObject* context, std::function<void(const QImage&)> done) override {
        held_.append({url, context, std::move(done)});
    }
    int heldCount() const { return int(held_.size()); }
    void answer(const QImage& image) {
        // The list is emptied before the callbacks run: a callback that asks for another picture
        // then adds to a fresh list, not to the one being walked, and that request waits for the
        // next answer().
        for (Held& held : std::exchange(held_, {})) {
            // Stored before the callback, because a callback may simply trigger a repaint that
            // looks the picture up with cachedImage().
            arrived_.insert(held.url, image);
            // The QPointer turns null when the asking object is destroyed; its callback may hold
            // pointers to that object, so it is dropped.
            if (held.context) held.done(image);
        }
    }

private:
    struct Held {
        QUrl url;
        QPointer<QObject> context;
        std::function<void(const QImage&)> done;
    };
    QList<Held> held_;
    QHash<QUrl, QImage> arrived_;
};

// Clears the text as well, leaving a row with nothing but the picture.
ChatMessage withPicture(const ChatMessage& m, const QString& url) {
    ChatMessage::Fields f = m.fields();
    f.image = url;
    f.message.clear();
    return ChatMessage(f);
}

// Where a row of the list has `target`, in the viewport, found by probing its hit test.
QRectF targetIn(MessageListView* list, int row, MessageRowPainter::Target target, const MessageRowPainter::Media& media) {
    // Walks the row from its top left corner in the row's own coordinates, each line but only
    // every second column, and stops at the first hit. A target one pixel wide could be missed.
    // The row must belong to a message, as the pointer from messageAt() is used without a null
    // check.
    const QRect box = list->rowRect(row);
    const ChatMessage* m = list->model()->messageAt(row);
    // A painter of its own does the probing, so the list's painter is left alone. It takes over
    // the list's look because text direction decides on which side the targets lie.
    MessageRowPainter painter(nullptr);
    painter.setLook(list->painter().look());
    const bool mine = list->model()->isMine(*m);
    for (int y = 0; y < box.height(); ++y)
        for (int x = 0; x < box.width(); x += 2) {
            const MessageRowPainter::Hit hit = painter.hitTest(*m, mine, box.width(), QPointF(x, y), media);
            // Only the top is added: the probe already ran over the full row width, so x needs no
            // shift. If nothing is hit, the caller gets an empty rectangle and has to check for
            // it.
            if (hit.target == target) return hit.rect.translated(0, box.top());
        }
    return {};
}

// A shown page of six messages, the last one (id 6) a voice note or a video, with its player.
struct MediaPage {
    // Declared before the page, so destroyed after it: the page can still let go of its players
    // while this object lives. The list pointer comes after the page for the opposite reason,
    // since it is read from it.
    FakeMediaPlayers players;
    ConversationPage page;
    MessageListView* list = page.messageList();
    int row = -1;

    bool show(const QString& field, const QString& url, int height) {
        // Message 6 has an even id, so the media row is one of the viewer's own.
        ChatConversationDetails::Fields fields = conversation(QStringLiteral("5"), 6).fields();
        ChatMessage::Fields last = fields.messages.last().fields();
        // Any field name other than "voice" makes a video.
        if (field == u"voice") last.voiceNote = url;
        else last.video = url;
        last.message.clear();
        fields.messages.replace(fields.messages.size() - 1, ChatMessage(last));
        page.resize(700, height);
        page.show();
        page.setProps(props(ChatConversationDetails(fields)));
        // The widget has to be on screen before the repaint counts, as painting the row is what
        // brings its player into being. A false result means that the window never showed or that
        // no player was made.
        if (!QTest::qWaitForWindowExposed(&page)) return false;
        list->repaint();
        row = list->model()->rowOfMessage(QStringLiteral("6"));
        return players.last() != nullptr;
    }
};

// The message number a row's name reads ("Message number 12 with ..."), or -1.
int numberIn(QAccessibleInterface* row) {
    // Static, so the pattern is compiled once for the many rows read. An id such as -5 does not
    // match, nor does a null row, whose name is taken as empty; both give -1.
    static const QRegularExpression number(QStringLiteral("Message number (\\d+) "));
    const QRegularExpressionMatch match = number.match(row ? row->text(QAccessible::Name) : QString());
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

// Every exposed row is whole and finds itself again: its index in the list, its name as the
// view reads it, and the rows in order of their messages.
bool rowsRoundTrip(QAccessibleInterface* list) {
    // Starting from 0 makes the first comparison reject -1 as well, so a row whose name holds no
    // number fails here and not only a row out of order.
    int previous = 0;
    for (int i = 0, n = list->childCount(); i < n; ++i) {
        QAccessibleInterface* row = list->child(i);
        // The null and validity checks come first, since the later terms call into the row.
        // Comparing with <= also refuses two rows for the same message.
        if (!row || !row->isValid() || row->role() != QAccessible::ListItem || list->indexOfChild(row) != i
            || row->parent() != list || numberIn(row) <= previous)
            return false;
        previous = numberIn(row);
    }
    return true;
}


// The title is the key itself, so tests can name the expected accessible text from the key alone.
ChatReactionType pictured(const QString& key, const QString& url) {
    ChatReactionType::Fields fields;
    fields.key = key;
    fields.title = key;
    fields.imageUrl = url;
    fields.enabled = true;
    return ChatReactionType(fields);
}

QImage solid(QColor colour) {
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

// Adds up the three channel differences and ignores alpha. Magenta (255, 0, 255) against (245, 5,
// 245) gives 25 and is near; against (240, 10, 240) it gives exactly 40 and is not.
bool near(QColor a, QColor b) {
    return qAbs(a.red() - b.red()) + qAbs(a.green() - b.green()) + qAbs(a.blue() - b.blue()) < 40;
}

// A message that reacts to or replies to a story, from the other member.
ChatMessage storyAction(int id, const QString& type, const std::optional<QString>& reaction, const QString& mediaType,
                        const QString& thumbnail = {}, const std::optional<QString>& storyReaction = std::nullopt) {
    ChatStoryActionMedia::Fields media;
    media.type = mediaType;
    media.previewUrl = thumbnail;
    ChatStoryActionStory::Fields story;
    story.media = ChatStoryActionMedia(media);
    story.text = QStringLiteral("Sunset at the pier");
    ChatStoryAction::Fields action;
    action.actionType = type;
    // A reaction can sit in two places: here inside the action, and as storyReaction on the
    // message itself. Passing nullopt here and a key there gives the case in which the card has to
    // fall back on the message.
    action.reaction = reaction;
    action.story = ChatStoryActionStory(story);
    ChatMessage::Fields fields = message(id).fields();
    fields.message.clear();
    fields.storyAction = ChatStoryAction(action);
    fields.storyReaction = storyReaction;
    return ChatMessage(fields);
}

// A list of the given messages on screen, with pictures only when the test answers them.
struct HeldList {
    // The view keeps pointers to the pictures and the model, so both are declared first and
    // outlive it.
    HeldImages images;
    MessageListModel model;
    MessageListView view{&model, &images};
    bool show(const QList<ChatMessage>& messages, const QList<ChatReactionType>& types) {
        view.resize(600, 700);
        // The reaction types go in before the messages, so the first paint already knows which
        // reactions have a picture to ask for.
        view.setReactionTypes(types);
        model.setMessages(messages, QStringLiteral("1"));
        view.show();
        if (!QTest::qWaitForWindowExposed(&view)) return false;
        view.repaint();
        return true;
    }
    QImage shot() { return view.viewport()->grab().toImage(); }
};

}  // namespace

// Qt Test runs the private slots in the order they are declared, after initTestCase(). A slot
// ending in _data is no test: it supplies the rows for the test of the same name, which runs once
// for each row and reads its values with QFETCH.
class ConversationPageTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // As the application runs: with a display language (English), whose texts the checks read.
    void initTestCase() { AppTranslations::setCurrentLocale(AppLocale{}); }
    void emptyLoadingAndNoMessages();
    void backgroundPatternKeepsOnePeriod_data();
    void backgroundPatternKeepsOnePeriod();
    void headerShowsOthersTextAsWrittenAndCutsLongNames();
    void presenceChangesOnlyTheDotAndItsLine();
    void opensAtTheNewestAndAsksForOlderOnlyNearTheOldest();
    void olderPageKeepsWhatIsOnScreen();
    void composerKeepsTypedTextAcrossRebuilds();
    void videoRowsHavePlayersOnlyWhileShown();
    void reactionChipSizesItsBadgesAsTheMenuDoes();
    void sevenReactionsWrapAfterSixInTheMenu();
    void ownRowInkFollowsAPaletteChange();
    void ownBubbleHasOneInk_data();
    void ownBubbleHasOneInk();
    void playingVoiceNoteRepaintsItsPosition();
    void voiceNoteCardMirrorsInRightToLeft_data();
    void voiceNoteCardMirrorsInRightToLeft();
    void bubbleTimesGoOnWithTheWorkspaceClock();
    void timesOfRowsFarBackGoOnWithoutBeingVisited();
    void longHintsShowWhole();
    void gifRowsAnimateOnlyWhileShown();
    void picturesAreAskedForAtTheSizeDrawn();
    void lateTextPictureGrowsItsRow();
    void reactionBadgeTakesTheSitePictureWhenItArrives();
    void menuReactionShowsTheSitePicture();
    void storyReactionCardShowsTheReactionPicture();
    void videoStoryWithoutThumbnailShowsTheStoryMark();
    void screenReadersReadTheRows();
    void failedSendIsSpokenOnce();
    void readersAreShownTheRowsAroundTheView();
    void theKeyboardReachesEveryMessageAndReadersHearEach();
    void reactionShowsOnItsRowAtOnce();
    void pressOnTheVoiceNoteTrackSeeks();
    void clickThatFocusesTheListLandsWhereAimed();
    void videoTakesItsAspectRatioAndSeeks();
    void moreMenuRowsShowTheirRequests();
    void headerHasTheListedButtonsAndTheMenuOpensTheContact();
    void dragScrollsTheListAndClicksNothing();
    void pickerPanelKeepsWhatTheListShows();
};

// A failed send (or upload) says its error in passing, once, however often the page is rebuilt.
void ConversationPageTest::failedSendIsSpokenOnce() {
    ConversationPage page;
    page.resize(700, 600);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    // Starts without an error, so that the later change from no error to an error is what gets
    // announced.
    ConversationPageProps p = props(conversation(QStringLiteral("5"), 3));
    page.setProps(p);
    // Created after the first props, so nothing said while the page opened is in its list.
    AnnouncementListener listener;
    p.errorMessage = QStringLiteral("Injected failure.");
    page.setProps(p);
    QCOMPARE(listener.said(), QStringList{QStringLiteral("Injected failure.")});
    // Another property changes while the error stays the same. The page is rebuilt, yet the count
    // has to remain 1.
    p.composerText = QStringLiteral("kept");
    page.setProps(p);
    QCOMPARE(listener.said().size(), 1);
    p.errorMessage = QStringLiteral("Upload failed.");
    page.setProps(p);
    QCOMPARE(listener.said().last(), QStringLiteral("Upload failed."));
    // Clearing the error makes the same text news again. The count ends at 3: the injected failure
    // once and the upload failure twice, with the rebuild in between adding none.
    p.errorMessage.reset();
    page.setProps(p);
    p.errorMessage = QStringLiteral("Upload failed.");
    page.setProps(p);
    QCOMPARE(listener.said().size(), 3);
}

// Gives the last of twelve messages a sender, markup, an edit mark and reactions, and checks the
// order and wording in which a reader hears them.
void ConversationPageTest::screenReadersReadTheRows() {
    ConversationPage page;
    page.resize(700, 600);
    page.show();
    ChatConversationDetails::Fields fields = conversation(QStringLiteral("5"), 12).fields();
    ChatMessage::Fields last = fields.messages.last().fields();
    last.userFullname = QStringLiteral("Lena Brandt");
    // Message 12 would otherwise be the viewer's own, as its id is even. As another member's
    // message its name has to begin with the sender's.
    last.userId = QStringLiteral("7");
    last.message = QStringLiteral("<b>See</b> https://a.example");
    last.isEdited = true;
    // Only the total is set, with no count per reaction, so the name ends in plain "2 reactions"
    // and lists no emoji after it.
    last.reactionsTotalCount = 2;
    fields.messages.replace(fields.messages.size() - 1, ChatMessage(last));
    page.setProps(props(ChatConversationDetails(fields)));
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    page.messageList()->repaint();
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(page.messageList());
    QVERIFY(list);
    QCOMPARE(list->role(), QAccessible::List);
    // The conversation has more messages to load, yet the extra row for that at the top is no
    // child. Child 11 is therefore message 12.
    QCOMPARE(list->childCount(), 12);
    QAccessibleInterface* row = list->child(11);
    QVERIFY(row && row->isValid());
    QCOMPARE(row->role(), QAccessible::ListItem);
    QCOMPARE(row->text(QAccessible::Name), QStringLiteral("Lena Brandt, See https://a.example, 5m, Edited, 2 reactions"));
    QVERIFY(!row->rect().isNull());
    QCOMPARE(list->indexOfChild(row), 11);
    QVERIFY(list->child(0)->rect().isNull());  // scrolled out of view
}

// A long conversation exposes the rows in view and a margin around them, whatever its length;
// the window follows the scroll, and the list's description tells the whole count.
void ConversationPageTest::readersAreShownTheRowsAroundTheView() {
    ConversationPage page;
    page.resize(700, 600);
    page.show();
    // Passes false for more messages, so the model starts with a message row and the description
    // can give the whole count.
    page.setProps(props(conversation(QStringLiteral("5"), 5000), false));
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    MessageListView* view = page.messageList();
    view->repaint();
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(view);
    QCOMPARE(list->text(QAccessible::Description), QStringLiteral("5,000 messages"));
    // A margin of rows above and one below, plus 30 for the rows in view. The bound does not
    // depend on the 5,000 messages, which is the point of the check.
    const int bound = 2 * AccessibleRowWindow::margin + 30;
    QVERIFY2(list->childCount() > AccessibleRowWindow::margin && list->childCount() <= bound,
             qPrintable(QString::number(list->childCount())));
    // Run at both scroll positions, because an index that is right at the end of the conversation
    // could be off by the window's start elsewhere.
    QVERIFY(rowsRoundTrip(list));
    // At the newest: it is the last child and in view, the first child is in the margin above.
    QCOMPARE(numberIn(list->child(list->childCount() - 1)), 5000);
    QVERIFY(!list->child(list->childCount() - 1)->state().offscreen);
    QVERIFY(list->child(0)->state().offscreen);

    // Far back: other rows, as many, and the row in the middle of the view is one of them.
    view->scrollByUser(150'000);
    // The window of rows is compared after a paint, once the view has settled at its new place.
    view->repaint();
    QVERIFY2(list->childCount() > AccessibleRowWindow::margin && list->childCount() <= bound,
             qPrintable(QString::number(list->childCount())));
    QVERIFY(rowsRoundTrip(list));
    const int first = numberIn(list->child(0));
    const int last = numberIn(list->child(list->childCount() - 1));
    // Neither end of the conversation may be in the window: first > 1 says it did not reach the
    // oldest message, last < 4990 that it did not stay at the newest.
    QVERIFY2(first > 1 && last < 4990, qPrintable(QStringLiteral("%1..%2").arg(first).arg(last)));
    // Accessibility works in screen coordinates, so the middle of the viewport is mapped to them
    // before childAt().
    const QPoint middle = view->viewport()->mapToGlobal(view->viewport()->rect().center());
    QAccessibleInterface* shown = list->childAt(middle.x(), middle.y());
    QVERIFY(shown && !shown->state().offscreen);
    QVERIFY(list->indexOfChild(shown) >= 0);
    QVERIFY(numberIn(shown) > first && numberIn(shown) < last);
    // The row under the view's middle reads what the view says of it.
    QCOMPARE(shown->text(QAccessible::Name), view->accessibleTextOfRow(view->rowAt(view->viewport()->rect().center().y())));

    // An older page put in front changes no exposed row's message.
    ChatConversationDetails::Fields fields = conversation(QStringLiteral("5"), 5000).fields();
    // The new messages get ids -1 to -30, which cannot clash with 1 to 5000. Reversed, they run
    // from -30 to -1, so the list stays ordered from old to new.
    QList<ChatMessage> longer;
    for (int i = 1; i <= 30; ++i) longer.append(message(-i));
    std::reverse(longer.begin(), longer.end());
    fields.messages = ChatMessageList(longer + fields.messages.toList());
    // The names are taken before and after in full. A window that kept its row numbers instead of
    // its messages would now show messages 30 places older.
    QStringList before;
    for (int i = 0; i < list->childCount(); ++i) before << list->child(i)->text(QAccessible::Name);
    page.setProps(props(ChatConversationDetails(fields), false));
    QStringList after;
    for (int i = 0; i < list->childCount(); ++i) after << list->child(i)->text(QAccessible::Name);
    QCOMPARE(after, before);
    // 5,000 messages plus the 30 put in front; the count follows although the exposed rows do not
    // change.
    QCOMPARE(list->text(QAccessible::Description), QStringLiteral("5,030 messages"));
}

// Up and Down walk every message of a conversation longer than the window, each one the list's
// focused child, in view.
void ConversationPageTest::theKeyboardReachesEveryMessageAndReadersHearEach() {
    constexpr int count = 120;
    ConversationPage page;
    page.resize(700, 600);
    page.show();
    page.setProps(props(conversation(QStringLiteral("5"), count), false));
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    // A widget gets the keyboard focus only in the active window, so the window is activated
    // before setFocus().
    QApplication::setActiveWindow(&page);
    MessageListView* view = page.messageList();
    view->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(view->hasFocus());
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(view);
    // Taking the focus by keyboard makes the newest message the current one, which gives the walk
    // below its start.
    QTRY_COMPARE(numberIn(list->focusChild()), count);
    QSet<int> heard;
    // From message 120, press 1 has to reach 119 and press 119 has to reach 1; one press too many
    // would have nowhere to go.
    for (int press = 1; press < count; ++press) {
        QTest::keyClick(view, Qt::Key_Up);
        QAccessibleInterface* focused = list->focusChild();
        QVERIFY2(focused, qPrintable(QString::number(press)));
        QCOMPARE(numberIn(focused), count - press);
        // The row has to be in view as well as focused, so the list must scroll along with the
        // keys.
        QVERIFY(focused->state().focused && !focused->state().offscreen);
        // Checked at each step, so the window may move with the focus but not grow with it.
        QVERIFY(list->childCount() <= 2 * AccessibleRowWindow::margin + 30);
        heard.insert(numberIn(focused));
    }
    // 119 different numbers: a key press that stayed on the same message, or skipped one, would
    // leave the set smaller.
    QCOMPARE(heard.size(), count - 1);
    // Down from message 1 goes to 2, showing that the walk works both ways; End then jumps back to
    // the newest, and the window's last child follows.
    QTest::keyClick(view, Qt::Key_Down);
    QCOMPARE(numberIn(list->focusChild()), 2);
    QTest::keyClick(view, Qt::Key_End);
    QCOMPARE(numberIn(list->focusChild()), count);
    QCOMPARE(numberIn(list->child(list->childCount() - 1)), count);
}

// Sends the same twelve messages again with a reaction on the last one, and follows the change
// through the model, the row's height and its spoken name.
void ConversationPageTest::reactionShowsOnItsRowAtOnce() {
    ConversationPage page;
    page.resize(700, 600);
    page.show();
    const ChatConversationDetails before = conversation(QStringLiteral("5"), 12);
    page.setProps(props(before));
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    MessageListView* list = page.messageList();
    list->repaint();
    const int row = page.messageModel()->rowOfMessage(QStringLiteral("12"));
    // Measured after the repaint above, so it is a laid out height and can serve as the measure
    // for the row with its chip.
    const int plainHeight = list->rowRect(row).height();
    QVERIFY(plainHeight > 0);

    // Same ids, one message changed in place: what a reaction or an edit from a poll brings.
    ChatConversationDetails::Fields fields = before.fields();
    fields.messages.replace(fields.messages.size() - 1, fields.messages.last().copyWith({
        .reactions = ChatReactionCounts{{QStringLiteral("love"), 1}},
        .reactionsTotalCount = 1,
        .reactionsTotalCountFormatted = QStringLiteral("1"),
        .iReact = true,
        .iReaction = QStringLiteral("love"),
    }));
    // Created after the first props, so it counts only what the reaction causes.
    QSignalSpy changed(page.messageModel(), &QAbstractItemModel::dataChanged);
    page.setProps(props(ChatConversationDetails(fields)));
    // One signal for one changed message: eleven equal messages must not be reported along with
    // it.
    QCOMPARE(changed.size(), 1);
    const ChatMessage* shown = page.messageModel()->messageAt(row);
    QVERIFY(shown);
    QCOMPARE(shown->reactionsTotalCount(), 1);
    QVERIFY(shown->iReact());
    // The height is compared after a new paint, when the changed row has been laid out with its
    // chip.
    list->repaint();
    // The chip takes room under the bubble.
    QVERIFY(list->rowRect(row).height() > plainHeight);
    // With counts per reaction the name lists them: the total, a colon, then the emoji and its own
    // count.
    QVERIFY2(list->accessibleTextOfRow(row).endsWith(
                 QStringLiteral("1 reaction: ") + MessengerViewHelpers::reactionEmoji(QStringLiteral("love")) + QStringLiteral(" 1")),
             qPrintable(list->accessibleTextOfRow(row)));
}

// Takes the page through its three states without messages: nothing selected, loading, and a
// conversation that is empty.
void ConversationPageTest::emptyLoadingAndNoMessages() {
    ConversationPage page;
    page.resize(700, 600);
    page.show();
    ConversationPageProps p;
    // An error made of blanks alone does not count as one: the ordinary title of the empty page
    // has to stay.
    p.errorMessage = QStringLiteral("   ");
    page.setProps(p);
    QVERIFY(!page.showsConversation());
    QCOMPARE(page.emptyState()->title(), AppTranslations::text(QStringLiteral("no_conversation_selected")));
    // While loading with no conversation yet, the page already leaves the empty state and fills
    // the header with a placeholder title.
    p.isLoading = true;
    page.setProps(p);
    QVERIFY(page.showsConversation());
    QCOMPARE(page.titleLabel()->text(), QStringLiteral("Select a conversation"));
    // More messages are said to exist, which adds a row to the model. The notice has to show even
    // so, because it depends on the messages and not on the row count.
    page.setProps(props(conversation(QStringLiteral("5"), 0), true));
    QVERIFY(page.noMessages()->isVisible());
    QVERIFY(!page.messageList()->isVisible());
}

void ConversationPageTest::backgroundPatternKeepsOnePeriod_data() {
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
}

// The background pattern looks as the whole page drawn cell by cell, from the first column on,
// while the page keeps only one period of it, whatever its size.
void ConversationPageTest::backgroundPatternKeepsOnePeriod() {
    // Draws the expected pattern cell by cell with the same pens and shapes and compares it pixel
    // by pixel with the page, once in light and once in dark colours.
    QFETCH(bool, dark);
    ConversationPage page;
    page.resize(1000, 700);
    ConversationPageProps p;
    p.isDark = dark;
    page.setProps(p);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QImage shot(page.size(), QImage::Format_ARGB32_Premultiplied);
    shot.fill(Qt::transparent);
    // Only the children are asked for and not the window's own background, so the picture stays
    // transparent where nothing is drawn and alpha can be compared too.
    page.render(&shot, QPoint(), QRegion(), QWidget::DrawChildren);

    QImage expected(page.size(), QImage::Format_ARGB32_Premultiplied);
    expected.fill(Qt::transparent);
    {
        QPainter painter(&expected);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor stroke = dark ? QColor(255, 255, 255) : QColor(0xFFD7DFEC);
        stroke.setAlphaF(dark ? 0.026 : 0.42);
        painter.setPen(QPen(stroke, 1));
        // Rows lie 78 apart and columns 92, and odd rows are shifted by 42, so the pattern repeats
        // every 92 by 156 pixels. The extra 80 covers cells that start past the edge but reach
        // back into the page, such as the line that begins 30 to the left of its cell.
        for (int k = 0; 20 + 78 * k < page.height() + 80; ++k) {
            const qreal y = 20 + 78 * k;
            // Starts at column 0 in shifted rows too. A cell at 22 - 92 + 42 = -28 would put its
            // small circle at x 34, inside the page, but it is not drawn. The left edge is thus no
            // plain repetition of the tile.
            for (int j = 0; 22 + 92 * j < page.width() + 80; ++j) {
                const qreal ox = 22 + 92 * j + (k % 2 ? 42 : 0);
                painter.drawEllipse(QPointF(ox, y), 10, 10);
                painter.drawRoundedRect(QRectF(QPointF(ox + 24, y + 8), QPointF(ox + 52, y + 26)), 6, 6);
                painter.drawLine(QPointF(ox - 30, y + 28), QPointF(ox - 12, y + 14));
                painter.drawLine(QPointF(ox - 12, y + 14), QPointF(ox - 4, y + 32));
                painter.drawEllipse(QPointF(ox + 62, y + 34), 4, 4);
            }
        }
    }
    // The text of the empty state lies over the pattern, so its rectangle is left out of the
    // comparison.
    const QRect message(page.emptyState()->mapTo(&page, QPoint(0, 0)), page.emptyState()->size());
    int differing = 0, inked = 0;
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x) {
            if (message.contains(x, y)) continue;
            const QRgb a = shot.pixel(x, y), b = expected.pixel(x, y);
            // Counts the pixels that should carry ink, so that two blank pictures cannot pass as
            // equal.
            if (qAlpha(b) > 0) ++inked;
            // Up to 2 of 255 per channel is allowed for rounding in the blending of a tile drawn
            // once and copied.
            if (qAbs(qRed(a) - qRed(b)) > 2 || qAbs(qGreen(a) - qGreen(b)) > 2 || qAbs(qBlue(a) - qBlue(b)) > 2 ||
                qAbs(qAlpha(a) - qAlpha(b)) > 2)
                ++differing;
        }
    }
    QVERIFY(inked > 10000);
    QCOMPARE(differing, 0);
    const qreal ratio = page.devicePixelRatioF();
    // Room for two periods at 4 bytes a pixel: 2 * 92 * 156 * 4 = 114,816 bytes at a ratio of 1.
    // The whole 1000 by 700 page would take 2,800,000. The ratio counts twice, for width and for
    // height.
    QVERIFY2(page.keptPatternBytes() <= 2 * 92 * 156 * 4 * ratio * ratio, qPrintable(QString::number(page.keptPatternBytes())));
}

// The name, the presence line, the error and the edited text are plain text: markup in them
// shows as written and never reads the picture it names. A long name ends in an ellipsis and
// leaves the header's buttons in reach.
void ConversationPageTest::headerShowsOthersTextAsWrittenAndCutsLongNames() {
    MarkupProbe probe;
    ConversationPage page;
    page.resize(700, 600);
    page.show();
    ChatConversationDetails::Fields fields = conversation(QStringLiteral("5"), 3).fields();
    fields.name = probe.markup(QStringLiteral("Lena"));
    fields.userLastSeenAgo = probe.markup(QStringLiteral("seen"));
    ChatMessage::Fields edited = fields.messages.last().fields();
    // Made the viewer's own, as it is also the message being edited further down.
    edited.userId = QStringLiteral("1");
    edited.message = probe.markup(QStringLiteral("mine"));
    fields.messages.replace(fields.messages.size() - 1, ChatMessage(edited));
    ConversationPageProps p = props(ChatConversationDetails(fields));
    // The error line, the edit bar and the header are filled in one go, so a single probe of the
    // page covers them together.
    p.errorMessage = probe.markup(QStringLiteral("error"));
    p.editingMessage = fields.messages.last();
    page.setProps(p);
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QCOMPARE(probe.richTextIn({&page}), QStringList());
    QVERIFY(!probe.canaryOpened());
    // The markup has to be readable as text, so the title starts with the tag itself.
    QVERIFY(page.titleLabel()->text().startsWith(QLatin1String("<img")));
    QCOMPARE(page.titleLabel()->textFormat(), Qt::PlainText);
    auto* presence = page.findChild<QLabel*>(QStringLiteral("conversationPresence"));
    QVERIFY(presence->text().startsWith(QLatin1String("<img")));
    // The line has to be wider than the tag's first letters, which a label squeezed to nothing
    // would not be.
    QVERIFY(presence->width() > presence->fontMetrics().horizontalAdvance(QStringLiteral("<img")));
    // The message menu's reactions carry the server's titles.
    ChatReactionType::Fields reaction;
    reaction.key = QStringLiteral("love");
    reaction.title = probe.markup(QStringLiteral("Love"));
    reaction.enabled = true;
    MessageMenuProps menu;
    menu.anchorRect = QRect(100, 100, 4, 4);
    menu.reactionTypes = {ChatReactionType(reaction)};
    // A child of the page, so the second probe of the page covers the menu's reactions too.
    auto* overlay = new MessageMenuOverlay(menu, &page);
    overlay->show();
    QCOMPARE(probe.richTextIn({&page}), QStringList());
    QVERIFY(!probe.canaryOpened());
    overlay->choose(std::nullopt);

    // 200 wide letters cannot fit in a header of 700 pixels, so the title is certain to be cut.
    fields.name = QString(200, QLatin1Char('W'));
    page.setProps(props(ChatConversationDetails(fields)));
    // Waited for, since the cut depends on the width the layout gives the label; 0x2026 is the
    // ellipsis character.
    QTRY_VERIFY(page.titleLabel()->text().endsWith(QChar(0x2026)));
    QVERIFY(page.titleLabel()->geometry().right() < page.width());
    const QList<QWidget*> buttons = page.findChildren<QWidget*>(QStringLiteral("conversationMoreActions"));
    QCOMPARE(buttons.size(), 1);
    QVERIFY(buttons.first()->isVisible());
    // Maps the button's right edge to the page. Being visible alone would not show that a long
    // name had pushed it past the edge.
    QVERIFY(buttons.first()->mapTo(&page, QPoint(buttons.first()->width(), 0)).x() <= page.width());
}

// Switches the other member between away, online and away again, and then to several recipients,
// looking at the same two widgets throughout.
void ConversationPageTest::presenceChangesOnlyTheDotAndItsLine() {
    ConversationPage page;
    page.resize(700, 600);
    page.show();
    ChatConversationDetails::Fields fields = conversation(QStringLiteral("5"), 3).fields();
    fields.userLastSeenAgo = QStringLiteral("5 minutes ago");
    page.setProps(props(ChatConversationDetails(fields)));
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    // Kept as pointers: the test later looks the dot up again and expects this very object, so the
    // header must update its widgets and not rebuild them.
    auto* dot = page.findChild<PresenceDot*>(QStringLiteral("conversationPresenceDot"));
    auto* line = page.findChild<QLabel*>(QStringLiteral("conversationPresence"));
    QVERIFY(dot && line);
    QVERIFY(dot->isVisible());
    const QString away = line->text();
    QVERIFY(!away.isEmpty());
    const QColor awayColor = dot->color();
    // The away colour is translucent, so the painted pixel mixes with what lies below it and is
    // only compared for being different.
    QVERIFY(awayColor.alphaF() < 1);
    // Reads one pixel at (3, 3) of the grabbed widget, inside the dot and clear of its smoothed
    // edge.
    const auto centreOf = [](QWidget* widget) { return widget->grab().toImage().pixelColor(3, 3); };
    const QColor awayPixel = centreOf(dot);

    fields.userIsOnline = true;
    page.setProps(props(ChatConversationDetails(fields)));
    QCOMPARE(page.findChild<PresenceDot*>(QStringLiteral("conversationPresenceDot")), dot);
    QCOMPARE(dot->color(), QColor(0xFF22C55E));
    QVERIFY(centreOf(dot) != awayPixel);
    // The online colour is opaque, so its green channel 0xC5 has to come through unmixed.
    QCOMPARE(centreOf(dot).green(), 0xC5);
    QVERIFY(line->text() != away);
    QVERIFY(!line->text().isEmpty());
    // The dot is painted: no style sheet of its own to polish at each change.
    QVERIFY(dot->styleSheet().isEmpty());

    // Going back has to give exactly the first colour and text, with nothing left over from being
    // online.
    fields.userIsOnline = false;
    page.setProps(props(ChatConversationDetails(fields)));
    QCOMPARE(dot->color(), awayColor);
    QCOMPARE(line->text(), away);

    // With several recipients there is no single presence to show, so the dot is hidden.
    fields.multipleRecipients = true;
    page.setProps(props(ChatConversationDetails(fields)));
    QVERIFY(!dot->isVisible());
}

// Follows the scroll from the newest message towards the oldest and counts the requests for older
// messages on the way.
void ConversationPageTest::opensAtTheNewestAndAsksForOlderOnlyNearTheOldest() {
    ConversationPage page;
    page.resize(700, 600);
    page.show();
    page.setProps(props(conversation(QStringLiteral("5"), 60)));
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    MessageListView* list = page.messageList();
    list->repaint();
    QVERIFY(list->isAtNewest());
    // The 60 messages and the row at the top that stands for more to load.
    QCOMPARE(page.messageModel()->rowCount(), 61);
    // Only the rows on screen were laid out, not the whole conversation.
    QVERIFY(list->lastPaintedRows() > 0 && list->lastPaintedRows() < 20);
    QSignalSpy older(&page, &ConversationPage::loadOlderMessagesRequested);
    // Building and painting ask for nothing.
    QCOMPARE(older.size(), 0);
    // Stops short of the threshold on purpose. A step of 20 starts from more than 30 above it, so
    // at least 10 remain and no request is due yet.
    while (list->remainingTowardsOldest() > MessageListView::olderThreshold + 30) {
        list->scrollByUser(20);
        list->repaint();
    }
    QCOMPARE(older.size(), 0);
    while (list->remainingTowardsOldest() >= MessageListView::olderThreshold) list->scrollByUser(5);
    // The loop above goes on in steps of 5 until the threshold is crossed, and that crossing asks
    // exactly once.
    QCOMPARE(older.size(), 1);
    // While the page loads, nearer scrolling asks for nothing more.
    ConversationPageProps loading = props(conversation(QStringLiteral("5"), 60));
    loading.isLoadingOlderMessages = true;
    page.setProps(loading);
    // Goes further up while the load runs, where the position alone would justify another request.
    list->scrollByUser(60);
    QCOMPARE(older.size(), 1);
    QCOMPARE(page.messageModel()->topRow(), MessageListModel::TopRow::spinner);
}

// Loads messages 1 to 50 in front of 51 to 80 while the list is scrolled up, and checks that the
// view keeps its place.
void ConversationPageTest::olderPageKeepsWhatIsOnScreen() {
    ConversationPage page;
    page.resize(700, 600);
    page.show();
    ChatConversationDetails::Fields fields = conversation(QStringLiteral("5"), 0).fields();
    for (int i = 51; i <= 80; ++i) fields.messages.append(message(i));
    page.setProps(props(ChatConversationDetails(fields)));
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    MessageListView* list = page.messageList();
    list->repaint();
    // Moves away from the newest message first: a list at the newest would stay there in any case
    // and prove nothing about keeping its place.
    list->scrollByUser(150);
    list->repaint();
    const qreal before = list->remainingTowardsOldest();
    QList<ChatMessage> older;
    for (int i = 1; i <= 50; ++i) older.append(message(i));
    // The older page goes in front, as messages run from old to new.
    fields.messages = older + fields.messages;
    page.setProps(props(ChatConversationDetails(fields)));
    list->repaint();
    QVERIFY(!list->isAtNewest());
    // The rows on screen stay; what lies above grew by the new page.
    QVERIFY(list->remainingTowardsOldest() > before + 50 * 40);
}

// Types into the composer and then sends props of the kinds that follow typing, sending, failing
// and blocking; the text has to survive the first three.
void ConversationPageTest::composerKeepsTypedTextAcrossRebuilds() {
    ConversationPage page;
    page.resize(700, 600);
    page.show();
    QSignalSpy edits(&page, &ConversationPage::composerTextChanged);
    QSignalSpy sends(&page, &ConversationPage::sendMessageRequested);
    page.setProps(props(conversation(QStringLiteral("5"), 3)));
    QLineEdit* field = page.composer()->field();
    QTest::keyClicks(field, QStringLiteral("hello"));
    // The signal carries the whole text, not the last letter, so the owner can hand back exactly
    // what is in the field.
    QCOMPARE(edits.last().at(0).toString(), QStringLiteral("hello"));
    // The workspace hands its copy back; a send under way and a failure keep the text.
    ConversationPageProps p = props(conversation(QStringLiteral("5"), 3));
    p.composerText = QStringLiteral("hello");
    p.isSendingMessage = true;
    page.setProps(p);
    QCOMPARE(field->text(), QStringLiteral("hello"));
    // The field stays enabled during a send, so the focus is not lost and typing can go on.
    QVERIFY(field->isEnabled());
    p.isSendingMessage = false;
    p.errorMessage = QStringLiteral("Network down");
    page.setProps(p);
    QCOMPARE(field->text(), QStringLiteral("hello"));
    QVERIFY(page.errorLine()->isVisible());
    // Only after the send has ended: the single signal counted here comes from Return and not from
    // the earlier props.
    QTest::keyClick(field, Qt::Key_Return);
    QCOMPARE(sends.size(), 1);
    // A blocked conversation: the hint says why and Enter does nothing.
    ChatConversationDetails::Fields blocked = conversation(QStringLiteral("5"), 3).fields();
    // canSendMessages is still true from conversation(), so the block on its own has to stop the
    // sending.
    blocked.isBlocked = true;
    blocked.blockedByMe = true;
    p.conversation = ChatConversationDetails(blocked);
    p.errorMessage.reset();
    page.setProps(p);
    QCOMPARE(field->placeholderText(), QStringLiteral("You blocked this user. Unblock them to send messages."));
    // The field still holds "hello" at this point, so it is the block and not an empty text that
    // makes sending inactive.
    QVERIFY(!page.composer()->rules().sendActive);
}

void ConversationPageTest::videoRowsHavePlayersOnlyWhileShown() {
    // Stands outside the block below, so the players can still be counted after the page is gone.
    FakeMediaPlayers players;
    {
        ConversationPage page;
        page.resize(700, 600);
        page.show();
        // The video is message 40, at the newest end, and is therefore in view when the page
        // opens.
        page.setProps(props(conversation(QStringLiteral("5"), 40, QStringLiteral("https://media.example/v.mp4"))));
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        page.messageList()->repaint();
        QCOMPARE(players.alive(), 1);
        QCOMPARE(players.last()->source, QUrl(QStringLiteral("https://media.example/v.mp4")));
        // Scrolled away: the player goes; back: a new one opens.
        for (int i = 0; i < 40; ++i) page.messageList()->scrollByUser(40);
        // Forty steps of 40 have moved the list 1,600 pixels, more than twice the page's height.
        // The paint then settles which rows still need a player.
        page.messageList()->repaint();
        QCOMPARE(players.alive(), 0);
        page.messageList()->scrollToNewest();
        page.messageList()->repaint();
        QCOMPARE(players.alive(), 1);
        // made counts the players ever created, alive those that still exist: coming back opened a
        // second one and did not revive the first.
        QCOMPARE(players.made.size(), 2);
        // An address that does not parse is the card, with no player at all.
        page.setProps(props(conversation(QStringLiteral("6"), 3, QStringLiteral("http://exa mple/v.mp4"))));
        page.messageList()->repaint();
        // Still 2, so the bad address did not open a player even for a moment.
        QCOMPARE(players.made.size(), 2);
    }
    // Destroying the page has to release its players as well.
    QCOMPARE(players.alive(), 0);
}

// A row painted again keeps the ink it had, and takes the new one when the site's colours change
// under it, as a row painted for the first time would.
void ConversationPageTest::ownRowInkFollowsAPaletteChange() {
    const AppColorSettings before = AppColors::current();
    // Colours are global, so they are put back even when a check fails, as a failing QVERIFY
    // returns from the function early.
    const auto restore = qScopeGuard([&] { AppColors::setCurrent(before); });
    const auto palette = [](QRgb from, QRgb to) {
        AppColorSettings colors;
        colors.secondary = QColor::fromRgb(from);
        colors.primary = QColor::fromRgb(to);
        AppColors::setCurrent(colors);
    };
    ChatMessage::Fields fields = message(1).fields();
    // Holds a link, because links have an ink of their own that has to change with the palette
    // too.
    fields.message = QStringLiteral("Can you send me the budget file before the meeting tomorrow, please? https://example.com/budget");
    const ChatMessage mine(fields);
    constexpr int width = 700;
    const auto shot = [&](MessageRowPainter& painter) {
        // The height comes from the same painter, which lays the row out; the paint that follows
        // can then use what it has kept.
        QImage image(width, painter.height(mine, true, width), QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        painter.paint(p, QRectF(0, 0, width, image.height()), mine, true, {});
        return image;
    };
    // A new painter has no memory, so its picture serves as the reference for the current palette.
    const auto fresh = [&] {
        MessageRowPainter painter(nullptr);
        return shot(painter);
    };
    // Alike but for a glyph's edge: a stale ink differs by far more.
    const auto sameInk = [](const QImage& a, const QImage& b) {
        if (a.size() != b.size()) return false;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x) {
                const QColor p = a.pixelColor(x, y), q = b.pixelColor(x, y);
                // Takes the largest channel difference, not the sum. Up to 24 passes as glyph
                // smoothing; a single pixel beyond that makes the pictures differ.
                if (std::max({qAbs(p.red() - q.red()), qAbs(p.green() - q.green()), qAbs(p.blue() - q.blue())}) > 24) return false;
            }
        return true;
    };
    // This one painter lives through all the palettes, so whatever it keeps from one could show up
    // in the next.
    MessageRowPainter kept(nullptr);
    // The demo teal, whose fill is darkened under white; then a blue that keeps white.
    palette(0xFF0B7D71, 0xFF0E9F8E);
    const QImage teal = shot(kept);
    QVERIFY(sameInk(shot(kept), teal));
    palette(0xFF1E3A8A, 0xFF4338CA);
    const QImage blue = shot(kept);
    // Shows that the comparison can tell two palettes apart; without it the equal results around
    // it would mean little.
    QVERIFY(!sameInk(blue, teal));
    QVERIFY(sameInk(blue, fresh()));
    // A pale one that keeps a dark ink, links included.
    palette(0xFFFFE08A, 0xFFFFF3C4);
    QVERIFY(sameInk(shot(kept), fresh()));
    // Back to the first palette, which catches a painter that notices only the first change or
    // mixes up what it kept.
    palette(0xFF0B7D71, 0xFF0E9F8E);
    QVERIFY(sameInk(shot(kept), teal));
    QVERIFY(sameInk(fresh(), teal));
}

// On the demo teal, whatever the bubble's width, every letter is white: no pixel inside the
// bubble is darker than its fill, as a dark ink's letters would be.
void ConversationPageTest::ownBubbleHasOneInk_data() {
    QTest::addColumn<int>("width");
    QTest::newRow("wide") << 700;
    QTest::newRow("narrow") << 430;
}

void ConversationPageTest::ownBubbleHasOneInk() {
    QFETCH(int, width);
    const AppColorSettings before = AppColors::current();
    const auto restore = qScopeGuard([&] { AppColors::setCurrent(before); });
    AppColorSettings colors;
    colors.secondary = QColor(0xFF0B7D71);
    colors.primary = QColor(0xFF0E9F8E);
    AppColors::setCurrent(colors);
    ChatMessage::Fields fields = message(1).fields();
    fields.message = QStringLiteral("That's OK, the gallery.example.org link works for me");
    const ChatMessage mine(fields);
    MessageRowPainter painter(nullptr);
    QImage image(width, painter.height(mine, true, width), QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        QPainter p(&image);
        painter.paint(p, QRectF(0, 0, width, image.height()), mine, true, {});
    }
    // Drawn in by 14 at the sides and 6 above and below, to stay clear of the rounded corners. The
    // image around the bubble is white and would otherwise count as white letters.
    const QRect bubble = painter.bubbleRect(mine, true, width).toRect().adjusted(14, 6, -14, -6);
    // Weighs the channels by how bright they look, green most, so that one number can be compared
    // across the gradient.
    const auto lightness = [](const QColor& c) { return 0.2126 * c.redF() + 0.7152 * c.greenF() + 0.0722 * c.blueF(); };
    const BubbleInk ink = BubbleInk::forGradient(colors.secondary, colors.primary);
    QCOMPARE(ink.text, QColor(Qt::white));
    // The fill runs between two colours, so the darker end is the limit for the whole bubble.
    const double darkestFill = std::min(lightness(ink.start()), lightness(ink.end()));
    int inked = 0;
    for (int y = bubble.top(); y <= bubble.bottom(); ++y)
        for (int x = bubble.left(); x <= bubble.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (lightness(c) > 0.9) ++inked;
            // The 0.8 leaves room for smoothing and rounding. A letter in dark ink would fall far
            // below it.
            QVERIFY2(lightness(c) >= darkestFill * 0.8,
                     qPrintable(QStringLiteral("%1 at %2,%3").arg(c.name()).arg(x).arg(y)));
        }
    // Near-white pixels have to be there too: a bubble painted without letters would pass the
    // darkness check above.
    QVERIFY(inked > 50);
}

// Finds the chip of two messages by probing and compares their widths, so the painter and the menu
// rules cannot drift apart.
void ConversationPageTest::reactionChipSizesItsBadgesAsTheMenuDoes() {
    MessageRowPainter painter(nullptr);
    const auto reacted = [](const QString& id, ChatReactionCounts counts) {
        ChatMessage::Fields fields = message(id.toInt()).fields();
        fields.reactions = std::move(counts);
        // Both messages total 8, once as 8 of one kind and once as 1 + 5 + 2. The number on the
        // chip is then equally wide in both.
        fields.reactionsTotalCount = 8;
        return ChatMessage(fields);
    };
    const auto chipOf = [&painter](const ChatMessage& m) {
        constexpr int width = 600;
        const int height = painter.height(m, false, width);
        for (int y = 0; y < height; y += 2)
            for (int x = 0; x < width; x += 2) {
                const MessageRowPainter::Hit hit = painter.hitTest(m, false, width, QPointF(x, y), {});
                if (hit.target == MessageRowPainter::Target::chip) return hit.rect;
            }
        return QRectF();
    };
    const QRectF one = chipOf(reacted(QStringLiteral("1"), {{QStringLiteral("love"), 8}}));
    // A different id from the first message, as the painter remembers rows by their id.
    const QRectF three = chipOf(reacted(QStringLiteral("2"), {{QStringLiteral("like"), 1}, {QStringLiteral("love"), 5}, {QStringLiteral("wow"), 2}}));
    QVERIFY(!one.isEmpty());
    QCOMPARE(three.height(), one.height());
    // Same count text, so only the badge cluster makes the difference.
    QCOMPARE(three.width() - one.width(), qreal(MessageMenuRules::clusterWidth(3) - MessageMenuRules::clusterWidth(1)));
}

// Opens the menu with seven reactions and tells its rows apart by the y position of the buttons.
void ConversationPageTest::sevenReactionsWrapAfterSixInTheMenu() {
    QWidget window;
    window.resize(1200, 800);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    MessageMenuProps menu;
    // Well inside a large window, so that the window's edges do not limit the card.
    menu.anchorRect = QRect(600, 500, 4, 4);
    for (const char* key : {"like", "love", "haha", "wow", "sad", "angry", "yay"}) {
        ChatReactionType::Fields reaction;
        reaction.key = QString::fromLatin1(key);
        reaction.title = reaction.key;
        reaction.enabled = true;
        menu.reactionTypes.append(ChatReactionType(reaction));
    }
    auto* overlay = new MessageMenuOverlay(menu, &window);
    QList<int> rows;
    // The card holds other buttons as well; the checkable ones are the reactions.
    for (QAbstractButton* option : overlay->card()->findChildren<QAbstractButton*>())
        if (option->isCheckable()) {
            // Each reaction has to lie wholly inside the card, so a row that runs past the edge
            // fails even if the number of rows is right.
            QVERIFY(QRect(QPoint(0, 0), overlay->card()->size()).contains(QRect(option->mapTo(overlay->card(), QPoint(0, 0)), option->size())));
            if (!rows.contains(option->y())) rows.append(option->y());
        }
    // Six a row in the menu's width; the seventh starts a second row.
    QCOMPARE(rows.size(), 2);
    overlay->choose(std::nullopt);
}

namespace {

// Counts the paint events of the widget it is installed on, from the moment it is installed.
class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        // False lets the event go on to the widget; true would swallow the paint and the row would
        // no longer be drawn.
        return false;
    }
};

}  // namespace

void ConversationPageTest::voiceNoteCardMirrorsInRightToLeft_data() {
    QTest::addColumn<Qt::LayoutDirection>("direction");
    QTest::newRow("left to right") << Qt::LeftToRight;
    QTest::newRow("right to left") << Qt::RightToLeft;
}

// The play button sits at the card's start edge and the track runs from it.
void ConversationPageTest::voiceNoteCardMirrorsInRightToLeft() {
    QFETCH(Qt::LayoutDirection, direction);
    MessageRowPainter painter(nullptr);
    // The first value is the dark look, the second the text direction; only the direction differs
    // between the two runs.
    painter.setLook({false, direction});
    ChatMessage::Fields fields = message(3).fields();
    fields.voiceNote = QStringLiteral("https://media.example/note.m4a");
    fields.message.clear();
    const ChatMessage note(fields);
    constexpr int width = 600;
    const int height = painter.height(note, false, width);
    // Despite its name this gathers only the open-externally corner, not the whole card; the play
    // button is compared with it to see which side each is on.
    QRectF card;
    QRectF play;
    for (int y = 0; y < height; y += 2)
        for (int x = 0; x < width; x += 2) {
            const MessageRowPainter::Hit hit = painter.hitTest(note, false, width, QPointF(x, y), {});
            // Later hits overwrite earlier ones, which is harmless because each returns the
            // rectangle of the same button.
            if (hit.target == MessageRowPainter::Target::voicePlay) play = hit.rect;
            if (hit.target == MessageRowPainter::Target::voiceExternal) card = card.united(hit.rect);
        }
    QVERIFY(!play.isEmpty());
    QVERIFY(!card.isEmpty());
    // The open-externally corner is at the end edge, the play button at the start edge.
    if (direction == Qt::RightToLeft) QVERIFY(play.left() > card.right());
    else QVERIFY(play.right() < card.left());
}

// A conversation left open: "Just now" turns into minutes as the workspace's clock goes on,
// and a fresh copy from the server starts from the server's word again.
void ConversationPageTest::bubbleTimesGoOnWithTheWorkspaceClock() {
    // German on purpose: the server's words are English, so a text that is only passed through
    // would not match the translated one expected below.
    AppTranslations::setCurrentLocale(AppLocale::fromName(QStringLiteral("de")));
    const auto reset = qScopeGuard([] { AppTranslations::setCurrentLocale(AppLocale{}); });
    ConversationPage page;
    page.resize(700, 600);
    page.show();
    ChatConversationDetails::Fields fields = conversation(QStringLiteral("5"), 2).fields();
    ChatMessage::Fields last = fields.messages.last().fields();
    last.timeAgo = QStringLiteral("Just now");
    fields.messages.replace(fields.messages.size() - 1, ChatMessage(last));
    ConversationPageProps p = props(ChatConversationDetails(fields), false);
    // A fixed time in milliseconds, handed in through the props, so the test does not depend on
    // the real clock.
    const qint64 start = 1'700'000'000'000;
    p.now = start;
    page.setProps(p);
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    MessageListView* list = page.messageList();
    const int row = list->model()->rowCount() - 1;
    // The time is the last part of the row's name, as there is neither an edit mark nor a reaction
    // after it.
    QVERIFY(list->accessibleTextOfRow(row).endsWith(AppTranslations::text(QStringLiteral("time_just_now"))));
    // 125 seconds later, which is 2 whole minutes; the 5 seconds over keep it away from the
    // boundary.
    p.now = start + 2 * 60'000 + 5'000;
    page.setProps(p);
    const QString twoMinutes = AppTranslations::text(QStringLiteral("time_minutes_ago"), {{QStringLiteral("count"), QStringLiteral("2")}});
    QVERIFY2(list->accessibleTextOfRow(row).endsWith(twoMinutes), qPrintable(list->accessibleTextOfRow(row)));
    // The server's newer copy of the message speaks for itself.
    last.timeAgo = QStringLiteral("1 hour ago");
    fields.messages.replace(fields.messages.size() - 1, ChatMessage(last));
    p.conversation = ChatConversationDetails(fields);
    page.setProps(p);
    QVERIFY(list->accessibleTextOfRow(row).endsWith(AppTranslations::text(QStringLiteral("time_hour_ago"))));
}

// Rows paged far back (their layouts long dropped) are not looked at on every tick, yet read
// their aged time when they are laid out again, at the height they had.
void ConversationPageTest::timesOfRowsFarBackGoOnWithoutBeingVisited() {
    MessageRowPainter painter(nullptr);
    const qint64 start = 1'700'000'000'000;
    painter.setNow(start);
    constexpr int rows = 1000;
    QList<ChatMessage> messages;
    for (int i = 1; i <= rows; ++i) {
        ChatMessage::Fields fields = message(i).fields();
        fields.timeAgo = QStringLiteral("Just now");
        messages.append(ChatMessage(fields));
        // Asking for the height lays the row out. A thousand of them are more than the painter
        // keeps, so the first ones are dropped again.
        painter.height(messages.last(), false, 500);
    }
    // The premise of the test: if each layout were still kept, no row would be far back.
    QVERIFY(painter.cachedLayouts() < rows);
    // The height outlives the dropped layout, so the list can still place the row without laying
    // it out.
    const int farHeight = painter.knownHeight(messages.first().id());
    QVERIFY(farHeight > 0);
    const int laidOut = painter.cachedLayouts();
    const QStringList changed = painter.setNow(start + 2 * 60'000 + 5'000);
    // A tick reports exactly the rows that still had a layout, each of which changes from "Just
    // now" to 2 minutes. Its cost then follows the cache and not the length of the conversation.
    QCOMPARE(changed.size(), laidOut);
    QVERIFY(changed.contains(messages.last().id()));
    QVERIFY(!changed.contains(messages.first().id()));
    const QString twoMinutes = AppTranslations::text(QStringLiteral("time_minutes_ago"), {{QStringLiteral("count"), QStringLiteral("2")}});
    // The message was not reported, yet its label counts the time passed since it was first seen.
    QCOMPARE(painter.timeLabel(messages.first()), twoMinutes);
    // Lays the row out again with the new text. The height has to match the remembered one, or the
    // rows around it would jump.
    QCOMPARE(painter.height(messages.first(), false, 500), farHeight);
    // Nothing changed since: a tick reports nothing.
    QVERIFY(painter.setNow(start + 2 * 60'000 + 6'000).isEmpty());
}

// The blocked hint fits the field of a 1440 px window's conversation column, in a smaller size.
void ConversationPageTest::longHintsShowWhole() {
    ConversationPage page;
    // 560 pixels stands in for the conversation column of the wider window, so no full window is
    // needed.
    page.resize(560, 600);
    page.show();
    ChatConversationDetails::Fields fields = conversation(QStringLiteral("5"), 2).fields();
    fields.isBlocked = true;
    fields.blockedByMe = true;
    fields.canSendMessages = false;
    page.setProps(props(ChatConversationDetails(fields), false));
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    auto* field = page.findChild<QLineEdit*>(QStringLiteral("composerField"));
    QVERIFY(field);
    QCOMPARE(field->placeholderText(), QStringLiteral("You blocked this user. Unblock them to send messages."));
    // Waited for, since the font is fitted to the width after the layout. The 8 pixels are kept
    // free beside the text.
    QTRY_VERIFY(QFontMetrics(field->font()).horizontalAdvance(field->placeholderText()) <= field->width() - 8);
    // Proves that the hint fits because the font shrank, and not because the field happened to be
    // wide enough.
    QVERIFY(field->font().pixelSize() < MessageComposer::fieldPixelSize);
}

void ConversationPageTest::playingVoiceNoteRepaintsItsPosition() {
    FakeMediaPlayers players;
    ConversationPage page;
    page.resize(700, 600);
    page.show();
    ChatConversationDetails c = conversation(QStringLiteral("5"), 6);
    ChatConversationDetails::Fields fields = c.fields();
    ChatMessage::Fields note = fields.messages.last().fields();
    note.voiceNote = QStringLiteral("https://media.example/note.m4a");
    note.message.clear();
    fields.messages.replace(fields.messages.size() - 1, ChatMessage(note));
    page.setProps(props(ChatConversationDetails(fields)));
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    page.messageList()->repaint();
    FakeMediaPlayer* player = players.last();
    QVERIFY(player);
    // The player knows its length of 10 seconds from here on; before that there is no duration to
    // show a position against.
    player->finishOpening(10s);
    auto* voice = page.messageList()->findChild<InlineVoiceNote*>();
    QVERIFY(voice);
    voice->togglePlayback();
    QVERIFY(voice->isPlaying());
    // Works off the paints caused by starting to play, so the counter installed next begins with
    // none pending.
    QApplication::processEvents();

    PaintCounter counter;
    page.messageList()->viewport()->installEventFilter(&counter);
    // The argument is a position, not a step: 1,200 ms reads 00:01, and 2,500 ms below reads
    // 00:02, where a sum of 3,700 would read 00:03.
    player->advance(1200ms);
    QTRY_VERIFY(counter.paints > 0);
    QCOMPARE(voice->timeText(), QStringLiteral("00:01"));
    // The player goes quiet but plays on: the row still follows it.
    counter.paints = 0;
    // The position moves without the player saying so, so the note has to ask for it on its own
    // while it plays.
    player->advanceQuietly(2500ms);
    QTRY_COMPARE(voice->timeText(), QStringLiteral("00:02"));
    QTRY_VERIFY(counter.paints > 0);
    // Paused, it is not read any more.
    voice->togglePlayback();
    player->advanceQuietly(5000ms);
    // A real wait, long enough to catch a poll that runs on after the pause; the text would then
    // show 5 seconds.
    QTest::qWait(400);
    QCOMPARE(voice->timeText(), QStringLiteral("00:02"));
    // Playing, pausing and repainting have to keep to the one player.
    QCOMPARE(players.alive(), 1);
}

void ConversationPageTest::gifRowsAnimateOnlyWhileShown() {
    // Declared before the view, like the model, since the view holds pointers to both.
    AnimatedImages images;
    MessageListModel model;
    MessageListView view(&model, &images);
    view.resize(600, 500);
    QList<ChatMessage> messages = conversation(QStringLiteral("5"), 40).messages().toList();
    // The last two rows get pictures, one animated and one still, so both are in view and only the
    // address tells them apart.
    messages.last() = withPicture(messages.last(), QStringLiteral("https://media.example/cat.gif"));
    messages[messages.size() - 2] = withPicture(messages[messages.size() - 2], QStringLiteral("https://media.example/still.png"));
    model.setMessages(messages, QStringLiteral("1"));
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    view.repaint();
    const QString gif = messages.last().id();
    // The still picture plays nothing.
    QCOMPARE(view.animationCount(), 1);
    const InlineAnimation* animation = view.animationOf(gif);
    QVERIFY(animation && animation->isPlaying());
    const int first = animation->frameNumber();
    // The view is asked for the animation at each try, so the check does not rely on a pointer
    // taken before the repaints.
    QVERIFY(QTest::qWaitFor([&] { return view.animationOf(gif)->frameNumber() != first; }, VelmorTest::patienceMs));
    // A new frame repaints its own row, not the screen.
    QTRY_COMPARE(view.lastPaintedRows(), 1);

    // Moves 1,600 pixels up, more than three times the view's height, so both picture rows leave
    // it.
    for (int i = 0; i < 40; ++i) view.scrollByUser(40);
    view.repaint();
    QCOMPARE(view.animationCount(), 0);
    view.scrollToNewest();
    view.repaint();
    QVERIFY(view.animationOf(gif) && view.animationOf(gif)->isPlaying());

    // Bytes that do not play leave the cache's still picture in place.
    const InlineAnimation broken(QByteArray("GIF89a but not really"), 640);
    // Bytes that start like a GIF but do not decode must give neither playback nor a frame; a null
    // frame is what lets the still picture stand.
    QVERIFY(!broken.isPlaying());
    QVERIFY(broken.frame().isNull());
    // Nor does an animation whose every frame would be composed at a huge canvas here.
    for (const QSize canvas : {QSize(1200, 1000), QSize(4500, 4500)}) {
        // Few bytes can announce a large canvas, and each frame would be composed at that size
        // whatever the width of 640 it is shown at.
        const InlineAnimation huge(hugeCanvasGif(canvas.width(), canvas.height(), 3), 640);
        QVERIFY(!huge.isPlaying());
        QVERIFY(huge.frame().isNull());
    }
}

// A message's picture is asked for in the pixels of the box it fills, once, not at its source
// size.
void ConversationPageTest::picturesAreAskedForAtTheSizeDrawn() {
    SizedImages images;
    MessageListModel model;
    MessageListView view(&model, &images);
    view.resize(600, 500);
    QList<ChatMessage> messages = conversation(QStringLiteral("5"), 10).messages().toList();
    messages.last() = withPicture(messages.last(), QStringLiteral("https://media.example/photo.jpg"));
    model.setMessages(messages, QStringLiteral("1"));
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    view.repaint();
    // The second paint comes while the picture is still missing, which is when a list that does
    // not remember its request would ask again.
    view.repaint();
    QCOMPARE(images.asked.size(), 1);
    const qreal ratio = view.devicePixelRatioF();
    QCOMPARE(images.asked.first().url, QUrl(QStringLiteral("https://media.example/photo.jpg")));
    // The box is in device pixels: at a ratio of 2 it is twice the drawn size in each direction,
    // so the picture stays sharp.
    QCOMPARE(images.asked.first().box, (MessageRowPainter::imageSize * ratio).toSize());
    // Cover means that the picture fills the box and is cut at the edges, so it must not be
    // fetched as one that fits inside.
    QVERIFY(images.asked.first().cover);
}

// A picture in a member's HTML that arrives after the row was laid out makes the bubble taller
// and pushes the rows around it aside, rather than being drawn over the next one.
void ConversationPageTest::lateTextPictureGrowsItsRow() {
    HeldImages images;
    MessageListModel model;
    MessageListView view(&model, &images);
    view.resize(600, 700);
    QList<ChatMessage> messages = conversation(QStringLiteral("5"), 3).messages().toList();
    // The middle one of three messages, so there is a row above and a row below to be pushed
    // aside.
    ChatMessage::Fields fields = messages[1].fields();
    fields.message = QStringLiteral("<p>Look at this</p><p><img src=\"https://media.example/tall.png\"></p>");
    messages[1] = ChatMessage(fields);
    model.setMessages(messages, QStringLiteral("1"));
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    view.repaint();
    const int row = model.rowOfMessage(messages[1].id());
    // Taken while the picture is still held back, so it is the row's height without it.
    const QRect before = view.rowRect(row);
    QVERIFY(!before.isEmpty());
    // The request may come after the first paint, so it is waited for; an answer given earlier
    // would find nothing to answer.
    QTRY_VERIFY(images.heldCount() > 0);

    // 240 high, while the check below asks for 200 more pixels, which leaves room for scaling and
    // for the line that was already there.
    QImage tall(200, 240, QImage::Format_RGB32);
    tall.fill(Qt::darkCyan);
    images.answer(tall);
    // The picture's own line was empty before it came.
    QTRY_VERIFY2_WITH_TIMEOUT(view.rowRect(row).height() >= before.height() + 200,
                              qPrintable(QStringLiteral("%1 -> %2").arg(before.height()).arg(view.rowRect(row).height())),
                              10000);
    // Both neighbours are checked, as a row that grew in place would overlap the next one and one
    // that grew upwards the one before.
    QVERIFY(view.rowRect(row - 1).bottom() < view.rowRect(row).top());
    QVERIFY(view.rowRect(row).bottom() < view.rowRect(row + 1).top());
    // The picture is drawn inside its own row.
    const QImage shot = view.viewport()->grab().toImage();
    const QRect rowBox = view.rowRect(row);
    int cyanRows = 0;
    for (int y = 0; y < shot.height(); ++y) {
        bool cyan = false;
        // Looks at every fourth pixel of a line, which is enough for a picture about 200 wide, and
        // stops at the first one of that colour.
        for (int x = 0; x < shot.width() && !cyan; x += 4) cyan = shot.pixelColor(x, y) == QColor(Qt::darkCyan);
        if (!cyan) continue;
        ++cyanRows;
        QVERIFY2(rowBox.contains(rowBox.center().x(), y), qPrintable(QString::number(y)));
    }
    // Without this count a picture that was never drawn would pass the check for staying inside
    // its row.
    QVERIFY(cyanRows >= 200);
    // Saves the picture for looking at when the variable names a directory; the test's result does
    // not depend on it.
    if (qEnvironmentVariableIsSet("VELMOR_SHOTS_DIR"))
        shot.save(qEnvironmentVariable("VELMOR_SHOTS_DIR") + QStringLiteral("/late-picture.png"));
}

void ConversationPageTest::pressOnTheVoiceNoteTrackSeeks() {
    MediaPage m;
    QVERIFY(m.show(QStringLiteral("voice"), QStringLiteral("https://media.example/note.m4a"), 600));
    MessageListView* list = m.list;
    FakeMediaPlayer* player = m.players.last();
    // 10 seconds long, so a fraction of the track is easy to turn into a time: 0.75 is 7,500 ms.
    player->finishOpening(10s);
    auto* voice = list->findChild<InlineVoiceNote*>();
    // The media fields are in the order video, voice note, animation. The note has to be given, as
    // the track is part of its controls.
    const QRectF track = targetIn(list, m.row, MessageRowPainter::Target::voiceSeek, {nullptr, voice, nullptr});
    QVERIFY(!track.isEmpty());
    const auto at = [&](qreal fraction) {
        // A press lands on a whole pixel, so the time it stands for is slightly off; the checks
        // allow 100 ms for that.
        return QPoint(int(std::round(track.left() + fraction * track.width())), int(track.center().y()));
    };
    // A click on the track seeks there; a drag keeps seeking until the button is let go.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at(0.75));
    QVERIFY(!player->seeks.isEmpty());
    QVERIFY(qAbs(player->seeks.last().count() - 7500) <= 100);
    QTest::mousePress(list->viewport(), Qt::LeftButton, {}, at(0.1));
    // Built by hand to state that the left button is held during the move, which is what makes it
    // a drag.
    QMouseEvent drag(QEvent::MouseMove, QPointF(at(0.5)), list->viewport()->mapToGlobal(QPointF(at(0.5))), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &drag);
    // Checked before the release: the seek has to follow the drag and not wait for its end.
    QVERIFY(qAbs(player->seeks.last().count() - 5000) <= 100);
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, at(0.5));
}

// The keyboard is elsewhere and the voice note stands half below the list's edge: the click
// that gives the list the focus plays the note where it is, and nothing scrolls under it.
void ConversationPageTest::clickThatFocusesTheListLandsWhereAimed() {
    MediaPage m;
    QVERIFY(m.show(QStringLiteral("voice"), QStringLiteral("https://media.example/note.m4a"), 330));
    MessageListView* list = m.list;
    // Focus moves only within an active window, and both hasFocus() checks below depend on it.
    m.page.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&m.page));
    auto* voice = list->findChild<InlineVoiceNote*>();
    QVERIFY(voice);
    m.players.last()->finishOpening(10s);
    const QRectF play = targetIn(list, m.row, MessageRowPainter::Target::voicePlay, {nullptr, voice, nullptr});
    QVERIFY(!play.isEmpty());
    // The note's row is cut by the bottom edge; its play button is still in sight.
    const QRect rowBox = list->rowRect(m.row);
    const int viewportHeight = list->viewport()->height();
    // Puts three quarters of the row above the bottom edge. With a view of 200, a row of 80 and
    // its top at 110, the list scrolls by 200 - 60 - 110 = 30: the row then runs from 140 to 220
    // and is cut by 20.
    list->scrollByUser(viewportHeight - rowBox.height() * 3 / 4 - rowBox.top());
    const QRect moved = list->rowRect(m.row);
    // The button moves with its row, so its old rectangle is shifted by the same distance instead
    // of being probed for again.
    const QRectF shownPlay = play.translated(0, moved.top() - rowBox.top());
    // The premise of the test: a row wholly in view would give the list no reason to scroll when
    // it takes the focus.
    QVERIFY2(moved.bottom() > viewportHeight && shownPlay.bottom() < viewportHeight,
             qPrintable(QStringLiteral("row %1..%2, play to %3, in %4")
                            .arg(moved.top()).arg(moved.bottom()).arg(shownPlay.bottom()).arg(viewportHeight)));
    m.page.composer()->setFocus(Qt::TabFocusReason);
    QVERIFY(!list->hasFocus());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, shownPlay.center().toPoint());
    QVERIFY(list->hasFocus());
    // Bringing the focused row fully into view would move the button away between the press and
    // the release, and the click would miss.
    QCOMPARE(list->rowRect(m.row).top(), moved.top());
    QVERIFY(voice->isPlaying());
    // The click also makes the note's message the current one, so the keyboard goes on from there.
    QCOMPARE(list->currentMessageId(), QStringLiteral("6"));
}

void ConversationPageTest::videoTakesItsAspectRatioAndSeeks() {
    MediaPage m;
    QVERIFY(m.show(QStringLiteral("video"), QStringLiteral("https://media.example/portrait.mp4"), 800));
    MessageListView* list = m.list;
    const int row = m.row;
    // The height with the box used until the video's size is known, 320 by 180. At 1080 by 1920
    // the box becomes 320 * 1920 / 1080 = 569 high, so the row has to grow by 389.
    const int before = list->rowRect(row).height();
    FakeMediaPlayer* player = m.players.last();
    player->finishOpening(20s, QSize(1080, 1920));
    // A portrait video is 320 wide and as tall as its aspect ratio makes it.
    QTRY_COMPARE(list->rowRect(row).height(), before + 569 - 180);

    auto* video = list->findChild<InlineVideo*>();
    QVERIFY(video);
    // Playing from here on, which the last check needs: full screen has to stop it.
    video->togglePlayback();
    const MessageRowPainter::Media media{video, nullptr, nullptr};
    const QRectF track = targetIn(list, row, MessageRowPainter::Target::videoSeek, media);
    QVERIFY(!track.isEmpty());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(int(track.left() + track.width() / 2), int(track.center().y())));
    QVERIFY(!player->seeks.isEmpty());
    // The middle of 20 seconds. The allowance is twice that of the voice note, since one pixel
    // stands for more time here.
    QVERIFY(qAbs(player->seeks.last().count() - 10000) <= 200);

    QSignalSpy fullScreen(list, &MessageListView::videoFullScreenRequested);
    const QRectF button = targetIn(list, row, MessageRowPainter::Target::videoFullScreen, media);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, button.center().toPoint());
    QCOMPARE(fullScreen.count(), 1);
    // Asking for full screen also pauses the video in the row, so it does not play in two places.
    QVERIFY(!player->isPlaying());
}

// First checks the rules for each row on plain values, then opens a real menu and clicks its first
// entry.
void ConversationPageTest::moreMenuRowsShowTheirRequests() {
    using Menu = ConversationMoreMenu;
    Menu::Values values;
    values.canChange = true;
    values.isPinned = true;
    values.isDeleting = true;
    // While a delete runs: its row spins in the error colour; pin and archive wait.
    const Menu::Row remove = Menu::rowFor(Menu::Entry::remove, values);
    QVERIFY(remove.busy && !remove.enabled);
    QCOMPARE(remove.colour, AppNeutralColors::error(false));
    // The label names what a click would do, so a pinned conversation offers to unpin.
    QCOMPARE(Menu::rowFor(Menu::Entry::togglePin, values).label, AppTranslations::text(QStringLiteral("unpin_conversation")));
    QVERIFY(!Menu::rowFor(Menu::Entry::togglePin, values).enabled);
    // Archive is held back by the delete but does not spin, as the work under way is not its own.
    QVERIFY(!Menu::rowFor(Menu::Entry::toggleArchive, values).busy);
    // Looking at the contact changes nothing, so it stays open during a delete.
    QVERIFY(Menu::rowFor(Menu::Entry::contactInfo, values).enabled);

    Menu menu(values);
    QVERIFY(menu.rowWidget(Menu::Entry::remove)->findChild<QWidget*>(QStringLiteral("rowSpinner")));
    QCOMPARE(menu.rowWidget(Menu::Entry::contactInfo)->height(), Menu::rowHeight);
    QSignalSpy chosen(&menu, &Menu::chosen);
    menu.popup(QPoint(100, 100));
    QTRY_VERIFY(menu.isVisible());
    QWidget* info = menu.rowWidget(Menu::Entry::contactInfo);
    QTest::mouseClick(info, Qt::LeftButton, {}, info->rect().center());
    QCOMPARE(chosen.count(), 1);
    QCOMPARE(chosen.first().first().value<Menu::Entry>(), Menu::Entry::contactInfo);
    // A choice closes the menu as well as reporting it.
    QVERIFY(!menu.isVisible());
}

// A badge shows the site's picture for its reaction once the picture is here; until then its
// emoji. Only the row that waited repaints, and the list is not rebuilt for it.
void ConversationPageTest::reactionBadgeTakesTheSitePictureWhenItArrives() {
    HeldList l;
    QList<ChatMessage> messages = conversation(QStringLiteral("5"), 3).messages().toList();
    ChatMessage::Fields fields = messages[1].fields();
    fields.reactions = {{QStringLiteral("yay"), 2}};
    fields.reactionsTotalCount = 2;
    messages[1] = ChatMessage(fields);
    QVERIFY(l.show(messages, {pictured(QStringLiteral("yay"), QStringLiteral("https://media.example/yay.png"))}));
    // One request for the one reaction that has a picture, made when its row is painted.
    QTRY_COMPARE(l.images.heldCount(), 1);
    const int row = l.model.rowOfMessage(messages[1].id());
    const QRectF chip = targetIn(&l.view, row, MessageRowPainter::Target::chip, {});
    QVERIFY(!chip.isEmpty());
    // The middle of the first badge: 8 pixels of padding and half of its 18 pixel width, so 17
    // from the chip's left edge.
    const QPoint badge(int(chip.left() + 8 + 9), int(chip.center().y()));
    // Makes sure that the later magenta comes from the picture and was not there before.
    QVERIFY(!near(l.shot().pixelColor(badge), Qt::magenta));

    QSignalSpy resets(&l.model, &QAbstractItemModel::modelReset);
    PaintRegions painted;
    // Installed after the first paint, so it gathers only what the arriving picture causes to be
    // drawn.
    l.view.viewport()->installEventFilter(&painted);
    l.images.answer(solid(Qt::magenta));
    QTRY_VERIFY(painted.count > 0);
    const QRect rowBox = l.view.rowRect(row);
    const QRect repainted = painted.region.boundingRect();
    // The repainted area has to lie within the row, give or take 2 pixels below it; a repaint of
    // the whole view would start above the row.
    QVERIFY2(repainted.top() >= rowBox.top() && repainted.bottom() <= rowBox.bottom() + 2,
             qPrintable(QStringLiteral("%1 to %2 in a row from %3 to %4")
                            .arg(repainted.top()).arg(repainted.bottom()).arg(rowBox.top()).arg(rowBox.bottom())));
    QVERIFY(near(l.shot().pixelColor(badge), Qt::magenta));
    // A reset would drop the layouts and the place in the list for the sake of one badge.
    QCOMPARE(resets.size(), 0);
}

// The message menu offers a reaction with the site's picture as that picture.
void ConversationPageTest::menuReactionShowsTheSitePicture() {
    // The menu is given no picture provider here, so the picture is fetched over HTTP from a
    // server on this machine.
    LoopbackServer server;
    QVERIFY(server.isListening());
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    solid(QColor(0x10, 0xB0, 0x40)).save(&buffer, "PNG");
    const QString path = QStringLiteral("uploads/test/yay.png");
    // Stored under the same path that is put after the base address below, or the request would
    // find nothing.
    server->store().media.put(path, png, QStringLiteral("image/png"));
    QWidget window;
    window.resize(600, 500);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    MessageMenuProps menu;
    menu.anchorRect = QRect(300, 400, 4, 4);
    ChatReactionType::Fields love;
    love.key = QStringLiteral("love");
    love.enabled = true;
    menu.reactionTypes = {ChatReactionType(love), pictured(QStringLiteral("yay"), server->baseUrl() + QLatin1Char('/') + path)};
    auto* overlay = new MessageMenuOverlay(menu, &window);
    const QList<QToolButton*> options = overlay->findChildren<QToolButton*>(QStringLiteral("messageMenuReaction"));
    QCOMPARE(options.size(), 2);
    // A type without a picture address keeps its emoji.
    QCOMPARE(options[0]->text(), MessengerViewHelpers::reactionEmoji(QStringLiteral("love")));
    // Samples the middle of the button again and again until the picture has come through the
    // network, for at most 20 seconds.
    QTRY_VERIFY_WITH_TIMEOUT(near(options[1]->grab().toImage().pixelColor(24, 24), QColor(0x10, 0xB0, 0x40)), 20000);
    // A picture has no text of its own, so the reaction's name has to be given to screen readers
    // separately.
    QCOMPARE(options[1]->accessibleName(), MessengerViewHelpers::reactionName(QStringLiteral("yay"), QStringLiteral("yay")));
    overlay->choose(std::nullopt);
}

// A story reaction that carries no key of its own shows the message's story reaction, with the
// site's picture for it.
void ConversationPageTest::storyReactionCardShowsTheReactionPicture() {
    HeldList l;
    // The action's own reaction is empty and the message's is "yay", so a picture can only come
    // through the fallback.
    const ChatMessage reacted = storyAction(1, QStringLiteral("story_reaction"), std::nullopt, QStringLiteral("image"),
                                            QString(), QStringLiteral("yay"));
    QVERIFY(l.show({reacted}, {pictured(QStringLiteral("yay"), QStringLiteral("https://media.example/yay.png"))}));
    QTRY_COMPARE(l.images.heldCount(), 1);
    l.images.answer(solid(Qt::magenta));
    const QRect row = l.view.rowRect(0);
    // The picture is drawn once, at the size of the card's reaction.
    const auto drawn = [&] {
        const QImage shot = l.shot();
        int magenta = 0;
        for (int y = row.top(); y <= row.bottom(); ++y)
            for (int x = row.left(); x <= row.right(); ++x) magenta += near(shot.pixelColor(x, y), Qt::magenta);
        // A square of 22 pixels has 484 of them. More would mean a larger picture or a second
        // copy; 200 or fewer would mean that it is missing or mostly cut off.
        return magenta > 200 && magenta <= 22 * 22;
    };
    QTRY_VERIFY(drawn());
}

// A video story without a thumbnail still shows the story mark, under the play sign: on a dark
// page the video's card is the photo's card with only the white sign added, nowhere darker.
void ConversationPageTest::videoStoryWithoutThumbnailShowsTheStoryMark() {
    // Draws the card in a list of its own, so nothing kept from one kind of media can reach the
    // other. If the list does not show, the image is null and is caught below.
    const auto cardOf = [](const QString& mediaType) {
        HeldList l;
        l.view.setLook({true, Qt::LeftToRight});
        return l.show({storyAction(1, QStringLiteral("story_reply"), std::nullopt, mediaType)}, {}) ? l.shot() : QImage();
    };
    const QImage photo = cardOf(QStringLiteral("image"));
    const QImage video = cardOf(QStringLiteral("video"));
    // Equal sizes are needed before the pixels can be compared one by one.
    QVERIFY(!photo.isNull() && photo.size() == video.size());
    int differing = 0;
    int darker = 0;
    for (int y = 0; y < photo.height(); ++y)
        for (int x = 0; x < photo.width(); ++x) {
            const int a = qGray(photo.pixel(x, y));
            const int b = qGray(video.pixel(x, y));
            if (a != b) ++differing;
            // Counts only clear losses of more than 30 grey levels. The white sign makes pixels
            // lighter, so a dark plate in place of the mark is what would show up here.
            if (b < a - 30) ++darker;
        }
    // Some pixels have to differ, or the play sign was not drawn at all.
    QVERIFY(differing > 20);
    QVERIFY2(darker <= 3, qPrintable(QString::number(darker)));
}

// The header's buttons are search, pin, the two calls and the more menu; the contact panel
// opens from the menu's first entry.
void ConversationPageTest::headerHasTheListedButtonsAndTheMenuOpensTheContact() {
    ConversationPage page;
    page.resize(900, 600);
    page.show();
    page.setProps(props(conversation(QStringLiteral("5"), 3)));
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QStringList shown;
    for (MessengerActionIcon* button : page.findChildren<MessengerActionIcon*>())
        if (button->isVisible()) shown << button->objectName();
    // Sorted because children are found in the order of the widget tree; the check is about which
    // buttons there are and not about their places.
    shown.sort();
    QCOMPARE(shown, QStringList({QStringLiteral("audioCall"), QStringLiteral("conversationMoreActions"),
                                 QStringLiteral("pinConversation"), QStringLiteral("searchInChat"),
                                 QStringLiteral("videoCall")}));
    QSignalSpy info(&page, &ConversationPage::openContactInfoRequested);
    QTest::mouseClick(page.findChild<MessengerActionIcon*>(QStringLiteral("conversationMoreActions")), Qt::LeftButton);
    ConversationMoreMenu* menu = nullptr;
    // The menu is a popup made by the click, so it is found through the application. The inner
    // brackets keep the assignment, which the macro repeats until it gives a menu.
    QTRY_VERIFY((menu = qobject_cast<ConversationMoreMenu*>(QApplication::activePopupWidget())));
    QWidget* row = menu->rowWidget(ConversationMoreMenu::Entry::contactInfo);
    QTest::mouseClick(row, Qt::LeftButton, {}, row->rect().center());
    QCOMPARE(info.count(), 1);
}

// A drag on a voice note scrolls the list and does not play it; a click there still plays.
void ConversationPageTest::dragScrollsTheListAndClicksNothing() {
    MediaPage m;
    QVERIFY(m.show(QStringLiteral("voice"), QStringLiteral("https://media.example/note.m4a"), 420));
    MessageListView* list = m.list;
    m.players.last()->finishOpening(10s);
    auto* voice = list->findChild<InlineVoiceNote*>();
    QVERIFY(voice);
    // Probed before the drag, so its rectangle belongs to the list's first position and later
    // points have to add the 60 pixels.
    const QRectF play = targetIn(list, m.row, MessageRowPainter::Target::voicePlay, {nullptr, voice, nullptr});
    QVERIFY(!play.isEmpty());
    const int top = list->rowRect(m.row).top();
    const QPoint from = play.center().toPoint();
    QTest::mousePress(list->viewport(), Qt::LeftButton, {}, from);
    // Moves by 15, 30, 45 and 60 pixels from the press, in steps as a hand would, so the list can
    // tell a drag from an unsteady click.
    for (int i = 1; i <= 4; ++i) {
        const QPointF at = from + QPoint(0, 15 * i);
        QMouseEvent move(QEvent::MouseMove, at, list->viewport()->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(list->viewport(), &move);
    }
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, from + QPoint(0, 60));
    list->repaint();
    // The full 60 pixels, including the first ones before the drag was recognised, so the row
    // stays under the pointer.
    QCOMPARE(list->rowRect(m.row).top(), top + 60);
    QVERIFY(!list->isAtNewest());
    QVERIFY(!voice->isPlaying());
    // The button has moved down with its row, so the same note is hit 60 pixels lower; the drag
    // must not have left the list ignoring clicks.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, from + QPoint(0, 60));
    QVERIFY(voice->isPlaying());
    QCOMPARE(list->rowRect(m.row).top(), top + 60);
}

// While the composer's panel is open the list is shorter: at the newest message it stays
// there; scrolled up, the message at its bottom edge stays at that edge.
void ConversationPageTest::pickerPanelKeepsWhatTheListShows() {
    // Declared before the page, whose composer keeps a pointer to it.
    MemoryPreferencesStore preferences;
    ConversationPage page;
    page.composer()->setPreferences(&preferences);
    page.resize(700, 1000);
    page.show();
    page.setProps(props(conversation(QStringLiteral("5"), 30)));
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    MessageListView* list = page.messageList();
    MessageComposer* composer = page.composer();
    const int newest = list->model()->rowOfMessage(QStringLiteral("30"));
    // The distance from a row's lower edge to the bottom of the view, negative if the row is cut
    // there. The 1 is added because QRect::bottom() is the last pixel inside: top 0 and height 10
    // give 9.
    const auto bottomGap = [list](int row) {
        list->repaint();
        return list->viewport()->height() - (list->rowRect(row).bottom() + 1);
    };
    const int listHeight = list->height();
    const int newestGap = bottomGap(newest);
    // The panel opens and closes in steps, so each toggle waits until the composer has its final
    // height; measuring earlier would catch a height in between.
    const auto toggle = [composer] {
        QTest::mouseClick(composer->emojiButton(), Qt::LeftButton);
        return QTest::qWaitFor([composer] { return !composer->isResizing(); }, VelmorTest::patienceMs);
    };
    QVERIFY(toggle());
    QVERIFY(composer->isPickerOpen());
    // The list gives up the room the composer takes (the column's layout may round by one),
    // once the column has laid itself out again after the composer's last step.
    QVERIFY(QTest::qWaitFor(
        [&] { return qAbs(list->height() - (listHeight - (composer->height() - MessageComposer::barHeight))) <= 1; },
        VelmorTest::patienceMs));
    QVERIFY(list->isAtNewest());
    // The newest message keeps its distance from the edge although the edge has moved up by the
    // panel's height.
    QCOMPARE(bottomGap(newest), newestGap);
    QVERIFY(toggle());
    QVERIFY(!composer->isPickerOpen());
    // Waited for and exact: the second half compares gaps and needs the list at its first height
    // again.
    QVERIFY(QTest::qWaitFor([&] { return list->height() == listHeight; }, VelmorTest::patienceMs));

    list->scrollByUser(300);
    list->repaint();
    int edge = -1;
    // Looks upwards from the lowest line for a row. rowAt() gives a negative number where there is
    // none, so a gap between rows at the edge is passed over.
    for (int y = list->viewport()->height() - 1; y > 0 && edge < 0; --y) edge = list->rowAt(y);
    QVERIFY(edge >= 0 && edge != newest);
    const int gap = bottomGap(edge);
    QVERIFY(toggle());
    // The same gap in a shorter view means that the rows moved up with the edge; a list holding on
    // to its top would have hidden this row behind the panel.
    QCOMPARE(bottomGap(edge), gap);
    QVERIFY(!list->isAtNewest());
}

// Supplies main() with a QApplication, which widgets need. The .moc include belongs to it, because
// the test class with Q_OBJECT is defined in a source file and not in a header.
QTEST_MAIN(ConversationPageTest)
#include "tst_conversation_page.moc"
