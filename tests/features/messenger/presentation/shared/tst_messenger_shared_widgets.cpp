/*
 * Checks the messenger's shared widgets and helpers with Qt Test: avatar colours and initials,
 * text formatting, link filtering, list diffs, the seek slider, the snack bar, confirmation
 * dialogs and dropdowns. A slot ending in _data fills a table, and the slot of the same name
 * without that ending runs once per row, reading the columns by name. The display language is
 * shared by the whole process: it is set to English before the first test, and the test that
 * switches it puts it back, since other tests compare English words. Tests of the snack bar build
 * a window on the stack and then a host on it, show the window, and only then ask for messages,
 * because the bar's place depends on what the window shows at that moment.
 */
#include <QApplication>
#include <QDialog>
#include "core/chat/chat_shared_item.h"
#include "features/messenger/presentation/shared/keyed_list_diff.h"
#include "features/messenger/presentation/shared/messenger_accent.h"
#include "features/messenger/presentation/shared/messenger_action_icon.h"
#include "features/messenger/presentation/shared/messenger_avatar.h"
#include "features/messenger/presentation/shared/messenger_confirm_dialog.h"
#include "features/messenger/presentation/shared/messenger_button.h"
#include "features/messenger/presentation/shared/messenger_initial_avatar.h"
#include "features/messenger/presentation/shared/messenger_panel_message.h"
#include "features/messenger/presentation/shared/messenger_view_helpers.h"
#include "core/theme/field_dropdown_style.h"
#include "features/messenger/presentation/shared/bubble_ink.h"
#include "features/messenger/presentation/shared/snack_bar_host.h"
#include "features/messenger/presentation/shared/seek_slider.h"
#include "translations/app_translations.h"
#include "support/announcement_listener.h"
#include "support/paint_regions.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QStyleOptionComboBox>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <QPainter>
#include <QPaintEvent>
#include <QToolButton>
#include <QPushButton>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>
#include "support/patient_waits.h"

using namespace std::chrono_literals;

// Qt Test calls the private slots by reflection, so a test exists only if it is declared here, and
// a table slot has to carry its test's name plus _data. initTestCase is a name Qt Test reserves
// and runs once, before the others.
class TestMessengerSharedWidgets : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // As the application runs: with a display language (English), whose texts the checks read.
    void initTestCase() { AppTranslations::setCurrentLocale(AppLocale{}); }
    void accentOfASeed_data();
    void accentOfASeed();
    void initials_data();
    void initials();
    void avatarFillAndDot();
    void avatarPresenceRepaintsTheDotAlone();
    void avatarWithoutItsPictureShowsInitialsOnNoFill();
    void actionIconWithoutActionIgnoresPresses();
    void panelMessage();
    void reactionEmoji_data();
    void reactionEmoji();
    void audioDuration_data();
    void audioDuration();
    void htmlText_data();
    void htmlText();
    void fileSizes_data();
    void fileSizes();
    void sharedItemSubtitle();
    void onlyWebAndMailLinksOpen_data();
    void onlyWebAndMailLinksOpen();
    void diffTurnsOneListIntoAnother();
    void diffMovesARowInOneStep();
    void snackBarReplacesAndExpires();
    void seekSliderColoursThePlayedPart_data();
    void seekSliderColoursThePlayedPart();
    void snackBarWithActionStaysUntilTaken();
    void ownBubbleInkReads_data();
    void ownBubbleInkReads();
    void ownBubbleInkFollowsTheFill_data();
    void ownBubbleInkFollowsTheFill();
    void snackBarOfADialogShowsOverItsDimming();
    void snackBarShowsOnADialogOverItsPlace();
    void snackBarKeepsFieldsClear_data();
    void snackBarKeepsFieldsClear();
    void snackBarMovesWithThePageUnderIt();
    void snackBarFollowsTheLanguage();
    void snackBarIsSpoken();
    void snackBarKeepsADisabledFieldClear();
    void snackBarKeepsAskedControlsClear();
    void snackBarShowsOnTheWindowOnTop();
    void snackBarStandsAboveTheWindowsOverlays();
    void snackBarSitsOverItsAreaSizedToItsText();
    void snackBarWidth_data();
    void snackBarWidth();
    void confirmationAnswers();
    void dropdownsLookLikeTheirFields_data();
    void dropdownsLookLikeTheirFields();
    void dropdownsSayWhatTheyChoose();
};

// The expected colour follows the sum of the seed's character codes mod 7. Spaces count and are
// not trimmed: "abc" sums to 294 and gives 0, while " abc " adds 2 x 32 and 358 gives 1. A seed of
// spaces alone is an exception: three of them sum to 96, which would give 5, yet the colour of 0
// is expected, the same as for an empty seed.
void TestMessengerSharedWidgets::accentOfASeed_data() {
    QTest::addColumn<QString>("seed");
    QTest::addColumn<uint>("colour");
    QTest::newRow("abc: 294 mod 7 = 0") << "abc" << 0xFF7A7CFFu;
    QTest::newRow("spaces count: 358 mod 7 = 1") << " abc " << 0xFFFE916Au;
    QTest::newRow("spaces only") << "   " << 0xFF7A7CFFu;
    QTest::newRow("empty") << "" << 0xFF7A7CFFu;
    QTest::newRow("b: 98 mod 7 = 0") << "b" << 0xFF7A7CFFu;
    QTest::newRow("e: 101 mod 7 = 3") << "e" << 0xFFBA7A8Eu;
    QTest::newRow("g: 103 mod 7 = 5") << "g" << 0xFF6A90C2u;
    QTest::newRow("h: 104 mod 7 = 6") << "h" << 0xFFE8C2ACu;
}

void TestMessengerSharedWidgets::accentOfASeed() {
    QFETCH(QString, seed);
    QFETCH(uint, colour);
    // Comparing rgba() takes in the alpha byte as well, so an accent that came back translucent
    // would fail even with the right red, green and blue.
    QCOMPARE(messengerAccentFromSeed(seed).rgba(), QRgb(colour));
}

void TestMessengerSharedWidgets::initials_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("initials");
    // Only the first and the last word count, so "lovelace" in the middle leaves no trace, and
    // runs of spaces do not produce empty words. A single word gives one letter, not the same
    // letter twice.
    QTest::newRow("first and last word") << "  ada   lovelace  king " << "AK";
    QTest::newRow("one word") << "ada" << "A";
    // A name without any visible character still has to put something in the circle, so both the
    // empty and the blank name fall back to a question mark.
    QTest::newRow("empty") << "" << "?";
    QTest::newRow("blank") << " \t " << "?";
    QTest::newRow("emoji name: the whole emoji, no lone surrogate")
        << QString::fromUcs4(U"\U0001F600 smile") << QString::fromUcs4(U"\U0001F600S");
    // An initial is what a reader sees as one character, not one QChar. The thumb with its skin
    // tone is two code points and four UTF-16 units; taking the first unit would leave half a
    // surrogate pair, and taking the first code point would lose the tone.
    QTest::newRow("emoji with a skin tone stays whole")
        << QString::fromUcs4(U"\U0001F44D\U0001F3FD") << QString::fromUcs4(U"\U0001F44D\U0001F3FD");
    QTest::newRow("flag stays whole") << QString::fromUcs4(U"\U0001F1EB\U0001F1F7 team")
                                      << QString::fromUcs4(U"\U0001F1EB\U0001F1F7T");
    // The accent is a separate code point after the "e". It has to travel with the letter when
    // that is put in capitals, so the result is "E", the accent, then "Z".
    QTest::newRow("accent on its own code point") << QStringLiteral("e\u0301mile zola") << QStringLiteral("E\u0301Z");
    QTest::newRow("Arabic") << QStringLiteral("\u0633\u0627\u0631\u0629 \u0639\u0644\u064A")
                            << QStringLiteral("\u0633\u0639");
}

