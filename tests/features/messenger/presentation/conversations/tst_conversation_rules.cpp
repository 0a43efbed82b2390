/*
 * Checks the rules behind a conversation screen by calling them directly: what the header and
 * composer show, how message text becomes HTML, how bubbles are measured and read out, how age
 * labels move on, and how the list model follows its messages. The rule tests are driven by
 * tables: Qt Test runs the _data slot first, then the test slot once per row, which fetches inputs
 * and expected results by column name. The model tests have no table; each walks one
 * MessageListModel through its lists, so a step there starts from what the step before left
 * behind.
 */
#include "core/chat/chat_conversation_details.h"
#include "core/chat/chat_message.h"
#include "features/messenger/presentation/conversations/relative_time_label.h"
#include "features/messenger/presentation/conversations/conversation_header_layout.h"
#include "features/messenger/presentation/conversations/message_composer_rules.h"
#include "features/messenger/presentation/controllers/conversation_message_controller.h"
#include "features/messenger/presentation/conversations/message_list_model.h"
#include "features/messenger/presentation/conversations/message_row_geometry.h"
#include "features/messenger/presentation/conversations/message_row_painter.h"
#include "features/messenger/presentation/conversations/message_speech_rules.h"
#include "features/messenger/presentation/shared/bubble_ink.h"
#include "core/theme/app_colors.h"
#include "features/messenger/presentation/conversations/message_text.h"
#include "features/messenger/presentation/shell/state/workspace_compose_steps.h"
#include "translations/app_translations.h"

#include <QRandomGenerator>
#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>
#include <QTextLayout>
#include <QTextBlock>
#include <QTextDocument>

namespace {

// The id is given as a number but stored as text, so message(41) has the id "41". Two calls with
// the same arguments give equal messages; the model tests lean on this to rebuild a list and have
// the rows already loaded count as unchanged.
ChatMessage message(int id, const QString& text = QStringLiteral("hello"), const QString& userId = QStringLiteral("7")) {
    ChatMessage::Fields fields;
    fields.id = QString::number(id);
    fields.userId = userId;
    fields.message = text;
    return ChatMessage(fields);
}

// Both ends are included and the ids ascend: messages(21, 40) holds twenty entries, with id 21 at
// index 0. When from is greater than to, the list is empty.
QList<ChatMessage> messages(int from, int to) {
    QList<ChatMessage> out;
    for (int id = from; id <= to; ++id) out.append(message(id));
    return out;
}

// With open false the result is nullopt, which stands for no conversation being selected, and the
// other flags are ignored. Otherwise the flags are passed on as given, even combinations that
// contradict each other, such as blocked with neither side named.
std::optional<ChatConversationDetails> conversation(bool open, bool blocked, bool byMe, bool me, bool canSend) {
    if (!open) return std::nullopt;
    ChatConversationDetails::Fields fields;
    fields.conversationId = QStringLiteral("5");
    fields.isBlocked = blocked;
    fields.blockedByMe = byMe;
    fields.blockedMe = me;
    fields.canSendMessages = canSend;
    return ChatConversationDetails(fields);
}

}  // namespace

// Qt Test finds the tests through the meta-object, so a method runs only if it is declared here as
// a private slot. A slot whose name ends in _data is not a test of its own but fills the table for
// its namesake. Tests run in the order of these declarations, not in the order of the definitions
// below.
class ConversationRulesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void rowsSayWhatTheBubbleShows_data();
    void rowsSayWhatTheBubbleShows();
    void ownBubblesRingStandsOut_data();
    void ownBubblesRingStandsOut();
    void bubbleTextKeepsItsLinesAtTheIdealWidth_data();
    void bubbleTextKeepsItsLinesAtTheIdealWidth();
    void shortTextStartsAtTheBubblesStart_data();
    void shortTextStartsAtTheBubblesStart();
    void inlineVideoSize_data();
    void inlineVideoSize();
    void headerBreakpoints_data();
    void headerBreakpoints();
    void composerHintAndControls_data();
    void composerHintAndControls();
    void messageHtml_data();
    void messageHtml();
    void renderedHtmlIsSanitised_data();
    void renderedHtmlIsSanitised();
    void longTextsAreShownCut_data();
    void longTextsAreShownCut();
    void showsMessageText_data();
    void showsMessageText();
    void gifAddress_data();
    void gifAddress();
    void relativeTimeAges_data();
    void relativeTimeAges();
    void rowsCountTheOlderMessagesRow();
    void olderPageAndPollTouchOnlyTheirRows();
    void longListRowsFollowEveryChange();
    void mineComparesIdsAsText();
};

// The widths sit on both sides of the four breakpoints 430, 480, 560 and 620, so moving one of
// them by a single pixel breaks a row. At 560 several things change together: pin and calls
// appear, the avatar grows from 38 to 44 and its gap from 9 to 12. The gap between buttons waits
// until 620 to go from 6 to 8.
void ConversationRulesTest::headerBreakpoints_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("avatar");
    QTest::addColumn<bool>("search");
    QTest::addColumn<bool>("pinAndCalls");
    QTest::addColumn<int>("avatarSize");
    QTest::addColumn<int>("gapAfterAvatar");
    QTest::addColumn<int>("buttonGap");
    QTest::newRow("429") << 429 << false << false << false << 38 << 9 << 6;
    QTest::newRow("430") << 430 << true << false << false << 38 << 9 << 6;
    QTest::newRow("479") << 479 << true << false << false << 38 << 9 << 6;
    QTest::newRow("480") << 480 << true << true << false << 38 << 9 << 6;
    QTest::newRow("559") << 559 << true << true << false << 38 << 9 << 6;
    QTest::newRow("560") << 560 << true << true << true << 44 << 12 << 6;
    QTest::newRow("619") << 619 << true << true << true << 44 << 12 << 6;
    QTest::newRow("620") << 620 << true << true << true << 44 << 12 << 8;
}

