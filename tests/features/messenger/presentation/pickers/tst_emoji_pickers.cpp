/*
 * Checks the logic behind the emoji and sticker pickers as plain function calls, with no window on
 * screen. Emoji data is tested twice: a small embedded text goes through the parser, where each
 * result can be stated exactly, and the built-in table is then checked for size, order and search.
 * Recents are tested against a preferences store in memory and one on disk. Sticker filtering,
 * texts, scrolling and SVG cleaning are checked as input and expected output, mostly from data
 * tables. The display language is set once before the tests, because some of them compare English
 * texts.
 */
#include <QTemporaryDir>
#include <QTest>

#include "translations/app_translations.h"
#include "core/storage/settings_preferences_store.h"
#include "features/messenger/presentation/pickers/emoji_catalog_parser.h"
#include "features/messenger/presentation/pickers/emoji_recents.h"
#include "features/messenger/presentation/pickers/emoji_table.h"
#include "features/messenger/presentation/pickers/sticker_picker_rules.h"
#include "core/media/svg_image_guard.h"
#include "support/memory_preferences_store.h"

namespace {

// The file's shape in miniature: its group order, a component, an unqualified duplicate, a ZWJ
// family, a toned hand whose base has a variation selector, and a mixed-tone couple.
const char* const fixture = R"(# emoji-test.txt
# group: Smileys & Emotion
# subgroup: face-smiling
1F600                                      ; fully-qualified     # 😀 E1.0 grinning face
# group: People & Body
# subgroup: hand-single-finger
261D FE0F                                  ; fully-qualified     # ☝️ E0.6 index pointing up
261D                                       ; unqualified         # ☝ E0.6 index pointing up
261D 1F3FB                                 ; fully-qualified     # ☝🏻 E1.0 index pointing up: light skin tone
261D 1F3FC                                 ; fully-qualified     # ☝🏼 E1.0 index pointing up: medium-light skin tone
261D 1F3FD                                 ; fully-qualified     # ☝🏽 E1.0 index pointing up: medium skin tone
261D 1F3FE                                 ; fully-qualified     # ☝🏾 E1.0 index pointing up: medium-dark skin tone
261D 1F3FF                                 ; fully-qualified     # ☝🏿 E1.0 index pointing up: dark skin tone
# subgroup: family
1F468 200D 1F469 200D 1F467                ; fully-qualified     # 👨‍👩‍👧 E2.0 family: man, woman, girl
1F9D1 200D 1F91D 200D 1F9D1                ; fully-qualified     # 🧑‍🤝‍🧑 E12.0 people holding hands
1F9D1 1F3FB 200D 1F91D 200D 1F9D1 1F3FC    ; fully-qualified     # 🧑🏻‍🤝‍🧑🏼 E12.0 people holding hands: light skin tone, medium-light skin tone
# group: Component
1F3FB                                      ; component           # 🏻 E1.0 light skin tone
1F9B0                                      ; component           # 🦰 E11.0 red hair
# group: Animals & Nature
# subgroup: animal-mammal
1F436                                      ; fully-qualified     # 🐶 E0.6 dog face
# group: Food & Drink
1F355                                      ; fully-qualified     # 🍕 E0.6 pizza
# group: Travel & Places
1F697                                      ; fully-qualified     # 🚗 E0.6 automobile
# group: Activities
26BD                                       ; fully-qualified     # ⚽ E0.6 soccer ball
# group: Objects
1F4A1                                      ; fully-qualified     # 💡 E1.0 light bulb
# group: Symbols
2764 FE0F                                  ; fully-qualified     # ❤️ E0.6 red heart
# group: Flags
1F1EB 1F1F7                                ; fully-qualified     # 🇫🇷 E0.6 flag: France
)";

