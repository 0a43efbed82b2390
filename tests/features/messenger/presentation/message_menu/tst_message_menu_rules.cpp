/*
 * Checks the plain functions behind a message's reaction menu: where its card goes, how the
 * reaction chip looks, which reactions it shows, what is spoken for it and what copying a message
 * yields. The table-driven tests come in pairs: Qt Test calls the slot ending in _data first and
 * then runs its partner once for every row, so the two names must stay matched, and so must the
 * column names and the names fetched. Messages come from the helper at the top, and the
 * application language is the one piece of state a test changes for the others.
 */
#include <QTest>

#include "features/messenger/presentation/message_menu/message_menu_rules.h"
#include "features/messenger/presentation/shared/messenger_view_helpers.h"
#include "translations/app_translations.h"

namespace {

// The key doubles as the title, since the checks below compare keys alone.
ChatReactionType type(const QString& key) { return ChatReactionType(ChatReactionType::Fields{.key = key, .title = key}); }

// The total is given apart from the counts, so a row can have a total with no breakdown, as
// reacted({}, 2) has. Whether the viewer reacted follows from the presence of an own key, so the
// two cannot disagree.
ChatMessage reacted(ChatReactionCounts counts, qint64 total, std::optional<QString> mine = std::nullopt,
                    QString formatted = {})
{
    return ChatMessage(ChatMessage::Fields{.id = QStringLiteral("1"), .reactions = std::move(counts),
                                           .reactionsTotalCount = total, .reactionsTotalCountFormatted = formatted,
                                           .iReact = mine.has_value(), .iReaction = mine});
}

}  // namespace

class TstMessageMenuRules : public QObject {
    Q_OBJECT

private slots:
    // The card is centred on the anchor and sits 10 above it. In the first row the anchor's middle
    // is 500 + 200 / 2 = 600, so x is 600 - 360 / 2 = 420, and y is 400 - 150 - 10 = 240.
    void placement_data()
    {
        QTest::addColumn<QRect>("anchor");
        QTest::addColumn<QSize>("window");
        QTest::addColumn<int>("topInset");
        QTest::addColumn<bool>("reactions");
        QTest::addColumn<QPoint>("topLeft");
        // 1200x800 window; the card is 360 wide and placed as 150 (88 without reactions) high.
        QTest::newRow("above when there is room") << QRect(500, 400, 200, 40) << QSize(1200, 800) << 0 << true
                                                  << QPoint(420, 240);
        // 160 - 150 - 10 = 0, and a card that just touches the limit still counts as fitting.
        QTest::newRow("exactly enough room above") << QRect(500, 160, 200, 40) << QSize(1200, 800) << 0 << true
                                                   << QPoint(420, 0);
        // Above would start at 100 - 160 = -60, so the card goes 10 under the anchor: 100 + 40 +
        // 10 = 150.
        QTest::newRow("below near the top") << QRect(500, 100, 200, 40) << QSize(1200, 800) << 0 << true
                                            << QPoint(420, 150);
        // Above gives y = 10, inside the window but under the inset of 28, so the card goes below
        // at 170 + 40 + 10 = 220.
        QTest::newRow("top inset counts") << QRect(500, 170, 200, 40) << QSize(1200, 800) << 28 << true
                                          << QPoint(420, 220);
        // Neither side has room. Below would start at 910 and is pulled back to 800 - 150 - 10 =
        // 640, over the anchor.
        QTest::newRow("below, kept inside the bottom") << QRect(500, 100, 200, 800) << QSize(1200, 800) << 0 << true
                                                       << QPoint(420, 640);
        // The same anchor has room above once the card is lower: 100 - 88 - 10 = 2.
        QTest::newRow("no reactions assumes 88") << QRect(500, 100, 200, 40) << QSize(1200, 800) << 0 << false
                                                 << QPoint(420, 2);
        QTest::newRow("left edge") << QRect(50, 400, 100, 40) << QSize(1200, 800) << 0 << true << QPoint(12, 240);
        // Centring gives 1170 - 180 = 990, which is held at 1200 - 360 - 12 = 828.
        QTest::newRow("right edge") << QRect(1150, 400, 40, 40) << QSize(1200, 800) << 0 << true << QPoint(828, 240);
        // Narrower than the card and its margins: the left margin holds, nothing goes off the left.
        QTest::newRow("narrow window") << QRect(100, 400, 80, 40) << QSize(300, 800) << 0 << true << QPoint(12, 240);
        // The bottom limit would be 100 - 150 - 10 = -60, so the top margin of 10 wins and the
        // card runs past the bottom.
        QTest::newRow("short window") << QRect(100, 20, 80, 40) << QSize(1200, 100) << 0 << true << QPoint(12, 10);
    }
    void placement()
    {
        QFETCH(QRect, anchor);
        QFETCH(QSize, window);
        QFETCH(int, topInset);
        QFETCH(bool, reactions);
        QFETCH(QPoint, topLeft);
        QCOMPARE(MessageMenuRules::place(anchor, window, topInset, reactions), topLeft);
    }