// The group check runs for each row of the table as well, so the "G" is shown to win even over
// names whose own initials would be a question mark or an emoji.
void TestMessengerSharedWidgets::initials() {
    QFETCH(QString, name);
    QFETCH(QString, initials);
    QCOMPARE(MessengerInitialAvatar::initialsOf(name), initials);
    // A group shows "G", whatever its name.
    QCOMPARE(MessengerInitialAvatar(name, true, 40).text(), QStringLiteral("G"));
}

void TestMessengerSharedWidgets::avatarFillAndDot() {
    // The picture address is two spaces. That has to count as having no picture, which is why the
    // gradient is expected below and not the empty fill that goes with an address.
    MessengerAvatar avatar({QStringLiteral("Unknown user"), 42, messengerAccentFromSeed("Unknown user"), true, false,
                            QStringLiteral("  ")},
                           false);
    QCOMPARE(avatar.fill(), MessengerAvatar::Fill::gradient);
    QCOMPARE(avatar.initialsText(), QStringLiteral("UU"));
    QCOMPARE(avatar.size(), QSize(42, 42));
    // The dot is a fifth of the avatar's size, 42 x 0.2 = 8.4, and the font 28 % of it, 42 x 0.28
    // = 11.76. Both stay fractions; rounding either to whole pixels would fail here.
    QCOMPARE(MessengerAvatar::onlineDotDiameter(42), 8.4);
    QCOMPARE(MessengerInitialAvatar(QStringLiteral("x"), false, 42).fontPixelSize(), 11.76);
    // The gradient runs from 86 % of the accent to the accent.
    QImage image(42, 42, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // The painter lives in a block of its own so that it has finished with the image before
        // the pixels are read.
        QPainter painter(&image);
        QVERIFY(MessengerAvatar::paint(painter, {0, 0}, avatar.values(), false));
    }
    const QColor accent = avatar.values().accent;
    // The point lies inside the circle, left of the initials and away from the dot, so only the
    // fill shows there. Colour and alpha are compared with some slack because a premultiplied
    // image rounds them: 0.86 x 255 is 219.3, so any alpha from 217 up passes.
    const QColor fill = image.pixelColor(8, 30);
    QVERIFY(qAbs(fill.red() - accent.red()) < 4 && qAbs(fill.blue() - accent.blue()) < 4);
    QVERIFY(fill.alpha() >= qFloor(0.86 * 255) - 2);
    // The green dot at the lower right.
    QCOMPARE(image.pixelColor(qRound(42 - 2 - 4.2), qRound(42 - 2 - 4.2)).rgb(), QColor::fromRgba(0xFF22C55E).rgb());
}

void TestMessengerSharedWidgets::avatarPresenceRepaintsTheDotAlone() {
    MessengerAvatarValues values{QStringLiteral("Lena"), 42, QColor(Qt::blue), true, false, QString()};
    QWidget window;
    window.resize(80, 80);
    auto* avatar = new MessengerAvatar(values, false, &window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Gathers what the avatar is asked to repaint. Showing the window paints the whole avatar, so
    // those events are worked off and the region is emptied before the change under test;
    // otherwise the centre would already be in it.
    PaintRegions paints;
    avatar->installEventFilter(&paints);
    QCoreApplication::processEvents();
    paints.region = {};

    // Only the presence flag differs from the values already set, which is what allows the avatar
    // to repaint a small part. The repaint is delivered later by the event loop, hence the wait
    // for a region that is not empty.
    values.showOnline = false;
    avatar->setValues(values, false);
    QTRY_VERIFY(!paints.region.isEmpty());
    // The dot's rectangle has fractional edges, so it is widened to whole pixels and then by the
    // ring's width rounded up. A smaller repaint would leave a rim of the old dot on screen. The
    // avatar's centre, 21,21, must stay out of the region.
    const QRect dot = MessengerAvatar::onlineDotRect(42).toAlignedRect();
    const int ring = qCeil(MessengerAvatar::onlineRingWidth);
    QVERIFY(paints.region.contains(dot.adjusted(-ring, -ring, ring, ring)));
    QVERIFY(!paints.region.contains(QPoint(21, 21)));
    // What it paints there no longer shows the dot.
    const QColor green = QColor::fromRgba(0xFF22C55E);
    // grab() draws the widget at once with its present values, so the dot's colour can be read
    // without waiting for the event loop.
    QVERIFY(avatar->grab().toImage().pixelColor(dot.center()).rgb() != green.rgb());
    values.showOnline = true;
    avatar->setValues(values, false);
    QCOMPARE(avatar->grab().toImage().pixelColor(dot.center()).rgb(), green.rgb());

    // Anything else repaints the whole circle.
    QCoreApplication::processEvents();
    paints.region = {};
    values.name = QStringLiteral("Bo");
    avatar->setValues(values, false);
    QTRY_VERIFY(paints.region.contains(QPoint(21, 21)));
}

// A picture address takes the gradient away even when the picture cannot be shown. The initials
// then stand alone on a transparent ground, so the test looks for a hole in the circle and for
// light letters.
void TestMessengerSharedWidgets::avatarWithoutItsPictureShowsInitialsOnNoFill() {
    // A picture address that is not on the web never loads: initials, no gradient.
    const MessengerAvatarValues values{QStringLiteral("Bo Li"), 40, QColor(Qt::red), false, false,
                                       QStringLiteral("file:///etc/hostname")};
    MessengerAvatar avatar(values, true);
    QCOMPARE(avatar.fill(), MessengerAvatar::Fill::none);
    QImage image(40, 40, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        QVERIFY(MessengerAvatar::paint(painter, {0, 0}, values, true));
    }
    // This pixel is 14 px left of the centre of a circle with a 20 px radius, so it is inside the
    // circle but beside the letters. A gradient would make it opaque.
    QCOMPARE(image.pixelColor(6, 20).alpha(), 0);
    // Counts pixels that are both light and nearly opaque. The red accent has a lightness of only
    // 127 and can't be mistaken for lettering, and a handful of stray edge pixels is not enough to
    // pass.
    int white = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) white += image.pixelColor(x, y).lightness() > 200 && image.pixelColor(x, y).alpha() > 200;
    QVERIFY(white > 10);
}

// An icon without an action is still a full 44 x 44 widget, so that it takes the same room in a
// row, but a press on it emits nothing. With an action, the hint doubles as the name a screen
// reader gets, since the icon itself has no text.
void TestMessengerSharedWidgets::actionIconWithoutActionIgnoresPresses() {
    MessengerActionIcon silent({AppIconGlyph::refresh, false, false, std::nullopt, false});
    QSignalSpy silentTaps(&silent, &MessengerActionIcon::tapped);
    QTest::mouseClick(&silent, Qt::LeftButton);
    QCOMPARE(silentTaps.count(), 0);
    QVERIFY(silent.toolTip().isEmpty());
    QCOMPARE(silent.size(), QSize(44, 44));

    MessengerActionIcon button({AppIconGlyph::refresh, true, true, QStringLiteral("Refresh"), true});
    QSignalSpy taps(&button, &MessengerActionIcon::tapped);
    QTest::mouseClick(&button, Qt::LeftButton);
    QCOMPARE(taps.count(), 1);
    QCOMPARE(button.toolTip(), QStringLiteral("Refresh"));
    QCOMPARE(button.accessibleName(), QStringLiteral("Refresh"));
}

// The message is given far more room than a line of text needs, and its subtitle has to keep to
// maxWidth within those 1000 px. Widths are settled by the layout when the widget is shown, so
// they are read only after that.
void TestMessengerSharedWidgets::panelMessage() {
    MessengerPanelMessage message(QStringLiteral("No calls yet"), QStringLiteral("Calls appear here."), true);
    message.resize(1000, 600);
    message.show();
    QVERIFY(QTest::qWaitForWindowExposed(&message));
    QCOMPARE(message.title(), QStringLiteral("No calls yet"));
    auto* subtitle = message.findChild<QLabel*>(QStringLiteral("panelMessageSubtitle"));
    QVERIFY(subtitle->width() <= MessengerPanelMessage::maxWidth);
    QVERIFY(subtitle->styleSheet().contains(QStringLiteral("#9aa7ba")));
}