// Builds a string from Unicode code points, so sequences can be written as in the emoji data. Code
// points above 0xFFFF become surrogate pairs: 0x1F600 is one argument but two QChars in the
// result. Invisible joiners such as 0x200D and selectors such as 0xFE0F stay readable this way.
QString u(std::initializer_list<char32_t> codes)
{
    QString s;
    for (char32_t c : codes)
        s.append(QString::fromUcs4(&c, 1));
    return s;
}

// Keeps the order of the entries, so comparing its result checks order as well as content.
QStringList emojiOf(const QList<EmojiCatalogEntry>& entries)
{
    QStringList out;
    for (const auto& e : entries)
        out << e.emoji;
    return out;
}

// The default preview is neither empty nor blank, so only tests that pass their own preview reach
// the fallback to the fixed image address.
ChatStickerItem sticker(QString title, QString packName, QString slug, QString preview = QStringLiteral("p"))
{
    return ChatStickerItem(ChatStickerItem::Fields{.title = title, .packName = packName, .packSlug = slug,
                                                   .imageUrl = QStringLiteral("https://x/i.png"), .previewUrl = preview});
}

}  // namespace

// Qt Test runs the private slots in turn, with initTestCase first. A slot named with the suffix
// _data fills the table for the slot of the same name, which then runs once per row.
class TstEmojiPickers : public QObject {
    Q_OBJECT

private slots:
    // As the application runs: with a display language (English), whose texts the checks read.
    void initTestCase() { AppTranslations::setCurrentLocale(AppLocale{}); }
    void generatorKeepsCategoryOrderAndWholeSequences()
    {
        // The fixture holds UTF-8 text, so it has to be decoded as such before parsing. The list
        // comparison that follows also protects the indexed reads further down: a failed QCOMPARE
        // leaves the function at once.
        const QList<EmojiCatalogEntry> entries = EmojiCatalogParser::parse(QString::fromUtf8(fixture));
        // Activities come before Travel, unlike the file; the component group is gone.
        QCOMPARE(emojiOf(entries),
                 QStringList({u({0x1F600}), u({0x261D, 0xFE0F}), u({0x1F468, 0x200D, 0x1F469, 0x200D, 0x1F467}),
                              u({0x1F9D1, 0x200D, 0x1F91D, 0x200D, 0x1F9D1}), u({0x1F436}), u({0x1F355}), u({0x26BD}),
                              u({0x1F697}), u({0x1F4A1}), u({0x2764, 0xFE0F}), u({0x1F1EB, 0x1F1F7})}));
        QList<int> categories;
        for (const auto& e : entries)
            categories << int(e.category);
        // Smileys and People share category 0, which gives four zeros for the face, the hand, the
        // family and the couple. The soccer ball is 3 and the car is 4, although the fixture lists
        // the car first.
        QCOMPARE(categories, QList<int>({0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7}));
        QCOMPARE(entries[1].name, QStringLiteral("index pointing up"));
        // The base cell is 261D FE0F while its toned forms are 261D plus a tone, without FE0F. All
        // five are still found, so the variation selector must not count when variants are matched
        // to their base.
        QCOMPARE(entries[1].skinTones.size(), 5);
        QCOMPARE(entries[1].skinTones.first(), u({0x261D, 0x1F3FB}));
        // A mixed-tone pair is no tone variant, and one variant alone is not offered.
        QVERIFY(entries[3].skinTones.isEmpty());
        QCOMPARE(entries[2].subgroup, QStringLiteral("family"));
    }

