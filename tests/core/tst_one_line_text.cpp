/*
 * Checks that text shown on one line is bounded in length, in stacked marks and in the reach of
 * its direction controls. Hostile values are sent through the JSON readers of many record types as
 * well as straight into the bounding function, so a reader that forgets to bound its field fails
 * under that field's name. The length limits count UTF-16 units, while the cuts must fall between
 * characters as a reader sees them.
 */
#include <QTest>

#include "core/auth/connected_account.h"
#include "core/chat/chat_blocked_user.h"
#include "core/chat/chat_call_counterparty.h"
#include "core/chat/chat_contact.h"
#include "core/chat/chat_conversation_summary.h"
#include "core/chat/chat_file_attachment.h"
#include "core/chat/chat_message.h"
#include "core/chat/chat_reaction_type.h"
#include "core/chat/chat_shared_item.h"
#include "core/chat/chat_sticker_item.h"
#include "core/config/app_settings.h"
#include "core/one_line_text.h"
#include "core/stories/story_author.h"
#include "core/stories/story_item.h"
#include "core/support/support_ticket.h"
#include "core/support/support_user.h"
#include "features/messenger/presentation/shared/bidi_text.h"

#include <QTextBoundaryFinder>

#include <functional>

namespace {

// 100,000 grinning faces: one of them is two UTF-16 units.
QString emojiFlood() { return QString::fromUtf16(u"\U0001F600").repeated(100'000); }
// An O with 9,000 accents stacked on it.
QString markFlood() { return QStringLiteral("O") + QString::fromUtf16(u"\u0301\u0302\u0303").repeated(3000); }

std::string utf8(const QString& text) { return text.toStdString(); }

// Most combining marks on one character of `text`.
int mostMarks(const QString& text)
{
    // run counts the marks since the last character that is not one, and most keeps the longest
    // run. For an O with four accents followed by an x the result is 4.
    int most = 0;
    int run = 0;
    // Works on whole code points, since the two halves of a surrogate pair would each be classed
    // as a surrogate and hide what the character is.
    for (const char32_t c : text.toUcs4()) {
        const auto category = QChar::category(c);
        if (category == QChar::Mark_NonSpacing || category == QChar::Mark_Enclosing
            || category == QChar::Mark_SpacingCombining)
            most = std::max(most, ++run);
        else
            run = 0;
    }
    return most;
}

bool endsOnGraphemeBoundary(const QString& text, const QString& original)
{
    // The kept part before the ellipsis is a prefix of the original that ends between two
    // characters as a reader sees them.
    const QString kept = text.endsWith(QChar(0x2026)) ? text.chopped(1) : text;
    // Text that was altered and not merely shortened fails here, before its length is used as a
    // position in the original.
    if (!original.startsWith(kept))
        return false;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, original);
    // The finder runs over the original, because whether a place splits a character depends on
    // what follows it, and that is gone from the cut text.
    finder.setPosition(kept.size());
    return finder.isAtBoundary();
}

// One reader under test: read takes the raw value, builds a record around it and returns the text
// the record would show; name appears in failure messages.
struct Field {
    const char* name;
    std::function<QString(const QString&)> read;
};

// Every family of records, reading one hostile value into a one-line field.
QList<Field> fields()
{
    // Builds an object of string members. The lambdas below capture it by copy, so they stay
    // usable after this function has returned.
    const auto object = [](std::initializer_list<std::pair<const char*, QString>> values) {
        Json json = Json::object();
        for (const auto& [key, value] : values)
            json[key] = utf8(value);
        return json;
    };
    return {
        {"contact full name", [=](const QString& v) { return ChatContact::fromJson(object({{"user_fullname", v}})).userFullname(); }},
        {"contact user name", [=](const QString& v) { return ChatContact::fromJson(object({{"user_name", v}})).userName(); }},
        {"conversation name", [=](const QString& v) { return ChatConversationSummary::fromJson(object({{"name", v}})).name(); }},
        {"sender first name", [=](const QString& v) {
             // The only row with a second name beside the hostile one, so its result is longer
             // than the bounded value by itself.
             return ChatMessage::fromJson(object({{"user_firstname", v}, {"user_lastname", QStringLiteral("Brandt")}})).userFullname();
         }},
        {"blocked user", [=](const QString& v) { return ChatBlockedUser::fromJson(object({{"display_name", v}})).displayName(); }},
        {"call counterparty", [=](const QString& v) { return ChatCallCounterparty::fromJson(object({{"user_fullname", v}})).userFullname(); }},
        {"sticker title", [=](const QString& v) { return ChatStickerItem::fromJson(object({{"title", v}, {"image", QStringLiteral("s.png")}})).title(); }},
        {"reaction title", [=](const QString& v) { return ChatReactionType::fromJson(object({{"title", v}})).title(); }},
        {"file name", [=](const QString& v) { return ChatFileAttachment::fromJson(object({{"original_name", v}})).originalName(); }},
        {"shared file name", [=](const QString& v) {
             Json json = Json::object();
             // The name sits one level down here, and the type member marks the item as a file.
             json["type"] = "file";
             json["file_meta"] = object({{"original_name", v}});
             return ChatSharedItem::fromJson(json).displayTitle();
         }},
        {"story author", [=](const QString& v) { return StoryAuthor::fromJson(object({{"user_fullname", v}})).userFullname(); }},
        {"story caption", [=](const QString& v) { return StoryItem::fromJson(object({{"text", v}})).text(); }},
        {"ticket subject", [=](const QString& v) { return SupportTicket::fromJson(object({{"subject", v}})).subject(); }},
        {"support agent", [=](const QString& v) { return SupportUser::fromJson(object({{"fullname", v}})).fullname(); }},
        {"connected account", [=](const QString& v) { return ConnectedAccount::fromJson(object({{"display_name", v}})).displayName; }},
        {"app name", [=](const QString& v) { return AppSettings::fromApiJson(object({{"appName", v}})).appName; }},
    };
}

} // namespace

class TstOneLineText : public QObject {
    Q_OBJECT

private slots:
    void floodsAreBoundedWhenRead_data()
    {
        QTest::addColumn<QString>("value");
        QTest::newRow("100,000 emoji") << emojiFlood();
        QTest::newRow("combining marks") << markFlood();
        // Five units repeated 20,000 times give 100,000 units of plain letters, so length alone
        // has to trigger the cut.
        QTest::newRow("long latin") << QStringLiteral("Lena ").repeated(20'000);
    }

    void floodsAreBoundedWhenRead()
    {
        QFETCH(QString, value);
        for (const Field& field : fields()) {
            const QString read = field.read(value);
            // The limit applies to each value read; the slack leaves room for the sender row,
            // where a space and "Brandt" add 7 units.
            QVERIFY2(read.size() <= OneLineText::maxChars + 8, field.name);
            // An emptied field would satisfy the other limits, and the checks of the last unit
            // below need text to look at.
            QVERIFY2(!read.isEmpty(), field.name);
            QVERIFY2(mostMarks(read) <= OneLineText::maxMarksPerBase, field.name);
            // A high surrogate at the end is half of a character. The next check looks one unit
            // further in, where a half would stand if an ellipsis followed it.
            QVERIFY2(!read.back().isHighSurrogate(), field.name);
            QVERIFY2(!read.chopped(1).back().isHighSurrogate(), field.name);
        }
    }

    void shortNamesStayAsSent()
    {
        const QString name = QString::fromUtf16(u"Zoë Ångström 李 \U0001F44D\U0001F3FD");
        // Compares the start only, because the sender row goes on with the last name.
        for (const Field& field : fields())
            QVERIFY2(field.read(name).startsWith(name), field.name);
    }

    void cutsBetweenCharacters_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("emoji") << emojiFlood();
        // A flag is two regional indicators of two units each, so only every fourth unit is a
        // place to cut.
        QTest::newRow("flags") << QString::fromUtf16(u"\U0001F1E9\U0001F1EA").repeated(1000);
        // A repeat is a letter of one unit and a thumb of four with its skin tone, so the cut may
        // fall after 1 or 5 units of it but not between.
        QTest::newRow("skin tones") << QString::fromUtf16(u"a\U0001F44D\U0001F3FD").repeated(1000);
        // Three people held together by two joiners are one character of 2 + 1 + 2 + 1 + 2 = 8
        // units.
        QTest::newRow("families") << QString::fromUtf16(u"\U0001F468\u200D\U0001F469\u200D\U0001F467").repeated(500);
        QTest::newRow("accents") << QString::fromUtf16(u"e\u0301").repeated(1000);
    }