// Keys are trimmed and matched without regard to case, but otherwise have to match exactly:
// "ANGRYY" isn't taken for "angry". An empty or unknown key gives the same thumb as "like", so a
// reaction always has something to draw. The heart is two code points, the second asking for the
// coloured form, and both are compared.
void TestMessengerSharedWidgets::reactionEmoji_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("emoji");
    QTest::newRow("love, trimmed, any case") << " Love " << QStringLiteral("\u2764\uFE0F");
    QTest::newRow("haha") << "haha" << QString::fromUcs4(U"\U0001F602");
    QTest::newRow("yay") << "YAY" << QString::fromUcs4(U"\U0001F389");
    QTest::newRow("wow") << "wow" << QString::fromUcs4(U"\U0001F62E");
    QTest::newRow("sad") << "sad" << QString::fromUcs4(U"\U0001F622");
    QTest::newRow("angry") << "angry" << QString::fromUcs4(U"\U0001F621");
    QTest::newRow("like") << "like" << QString::fromUcs4(U"\U0001F44D");
    QTest::newRow("empty") << "" << QString::fromUcs4(U"\U0001F44D");
    QTest::newRow("misspelt") << "ANGRYY" << QString::fromUcs4(U"\U0001F44D");
}

void TestMessengerSharedWidgets::reactionEmoji() {
    QFETCH(QString, key);
    // QTEST compares its first argument with the column named by the second, so the expected value
    // needs no QFETCH.
    QTEST(MessengerViewHelpers::reactionEmoji(key), "emoji");
}

// Seconds are cut, not rounded: 59.9 s stays 00:59. Minutes go on past 59, as there is no hours
// part: 3725 s is 62 x 60 + 5, so 62:05.
void TestMessengerSharedWidgets::audioDuration_data() {
    QTest::addColumn<int>("ms");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << 0 << "00:00";
    QTest::newRow("65 s") << 65000 << "01:05";
    QTest::newRow("minutes are not wrapped into hours") << 3725000 << "62:05";
    QTest::newRow("59.9 s") << 59900 << "00:59";
}

void TestMessengerSharedWidgets::audioDuration() {
    QFETCH(int, ms);
    QTEST(MessengerViewHelpers::formatAudioDuration(std::chrono::milliseconds(ms)), "text");
}

// Two questions are asked of each text: whether it counts as HTML, and what is left once the
// markup is gone. A text that does not count as HTML comes back untouched, so "<abc>", a lone
// closing tag and even three spaces keep their characters, while HTML has its outer blanks
// trimmed.
void TestMessengerSharedWidgets::htmlText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("html");
    QTest::addColumn<QString>("plain");
    QTest::newRow("div in capitals") << "a <DIV>b</DIV>" << true << "a b";
    QTest::newRow("unknown tag") << "<abc>" << false << "<abc>";
    QTest::newRow("lone closing paragraph") << "x</p>" << false << "x</p>";
    QTest::newRow("blank") << "   " << false << "   ";
    QTest::newRow("two paragraphs") << "<p>a</p><p>b</p>" << true << "a\nb";
    // Entities are decoded in a single pass. "&amp;lt;" becomes "&lt;" and has to stop there;
    // decoding the ampersand first and the rest afterwards would turn it into "<" and change what
    // the sender wrote.
    QTest::newRow("escaped entity decoded once") << "<b>&amp;lt;</b>" << true << "&lt;";
    QTest::newRow("entities side by side") << "<i>&lt;&amp;&gt;&amp;amp;</i>" << true << "<&>&amp;";
    // Covers both spellings of a line break, in either case. The non-breaking space at the very
    // end vanishes with the trimming; in the next row the same entity stands inside the text and
    // becomes a plain space.
    QTest::newRow("line breaks and entities") << "x<br/>y<BR>z &quot;q&quot; &#39;s&nbsp;" << true
                                               << "x\ny\nz \"q\" 's";
    QTest::newRow("span with breaks") << "<span>x<br/>y&nbsp;&gt;</span>" << true << "x\ny >";
}

void TestMessengerSharedWidgets::htmlText() {
    QFETCH(QString, text);
    QTEST(MessengerViewHelpers::looksLikeHtml(text), "html");
    QTEST(MessengerViewHelpers::plainTextFromHtml(text), "plain");
}

void TestMessengerSharedWidgets::fileSizes_data() {
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("0") << qint64(0) << "Unknown size";
    QTest::newRow("1023") << qint64(1023) << "1023 B";
    QTest::newRow("1536") << qint64(1536) << "1.5 KB";
    QTest::newRow("102400") << qint64(102400) << "100 KB";
    QTest::newRow("1 MiB") << qint64(1048576) << "1.0 MB";
    QTest::newRow("150 MiB") << qint64(150) * 1048576 << "150 MB";
    QTest::newRow("5 GiB has no larger unit") << qint64(5) * 1073741824 << "5120 MB";
}

void TestMessengerSharedWidgets::fileSizes() {
    QFETCH(qint64, bytes);
    QTEST(MessengerViewHelpers::formatFileSize(bytes), "text");
}

// Three items, each with less to tell: a file's size and its extension in capitals, then only the
// time, and for an item with no fields at all an invitation to open it, so that the line is never
// blank.
void TestMessengerSharedWidgets::sharedItemSubtitle() {
    ChatSharedItem::Fields pdf;
    pdf.fileMeta = Json{{"file_size", 1536}, {"extension", "pdf"}};
    QCOMPARE(MessengerViewHelpers::sharedItemSubtitle(ChatSharedItem(pdf)), QStringLiteral("1.5 KB - PDF"));
    ChatSharedItem::Fields timed;
    timed.timeAgo = QStringLiteral("2 days ago");
    QCOMPARE(MessengerViewHelpers::sharedItemSubtitle(ChatSharedItem(timed)), QStringLiteral("2 days ago"));
    QCOMPARE(MessengerViewHelpers::sharedItemSubtitle(ChatSharedItem()), QStringLiteral("Tap to open"));
}

void TestMessengerSharedWidgets::onlyWebAndMailLinksOpen_data() {
    QTest::addColumn<QString>("link");
    QTest::addColumn<bool>("opens");
    QTest::newRow("https") << " https://velmor.test/a " << true;
    QTest::newRow("http") << "http://velmor.test" << true;
    QTest::newRow("mailto") << "mailto:help@velmor.test" << true;
    QTest::newRow("file") << "file:///etc/passwd" << false;
    QTest::newRow("javascript") << "javascript:alert(1)" << false;
    QTest::newRow("custom handler") << "steam://run/1" << false;
    QTest::newRow("no host") << "https:///x" << false;
    QTest::newRow("not a link") << "hello there" << false;
}

void TestMessengerSharedWidgets::onlyWebAndMailLinksOpen() {
    QFETCH(QString, link);
    QTEST(MessengerViewHelpers::isOpenableLink(link), "opens");
}

namespace {

// Plays the steps on a plain list the way a view would on its rows. Each step's indices refer to
// the list as the steps before it left it, so they have to be applied in order. The target is used
// only to look up the keys of inserted rows, through nextIndex.
QStringList applied(QStringList keys, const QList<KeyedListDiff::Step>& steps, const QStringList& target) {
    for (const KeyedListDiff::Step& step : steps) {
        switch (step.kind) {
        case KeyedListDiff::Step::Kind::remove: keys.remove(step.first, step.count); break;
        case KeyedListDiff::Step::Kind::insert:
            for (int k = 0; k < step.count; ++k) keys.insert(step.first + k, target[step.nextIndex + k]);
            break;
        // The destination is counted before the row is taken out, while QStringList::move wants
        // the final position, so a move downwards loses one. Moving row 0 of a, b, c, d to
        // destination 3 becomes move(0, 2) and gives b, c, a, d. A move upwards needs no
        // correction, as nothing before the destination shifts.
        case KeyedListDiff::Step::Kind::move:
            keys.move(step.first, step.first < step.destination ? step.destination - 1 : step.destination);
            break;
        }
    }
    return keys;
}

}  // namespace