    void realTableIsComplete()
    {
        const auto& all = EmojiTable::entries();
        QVERIFY2(all.size() > 1800 && all.size() < 2000, qPrintable(QString::number(all.size())));
        // Categories may only stay equal or rise along the table. Each one is thus a single
        // unbroken run, which one start index per category can describe.
        for (int i = 1; i < all.size(); ++i)
            QVERIFY(int(all[i - 1].category) <= int(all[i].category));
        QCOMPARE(all.first().emoji, u({0x1F600}));
        QCOMPARE(all.last().category, EmojiCategory::flags);
        const QStringList cells = emojiOf(all);
        QVERIFY(cells.contains(u({0x1F468, 0x200D, 0x1F469, 0x200D, 0x1F467})));
        QVERIFY(!cells.contains(u({0x1F44B, 0x1F3FB})));  // tones live on their base cell
        const auto hand = std::find_if(all.begin(), all.end(), [&](const auto& e) { return e.emoji == u({0x1F44B}); });
        // A failed QVERIFY returns here, so the end iterator is never dereferenced below.
        QVERIFY(hand != all.end());
        QCOMPARE(hand->skinTones.size(), 5);
        QCOMPARE(EmojiTable::categoryStarts().size(), emojiCategoryCount);
        QVERIFY(!EmojiTable::search(QStringLiteral("PIZZA")).isEmpty());
        QCOMPARE(EmojiTable::search(QStringLiteral("pizza")).first().emoji, u({0x1F355}));
        // A blank query finds nothing; it does not match the whole table.
        QVERIFY(EmojiTable::search(QStringLiteral("  ")).isEmpty());
    }

    void recentsKeepOrderCapAndNoTone()
    {
        MemoryPreferencesStore store;
        EmojiRecents recents(&store);
        QVERIFY(recents.list().isEmpty());
        // The cast is required because a non-constant int inside braces would be a narrowing
        // conversion. Thirty different emoji go in, and the newest comes first: the list runs from
        // offset 29 down to offset 2, which is 28 entries.
        for (int i = 0; i < 30; ++i)
            recents.recordUse(u({char32_t(0x1F600 + i)}));
        QStringList list = recents.list();
        QCOMPARE(list.size(), EmojiRecents::capacity);
        QCOMPARE(list.first(), u({0x1F600 + 29}));
        QCOMPARE(list.last(), u({0x1F600 + 2}));  // the two oldest went
        // A repeat moves to the front; a toned pick is kept without its tone.
        list = recents.recordUse(u({0x1F600 + 10}));
        QCOMPARE(list.first(), u({0x1F600 + 10}));
        QCOMPARE(list.size(), EmojiRecents::capacity);
        list = recents.recordUse(u({0x1F44B, 0x1F3FD}));
        QCOMPARE(list.first(), u({0x1F44B}));
        // A second object on the same store sees the same list, so the recents live in the store
        // and not in the object that recorded them.
        QCOMPARE(EmojiRecents(&store).list(), list);
        // Garbage in the store reads as no recents.
        store.setString(EmojiRecents::preferenceKey, QStringLiteral("{not json"));
        QVERIFY(recents.list().isEmpty());
    }