void ConversationRulesTest::headerBreakpoints() {
    QFETCH(int, width);
    const ConversationHeaderLayout layout = ConversationHeaderLayout::forInnerWidth(width);
    // QTEST compares the value with the named column of the current row. The name is a string
    // looked up at run time, so a renamed column has to be changed here as well; the compiler will
    // not notice.
    QTEST(layout.showsAvatar, "avatar");
    QTEST(layout.showsSearch, "search");
    QTEST(layout.showsPinAndCalls, "pinAndCalls");
    QTEST(layout.avatarSize, "avatarSize");
    QTEST(layout.gapAfterAvatar, "gapAfterAvatar");
    QTEST(layout.buttonGap, "buttonGap");
}

// Each row gives the eight inputs in the order of the columns, then the hint and three expected
// states. The rows with two conditions at once settle which hint wins: a block goes before
// editing, and editing goes before recording.
void ConversationRulesTest::composerHintAndControls_data() {
    QTest::addColumn<bool>("open");
    QTest::addColumn<bool>("blocked");
    QTest::addColumn<bool>("byMe");
    QTest::addColumn<bool>("me");
    QTest::addColumn<bool>("canSend");
    QTest::addColumn<bool>("editing");
    QTest::addColumn<bool>("sending");
    QTest::addColumn<bool>("recording");
    QTest::addColumn<QString>("hint");
    QTest::addColumn<bool>("field");
    QTest::addColumn<bool>("buttons");  // attach, microphone and send alike
    QTest::addColumn<bool>("filled");
    // These two hints are read from the translation table, so a new wording there does not break
    // the rows that use them. The other hints are spelled out and have to match the text letter
    // for letter.
    const QString select = AppTranslations::text(QStringLiteral("select_conversation_first"));
    const QString write = AppTranslations::text(QStringLiteral("write_message"));
    QTest::newRow("nothing open") << false << false << false << false << false << false << false << false << select
                                  << false << false << false;
    QTest::newRow("open") << true << false << false << false << true << false << false << false << write << true << true
                          << true;
    QTest::newRow("blocked by me") << true << true << true << false << false << false << false << false
                                   << QStringLiteral("You blocked this user. Unblock them to send messages.") << false
                                   << false << false;
    QTest::newRow("blocked me") << true << true << false << true << false << false << false << false
                                << QStringLiteral("This user is unavailable for messaging.") << false << false << false;
    // The conversation is blocked but neither side is named as the one who did it, so the hint
    // falls back to a neutral wording instead of blaming either user.
    QTest::newRow("blocked, neither") << true << true << false << false << false << false << false << false
                                      << QStringLiteral("Messaging unavailable") << false << false << false;
    // Without permission to send, only the field is switched off. The hint stays the ordinary one
    // and the buttons stay active, unlike in the blocked rows, where all of them go off.
    QTest::newRow("may not send") << true << false << false << false << false << false << false << false << write
                                  << false << true << true;
    // The field is closed while recording, but the buttons must stay active: the hint tells the
    // user to tap the microphone again, which needs a microphone that responds.
    QTest::newRow("recording") << true << false << false << false << true << false << false << true
                               << QStringLiteral("Recording voice note... tap mic again to send") << false << true << true;
    QTest::newRow("editing while recording") << true << false << false << false << true << true << false << true
                                             << QStringLiteral("Edit your message") << false << true << true;
    QTest::newRow("blocked over editing") << true << true << true << false << false << true << false << false
                                          << QStringLiteral("You blocked this user. Unblock them to send messages.")
                                          << false << false << false;
    // The field stays writable (and focused) while a send is on its way; only the buttons wait.
    QTest::newRow("sending") << true << false << false << false << true << false << true << false << write << true
                             << false << true;
}

void ConversationRulesTest::composerHintAndControls() {
    QFETCH(bool, open);
    QFETCH(bool, blocked);
    QFETCH(bool, byMe);
    QFETCH(bool, me);
    QFETCH(bool, canSend);
    QFETCH(bool, buttons);
    MessageComposerRules::Inputs in;
    // The conversation is optional in the inputs. In the "nothing open" row it stays empty, and
    // the rules must still give a hint and switch the controls off.
    in.conversation = conversation(open, blocked, byMe, me, canSend);
    QFETCH(bool, editing);
    QFETCH(bool, sending);
    QFETCH(bool, recording);
    in.isEditing = editing;
    in.isSending = sending;
    in.isRecording = recording;
    const MessageComposerRules rules = MessageComposerRules::forInputs(in);
    QTEST(rules.hint, "hint");
    QTEST(rules.fieldEnabled, "field");
    // One column covers all three buttons, so they are expected to change together. A rule that
    // treats one of them differently needs a column of its own in the table.
    QCOMPARE(rules.attachActive, buttons);
    QCOMPARE(rules.microphoneActive, buttons);
    QCOMPARE(rules.sendActive, buttons);
    QTEST(rules.sendFilled, "filled");
    // The spinner has no column because it follows the input directly: it shows exactly when a
    // send is on its way, whatever the other flags say.
    QCOMPARE(rules.sendShowsSpinner, sending);
}