void TestMessengerSharedWidgets::diffTurnsOneListIntoAnother() {
    // The seed is fixed, so a failing round comes back the same on the next run. Keys are unique
    // within a list, because each one is drawn from the pool at most once.
    QRandomGenerator random(20240611);
    for (int round = 0; round < 300; ++round) {
        QStringList pool;
        for (int i = 0; i < 40; ++i) pool.append(QStringLiteral("k%1").arg(i));
        QStringList from, to;
        for (const QString& key : std::as_const(pool)) {
            // Each key has three chances in four of being in either list, independently, so a
            // round mixes removed, added and kept keys. The old list is shuffled in each round,
            // the new one only in odd rounds; even rounds therefore sort a jumbled list back into
            // the pool's order.
            if (random.bounded(4) != 0) from.append(key);
            if (random.bounded(4) != 0) to.append(key);
        }
        std::shuffle(from.begin(), from.end(), std::mt19937(random.generate()));
        if (round % 2) std::shuffle(to.begin(), to.end(), std::mt19937(random.generate()));
        QCOMPARE(applied(from, KeyedListDiff::steps(from, to), to), to);
    }
    QCOMPARE(KeyedListDiff::steps({"a", "b"}, {"a", "b"}).size(), 0);
    // Steps tell rows apart by key alone, so repeated keys are made distinct first. The first "a"
    // keeps its name and later ones are numbered from 2, giving "a#2" and "a#3".
    QCOMPARE(KeyedListDiff::uniqueKeys({"a", "b", "a", "a"}), (QStringList{"a", "b", "a#2", "a#3"}));
}

// Correct steps are not enough here, they also have to be few. Moving one of 1000 rows must not
// come out as hundreds of moves of the rows it passes, whichever direction it goes.
void TestMessengerSharedWidgets::diffMovesARowInOneStep() {
    QStringList rows;
    for (int i = 0; i < 1000; ++i) rows.append(QString::number(i));
    QStringList up = rows;
    up.move(700, 0);
    QCOMPARE(KeyedListDiff::steps(rows, up).size(), 1);
    QStringList down = rows;
    down.move(0, 900);
    QCOMPARE(KeyedListDiff::steps(rows, down).size(), 1);
    // A new row at the front and one gone from the middle shift the positions of many others
    // without changing their order. That is one insert and one remove, with no moves.
    QStringList page = rows;
    page.prepend(QStringLiteral("new"));
    page.removeAt(500);
    QCOMPARE(KeyedListDiff::steps(rows, page).size(), 2);
}

void TestMessengerSharedWidgets::seekSliderColoursThePlayedPart_data() {
    QTest::addColumn<Qt::LayoutDirection>("direction");
    QTest::newRow("left to right") << Qt::LeftToRight;
    QTest::newRow("right to left") << Qt::RightToLeft;
}

// A quarter played: the played colour lies on the start side of the handle, whichever that is,
// and follows a switch of direction.
void TestMessengerSharedWidgets::seekSliderColoursThePlayedPart() {
    QFETCH(Qt::LayoutDirection, direction);
    const QColor played(200, 30, 30);
    const QColor rest(30, 30, 200);
    QWidget host;
    // The host starts in the direction opposite to the one under test and is switched after the
    // slider has been set up. A slider that settled its sides once, at creation, would colour the
    // wrong one.
    host.setLayoutDirection(direction == Qt::RightToLeft ? Qt::LeftToRight : Qt::RightToLeft);
    host.resize(220, 30);
    auto* slider = new SeekSlider(&host);
    slider->setGeometry(10, 5, 200, 20);
    slider->setRange(0, 1000);
    slider->setValue(500);
    slider->setTrack({.played = played, .rest = rest});
    host.setLayoutDirection(direction);
    // With 250 of 1000 played over a width of 200 px, the handle stands about 50 px from the start
    // edge. The samples are taken 20 px from either end, so one falls in the played part and the
    // other in the rest, clear of the handle.
    slider->setValue(250);
    const QImage image = slider->grab().toImage();
    const int y = image.height() / 2;
    // Allows for smoothing at the edges. The two track colours differ by 170 in red and in blue,
    // so no pixel can be near both.
    const auto near = [](QColor a, QColor b) {
        return qAbs(a.red() - b.red()) < 40 && qAbs(a.green() - b.green()) < 40 && qAbs(a.blue() - b.blue()) < 40;
    };
    const QColor start = image.pixelColor(direction == Qt::RightToLeft ? image.width() - 20 : 20, y);
    const QColor end = image.pixelColor(direction == Qt::RightToLeft ? 20 : image.width() - 20, y);
    QVERIFY2(near(start, played), qPrintable(start.name()));
    QVERIFY2(near(end, rest), qPrintable(end.name()));
}