    void recentsSurviveARestart()
    {
        // Declared before the stores, so it is destroyed after them and the directory outlasts
        // every use of the file.
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("prefs.ini"));
        {
            // The inner scope destroys the first store before the same file is opened again, so
            // the list read afterwards has to come from disk.
            SettingsPreferencesStore store(file);
            // Each use goes through a new temporary object. The second call must therefore load
            // what the first one saved and put its own emoji in front.
            EmojiRecents(&store).recordUse(u({0x1F355}));
            EmojiRecents(&store).recordUse(u({0x1F600}));
        }
        SettingsPreferencesStore reopened(file);
        QCOMPARE(EmojiRecents(&reopened).list(), QStringList({u({0x1F600}), u({0x1F355})}));
    }

    void stickerFilter_data()
    {
        // Column names and types must match the QFETCH calls in the test slot.
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("pack");
        QTest::addColumn<QStringList>("titles");
        QTest::newRow("all") << "" << "" << QStringList{"Happy cat", "Sad cat", "Rocket", "Blank"};
        QTest::newRow("title any case, trimmed") << "  HAPPY " << "" << QStringList{"Happy cat"};
        // The query is also matched against the pack: "space" occurs in "Outer space" but not in
        // the title "Rocket".
        QTest::newRow("pack name") << "space" << "" << QStringList{"Rocket"};
        QTest::newRow("pack slug") << "kitt" << "" << QStringList{"Happy cat", "Sad cat"};
        QTest::newRow("pack") << "" << "kitties" << QStringList{"Happy cat", "Sad cat"};
        QTest::newRow("pack and search") << "sad" << "kitties" << QStringList{"Sad cat"};
        // The pack is compared with case, unlike the search text. Surrounding spaces are ignored
        // in both.
        QTest::newRow("pack slug case differs") << "" << "Kitties" << QStringList{};
        QTest::newRow("pack trimmed") << "" << " kitties " << QStringList{"Happy cat", "Sad cat"};
        QTest::newRow("nothing") << "zebra" << "" << QStringList{};
    }
    void stickerFilter()
    {
        QFETCH(QString, query);
        QFETCH(QString, pack);
        QFETCH(QStringList, titles);
        // "Blank" has an empty pack slug. An empty pack argument means no pack filter, not packs
        // without a slug, so the first row still expects all four titles.
        const ChatStickerCatalog catalog(ChatStickerCatalog::Fields{
            .items = {sticker("Happy cat", "Cats", "kitties"), sticker("Sad cat", "Cats", "kitties"),
                      sticker("Rocket", "Outer space", "rockets"), sticker("Blank", "Misc", "")},
        });
        QStringList shown;
        for (const auto& item : StickerPickerRules::visibleStickers(catalog, query, pack))
            shown << item.title();
        QCOMPARE(shown, titles);
        // The footer counts the whole catalog whatever narrows the grid.
        QCOMPARE(StickerPickerRules::footerText(catalog), QStringLiteral("4 stickers"));
    }

    void stickerCells()
    {
        QCOMPARE(StickerPickerRules::footerText({}), QStringLiteral("0 stickers"));
        // A preview of spaces counts as missing, and the full image address is used in its place.
        QCOMPARE(StickerPickerRules::cellImageUrl(sticker("a", "b", "c", "  ")), QStringLiteral("https://x/i.png"));
        QCOMPARE(StickerPickerRules::cellImageUrl(sticker("a", "b", "c", "https://x/p.png")), QStringLiteral("https://x/p.png"));
        // Without a title the tooltip falls back to a general word, not to the pack name "b".
        QCOMPARE(StickerPickerRules::cellToolTip(sticker("", "b", "c")), QStringLiteral("Sticker"));
    }

    void wheelDelta_data()
    {
        QTest::addColumn<QPoint>("delta");
        QTest::addColumn<int>("expected");
        // The axis with the larger absolute value wins and keeps its sign. For (10, -40), 40 beats
        // 10 and the result is -40; for (30, -30) the sizes are equal and the vertical -30 is
        // taken.
        QTest::newRow("vertical wheel scrolls sideways") << QPoint(0, -120) << -120;
        QTest::newRow("horizontal larger") << QPoint(40, 10) << 40;
        QTest::newRow("vertical larger") << QPoint(10, -40) << -40;
        QTest::newRow("tie takes vertical") << QPoint(30, -30) << -30;
        QTest::newRow("none") << QPoint(0, 0) << 0;
    }
    void wheelDelta()
    {
        QFETCH(QPoint, delta);
        QFETCH(int, expected);
        QCOMPARE(StickerPickerRules::wheelDelta(delta), expected);
    }

    void svgStickerKeepsToItsOwnBytes_data()
    {
        QTest::addColumn<QByteArray>("in");
        QTest::addColumn<QByteArray>("out");
        // The guard writes the document again as it read it, in the writer's own quoting.
        const QByteArray open = "<svg xmlns='http://www.w3.org/2000/svg'>";
        // The start tag is left open on purpose: rows add "/>" when nothing remains inside the
        // root, or ">" followed by the children that stay.
        const QByteArray written = "<svg xmlns=\"http://www.w3.org/2000/svg\"";
        QTest::newRow("local file") << open + "<image href='file:///etc/secret.png'/><circle r='4'/></svg>"
                                    << written + "><circle r=\"4\"/></svg>";
        // The element is recognised behind a namespace prefix too, and its text content goes with
        // it.
        QTest::newRow("other address, prefixed, with content")
            << open + "<svg:image xlink:href=\"https://x.test/a.png\">t</svg:image></svg>" << written + "/>";
        QTest::newRow("filter image") << open + "<feImage href='a.png'/></svg>" << written + "/>";
        const QByteArray dot = "data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAIAAACQd1PeAAAADElEQVR4nGP4z8AAAAMBAQDJ/pLvAAAAAElFTkSuQmCC";
        QTest::newRow("inline picture kept") << open + "<image href='" + dot + "'/></svg>"
                                             << written + "><image href=\"" + dot + "\"/></svg>";
        // An image type in the prefix is not enough to be kept. This row differs from the one
        // above only in its payload, and the element is dropped.
        QTest::newRow("inline data of nothing") << open + "<image href='data:image/png;base64,AAAA'/></svg>" << written + "/>";
        QTest::newRow("inline data in capitals") << open + "<image href='DATA:x/../secret.png'/></svg>" << written + "/>";
        // XML forbids "--" inside a comment, so each pair of dashes becomes a dash and a space.
        // The length stays 8192, and the trailing space keeps the closing mark valid. The
        // declaration and the comment are both absent from the output.
        QTest::newRow("behind a comment longer than any look ahead")
            << "<?xml version='1.0'?><!--" + QByteArray(8192, '-').replace("--", "- ") + "-->" + open
                   + "<image href='/etc/secret.png'/></svg>"
            << written + "/>";
        // The entity is replaced by its text "x" before the document type is dropped, so no
        // reference is left without a definition.
        QTest::newRow("declared entities go") << "<!DOCTYPE svg [<!ENTITY e 'x'>]>" + open + "<text>&e;</text></svg>"
                                              << written + "><text>x</text></svg>";
        QTest::newRow("not well formed is refused") << open + "<image href='/etc/secret.png'>" << QByteArray();
        // The constructor stops at the first null byte, so the input holds three bytes. They start
        // with the gzip mark, and the expected answer is an empty array.
        QTest::newRow("compressed is refused") << QByteArray("\x1f\x8b\x08\x00") << QByteArray();
        // Input that is not SVG comes back unchanged, even with an image tag in it. Empty output
        // is thus the sign of refusal, distinct from data the guard does not handle.
        QTest::newRow("not svg") << QByteArray("\x89PNG<image href='x'>") << QByteArray("\x89PNG<image href='x'>");
    }
    void svgStickerKeepsToItsOwnBytes()
    {
        QFETCH(QByteArray, in);
        QFETCH(QByteArray, out);
        // The comparison is byte for byte, so attribute quoting and the form of empty tags matter
        // as well.
        QCOMPARE(SvgImageGuard::withoutExternalImages(in), out);
    }

    void jumpStopsAtTheEnds()
    {
        // The arguments are position, step, minimum and maximum. 50 + 30 gives 80, while 190 + 30
        // would be 220 and is held at 200. When the position would not change, at either end or
        // with a step of zero, there is no target at all.
        QCOMPARE(StickerPickerRules::jumpTarget(50, 30, 0, 200), std::optional<int>(80));
        QCOMPARE(StickerPickerRules::jumpTarget(190, 30, 0, 200), std::optional<int>(200));
        QCOMPARE(StickerPickerRules::jumpTarget(200, 30, 0, 200), std::nullopt);
        QCOMPARE(StickerPickerRules::jumpTarget(0, -30, 0, 200), std::nullopt);
        QCOMPARE(StickerPickerRules::jumpTarget(10, 0, 0, 200), std::nullopt);
    }
};

// The guiless main creates only a core application, so no display is needed. The moc output is
// included after it because the Q_OBJECT class is defined in a source file, not in a header.
QTEST_GUILESS_MAIN(TstEmojiPickers)
#include "tst_emoji_pickers.moc"