// Pairs of raw text and the exact HTML expected from buildMessageHtml. The comparison is on the
// whole string, so details such as "&#39;" for a single quote or "<br />" for a line break are
// part of what is fixed here.
void ConversationRulesTest::messageHtml_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("html");
    // Text taken for markup passes through with its bare "<" and "&" still in place. Escaping them
    // is left to renderableHtml: the sanitising table below feeds it the same text and expects "a
    // &lt; b &amp; c".
    QTest::newRow("looks like a tag: as it stands") << QStringLiteral("a < b & c") << QStringLiteral("a < b & c");
    // A "<" followed by a digit does not count as the start of a tag, so this text takes the plain
    // path and is escaped.
    QTest::newRow("heart escaped") << QStringLiteral("a <3 b") << QStringLiteral("a &lt;3 b");
    QTest::newRow("quotes and ampersand") << QStringLiteral("\"x\" & 'y' > z")
                                          << QStringLiteral("&quot;x&quot; &amp; &#39;y&#39; &gt; z");
    // Text that already looks like an entity is escaped once more, so the reader sees the four
    // characters that were typed and not a "<".
    QTest::newRow("entity written out") << QStringLiteral("&lt;") << QStringLiteral("&amp;lt;");
    // Addresses in text: what follows an address in a sentence is not part of it.
    const auto link = [](const QString& address) {
        return QStringLiteral("<a href=\"%1\">%1</a>").arg(address);
    };
    const QString page = QStringLiteral("https://example.com/page");
    QTest::newRow("full stop left to the sentence") << QStringLiteral("see https://a.example/x.")
                                                    << QStringLiteral("see ") + link(QStringLiteral("https://a.example/x")) + u'.';
    QTest::newRow("trailing punctuation") << QStringLiteral("https://a.example/x?! and https://a.example/y,")
                                          << link(QStringLiteral("https://a.example/x")) + QStringLiteral("?! and ")
            + link(QStringLiteral("https://a.example/y")) + u',';
    QTest::newRow("double quotes round it") << u'"' + page + u'"' << QStringLiteral("&quot;") + link(page) + QStringLiteral("&quot;");
    QTest::newRow("single quotes round it") << u'\'' + page + u'\'' << QStringLiteral("&#39;") + link(page) + QStringLiteral("&#39;");
    // The angle brackets round an address must not be mistaken for a tag. They are escaped, and
    // the closing one stays outside the link.
    QTest::newRow("angle brackets round it") << u'<' + page + u'>' << QStringLiteral("&lt;") + link(page) + QStringLiteral("&gt;");
    QTest::newRow("in parentheses") << QStringLiteral("(https://example.com/a)")
                                    << u'(' + link(QStringLiteral("https://example.com/a")) + u')';
    QTest::newRow("in brackets, then a full stop") << QStringLiteral("[https://example.com/a].")
                                                   << u'[' + link(QStringLiteral("https://example.com/a")) + QStringLiteral("].");
    // A closing parenthesis belongs to the address when its opening one is inside the address too.
    // In the next row the text ends in "))." and the first parenthesis closes "(planet" and stays
    // in the link, while the second closes "(see" and is left to the sentence together with the
    // full stop.
    QTest::newRow("balanced parentheses kept") << QStringLiteral("https://en.wikipedia.org/wiki/Mercury_(planet)")
                                               << link(QStringLiteral("https://en.wikipedia.org/wiki/Mercury_(planet)"));
    QTest::newRow("balanced, inside parentheses") << QStringLiteral("(see https://en.wikipedia.org/wiki/Mercury_(planet)).")
            << QStringLiteral("(see ") + link(QStringLiteral("https://en.wikipedia.org/wiki/Mercury_(planet)")) + QStringLiteral(").");
    // A scheme with nothing after it is no address, so the text comes back unchanged and without a
    // link.
    QTest::newRow("a scheme alone") << QStringLiteral("type https:// then.") << QStringLiteral("type https:// then.");
    QTest::newRow("www gets https") << QStringLiteral("WWW.a.example now")
                                    << QStringLiteral("<a href=\"https://WWW.a.example\">WWW.a.example</a> now");
    QTest::newRow("two lines") << QStringLiteral("one\ntwo") << QStringLiteral("one<br />two");
    // Line breaks are converted in text with markup as well: the tags survive, and the newline
    // still becomes a break instead of collapsing into a space.
    QTest::newRow("html lines") << QStringLiteral("<b>one</b>\ntwo") << QStringLiteral("<b>one</b><br />two");
    // The address ends at the blank, so "ok" stays outside. The "&" between the query parameters
    // is escaped in both the target and the label, as HTML requires.
    QTest::newRow("link stops at a blank") << QStringLiteral("http://a.example/?q=1&r=2 ok")
                                           << QStringLiteral("<a href=\"http://a.example/?q=1&amp;r=2\">http://a.example/?q=1&amp;r=2</a> ok");
}

void ConversationRulesTest::messageHtml() {
    QFETCH(QString, text);
    QTEST(MessageText::buildMessageHtml(text), "html");
}

// Here the rows list fragments and not whole documents: what the rendered HTML must contain and
// what must not appear in it. An empty list means that side is not checked, as for the file image,
// where only the absence of the address matters.
void ConversationRulesTest::renderedHtmlIsSanitised_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QStringList>("absent");
    // The element goes together with its content: with the tag alone removed, "alert(1)" would be
    // left as visible text in the bubble.
    QTest::newRow("script") << QStringLiteral("<b>hi</b><script>alert(1)</script>") << QStringList{QStringLiteral("hi")}
                            << QStringList{QStringLiteral("script"), QStringLiteral("alert")};
    QTest::newRow("event attribute") << QStringLiteral("<b onclick=\"steal()\">x</b>") << QStringList{QStringLiteral("x")}
                                     << QStringList{QStringLiteral("onclick"), QStringLiteral("steal")};
    // The link loses its target but the words inside it stay, so the reader still sees "go". The
    // file link below is held to the same rule.
    QTest::newRow("javascript link") << QStringLiteral("<a href=\"javascript:alert(1)\">go</a>") << QStringList{QStringLiteral("go")}
                                     << QStringList{QStringLiteral("javascript")};
    QTest::newRow("file link") << QStringLiteral("<a href=\"file:///etc/passwd\">go</a>") << QStringList{QStringLiteral("go")}
                               << QStringList{QStringLiteral("file:")};
    QTest::newRow("file image") << QStringLiteral("<p><img src=\"file:///home/me/a.png\"></p>") << QStringList{}
                                << QStringList{QStringLiteral("file:")};
    QTest::newRow("web link kept") << QStringLiteral("<a href=\"https://a.example/\">go</a>")
                                   << QStringList{QStringLiteral("href=\"https://a.example/\"")} << QStringList{};
    QTest::newRow("plain link kept") << QStringLiteral("see https://a.example/x")
                                     << QStringList{QStringLiteral("href=\"https://a.example/x\"")} << QStringList{};
    QTest::newRow("stray < and & as typed") << QStringLiteral("a < b & c")
                                            << QStringList{QStringLiteral("a &lt; b &amp; c")} << QStringList{};
    QTest::newRow("heart") << QStringLiteral("<3") << QStringList{QStringLiteral("&lt;3")} << QStringList{};
}