    // The card as tall as it is, inside the conversation column (x 400 to 1000, y 60 to 800).
    void placementWithinTheColumn_data()
    {
        QTest::addColumn<QRect>("anchor");
        QTest::addColumn<QPoint>("topLeft");
        QTest::newRow("above, clear of its message") << QRect(600, 400, 4, 4) << QPoint(422, 400 - 178 - 10);
        // 200 - 178 - 10 = 12 lies above the column's top at 60, so y becomes 200 + 4 + 10 = 214.
        QTest::newRow("below when the column has no room above") << QRect(600, 200, 4, 4) << QPoint(422, 214);
        QTest::newRow("kept off the list column") << QRect(410, 500, 4, 4) << QPoint(412, 312);
        // Centred, x would be 992 - 180 = 812; the column's right edge allows 1000 - 360 - 12 =
        // 628.
        QTest::newRow("kept off the contact panel") << QRect(990, 500, 4, 4) << QPoint(628, 312);
    }
    // The card beside its message: above, below, else beside it, else around the anchor.
    // The column runs from x 400 to 1400 and y 60 to 840 unless a row says otherwise; the
    // card is 404 by 110.
    void placementClearOfTheMessage_data()
    {
        QTest::addColumn<QRect>("bounds");
        QTest::addColumn<QRect>("message");
        QTest::addColumn<QRect>("anchor");
        QTest::addColumn<Qt::LayoutDirection>("direction");
        QTest::addColumn<QPoint>("topLeft");
        QTest::addColumn<bool>("clear");
        const QRect column(400, 60, 1000, 780);
        const auto ltr = Qt::LeftToRight;
        const auto rtl = Qt::RightToLeft;
        // x follows the anchor, 1102 - 404 / 2 = 900, while y follows the message, 400 - 110 - 10
        // = 280.
        QTest::newRow("short message: above it") << column << QRect(900, 400, 400, 60) << QRect(1100, 420, 4, 4)
                                                 << ltr << QPoint(900, 280) << true;
        QTest::newRow("near the top: below it") << column << QRect(900, 80, 400, 60) << QRect(1100, 100, 4, 4) << ltr
                                                << QPoint(900, 150) << true;
        // No height is left above or below, and on the right 1380 + 10 + 404 passes 1400. So x is
        // 900 - 10 - 404 = 486, and y centres the card on the anchor: 402 - 55 = 347.
        QTest::newRow("tall own message: beside it on the left")
            << column << QRect(900, 70, 480, 760) << QRect(1100, 400, 4, 4) << ltr << QPoint(486, 347) << true;
        QTest::newRow("right to left, tall message on the start side: beside it on the right")
            << column << QRect(420, 70, 480, 760) << QRect(600, 400, 4, 4) << rtl << QPoint(910, 347) << true;
        // Both sides fit here, 910 on the right and 500 - 10 - 404 = 86 on the left, so the
        // direction decides. The next row changes nothing else.
        QTest::newRow("room on both sides, left to right: the right")
            << QRect(0, 0, 1440, 900) << QRect(500, 20, 400, 870) << QRect(700, 450, 4, 4) << ltr << QPoint(910, 397)
            << true;
        QTest::newRow("room on both sides, right to left: the left")
            << QRect(0, 0, 1440, 900) << QRect(500, 20, 400, 870) << QRect(700, 450, 4, 4) << rtl << QPoint(86, 397)
            << true;
        // With no side free the card stands above the anchor, over the message: x = 252 - 202 =
        // 50, y = 200 - 110 - 10 = 80. That is why clear is false.
        QTest::newRow("small window, no room anywhere: around the anchor")
            << QRect(0, 0, 500, 400) << QRect(20, 10, 460, 380) << QRect(250, 200, 4, 4) << ltr << QPoint(50, 80)
            << false;
        // The visible part of the message ends at -500 + 640 = 140, so the card starts at 150.
        QTest::newRow("the part scrolled out of sight may be covered")
            << column << QRect(900, -500, 400, 640) << QRect(1100, 100, 4, 4) << ltr << QPoint(900, 150) << true;
        // The centred x of 1230 - 202 = 1028 is held at 1400 - 404 - 12 = 984.
        QTest::newRow("the chip under the message stays clear too")
            << column << QRect(900, 400, 400, 60) << QRect(1200, 462, 60, 24) << ltr << QPoint(984, 280) << true;
        QTest::newRow("no message known: as before") << column << QRect() << QRect(1100, 420, 4, 4) << ltr
                                                     << QPoint(900, 300) << true;
    }
    void placementClearOfTheMessage()
    {
        QFETCH(QRect, bounds);
        QFETCH(QRect, message);
        QFETCH(QRect, anchor);
        QFETCH(Qt::LayoutDirection, direction);
        QFETCH(bool, clear);
        const QSize card(404, 110);
        const QPoint at = MessageMenuRules::placeClearOf(anchor, message, card, bounds, direction);
        // QTEST reads the expected column itself, so topLeft is not fetched above.
        QTEST(at, "topLeft");
        if (clear) {
            // A null message adds nothing to united(), so in the last row the anchor alone has to
            // stay clear.
            QVERIFY(!QRect(at, card).intersects(message.united(anchor).intersected(bounds)));
            QVERIFY(bounds.contains(QRect(at, card)));
        }
    }