    void cutsBetweenCharacters()
    {
        QFETCH(QString, text);
        const QString cut = OneLineText::bounded(text);
        // The ellipsis counts towards the limit, so the kept text is at least one unit shorter
        // than that.
        QVERIFY(cut.size() <= OneLineText::maxChars);
        QVERIFY(cut.endsWith(QChar(0x2026)));
        QVERIFY(endsOnGraphemeBoundary(cut, text));
    }

    void marksPerCharacterAreCapped()
    {
        const QString read = OneLineText::bounded(markFlood());
        // Four marks stay out of 9,000, the cycle of three and then its first again. What remains
        // is short, so no ellipsis is added.
        QCOMPARE(read, QStringLiteral("O") + QString::fromUtf16(u"\u0301\u0302\u0303\u0301"));
        // Vietnamese and keycaps keep their marks.
        const QString usual = QString::fromUtf16(u"Nguy\u1EC5n 1\uFE0F\u20E3 a\u0323\u0302");
        // The keycap carries two marks on its digit and the last letter two accents, all within
        // the cap; the first accented letter is a single code point with no separate marks.
        QCOMPARE(OneLineText::bounded(usual), usual);
    }

    void directionControlsCannotReachPastTheField_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // U+202E opens an override and U+202C closes it, so the missing closer is added at the end
        // of the field.
        QTest::newRow("override left open") << QString::fromUtf16(u"x\u202ELena") << QString::fromUtf16(u"x\u202ELena\u202C");
        // An isolate needs U+2069 as its closer; U+202C would not end it.
        QTest::newRow("isolate left open") << QString::fromUtf16(u"\u2067Lena") << QString::fromUtf16(u"\u2067Lena\u2069");
        QTest::newRow("stray closers") << QString::fromUtf16(u"\u2069\u202CLena") << QStringLiteral("Lena");
        QTest::newRow("balanced") << QString::fromUtf16(u"\u2066a\u2069") << QString::fromUtf16(u"\u2066a\u2069");
        // U+2069 ends the isolate together with the override opened inside it, so the U+202C after
        // it has nothing left to close and is dropped.
        QTest::newRow("isolate end closes its override")
            << QString::fromUtf16(u"\u2066\u202Ea\u2069\u202C") << QString::fromUtf16(u"\u2066\u202Ea\u2069");
    }