void ConversationRulesTest::renderedHtmlIsSanitised() {
    QFETCH(QString, text);
    QFETCH(QStringList, present);
    QFETCH(QStringList, absent);
    const QString html = MessageText::renderableHtml(text);
    for (const QString& part : present) QVERIFY2(html.contains(part), qPrintable(html));
    // Forbidden fragments are searched without regard to case, so a differently cased spelling
    // fails too. Wanted fragments are matched exactly. On a failure the whole HTML is printed.
    for (const QString& part : absent) QVERIFY2(!html.contains(part, Qt::CaseInsensitive), qPrintable(html));
}

void ConversationRulesTest::longTextsAreShownCut_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("cut");
    // The limit itself is still allowed: a text of exactly maxShownChars is shown whole, and
    // cutting starts beyond it.
    QTest::newRow("at the limit") << QString(MessageText::maxShownChars, QLatin1Char('a')) << false;
    QString words;
    while (words.size() < 1024 * 1024) words += QStringLiteral("lorem ipsum ");
    QTest::newRow("a megabyte of words") << words << true;
    // A text without a single space offers no word boundary to cut at, yet it must be shortened
    // like the others.
    QTest::newRow("one long word") << QString(240 * 1024, QLatin1Char('w')) << true;
    // Sixteen thousand unclosed tags make 80,000 characters of pure markup. The raw length decides
    // here, although there is nothing to read in it.
    QTest::newRow("deep markup") << QStringLiteral("<div>").repeated(16000) << true;
}

// A bubble lays out at most the first few thousand characters and then links to the whole.
void ConversationRulesTest::longTextsAreShownCut() {
    QFETCH(QString, text);
    QFETCH(bool, cut);
    QCOMPARE(MessageText::isCut(text), cut);
    const QString shown = MessageText::shownText(text);
    const QString html = MessageText::bubbleHtml(text);
    // The link to the whole text appears exactly when something was left out, so a short message
    // never offers it and a cut one cannot go without it.
    QCOMPARE(html.contains(MessageText::fullTextLink()), cut);
    if (!cut) {
        QCOMPARE(shown, text);
        return;
    }
    // The one character over the limit is the ellipsis, U+2026, put after the cut. Once it is
    // chopped off, the rest must be an unchanged beginning of the original; the exact place of the
    // cut is left open.
    QVERIFY(shown.size() <= MessageText::maxShownChars + 1);
    QVERIFY(shown.endsWith(QChar(0x2026)));
    QVERIFY(text.startsWith(shown.chopped(1)));
}

// A blank text is hidden when the message has something else to show, and spaces alone count as
// blank. In the last row there is neither text nor attachment, and the text still counts as shown.
void ConversationRulesTest::showsMessageText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("attachment");
    QTest::addColumn<bool>("shows");
    QTest::newRow("text") << QStringLiteral("hi") << QString() << true;
    QTest::newRow("text and image") << QStringLiteral("hi") << QStringLiteral("image") << true;
    QTest::newRow("blank, image") << QStringLiteral("  ") << QStringLiteral("image") << false;
    QTest::newRow("blank, video") << QString() << QStringLiteral("video") << false;
    QTest::newRow("blank, voice note") << QString() << QStringLiteral("voice") << false;
    QTest::newRow("blank, sticker") << QString() << QStringLiteral("sticker") << false;
    QTest::newRow("blank, file") << QString() << QStringLiteral("file") << false;
    QTest::newRow("blank, nothing else") << QString() << QString() << true;
}

void ConversationRulesTest::showsMessageText() {
    QFETCH(QString, text);
    QFETCH(QString, attachment);
    ChatMessage::Fields fields;
    fields.id = QStringLiteral("1");
    fields.message = text;
    const QString address = QStringLiteral("https://media.example/x");
    if (attachment == QLatin1String("image")) fields.image = address;
    if (attachment == QLatin1String("video")) fields.video = address;
    if (attachment == QLatin1String("voice")) fields.voiceNote = address;
    if (attachment == QLatin1String("sticker")) fields.sticker = address;
    // A file attachment is an object of its own, built here from JSON, while the other kinds are
    // plain address strings. With an empty attachment name none of these conditions holds and the
    // message carries text only.
    if (attachment == QLatin1String("file")) fields.fileAttachment = ChatFileAttachment::fromJson(Json{{"url", "https://f.example/a.pdf"}});
    QTEST(MessageText::shouldShowMessageText(ChatMessage(fields)), "shows");
}

// The accepted rows fix how loose the check is: surrounding blanks are ignored, case does not
// matter, and ".gif" may stand anywhere, even in the query. The scheme is strict: http or https,
// with neither ftp, file nor a missing scheme let through.
void ConversationRulesTest::gifAddress_data() {
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("valid");
    QTest::newRow("https") << QStringLiteral("https://g.example/cat.gif") << true;
    QTest::newRow("upper case, padded") << QStringLiteral("  HTTP://g.example/CAT.GIF?x=1 ") << true;
    QTest::newRow("gif in the query") << QStringLiteral("https://g.example/v?f=.gif") << true;
    QTest::newRow("no .gif") << QStringLiteral("https://g.example/cat.png") << false;
    QTest::newRow("ftp") << QStringLiteral("ftp://g.example/cat.gif") << false;
    QTest::newRow("file") << QStringLiteral("file:///tmp/cat.gif") << false;
    QTest::newRow("no scheme") << QStringLiteral("g.example/cat.gif") << false;
    QTest::newRow("blank") << QStringLiteral("   ") << false;
}

void ConversationRulesTest::gifAddress() {
    QFETCH(QString, url);
    QTEST(MessageComposerRules::isValidGifUrl(url), "valid");
}