void TestMessengerSharedWidgets::snackBarReplacesAndExpires() {
    QWidget window;
    window.resize(800, 600);
    // The host is declared after the window and so destroyed before it. The other way round the
    // window would delete it as one of its children, although it lives on the stack.
    SnackBarHost host(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    host.showMessage({QStringLiteral("First")});
    QCOMPARE(host.remainingMs() > 3000, true);
    // The second message comes while the first still has more than 3 s left. It takes over the
    // same bar with its own 60 ms, so the bar must go when that time is up and not when the first
    // message's would have been.
    host.showMessage({QStringLiteral("Second"), std::nullopt, 60ms});
    QCOMPARE(host.message(), QStringLiteral("Second"));
    QCOMPARE(window.findChildren<SnackBarHost*>().size(), 1);
    QVERIFY(host.geometry().bottom() <= window.height() - SnackBarHost::bottomMargin);
    QCOMPARE(host.geometry().center().x(), window.rect().center().x());
    // The spy starts only after both messages were shown, so its single count is the bar running
    // out of time.
    QSignalSpy dismissed(&host, &SnackBarHost::dismissed);
    QTRY_VERIFY(!host.isShowing());
    QCOMPARE(dismissed.count(), 1);
}

void TestMessengerSharedWidgets::snackBarWithActionStaysUntilTaken() {
    QWidget window;
    window.resize(800, 600);
    SnackBarHost host(&window);
    window.show();
    int runs = 0;
    // A persistent request ignores the 8 s it also carries: no time is counted, and remainingMs()
    // says so with -1. Taking the action runs it once and closes the bar as well.
    host.showMessage({QStringLiteral("Microphone blocked"), SnackBarAction{QStringLiteral("Open Settings"), [&runs] { ++runs; }},
                      8s, true});
    QVERIFY(host.isPersistent());
    QCOMPARE(host.remainingMs(), -1);
    QTest::qWait(30);
    QVERIFY(host.isShowing());
    QTest::mouseClick(host.actionButton(), Qt::LeftButton);
    QCOMPARE(runs, 1);
    QVERIFY(!host.isShowing());
    // Dismissing runs nothing.
    host.showMessage({QStringLiteral("Again"), SnackBarAction{QStringLiteral("Open Settings"), [&runs] { ++runs; }}, 8s, true});
    QTest::mouseClick(host.closeButton(), Qt::LeftButton);
    QCOMPARE(runs, 1);
    QVERIFY(!host.isShowing());
    QVERIFY(host.secondActionButton()->isHidden());

    // A second button runs its own action only, and is named for screen readers.
    int discards = 0;
    // The same counter is used as before, so runs has to stay at 1 while discards goes up: the two
    // buttons must not share a handler.
    SnackBarRequest offer{QStringLiteral("Not sent"), SnackBarAction{QStringLiteral("Send file"), [&runs] { ++runs; }}};
    offer.persistent = true;
    offer.secondAction = SnackBarAction{QStringLiteral("Discard"), [&discards] { ++discards; }};
    host.showMessage(offer);
    QVERIFY(host.secondActionButton()->isVisible());
    QCOMPARE(host.secondActionButton()->accessibleName(), QStringLiteral("Discard"));
    QTest::mouseClick(host.secondActionButton(), Qt::LeftButton);
    QCOMPARE(discards, 1);
    QCOMPARE(runs, 1);
    QVERIFY(!host.isShowing());
    // The bar and its buttons are reused from one message to the next. A plain message has to hide
    // the second button left over from the offer before it.
    host.showMessage({QStringLiteral("Plain")});
    QVERIFY(host.secondActionButton()->isHidden());
}

// Asks three dialogs and leaves each in another way. open() returns at once, unlike exec(), so the
// test can press the buttons itself. Closing the dialog without answering has to count as a
// refusal.
void TestMessengerSharedWidgets::confirmationAnswers() {
    MessengerConfirmDialog yes(QStringLiteral("Remove account"), QStringLiteral("Remove \"Ana\"?"),
                               QStringLiteral("Remove"), false);
    yes.open();
    QTest::mouseClick(yes.confirmButton(), Qt::LeftButton);
    QCOMPARE(yes.result(), int(QDialog::Accepted));
    MessengerConfirmDialog no(QStringLiteral("Revoke connection"), QString(), QStringLiteral("Revoke"), true);
    no.open();
    QTest::mouseClick(no.cancelButton(), Qt::LeftButton);
    QCOMPARE(no.result(), int(QDialog::Rejected));
    MessengerConfirmDialog closed(QStringLiteral("Remove"), QString(), QStringLiteral("Remove"), true);
    closed.open();
    closed.close();
    QCOMPARE(closed.result(), int(QDialog::Rejected));
}

// The last column says whether white is expected as the ink. White is kept on fills dark enough
// for it; on the others a dark ink is expected.
void TestMessengerSharedWidgets::ownBubbleInkReads_data() {
    QTest::addColumn<QColor>("from");
    QTest::addColumn<QColor>("to");
    QTest::addColumn<bool>("white");
    // The demo site's teal, on which white reads only 3.3:1.
    QTest::newRow("teal") << QColor(0xFF0D9384) << QColor(0xFF0E9F8E) << false;
    QTest::newRow("deep blue keeps white") << QColor(0xFF1E3A8A) << QColor(0xFF4338CA) << true;
    QTest::newRow("violet keeps white") << QColor(0xFF7C4DFF) << QColor(0xFF5B3BE8) << true;
    QTest::newRow("pale yellow") << QColor(0xFFFFE08A) << QColor(0xFFFFF3C4) << false;
}

// Text and secondary texts both keep 4.5:1 against every colour the bubble runs through.
void TestMessengerSharedWidgets::ownBubbleInkReads() {
    QFETCH(QColor, from);
    QFETCH(QColor, to);
    const BubbleInk ink = BubbleInk::forFill({from, to});
    QTEST(ink.text == QColor(Qt::white), "white");
    for (const QColor& fill : {from, to}) {
        QVERIFY(BubbleInk::contrast(ink.text, fill) >= BubbleInk::minimumContrast);
        // The secondary ink is translucent, so its contrast can't be measured directly. It is
        // first laid over the fill, and the colour that results is compared with that same fill.
        QVERIFY2(BubbleInk::contrast(BubbleInk::over(ink.secondary, fill), fill) >= BubbleInk::minimumContrast,
                 qPrintable(ink.secondary.name(QColor::HexArgb)));
    }
    // Still a secondary shade where the colours allow one.
    QVERIFY(ink.secondary.alpha() >= 183);
}

namespace {

// A strip `width` pixels wide painted as an own bubble's fill runs.
QImage gradientStrip(const QColor& from, const QColor& to, int width) {
    QImage fill(width, 1, QImage::Format_RGB32);
    QLinearGradient gradient(0, 0, width, 0);
    gradient.setColorAt(0, from);
    gradient.setColorAt(1, to);
    QPainter p(&fill);
    p.fillRect(fill.rect(), gradient);
    return fill;
}

}  // namespace

// Unlike the inks for single colours above, these may change the fill: fillKept tells whether the
// bubble's own two colours come back untouched. From black to white no single ink reads along the
// whole run, so white is chosen and the light end has to give way.
void TestMessengerSharedWidgets::ownBubbleInkFollowsTheFill_data() {
    QTest::addColumn<QColor>("from");
    QTest::addColumn<QColor>("to");
    QTest::addColumn<QColor>("ink");
    QTest::addColumn<bool>("fillKept");
    // The demo site's teal: white reads only at its dark end, a dark ink only past a fifth of
    // it, so the fill is darkened under white.
    QTest::newRow("demo teal") << QColor(0xFF0B7D71) << QColor(0xFF0E9F8E) << QColor(Qt::white) << false;
    QTest::newRow("deep blue keeps white") << QColor(0xFF1E3A8A) << QColor(0xFF4338CA) << QColor(Qt::white) << true;
    QTest::newRow("pale yellow keeps dark") << QColor(0xFFFFE08A) << QColor(0xFFFFF3C4) << QColor(0xFF0B1220) << true;
    QTest::newRow("black to white") << QColor(Qt::black) << QColor(Qt::white) << QColor(Qt::white) << false;
}

// One ink for the whole bubble, never two in one word: what is painted, the ink over a 1000 px
// bubble's fill, keeps 4.5:1 under every pixel, text and secondary texts alike, and a fill that
// is darkened keeps its hue.
void TestMessengerSharedWidgets::ownBubbleInkFollowsTheFill() {
    QFETCH(QColor, from);
    QFETCH(QColor, to);
    const BubbleInk ink = BubbleInk::forGradient(from, to);
    QTEST(ink.text, "ink");
    // start() and end() are the colours to paint, which may be darker than those given. madeFor()
    // still answers for the given pair, so a caller can tell whether an ink fits its colours
    // without knowing what was darkened.
    QTEST(ink.start() == from && ink.end() == to, "fillKept");
    QVERIFY(ink.madeFor(from, to));
    constexpr int width = 1000;
    const QImage fill = gradientStrip(ink.start(), ink.end(), width);
    for (const QColor& shade : {ink.text, ink.secondary}) {
        // The copy is changed by the painter while fill keeps the bare gradient, so each painted
        // pixel can be compared with the ground under it.
        QImage painted = fill;
        {
            QPainter p(&painted);
            p.fillRect(painted.rect(), shade);
        }
        for (int x = 0; x < width; ++x) {
            const double ratio = BubbleInk::contrast(painted.pixelColor(x, 0), fill.pixelColor(x, 0));
            QVERIFY2(ratio >= BubbleInk::minimumContrast,
                     qPrintable(QStringLiteral("%1 at %2 px: %3").arg(shade.name(QColor::HexArgb)).arg(x).arg(ratio)));
        }
    }
    // Compares each end with the colour it came from: it may be darker or the same, never lighter.
    // The hue is compared only where the given colour has one, since black, white and greys report
    // no usable hue.
    for (const auto& [given, painted] : {std::pair{from, ink.start()}, std::pair{to, ink.end()}}) {
        QVERIFY(painted.lightnessF() <= given.lightnessF());
        if (given.hslSaturationF() > 0.05f) QVERIFY(qAbs(painted.hslHueF() - given.hslHueF()) < 0.02f);
    }
}

// A dialog that dims the whole window gets the bar on itself, above its dimming.
void TestMessengerSharedWidgets::snackBarOfADialogShowsOverItsDimming() {
    QWidget window;
    window.setGeometry(100, 100, 800, 600);
    SnackBarHost host(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The dialog has no frame, so its geometry lines up exactly with the window and covers the
    // place of the bar completely.
    QDialog dimming(&window, Qt::FramelessWindowHint);
    dimming.setGeometry(window.geometry());
    dimming.open();
    QVERIFY(QTest::qWaitForWindowExposed(&dimming));
    QTRY_COMPARE(QApplication::activeModalWidget(), &dimming);
    // The request still goes to the window's host. That host stays hidden and the message appears
    // on a separate host inside the dialog, so callers need not know which window is in front.
    host.showMessage({QStringLiteral("Downloaded to /tmp/budget.csv")});
    QVERIFY(!host.isShowing());
    auto* shown = dimming.findChild<SnackBarHost*>();
    QVERIFY(shown);
    QCOMPARE(shown->message(), QStringLiteral("Downloaded to /tmp/budget.csv"));
    dimming.reject();
    // Back on the window once the dialog has gone.
    QTRY_VERIFY(!QApplication::activeModalWidget());
    host.showMessage({QStringLiteral("Message copied")});
    QCOMPARE(host.message(), QStringLiteral("Message copied"));
}

// A dialog standing where the bar goes would hide it: the bar shows on that dialog. One that
// leaves the bottom free keeps the bar on the window.
void TestMessengerSharedWidgets::snackBarShowsOnADialogOverItsPlace() {
    QWidget window;
    window.setGeometry(100, 100, 800, 600);
    SnackBarHost host(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    {
        QDialog tall(&window, Qt::FramelessWindowHint);
        // In screen coordinates the window ends at y 700 and the dialog at 690, both centred on x
        // 500, so the dialog stands right where the bar would go. The smaller one further down
        // ends at y 340 and leaves that place free.
        tall.setGeometry(310, 120, 380, 570);
        tall.open();
        QVERIFY(QTest::qWaitForWindowExposed(&tall));
        QTRY_COMPARE(QApplication::activeModalWidget(), &tall);
        host.showMessage({QStringLiteral("User blocked.")});
        QVERIFY(!host.isShowing());
        auto* shown = tall.findChild<SnackBarHost*>();
        QVERIFY(shown);
        QCOMPARE(shown->message(), QStringLiteral("User blocked."));
        // The bar has to fit the dialog, which is only 380 px wide, and not the 800 px window the
        // request came from.
        QVERIFY(QRect(QPoint(0, 0), tall.size()).contains(shown->geometry()));
        tall.reject();
    }
    QTRY_VERIFY(!QApplication::activeModalWidget());
    QDialog small(&window, Qt::FramelessWindowHint);
    small.setGeometry(350, 180, 300, 160);
    small.open();
    QVERIFY(QTest::qWaitForWindowExposed(&small));
    QTRY_COMPARE(QApplication::activeModalWidget(), &small);
    host.showMessage({QStringLiteral("Message copied")});
    QCOMPARE(host.message(), QStringLiteral("Message copied"));
    QVERIFY(!small.findChild<SnackBarHost*>());
    small.reject();
}

// Placement is plain geometry, so it is checked without any window. The bar starts centred near
// the bottom; when it meets a field it moves to 12 px above that field, and this repeats for the
// next one in its way. Here a 400 x 50 bar in a 1000 px wide area starts at x 300.
void TestMessengerSharedWidgets::snackBarKeepsFieldsClear_data() {
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QList<QRect>>("fields");
    QTest::addColumn<QPoint>("at");
    const QRect area(0, 0, 1000, 800);
    const QSize snack(400, 50);
    const int x = (area.width() - snack.width()) / 2;
    const int bottom = area.height() - snack.height() - SnackBarHost::bottomMargin;
    QTest::newRow("nothing to keep clear") << area << QList<QRect>{} << QPoint(x, bottom);
    QTest::newRow("a field beside it") << area << QList<QRect>{QRect(0, 700, 200, 40)} << QPoint(x, bottom);
    QTest::newRow("the composer under it") << area << QList<QRect>{QRect(250, 730, 500, 40)} << QPoint(x, 730 - 12 - 50);
    // Clearing the composer puts the bar at 730 - 12 - 50 = 668, which meets the second field,
    // lying from 650 to 680. It has to move on to 650 - 12 - 50 = 588, so one look at the fields
    // isn't enough.
    QTest::newRow("two fields stacked") << area << QList<QRect>{QRect(250, 730, 500, 40), QRect(300, 650, 300, 30)}
                                        << QPoint(x, 650 - 12 - 50);
    // Above this field the bar would be at 40 - 12 - 50 = -22, outside the area. It then goes 12
    // px below the area's top, covering the field rather than leaving the screen.
    QTest::newRow("no room left: the top") << area << QList<QRect>{QRect(0, 40, 1000, 760)} << QPoint(x, 12);
    // The message the snack tells about counts as one more thing to keep clear.
    QTest::newRow("the message just above the composer")
        << area << QList<QRect>{QRect(250, 730, 500, 40), QRect(20, 640, 900, 80)} << QPoint(x, 640 - 12 - 50);
    QTest::newRow("the message high up: the bar stays low")
        << area << QList<QRect>{QRect(250, 730, 500, 40), QRect(20, 100, 900, 80)} << QPoint(x, 730 - 12 - 50);
    // The bar spans x 300 to 700 and this message begins at 750. Height alone doesn't make a field
    // count; it has to overlap the bar sideways too.
    QTest::newRow("a message in another column") << area << QList<QRect>{QRect(750, 600, 240, 150)} << QPoint(x, bottom);
    // Over the conversation column, right of the list, not the window's middle.
    const QRect column(360, 60, 640, 740);
    QTest::newRow("the conversation column") << column << QList<QRect>{} << QPoint(360 + (640 - 400) / 2, bottom);
    QTest::newRow("the column's composer") << column << QList<QRect>{QRect(380, 730, 600, 40)}
                                           << QPoint(360 + (640 - 400) / 2, 730 - 12 - 50);
    QTest::newRow("no room in the column: its top") << column << QList<QRect>{QRect(360, 70, 640, 730)}
                                                    << QPoint(360 + (640 - 400) / 2, 60 + 12);
}

void TestMessengerSharedWidgets::snackBarKeepsFieldsClear() {
    QFETCH(QRect, area);
    QFETCH(QList<QRect>, fields);
    const QPoint at = SnackBarHost::placement(area, QSize(400, 50), fields);
    QTEST(at, "at");
}

// Another page, or a field coming into view, under an open bar moves it clear again.
void TestMessengerSharedWidgets::snackBarMovesWithThePageUnderIt() {
    QWidget window;
    window.resize(800, 600);
    // The page changes deep inside a column of its own size: nothing tells the window.
    auto* column = new QWidget(&window);
    column->setFixedSize(800, 600);
    auto* pages = new QStackedWidget;
    (new QVBoxLayout(column))->addWidget(pages);
    auto* settings = new QWidget;
    auto* settingsLayout = new QVBoxLayout(settings);
    settingsLayout->addStretch();
    auto* search = new QLineEdit;
    search->hide();
    settingsLayout->addWidget(search);
    pages->addWidget(settings);
    auto* chat = new QWidget;
    auto* chatLayout = new QVBoxLayout(chat);
    chatLayout->addStretch();
    auto* composer = new QPlainTextEdit;
    composer->setFixedHeight(60);
    chatLayout->addWidget(composer);
    pages->addWidget(chat);
    SnackBarHost host(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The message is persistent so that it can't run out while pages change. The settings page is
    // in front with its search field still hidden, so the place noted now is the lowest one, with
    // nothing to avoid.
    host.showMessage({QStringLiteral("Not sent"), SnackBarAction{QStringLiteral("Retry"), [] {}}, 4s, true});
    const int low = host.y();
    // The fields sit deep in nested layouts, so their corners are mapped to the window, whose
    // coordinates the bar's geometry uses.
    const auto covers = [&](QWidget* field) {
        return QRect(field->mapTo(&window, QPoint(0, 0)), field->size()).intersects(host.geometry());
    };

    pages->setCurrentWidget(chat);
    QTRY_VERIFY(!covers(composer));
    QVERIFY(host.y() < low);
    // Going back has to bring the bar down again. A bar that only ever moved up to avoid fields
    // would pass the first half of the test and fail here.
    pages->setCurrentWidget(settings);
    QTRY_COMPARE(host.y(), low);
    search->show();
    QTRY_VERIFY(!covers(search));
    QVERIFY(host.y() < low);
}

// An open bar speaks the language just chosen, its buttons still doing what they did; a text
// of its own stays as it was.
void TestMessengerSharedWidgets::snackBarFollowsTheLanguage() {
    const AppLocale english = AppTranslations::english().locale;
    AppTranslations::setCurrentLocale(english);
    // The guard runs on any way out of the test, including the early return of a failed check.
    // Without it, one failure here would leave the tests that follow in French.
    const auto restore = qScopeGuard([&] { AppTranslations::setCurrentLocale(english); });
    QWidget window;
    window.resize(800, 600);
    SnackBarHost host(&window);
    window.show();
    int sends = 0;
    int discards = 0;
    const TranslationParams name{{QStringLiteral("name"), QStringLiteral("plan.pdf")}};
    // A request made from the table carries the key and its parameters, not just the finished
    // words, and so can be worded anew. The file name is filled in again in the new language.
    SnackBarRequest offer = SnackBarRequest::fromTable(QStringLiteral("file_not_sent"), name);
    offer.action = SnackBarAction::fromTable(QStringLiteral("send_file"), [&sends] { ++sends; });
    offer.secondAction = SnackBarAction::fromTable(QStringLiteral("discard"), [&discards] { ++discards; });
    offer.persistent = true;
    host.showMessage(offer);
    const QString before = host.message();
    QCOMPARE(before, QStringLiteral("\u201Cplan.pdf\u201D was not sent."));

    // The language is switched while the bar is open, without a new request. The French words are
    // looked up rather than spelled out, and a separate check that they differ from the English
    // keeps an untranslated text from passing.
    AppTranslations::setCurrentLocale(AppTranslations::languageForCode(QStringLiteral("fr")).locale);
    QVERIFY(host.isShowing() && host.isPersistent());
    QCOMPARE(host.message(), AppTranslations::text(QStringLiteral("file_not_sent"), name));
    QVERIFY(host.message() != before);
    QCOMPARE(host.actionButton()->accessibleName(), AppTranslations::text(QStringLiteral("send_file")));
    QVERIFY(host.actionButton()->accessibleName() != QStringLiteral("Send file"));
    QCOMPARE(host.secondActionButton()->accessibleName(), AppTranslations::text(QStringLiteral("discard")));
    QCOMPARE(host.closeButton()->toolTip(), AppTranslations::text(QStringLiteral("close")));
    QTest::mouseClick(host.secondActionButton(), Qt::LeftButton);
    QCOMPARE(discards, 1);
    QCOMPARE(sends, 0);

    // Shown while French is on and kept through the switch back to English. Words given directly
    // have no key, so the bar must leave both message and label alone, and the button must still
    // run its action.
    host.showMessage({QStringLiteral("Own words"), SnackBarAction{QStringLiteral("Own label"), [&sends] { ++sends; }}, 4s, true});
    AppTranslations::setCurrentLocale(english);
    QCOMPARE(host.message(), QStringLiteral("Own words"));
    QCOMPARE(host.actionButton()->accessibleName(), QStringLiteral("Own label"));
    QTest::mouseClick(host.actionButton(), Qt::LeftButton);
    QCOMPARE(sends, 1);
}

void TestMessengerSharedWidgets::dropdownsLookLikeTheirFields_data() {
    QTest::addColumn<Qt::LayoutDirection>("direction");
    QTest::newRow("left to right") << Qt::LeftToRight;
    QTest::newRow("right to left") << Qt::RightToLeft;
}

// As tall as its fields, its arrow at the end, and a rounded list that opens below it.
void TestMessengerSharedWidgets::dropdownsLookLikeTheirFields() {
    QFETCH(Qt::LayoutDirection, direction);
    QWidget window;
    window.setLayoutDirection(direction);
    auto* column = new QVBoxLayout(&window);
    auto* box = new QComboBox;
    box->addItems({QStringLiteral("System default microphone"), QStringLiteral("USB headset")});
    column->addWidget(box);
    column->addStretch();
    const FieldDropdownStyle style{Qt::black, Qt::gray, Qt::white, Qt::lightGray, Qt::darkCyan, false, 44, 12};
    style.apply(box);
    window.resize(420, 320);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(box->height(), style.height);
    // The box must have been given a styled delegate, the kind that draws its entries with the
    // current style.
    QVERIFY(qobject_cast<QStyledItemDelegate*>(box->itemDelegate()));
    QStyleOptionComboBox option;
    // initFrom() copies only what widgets have in common, such as size, direction and palette;
    // what is particular to a combo box has to be set by hand. The rectangles the style returns
    // are as seen on screen, so in a right-to-left box the arrow is expected in the left half.
    option.initFrom(box);
    option.editable = false;
    const QRect arrow = box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, box);
    QVERIFY2(direction == Qt::LeftToRight ? arrow.left() > box->width() / 2 : arrow.right() < box->width() / 2,
             qPrintable(QStringLiteral("%1..%2").arg(arrow.left()).arg(arrow.right())));
    // The text starts at the start edge, clear of the arrow.
    const QRect text = box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box);
    QVERIFY2(!text.intersects(arrow), qPrintable(QStringLiteral("%1..%2").arg(text.left()).arg(text.right())));
    QVERIFY(direction == Qt::LeftToRight ? text.left() < 20 : text.right() > box->width() - 20);

    box->showPopup();
    QWidget* popup = box->view()->window();
    QTRY_VERIFY(popup->isVisible());
    // Checks that the list opens under the box instead of over it, with one pixel allowed for
    // borders that touch.
    QVERIFY(popup->geometry().top() >= box->mapToGlobal(QPoint(0, box->height())).y() - 1);
    // The rounded corners are cut out of the popup by a mask. The corner pixel has to be outside
    // it and the centre inside; an empty mask would mean a plain rectangular window.
    QVERIFY(!popup->mask().isEmpty());
    QVERIFY(!popup->mask().contains(QPoint(0, 0)));
    QVERIFY(popup->mask().contains(popup->rect().center()));
    box->hidePopup();
}

// A screen reader meets the box by what it chooses, with the chosen entry as its value; its open
// list has the same name; an entry chosen through the tree is chosen as by a click.
void TestMessengerSharedWidgets::dropdownsSayWhatTheyChoose() {
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    auto* box = new QComboBox;
    box->addItems({QStringLiteral("System default microphone"), QStringLiteral("USB headset"), QStringLiteral("Webcam")});
    box->setAccessibleName(QStringLiteral("Call microphone"));
    column->addWidget(box);
    column->addStretch();
    FieldDropdownStyle{Qt::black, Qt::gray, Qt::white, Qt::lightGray, Qt::darkCyan, false, 44, 12}.apply(box);
    window.resize(420, 320);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QAccessibleInterface* node = QAccessible::queryAccessibleInterface(box);
    QCOMPARE(node->role(), QAccessible::ComboBox);
    QCOMPARE(node->text(QAccessible::Name), QStringLiteral("Call microphone"));
    QCOMPARE(node->text(QAccessible::Value), QStringLiteral("System default microphone"));
    QVERIFY(!node->state().expanded);

    // activated is emitted when a user picks an entry, unlike a change of index made from code, so
    // the count shows whether an entry was really chosen.
    QSignalSpy activated(box, &QComboBox::activated);
    QVERIFY(node->actionInterface());
    node->actionInterface()->doAction(QAccessibleActionInterface::showMenuAction());
    QTRY_VERIFY(box->view()->isVisible());
    QVERIFY(node->state().expanded);
    QAccessibleInterface* list = node->child(0);
    QVERIFY(list && list->object() == box->view());
    QCOMPARE(list->text(QAccessible::Name), QStringLiteral("Call microphone"));
    // Moving through the open list with the keys chooses nothing yet.
    QTest::keyClick(box->view(), Qt::Key_Down);
    QTest::qWait(20);
    QVERIFY(box->view()->isVisible());
    QCOMPARE(activated.count(), 0);
    QCOMPARE(box->currentIndex(), 0);
    // The third entry's toggle, as a screen reader chooses it.
    QAccessibleInterface* entry = nullptr;
    // The entry is looked up by its name among the list's children, as a screen reader finds it,
    // without assuming that child numbers equal row numbers.
    for (int i = 0; i < list->childCount() && !entry; ++i)
        if (QAccessibleInterface* cell = list->child(i); cell && cell->text(QAccessible::Name) == QStringLiteral("Webcam"))
            entry = cell;
    QVERIFY(entry && entry->actionInterface());
    entry->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    // Toggling the entry has to do all that a click does: announce index 2 once, change the box's
    // value and close the list.
    QTRY_COMPARE(activated.count(), 1);
    QCOMPARE(activated.first().first().toInt(), 2);
    QCOMPARE(box->currentIndex(), 2);
    QTRY_VERIFY(!box->view()->isVisible());
    QCOMPARE(node->text(QAccessible::Value), QStringLiteral("Webcam"));
}


// Every message is read out as it comes, also one that replaces a message still on screen,
// and one shown on a dialog.
void TestMessengerSharedWidgets::snackBarIsSpoken() {
    QWidget window;
    window.setGeometry(100, 100, 800, 600);
    SnackBarHost host(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Listening starts after the window is up, so only the bar's messages are gathered. Nothing is
    // waited for before the comparison, so a message has to be announced during the call that
    // shows it; put off, the first could be lost when the second replaces it.
    AnnouncementListener listener;
    host.showMessage({QStringLiteral("Message deleted")});
    host.showMessage({QStringLiteral("User unblocked successfully")});
    QCOMPARE(listener.said(), (QStringList{QStringLiteral("Message deleted"), QStringLiteral("User unblocked successfully")}));
    QCOMPARE(QAccessible::queryAccessibleInterface(&host)->role(), QAccessible::Notification);
    QDialog dimming(&window, Qt::FramelessWindowHint);
    dimming.setGeometry(window.geometry());
    dimming.open();
    QTRY_COMPARE(QApplication::activeModalWidget(), &dimming);
    host.showMessage({QStringLiteral("Reply sent.")});
    QCOMPARE(listener.said().last(), QStringLiteral("Reply sent."));
    dimming.reject();
}

// A field that cannot be used says why in its hint ("You blocked this user..."): the bar
// keeps it clear too.
void TestMessengerSharedWidgets::snackBarKeepsADisabledFieldClear() {
    QWidget window;
    window.resize(800, 600);
    auto* layout = new QVBoxLayout(&window);
    layout->addStretch();
    auto* composer = new QPlainTextEdit;
    composer->setPlaceholderText(QStringLiteral("You blocked this user. Unblock them to send messages."));
    composer->setFixedHeight(60);
    // Disabled before the message is shown, so a search for fields that skipped widgets which take
    // no input would let the bar cover this one.
    composer->setEnabled(false);
    layout->addWidget(composer);
    SnackBarHost host(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    host.showMessage({QStringLiteral("User blocked successfully")});
    QTRY_VERIFY(!QRect(composer->mapTo(&window, QPoint(0, 0)), composer->size()).intersects(host.geometry()));
}

// A row of controls that asks to stay in sight (a story's reactions above its reply field) is
// not covered either.
void TestMessengerSharedWidgets::snackBarKeepsAskedControlsClear() {
    QWidget window;
    window.resize(800, 600);
    auto* layout = new QVBoxLayout(&window);
    layout->addStretch();
    auto* row = new QWidget;
    row->setFixedHeight(44);
    // A plain widget is nothing the bar would avoid by itself. The property is how such a row asks
    // for it, while the line edit below needs no mark. The two are stacked, so the bar has to
    // clear the lower one and then the row as well.
    row->setProperty(SnackBarHost::keepClearProperty, true);
    layout->addWidget(row);
    auto* field = new QLineEdit;
    layout->addWidget(field);
    SnackBarHost host(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    host.showMessage({QStringLiteral("Reply sent.")});
    // The bar is waited for first, because one that was never shown would pass the checks of its
    // place for the wrong reason.
    QTRY_VERIFY(host.isVisible());
    QTRY_VERIFY(!QRect(row->mapTo(&window, QPoint(0, 0)), row->size()).intersects(host.geometry()));
    QVERIFY(!QRect(field->mapTo(&window, QPoint(0, 0)), field->size()).intersects(host.geometry()));
}

// A window of the program above the bar's own (a story viewer, which blocks nothing and dims
// the window with a shade of its own) gets the bar on itself.
void TestMessengerSharedWidgets::snackBarShowsOnTheWindowOnTop() {
    QWidget window;
    window.setGeometry(100, 100, 800, 600);
    SnackBarHost host(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QDialog viewer(&window, Qt::FramelessWindowHint);
    viewer.setGeometry(window.geometry().adjusted(40, 20, -40, -20));
    // show() and not open(), so the viewer is not modal. It can then be found only as the active
    // window, which is why the test waits for that and confirms that no modal widget exists.
    viewer.show();
    viewer.activateWindow();
    QVERIFY(QTest::qWaitForWindowExposed(&viewer));
    QTRY_COMPARE(QApplication::activeWindow(), &viewer);
    QVERIFY(!QApplication::activeModalWidget());
    host.showMessage({QStringLiteral("Reply sent.")});
    auto* shown = viewer.findChild<SnackBarHost*>();
    QVERIFY(shown && shown->isShowing());
    QCOMPARE(shown->message(), QStringLiteral("Reply sent."));
    QVERIFY(!host.isShowing());
}

// Made for a widget inside the window, the bar stands on the window itself, above a shade or
// a menu drawn over the whole window, whether it came before the bar or after.
void TestMessengerSharedWidgets::snackBarStandsAboveTheWindowsOverlays() {
    QWidget window;
    window.resize(800, 600);
    auto* page = new QWidget(&window);
    page->setGeometry(window.rect());
    SnackBarHost host(page);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const auto shade = [&window] {
        auto* cover = new QWidget(&window);
        cover->setGeometry(window.rect());
        cover->raise();
        cover->show();
        return cover;
    };
    // Asks the window what lies at the middle of the bar. The answer may be a label or button
    // inside the bar, so its descendants count as the bar itself.
    const auto onTop = [&] {
        QWidget* at = window.childAt(host.geometry().center());
        return at == &host || host.isAncestorOf(at);
    };
    shade();
    host.showMessage({QStringLiteral("User blocked successfully")});
    QCOMPARE(host.parentWidget(), &window);
    QVERIFY(onTop());
    // This shade is raised over a bar already on screen. The bar has to notice and come back to
    // the top, which may take a turn of the event loop, hence the wait.
    shade();
    QTRY_VERIFY(onTop());
}

void TestMessengerSharedWidgets::snackBarSitsOverItsAreaSizedToItsText() {
    QWidget window;
    window.resize(1200, 700);
    SnackBarHost host(&window);
    const QRect column(400, 0, 800, 700);
    // The locator tells the bar which part of the window to centre on, here the right-hand 800 of
    // 1200 px. The bar then follows that column's middle and not the window's.
    host.setAreaLocator([column] { return column; });
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    host.showMessage({QStringLiteral("Message copied")});
    QCOMPARE(host.geometry().center().x(), column.center().x());
    QVERIFY2(host.width() < 320, qPrintable(QString::number(host.width())));
    QVERIFY(host.width() >= host.sizeHint().width() || host.height() <= 60);
    // Three hundred wide letters need far more room than a bar may take, so the width has to stop
    // at the limit although the column is wider.
    host.showMessage({QString(300, QLatin1Char('w'))});
    QCOMPARE(host.width(), SnackBarHost::maxWidth);
}

// The width follows the text between a least of 120 px and maxWidth, and never more than the area
// less 16 px on either side: in an area of 400 a text needing 500 gets 400 - 32 = 368.
void TestMessengerSharedWidgets::snackBarWidth_data() {
    QTest::addColumn<int>("content");
    QTest::addColumn<int>("area");
    QTest::addColumn<int>("width");
    QTest::newRow("a short text") << 200 << 1000 << 200;
    QTest::newRow("a few letters: the least") << 50 << 1000 << 120;
    QTest::newRow("a long text: the most") << 900 << 1000 << SnackBarHost::maxWidth;
    QTest::newRow("a narrow area, less its margins") << 500 << 400 << 368;
}

void TestMessengerSharedWidgets::snackBarWidth() {
    QFETCH(int, content);
    QFETCH(int, area);
    QTEST(SnackBarHost::barWidth(content, area), "width");
}

// Provides main() with an application object, which widgets need before the first of them is made.
// The .moc file is included below because the class with Q_OBJECT is defined in this source and
// not in a header.
QTEST_MAIN(TestMessengerSharedWidgets)
#include "tst_messenger_shared_widgets.moc"