    void directionControlsCannotReachPastTheField()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(OneLineText::bounded(text), expected);
    }

    // A name put beside other text is an island: what it opens ends inside it, and a closer
    // it holds cannot end the island early.
    void isolatedNamesEndWhereTheyEnd()
    {
        const QChar fsi(0x2068), pdi(0x2069);
        // The stray U+2069 in the name would end the island early and is dropped; the override is
        // closed before the island's own end.
        QCOMPARE(BidiText::isolated(QString::fromUtf16(u"Lena\u2069\u202E")), fsi + QString::fromUtf16(u"Lena\u202E\u202C") + pdi);
        QCOMPARE(BidiText::isolated(QStringLiteral("Lena")), fsi + QStringLiteral("Lena") + pdi);
        // Each part gets its own island and the separator stays outside them, so the first part's
        // open isolate cannot turn the order of the two around.
        QCOMPARE(BidiText::joinIsolated({QString::fromUtf16(u"\u2067a"), QStringLiteral("b")}, QStringLiteral(" ")),
                 fsi + QString::fromUtf16(u"\u2067a\u2069") + pdi + QLatin1Char(' ') + fsi + QLatin1Char('b') + pdi);
    }

    void fileNamesShowWithoutDirectionControls()
    {
        // With U+202E left in, the rest of the name would be drawn backwards, as evilpotksed.txt,
        // and a desktop file would look like a text file.
        const Json json = Json::parse(R"({"original_name": "evil\u202etxt.desktop", "extension": "\u202egnp"})");
        const ChatFileAttachment file = ChatFileAttachment::fromJson(json);
        QCOMPARE(file.originalName(), QStringLiteral("eviltxt.desktop"));
        QCOMPARE(file.extension(), QStringLiteral("gnp"));
        // Here the controls are balanced and are still removed: file names lose them altogether,
        // where other names keep a closed pair.
        Json shared = Json::parse(R"({"type": "file", "file_meta": {"original_name": "\u2067exe.png\u2069"}})");
        QCOMPARE(ChatSharedItem::fromJson(shared).displayTitle(), QStringLiteral("exe.png"));
    }
};

QTEST_GUILESS_MAIN(TstOneLineText)
#include "tst_one_line_text.moc"