// The row above the messages for loading older ones is part of rowCount, so it shifts the messages
// by one. With it, row 1 holds the message with id 1; without it, row 29 holds the thirtieth. The
// two flags of topRowFor choose the spinner, the hint or no row at all.
void ConversationRulesTest::rowsCountTheOlderMessagesRow() {
    MessageListModel model;
    // The tester listens to the model's signals and fails the test when they do not agree with the
    // rows, for example when a count changes without a matching insert or remove.
    QAbstractItemModelTester tester(&model);
    model.setMessages(messages(1, 30), QStringLiteral("1"));
    QCOMPARE(model.rowCount(), 30);
    model.setTopRow(MessageListModel::topRowFor(false, true));
    QCOMPARE(model.rowCount(), 31);
    QVERIFY(model.isTopRow(0));
    QCOMPARE(model.topRow(), MessageListModel::TopRow::spinner);
    model.setTopRow(MessageListModel::topRowFor(true, false));
    QCOMPARE(model.topRow(), MessageListModel::TopRow::hint);
    QCOMPARE(model.messageAt(1)->id(), QStringLiteral("1"));
    model.setTopRow(MessageListModel::topRowFor(false, false));
    QCOMPARE(model.rowCount(), 30);
    QCOMPARE(model.messageAt(29)->id(), QStringLiteral("30"));
}

void ConversationRulesTest::olderPageAndPollTouchOnlyTheirRows() {
    MessageListModel model;
    QAbstractItemModelTester tester(&model);
    // The top row is set first and stays for the whole test, so a message at index i is expected
    // at row i + 1 throughout.
    model.setTopRow(MessageListModel::TopRow::hint);
    model.setMessages(messages(21, 40), QStringLiteral("1"));
    // The spies are created after the first fill, so they count only what the later updates send.
    // The arguments of rowsInserted and rowsRemoved are the parent, the first row and the last
    // row, which is why at(1) and at(2) are read below.
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);

    // An older page goes in front of the loaded rows, after the top row.
    model.setMessages(messages(1, 40), QStringLiteral("1"));
    QCOMPARE(inserted.size(), 1);
    QCOMPARE(inserted.first().at(1).toInt(), 1);
    QCOMPARE(inserted.first().at(2).toInt(), 20);
    QCOMPARE(changed.size(), 0);
    // Message 21 was at row 1 and has moved behind the top row and twenty older messages. Its id
    // must lead to the new row, or jumping to a message after loading older ones would land on the
    // wrong one.
    QCOMPARE(model.rowOfMessage(QStringLiteral("21")), 21);

    // A poll edits one message and brings a new one.
    QList<ChatMessage> next = messages(1, 41);
    // Index 9 holds id 10, which is shown at row 10 because of the top row. Id 41 is the new
    // message, so the update consists of one change and one insert, and lastChangedRowCount is 2.
    next[9] = next[9].copyWith({.message = QStringLiteral("edited"), .isEdited = true});
    inserted.clear();
    model.setMessages(next, QStringLiteral("1"));
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed.first().at(0).toModelIndex().row(), 10);
    QCOMPARE(changed.first().at(1).toModelIndex().row(), 10);
    QCOMPARE(inserted.size(), 1);
    QCOMPARE(inserted.first().at(1).toInt(), 41);
    QCOMPARE(model.lastChangedRowCount(), 2);
    QCOMPARE(model.messageAt(10)->message(), QStringLiteral("edited"));

    // A poll that only edits one: the row holds the new copy when the view hears of it.
    changed.clear();
    next[19] = next[19].copyWith({.message = QStringLiteral("again"), .isEdited = true});
    QString seen;
    // The listener reads the message during the signal, as a view would when repainting. If the
    // model announced the change before storing the new copy, it would see the old text "hello"
    // here.
    const QMetaObject::Connection c = connect(&model, &QAbstractItemModel::dataChanged, this,
                                              [&](const QModelIndex& from) { seen = model.messageAt(from.row())->message(); });
    model.setMessages(next, QStringLiteral("1"));
    // The listener writes to a local variable and is needed for this one update only, so it is cut
    // off before the later steps change the model again.
    disconnect(c);
    QCOMPARE(changed.size(), 1);
    QCOMPARE(seen, QStringLiteral("again"));
    QCOMPARE(model.lastChangedRowCount(), 1);

    // A deleted message removes its row only.
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    changed.clear();
    // Index 4 is the message with id 5, shown at row 5. Taking it out moves id 41 up from row 41
    // to row 40, and the rows that merely move must not be reported as changed.
    next.removeAt(4);
    model.setMessages(next, QStringLiteral("1"));
    QCOMPARE(removed.size(), 1);
    QCOMPARE(removed.first().at(1).toInt(), 5);
    QCOMPARE(changed.size(), 0);
    // Counts across all the updates above: none of them may fall back on a reset, after which a
    // view would have to start over with its scroll position and selection.
    QCOMPARE(reset.size(), 0);
    QCOMPARE(model.rowOfMessage(QStringLiteral("41")), 40);

    // A server that lists one id twice gets a row per entry and confuses nothing.
    QList<ChatMessage> twice = next;
    twice.append(message(41));
    model.setMessages(twice, QStringLiteral("1"));
    // The list has 41 entries with id 41 in it twice, so there are 42 rows with the top row.
    // Looking up the id finds the earlier entry at row 40, not the copy at row 41.
    QCOMPARE(model.rowCount(), int(twice.size()) + 1);
    QCOMPARE(model.rowOfMessage(QStringLiteral("41")), 40);
}