    // No white disc or near-white pill on a dark page.
    void chipColours_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<bool>("mine");
        QTest::addColumn<bool>("reacted");
        QTest::addColumn<QColor>("fill");
        QTest::addColumn<QColor>("disc");
        const QColor primary(0xFF0B8173);
        QColor own = primary;
        own.setAlphaF(0.10);
        QColor ownReacted = primary;
        ownReacted.setAlphaF(0.16);
        QColor paper(Qt::white);
        paper.setAlphaF(0.82);
        const QColor surface(0xFF1A2436);
        QTest::newRow("light, theirs") << false << false << false << paper << QColor(Qt::white);
        QTest::newRow("light, mine") << false << true << false << own << QColor(Qt::white);
        QTest::newRow("light, mine, reacted") << false << true << true << ownReacted << QColor(Qt::white);
        // On a dark page the chip and its disc share one opaque surface colour instead of white.
        QTest::newRow("dark, theirs") << true << false << false << surface << surface;
        QTest::newRow("dark, mine") << true << true << false << own << surface;
    }
    void chipColours()
    {
        QFETCH(bool, dark);
        QFETCH(bool, mine);
        QFETCH(bool, reacted);
        const MessageMenuRules::ChipLook look =
            MessageMenuRules::chipLook(dark, mine, reacted, QColor(0xFF0B8173), QColor(0xFF9AA7BA));
        QTEST(look.fill, "fill");
        QTEST(look.disc, "disc");
        // The count's colour depends on the viewer's reaction alone, whatever the theme or the
        // sender.
        QCOMPARE(look.count, reacted ? QColor(0xFF0B8173) : QColor(0xFF9AA7BA));
    }

    // The width stays at 360 from no reactions up to nine: a seventh starts a second row and does
    // not widen the card.
    void cardWidth_data()
    {
        QTest::addColumn<int>("reactions");
        QTest::addColumn<int>("width");
        QTest::newRow("none") << 0 << 360;
        QTest::newRow("six") << 6 << 360;
        QTest::newRow("seven: six a row") << 7 << 360;
        QTest::newRow("nine") << 9 << 360;
    }
    void cardWidth()
    {
        QFETCH(int, reactions);
        QTEST(MessageMenuRules::cardWidthFor(reactions), "width");
    }

    void placementWithinTheColumn()
    {
        QFETCH(QRect, anchor);
        const QSize card(360, 178);
        const QRect column(400, 60, 600, 740);
        const QPoint at = MessageMenuRules::placeWithin(anchor, card, column);
        QTEST(at, "topLeft");
        // These two rules hold for every row, so a new row with a wrong expected point fails here
        // as well.
        QVERIFY(!QRect(at, card).intersects(anchor));
        QVERIFY(column.contains(QRect(at, card)));
    }

    void chipKeys_data()
    {
        QTest::addColumn<ChatMessage>("message");
        QTest::addColumn<QStringList>("keys");
        const ChatReactionCounts mixed{{"wow", 2}, {"love", 5}, {"sad", 0}, {"haha", 2}, {"yay", 1}};
        // Love leads with 5. Wow and haha both have 2 and keep the order they were listed in, sad
        // drops out at 0, and yay would be the fourth.
        QTest::newRow("by count, ties as listed, three") << reacted(mixed, 10) << QStringList{"love", "wow", "haha"};
        QTest::newRow("blank keys skipped") << reacted({{" ", 9}, {"sad", 1}}, 10) << QStringList{"sad"};
        // With nothing counted, the viewer's own key stands in, provided it is among the types
        // passed to chipKeys(). Love is; angry in the next row is not, and like is shown.
        QTest::newRow("all zero, own listed key") << reacted({{"wow", 0}}, 1, QStringLiteral("love")) << QStringList{"love"};
        QTest::newRow("empty, own key not listed") << reacted({}, 1, QStringLiteral("angry")) << QStringList{"like"};
        QTest::newRow("empty, no own key") << reacted({}, 1) << QStringList{"like"};
    }
    void chipKeys()
    {
        QFETCH(ChatMessage, message);
        QFETCH(QStringList, keys);
        // Haha and sad are not among these types and still appear when counted, so the list limits
        // the fallback only.
        QCOMPARE(MessageMenuRules::chipKeys(message, {type("like"), type("love"), type("wow")}), keys);
    }

    void chipCountAndCluster()
    {
        // A ready-made text wins and is trimmed; a blank one, as in the next check, gives way to
        // the plain total.
        QCOMPARE(MessageMenuRules::chipCountText(reacted({}, 1200, std::nullopt, QStringLiteral(" 1.2K "))),
                 QStringLiteral("1.2K"));
        QCOMPARE(MessageMenuRules::chipCountText(reacted({}, 7, std::nullopt, QStringLiteral("  "))), QStringLiteral("7"));
        // One disc takes 18 and each further one adds 12, so three take 18 + 2 * 12 = 42. Zero is
        // sized like one.
        QCOMPARE(MessageMenuRules::clusterWidth(0), 18);
        QCOMPARE(MessageMenuRules::clusterWidth(1), 18);
        QCOMPARE(MessageMenuRules::clusterWidth(2), 30);
        QCOMPARE(MessageMenuRules::clusterWidth(3), 42);
    }

    void spokenReactions_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<ChatMessage>("message");
        QTest::addColumn<QString>("spoken");
        const QString love = MessengerViewHelpers::reactionEmoji(QStringLiteral("love"));
        const QString wow = MessengerViewHelpers::reactionEmoji(QStringLiteral("wow"));
        QTest::newRow("none") << "en" << reacted({{"love", 0}}, 0) << QString();
        QTest::newRow("one, singular") << "en" << reacted({{"love", 1}}, 1) << QStringLiteral("1 reaction: %1 1").arg(love);
        // The leading 4 is the message's total; the blank key's own 4 is neither listed nor added
        // to it.
        QTest::newRow("several, largest first, empty and blank skipped")
            << "en" << reacted({{"love", 1}, {"sad", 0}, {" ", 4}, {"wow", 3}}, 4)
            << QStringLiteral("4 reactions: %1 3, %2 1").arg(wow, love);
        QTest::newRow("total without a breakdown") << "en" << reacted({}, 2) << QStringLiteral("2 reactions");
        QTest::newRow("translated") << "de" << reacted({{"wow", 2}}, 2) << QStringLiteral("2 Reaktionen: %1 2").arg(wow);
    }
    void spokenReactions()
    {
        QFETCH(QString, language);
        QFETCH(ChatMessage, message);
        QFETCH(QString, spoken);
        // spokenReactions() takes no language, so the row's language is made current before the
        // call and English is put back after it.
        AppTranslations::setCurrentLocale(AppTranslations::languageForCode(language).locale);
        QCOMPARE(MessageMenuRules::spokenReactions(message), spoken);
        AppTranslations::setCurrentLocale(AppTranslations::english().locale);
    }

    void copyIsPlainText()
    {
        const ChatMessage html(ChatMessage::Fields{.id = "1", .message = "  <p>Hello <b>there</b> &amp; you</p> "});
        QCOMPARE(MessageMenuRules::copyText(html), QStringLiteral("Hello there & you"));
        const ChatMessage photo(ChatMessage::Fields{.id = "2", .image = QStringLiteral("https://x/p.jpg")});
        // The next check is needed too, because two empty texts would compare equal here.
        QCOMPARE(MessageMenuRules::copyText(photo), photo.displayMessage().trimmed());
        QVERIFY(!MessageMenuRules::copyText(photo).isEmpty());
    }
};

// This runs on a QCoreApplication without a GUI, so a test added here must not create widgets.
QTEST_GUILESS_MAIN(TstMessageMenuRules)
#include "tst_message_menu_rules.moc"