// Long lists as polls and older pages change them: the rows follow every change, in as few
// steps as the change has, and only the rows that came or changed count as changed.
void ConversationRulesTest::longListRowsFollowEveryChange() {
    MessageListModel model;
    QAbstractItemModelTester tester(&model);
    model.setTopRow(MessageListModel::TopRow::hint);
    // Both ends count, so this starts with 3001 messages, enough to make an update that handles
    // them one by one noticeable.
    QList<ChatMessage> current = messages(5000, 8000);
    model.setMessages(current, QStringLiteral("1"));
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    // The seed is fixed, so each run picks the same edits and removals and a failing round can be
    // repeated. Adding or dropping a call to random shifts all the picks after it.
    QRandomGenerator random(27);
    // The same messages are kept in two containers: list goes into the controller's merge, current
    // is used to pick by index and to compare. Both must move on together at the end of each
    // round.
    ChatMessageList list(current);
    for (int round = 0; round < 120; ++round) {
        QList<ChatMessage> incoming;
        // The four kinds of change take turns, thirty rounds each. A case only collects the
        // incoming messages; merging happens once for all of them after the switch.
        switch (round % 4) {
        case 0:  // an older page in front
            // The fifty ids just below the first one: in round 0, where the list starts at 5000,
            // these are 4950 to 4999.
            for (int id = int(current.first().id().toInt()) - 50; id < current.first().id().toInt(); ++id)
                incoming.append(message(id));
            break;
        case 1:  // a poll: new messages and an edit
            for (int k = 1; k <= 3; ++k) incoming.append(message(current.last().id().toInt() + k));
            incoming.append(current[random.bounded(int(current.size()))].copyWith({.message = QString::number(round)}));
            break;
        case 2:  // an edit and a message in between
            incoming.append(current[random.bounded(int(current.size()))].copyWith({.message = QString::number(round)}));
            // The new id is derived from a message already in the list: 6000 gives 32001. Where
            // the message goes is up to mergeMessages, and the checks below read the order from
            // the merged list instead of assuming it.
            incoming.append(message(current[random.bounded(int(current.size()))].id().toInt() * 2 + 1 + 20000));
            break;
        case 3:
            break;
        }
        ChatMessageList next = ConversationMessageController::mergeMessages(list, incoming);
        // A removal round brings nothing new, so the merge runs on an empty list and one message
        // is then taken out by its id.
        if (round % 4 == 3)
            next = ConversationMessageController::removeMessages(next, {current[random.bounded(int(current.size()))].id()});
        // What should count as changed: ids that came, and ids whose message differs.
        QHash<QString, ChatMessage> before;
        for (const ChatMessage& m : current) before.insert(m.id(), m);
        int expected = 0;
        // Each condition adds 0 or 1, and the lookup in before happens only for ids that exist
        // there. The loop goes over the new list, so a removed message adds nothing. Counting from
        // the contents instead of the kind of round keeps the number right even if an edit and a
        // new message meet on one id.
        for (const ChatMessage& m : next) expected += !before.contains(m.id()) || !(before.value(m.id()) == m);
        model.setMessages(next, QStringLiteral("1"));
        QCOMPARE(model.rowCount(), int(next.size()) + 1);
        QCOMPARE(model.lastChangedRowCount(), expected);
        // Starts at 1 because row 0 is the top row. The order is checked message by message, then
        // one random id is looked up the other way, from id to row.
        int row = 1;
        for (const ChatMessage& m : next) QCOMPARE(model.messageAt(row++)->id(), m.id());
        const qsizetype probe = random.bounded(int(next.size()));
        QCOMPARE(model.rowOfMessage(next.at(probe).id()), int(probe) + 1);
        list = next;
        current = next.toList();
    }
    QCOMPARE(reset.size(), 0);
    // Another conversation entirely: its rows replace these.
    model.setMessages(messages(1, 10), QStringLiteral("1"));
    QCOMPARE(model.rowCount(), 11);
    QCOMPARE(model.rowOfMessage(QStringLiteral("10")), 10);
}

// As numbers "012" and "12" would be the same user, but ids are text and only the exact match
// counts as one's own. No top row is set here, so the messages start at row 0.
void ConversationRulesTest::mineComparesIdsAsText() {
    MessageListModel model;
    model.setMessages({message(1, QStringLiteral("a"), QStringLiteral("012")), message(2, QStringLiteral("b"), QStringLiteral("12"))},
                      QStringLiteral("12"));
    QVERIFY(!model.isMine(*model.messageAt(0)));
    QVERIFY(model.isMine(*model.messageAt(1)));
}

namespace {
// Each line of each paragraph: where it starts in the text and on the page, how wide it is, and
// where its first and last characters are drawn once aligned.
QList<QList<qreal>> linesOf(QTextDocument& document) {
    QList<QList<qreal>> lines;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QTextLayout* layout = block.layout();
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            int end = line.textStart() + line.textLength();
            // A trailing space is not drawn; the line ends where its last character does.
            while (end > line.textStart() && block.text().at(end - 1).isSpace()) --end;
            lines.append({qreal(block.position() + line.textStart()), layout->position().x() + line.x(), line.y(),
                          line.naturalTextWidth(), line.cursorToX(line.textStart()), line.cursorToX(end)});
        }
    }
    return lines;
}
}  // namespace

// A text keeps its layout when its lines start at the left edge, whatever the page width. Centred,
// right-aligned, justified and right-to-left paragraphs, as well as tables and rules, depend on
// that width and are expected to be refused. The rows with special alignment pass their HTML
// directly instead of going through bubbleHtml.
void ConversationRulesTest::bubbleTextKeepsItsLinesAtTheIdealWidth_data() {
    QTest::addColumn<QString>("html");
    QTest::addColumn<bool>("keeps");
    const QString words = QStringLiteral("the quick brown fox jumps over the lazy dog and runs far away ");
    QTest::newRow("short") << MessageText::bubbleHtml(QStringLiteral("see you at eight")) << true;
    QTest::newRow("wrapping, with emoji")
        << MessageText::bubbleHtml(words + QStringLiteral("\U0001F600 ") + words + words) << true;
    QTest::newRow("paragraphs and a link")
        << MessageText::bubbleHtml(QStringLiteral("first line\nsecond https://example.com/a/long/path line\n") + words)
        << true;
    QTest::newRow("one long word") << MessageText::bubbleHtml(QString(90, QLatin1Char('w'))) << true;
    QTest::newRow("right to left")
        << MessageText::bubbleHtml(QStringLiteral("\u0645\u0631\u062D\u0628\u0627 \u0628\u0643 \u0641\u064A "
                                                  "\u0627\u0644\u0645\u062D\u0627\u062F\u062B\u0629"))
        << false;
    // The newline becomes a break inside one paragraph, which takes its direction from "hello", so
    // both lines start at the left. In the next row the second text is a paragraph of its own and
    // runs from the right, which makes the whole document unfit to keep.
    QTest::newRow("a right-to-left line in a left-to-right paragraph")
        << MessageText::bubbleHtml(QStringLiteral("hello\n\u0645\u0631\u062D\u0628\u0627 \u0628\u0643")) << true;
    QTest::newRow("a right-to-left paragraph after one left to right")
        << QStringLiteral("<p>hello</p><p>\u0645\u0631\u062D\u0628\u0627 \u0628\u0643</p>") << false;
    QTest::newRow("centred") << QStringLiteral("<p align=\"center\">") + words + QStringLiteral("</p>") << false;
    QTest::newRow("right") << QStringLiteral("<p align=\"right\">see you</p>") << false;
    QTest::newRow("justified") << QStringLiteral("<p align=\"justify\">") + words + words + QStringLiteral("</p>")
                               << false;
    QTest::newRow("table") << QStringLiteral("<table width=\"100%\"><tr><td>a</td></tr></table>") << false;
    // A rule is drawn across the page's width: its lines alone do not show it.
    QTest::newRow("rule") << QStringLiteral("<p>a</p><hr/><p>b</p>") << false;
}

// The bubble is laid out once at the widest width and takes its ideal width; a text kept at
// that layout must break and place its lines exactly as one laid out at the ideal width.
void ConversationRulesTest::bubbleTextKeepsItsLinesAtTheIdealWidth() {
    QFETCH(QString, html);
    QFETCH(bool, keeps);
    const qreal widest = 300;
    // Builds a fresh document each time, laid out at the widest width and, if asked, narrowed
    // afterwards. The margin is set to 0 because the default one would add to the positions and
    // widths being compared.
    const auto laidOut = [&html, widest](std::optional<qreal> narrowed) {
        auto document = std::make_unique<QTextDocument>();
        document->setDocumentMargin(0);
        document->setHtml(html);
        document->setTextWidth(widest);
        if (narrowed) document->setTextWidth(*narrowed);
        (void)document->size();  // laid out when asked
        return document;
    };
    auto kept = laidOut(std::nullopt);
    QCOMPARE(MessageRowPainter::linesStartAtTheLeft(*kept), keeps);
    // Rounded up, because a page even a fraction narrower than the text could push the last word
    // to a new line: 143.2 becomes 144. The result is capped at the widest width the bubble may
    // have.
    const qreal ideal = std::min(widest, std::ceil(kept->idealWidth()));
    auto narrowed = laidOut(ideal);
    if (keeps) {
        QCOMPARE(linesOf(*kept), linesOf(*narrowed));
        QCOMPARE(kept->size().height(), narrowed->size().height());
    } else if (ideal < widest && QByteArray(QTest::currentDataTag()) != "rule") {
        // Each of these places its lines by the width: the layout at the widest width would not do.
        QVERIFY(linesOf(*kept) != linesOf(*narrowed));
    }
}

void ConversationRulesTest::shortTextStartsAtTheBubblesStart_data() {
    QTest::addColumn<bool>("isMine");
    QTest::addColumn<bool>("rtl");
    QTest::newRow("received") << false << false;
    QTest::newRow("own") << true << false;
    QTest::newRow("received, right to left") << false << true;
}

void ConversationRulesTest::shortTextStartsAtTheBubblesStart() {
    QFETCH(bool, isMine);
    QFETCH(bool, rtl);
    // Two emoji under a footer wider than they are.
    MessageRowGeometry::Inputs in;
    in.width = 600;
    in.isMine = isMine;
    in.direction = rtl ? Qt::RightToLeft : Qt::LeftToRight;
    in.text = QSizeF(40, 22);
    in.timeWidth = 90;
    const MessageRowGeometry g = MessageRowGeometry::compute(in);
    const QRectF text = g.rectOf(MessageRowGeometry::Block::text);
    // In a right-to-left row the start is the right edge, so the distance is measured from there.
    // The table has only a received message for this case.
    if (rtl) QCOMPARE(text.right(), g.bubble.right() - MessageRowGeometry::paddingX);
    else QCOMPARE(text.left(), g.bubble.left() + MessageRowGeometry::paddingX);
}

// The label is text from the server and gets older by the given seconds. Whole units are added and
// the remainder dropped: "Just now" after 125 seconds is 2 minutes. Crossing a unit changes the
// wording: 59 minutes plus 60 seconds is 1 hour, and 23 hours plus 3600 seconds is "Yesterday".
// Weeks and plain dates are returned as they came.
void ConversationRulesTest::relativeTimeAges_data() {
    QTest::addColumn<QString>("label");
    QTest::addColumn<int>("seconds");
    QTest::addColumn<QString>("aged");
    QTest::newRow("at once") << QStringLiteral("Just now") << 0 << QStringLiteral("Just now");
    QTest::newRow("still the first minute") << QStringLiteral("Just now") << 59 << QStringLiteral("Just now");
    QTest::newRow("a minute on") << QStringLiteral("Just now") << 61 << QStringLiteral("1 minute ago");
    QTest::newRow("minutes on") << QStringLiteral("Just now") << 125 << QStringLiteral("2 minutes ago");
    QTest::newRow("minutes add up") << QStringLiteral("5 minutes ago") << 180 << QStringLiteral("8 minutes ago");
    QTest::newRow("into hours") << QStringLiteral("59 minutes ago") << 60 << QStringLiteral("1 hour ago");
    QTest::newRow("into yesterday") << QStringLiteral("23 hours ago") << 3600 << QStringLiteral("Yesterday");
    QTest::newRow("days stay days") << QStringLiteral("8 days ago") << 86400 << QStringLiteral("9 days ago");
    QTest::newRow("the server's unit stays") << QStringLiteral("2 weeks ago") << 3600 << QStringLiteral("2 weeks ago");
    QTest::newRow("a date stays") << QStringLiteral("3 Mar 2025") << 86400 << QStringLiteral("3 Mar 2025");
}

void ConversationRulesTest::relativeTimeAges() {
    QFETCH(QString, label);
    QFETCH(int, seconds);
    // The table is in seconds for easy reading, while aged takes milliseconds.
    QTEST(RelativeTimeLabel::aged(label, qint64(seconds) * 1000), "aged");
}

// The width is 320 or the row's maximum if that is smaller; the height is the width divided by the
// aspect, rounded. So 320 at 4:3 gives 240, and 200 at 16:9 gives 112.5, which becomes 113.
void ConversationRulesTest::inlineVideoSize_data() {
    QTest::addColumn<qreal>("aspect");
    QTest::addColumn<qreal>("maxWidth");
    QTest::addColumn<QSizeF>("size");
    // An aspect of 0 means the size of the video is not known yet. It must not be divided by; the
    // frame gets the height of a 16:9 video, 180, instead.
    QTest::newRow("not told yet") << 0.0 << 358.0 << QSizeF(320, 180);
    QTest::newRow("landscape") << 4.0 / 3.0 << 358.0 << QSizeF(320, 240);
    QTest::newRow("portrait phone") << 1080.0 / 1920.0 << 358.0 << QSizeF(320, 569);
    // At an aspect of 0.1 the height would be 3200, but it is held at 569, the same as for a 9:16
    // video. The next row shows the other end: an aspect of 10 would leave a strip 32 high, and it
    // is held at 137.
    QTest::newRow("taller than a phone") << 0.1 << 358.0 << QSizeF(320, 569);
    QTest::newRow("very wide") << 10.0 << 358.0 << QSizeF(320, 137);
    QTest::newRow("narrow row") << 16.0 / 9.0 << 200.0 << QSizeF(200, 113);
}

void ConversationRulesTest::inlineVideoSize() {
    QFETCH(qreal, aspect);
    QFETCH(qreal, maxWidth);
    QFETCH(QSizeF, size);
    QCOMPARE(MessageRowPainter::videoSizeFor(aspect, maxWidth), size);
}

// The expected strings fix the order of the parts: sender, kind of content, its title or author,
// the text, "Sent" for own messages, the time, and last "Edited". Parts that do not apply are left
// out together with their comma.
void ConversationRulesTest::rowsSayWhatTheBubbleShows_data() {
    QTest::addColumn<QString>("json");
    QTest::addColumn<bool>("mine");
    QTest::addColumn<qint64>("voiceMs");
    QTest::addColumn<QString>("spoken");
    QTest::newRow("story reply") << QStringLiteral("{\"message_id\":\"1\",\"message\":\"Lovely sunset\",\"message_type\":\"story_reply\","
                                                   "\"story\":{\"story_id\":4,\"text\":\"\",\"author\":{\"user_fullname\":\"Inês Costa\"}}}")
                                 << true << qint64(0)
                                 << QStringLiteral("You, You replied to story, Inês Costa, Lovely sunset, Sent, 2 hours ago");
    QTest::newRow("sticker") << QStringLiteral("{\"message_id\":\"2\",\"sticker\":\"https://x.example/s.png\",\"sticker_title\":\"Gold star\"}")
                             << false << qint64(0) << QStringLiteral("Lena, Sticker, Gold star, 2 hours ago");
    // The kind is taken from the address, since the JSON has the same image field for both: ".GIF"
    // is announced as a GIF even in upper case, the ".jpg" in the next row as a photo.
    QTest::newRow("gif with caption") << QStringLiteral("{\"message_id\":\"3\",\"message\":\"🤩\",\"image\":\"https://x.example/a/party.GIF\"}")
                                      << true << qint64(0) << QStringLiteral("You, GIF, 🤩, Sent, 2 hours ago");
    QTest::newRow("photo with caption") << QStringLiteral("{\"message_id\":\"4\",\"message\":\"Poster night\",\"image\":\"https://x.example/p.jpg\",\"edited\":true}")
                                        << false << qint64(0) << QStringLiteral("Lena, Photo, Poster night, 2 hours ago, Edited");
    QTest::newRow("voice note with its length") << QStringLiteral("{\"message_id\":\"5\",\"voice_note\":\"https://x.example/v.wav\"}")
                                               << false << qint64(72000) << QStringLiteral("Lena, Voice note, 01:12, 2 hours ago");
    QTest::newRow("voice note not yet opened") << QStringLiteral("{\"message_id\":\"6\",\"voice_note\":\"https://x.example/v.wav\"}")
                                              << false << qint64(0) << QStringLiteral("Lena, Voice note, 2 hours ago");
    QTest::newRow("own text") << QStringLiteral("{\"message_id\":\"7\",\"message\":\"See you\"}") << true << qint64(0)
                              << QStringLiteral("You, See you, Sent, 2 hours ago");
}

void ConversationRulesTest::rowsSayWhatTheBubbleShows() {
    // The words come from the English table.
    AppTranslations::setCurrentLocale(AppLocale{});
    QFETCH(QString, json);
    QFETCH(bool, mine);
    QFETCH(qint64, voiceMs);
    QFETCH(QString, spoken);
    const ChatMessage m = ChatMessage::fromJson(Json::parse(json.toStdString()));
    MessageSpeechRules::Seen seen;
    seen.isMine = mine;
    seen.sender = mine ? QStringLiteral("You") : QStringLiteral("Lena");
    seen.time = QStringLiteral("2 hours ago");
    // The length is left unset when the column is 0, which stands for a note whose duration is not
    // known; nothing is then said about it. Otherwise 72000 ms is 72 seconds, read as "01:12".
    if (voiceMs > 0) seen.voiceNoteLength = std::chrono::milliseconds(voiceMs);
    QCOMPARE(MessageSpeechRules::spoken(m, seen), spoken);
}

void ConversationRulesTest::ownBubblesRingStandsOut_data() {
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
}

// The keyboard's ring round an own bubble reads against every colour of its fill.
void ConversationRulesTest::ownBubblesRingStandsOut() {
    QFETCH(bool, dark);
    MessageRowPainter painter(nullptr);
    // The look has to be set before the colour is asked for, and with the same flag that picks the
    // gradient below; otherwise the ring of one look would be measured against the fill of the
    // other.
    painter.setLook({.isDark = dark});
    const QColor ring = painter.focusRingColor(true);
    for (const QGradientStop& stop : AppColors::messengerBubbleGradientFor(dark, 1).stops())
        QVERIFY2(BubbleInk::contrast(ring, stop.second) >= 3.0,
                 qPrintable(QStringLiteral("%1 on %2: %3").arg(ring.name(), stop.second.name()).arg(BubbleInk::contrast(ring, stop.second))));
}

// Supplies main with an application object, which the text layouts above need for their fonts. The
// moc file is included after it because the class with Q_OBJECT is defined in this source file and
// not in a header.
QTEST_MAIN(ConversationRulesTest)
#include "tst_conversation_rules.moc"
