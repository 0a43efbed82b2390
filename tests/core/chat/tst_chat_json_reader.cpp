/*
 * Pins down how ChatJsonReader turns loosely typed JSON into text, integers, flags, asset URLs,
 * reaction counts and nested records, and where ChatCallPayloadReader reads the same flag
 * differently. Most row-driven tests write one JSON value as text, wrap it under the key "v" with
 * `holder`, and read it back through one or more readers. The only shared state is the base URL,
 * which `initTestCase` sets before the other slots run and which the relative asset URL rows
 * depend on.
 */
#include <QTest>

#include "core/chat/chat_call_payload_reader.h"
#include "core/chat/chat_json_reader.h"
#include "core/chat/chat_record_type_error.h"
#include "core/config/api_runtime_store.h"

using Read = ChatJsonReader;

namespace {

Json parse(const QString& text)
{
    return Json::parse(text.toStdString());
}

// One key "v" holding the JSON value written in `valueText` (empty: the key is absent).
Json holder(const QString& valueText)
{
    // The text is pasted in as raw JSON, so a row chooses the type by its quoting: `12` is a
    // number and `"12"` with quotes is a string. An empty JSON string must be written as two
    // quotes, because empty text means no key at all.
    return valueText.isEmpty() ? Json::object() : parse(QStringLiteral("{\"v\":") + valueText + u'}');
}

} // namespace

class TstChatJsonReader : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this slot by its reserved name, once, before the first test. The trailing
    // slash of the base URL matters to the joined addresses expected in `assetUrl_data`.
    void initTestCase()
    {
        DeploymentConfig config;
        config.baseUrl = QStringLiteral("https://site.example/");
        ApiRuntimeStore::configure(config);
    }

    void textForms_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("present");
        QTest::addColumn<QString>("expected");
        QTest::newRow("absent") << QString() << false << QString();
        // A null value reads exactly like a missing key: no text, and an empty string from the
        // non-optional readers.
        QTest::newRow("null") << "null" << false << QString();
        // Reading text does not trim it; callers that want trimmed text have to do that
        // themselves.
        QTest::newRow("text unchanged") << "\" a \"" << true << " a ";
        QTest::newRow("integer") << "12" << true << "12";
        QTest::newRow("negative") << "-5" << true << "-5";
        // The decimal point is kept, so a real stays distinguishable from the integer 12 after
        // conversion.
        QTest::newRow("real keeps point") << "12.0" << true << "12.0";
        QTest::newRow("real") << "2.5" << true << "2.5";
        // Reals are written out in full, so neither very large nor very small values produce an
        // exponent.
        QTest::newRow("large real without exponent") << "1e20" << true << "100000000000000000000.0";
        QTest::newRow("small real without exponent") << "1.5e-7" << true << "0.00000015";
        QTest::newRow("negative zero") << "-0.0" << true << "-0.0";
        // This is 2^53 + 1, which a double would round to 9007199254740992. Integers must not pass
        // through floating point on their way to text.
        QTest::newRow("id beyond double") << "9007199254740993" << true << "9007199254740993";
        // This is 2^64 - 1, beyond a signed 64-bit integer, so unsigned values need their own path
        // to text.
        QTest::newRow("max unsigned") << "18446744073709551615" << true << "18446744073709551615";
        QTest::newRow("min int64") << "-9223372036854775808" << true << "-9223372036854775808";
        QTest::newRow("boolean") << "false" << true << "false";
    }
    void textForms()
    {
        QFETCH(QString, value);
        QFETCH(bool, present);
        QFETCH(QString, expected);
        const Json json = holder(value);
        const std::optional<QString> text = Read::text(json, "v");
        QCOMPARE(text.has_value(), present);
        // `textOrEmpty` drops the difference between missing and empty that `text` keeps, and
        // `idText` must agree with it on every row here.
        QCOMPARE(Read::textOrEmpty(json, "v"), expected);
        QCOMPARE(Read::idText(json, "v"), expected);
    }

    void integerText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<qint64>("expected");
        // Kept apart from `valid` because the decimal parser refuses hexadecimal. Only its
        // acceptance is recorded; the value it returns is not compared.
        QTest::addColumn<bool>("decimalValid");
        QTest::newRow("plain") << "42" << true << qint64(42) << true;
        // Ideographic space, byte order mark, no-break space and newline are all trimmed from the
        // ends before parsing.
        QTest::newRow("unicode blanks") << QString::fromUtf16(u"\u3000\uFEFF42\u00A0\n") << true << qint64(42) << true;
        QTest::newRow("plus") << "+7" << true << qint64(7) << true;
        QTest::newRow("minus") << "-7" << true << qint64(-7) << true;
        // A leading zero does not switch to octal: "010" is 10, not 8.
        QTest::newRow("leading zero is decimal") << "010" << true << qint64(10) << true;
        // 0x1A is 1 * 16 + 10 = 26.
        QTest::newRow("hex") << "0x1A" << true << qint64(26) << false;
        QTest::newRow("hex capital") << "0X1a" << true << qint64(26) << false;
        QTest::newRow("negative hex") << "-0x1A" << true << qint64(-26) << false;
        QTest::newRow("max") << "9223372036854775807" << true << std::numeric_limits<qint64>::max() << true;
        // The magnitude 2^63 does not fit a positive qint64, so parsing the digits first and
        // negating afterwards would overflow on this row.
        QTest::newRow("min") << "-9223372036854775808" << true << std::numeric_limits<qint64>::min() << true;
        // Out-of-range text gives no value; it is neither clamped to the limit nor wrapped.
        QTest::newRow("above max") << "9223372036854775808" << false << qint64(0) << false;
        QTest::newRow("below min") << "-9223372036854775809" << false << qint64(0) << false;
        // These digits are 2^63, one above the maximum. They must be refused, not reinterpreted as
        // the sign bit of a negative number.
        QTest::newRow("hex above max") << "0x8000000000000000" << false << qint64(0) << false;
        QTest::newRow("fraction") << "4.2" << false << qint64(0) << false;
        QTest::newRow("letters") << "abc" << false << qint64(0) << false;
        QTest::newRow("empty") << "" << false << qint64(0) << false;
        QTest::newRow("sign alone") << "-" << false << qint64(0) << false;
        QTest::newRow("hex prefix alone") << "0x" << false << qint64(0) << false;
        QTest::newRow("inner space") << "1 2" << false << qint64(0) << false;
        // Zero-width characters are not removed when parsing numbers, so this is not read as 42.
        QTest::newRow("zero width inside") << QString::fromUtf16(u"4\u200B2") << false << qint64(0) << false;
        // Only ASCII digits count, although these characters are digits in Unicode.
        QTest::newRow("arabic digits") << QString::fromUtf16(u"\u0664\u0662") << false << qint64(0) << false;
    }
    void integerText()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(qint64, expected);
        QFETCH(bool, decimalValid);
        const std::optional<qint64> parsed = Read::parseIntegerText(text);
        QCOMPARE(parsed.has_value(), valid);
        // Reading an empty optional is undefined, so the value is compared only for rows that
        // expect one.
        if (valid)
            QCOMPARE(*parsed, expected);
        QCOMPARE(Read::parseDecimalText(text).has_value(), decimalValid);
    }

    void integers_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<qint64>("integer");
        // `integer` returns 0 for everything it cannot read, so this column carries what that 0
        // hides: whether a number was there.
        QTest::addColumn<bool>("optionalPresent");
        QTest::newRow("number") << "42" << qint64(42) << true;
        QTest::newRow("text") << "\"42\"" << qint64(42) << true;
        QTest::newRow("text with blanks") << "\" 42 \"" << qint64(42) << true;
        QTest::newRow("hex text") << "\"0x1A\"" << qint64(26) << true;
        QTest::newRow("64-bit id") << "9223372036854775807" << std::numeric_limits<qint64>::max() << true;
        // 2^63 parses as valid JSON but exceeds qint64, so it is treated as unreadable.
        QTest::newRow("unsigned beyond range") << "9223372036854775808" << qint64(0) << false;
        QTest::newRow("real 3.0") << "3.0" << qint64(0) << false;
        QTest::newRow("fraction text") << "\"4.2\"" << qint64(0) << false;
        QTest::newRow("empty text") << "\"\"" << qint64(0) << false;
        // Booleans are not converted to 1 or 0.
        QTest::newRow("boolean") << "true" << qint64(0) << false;
        QTest::newRow("null") << "null" << qint64(0) << false;
        QTest::newRow("absent") << QString() << qint64(0) << false;
    }
    void integers()
    {
        QFETCH(QString, value);
        QFETCH(qint64, integer);
        QFETCH(bool, optionalPresent);
        const Json json = holder(value);
        QCOMPARE(Read::integer(json, "v"), integer);
        QCOMPARE(Read::optionalInteger(json, "v").has_value(), optionalPresent);
    }

    // The chat flag and the call payload flag are different rules over the same inputs.
    void flagsPerFamily_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("chatFlag");
        QTest::addColumn<int>("callFlag"); // 1 true, 0 false, -1 undecided (the next key or the fallback)
        QTest::newRow("true") << "true" << true << 1;
        QTest::newRow("false") << "false" << false << 0;
        QTest::newRow("YES") << "\"YES\"" << true << 1;
        QTest::newRow("1 with blanks") << "\" 1 \"" << true << 1;
        QTest::newRow("true with nbsp and bom") << QString::fromUtf16(u"\"\uFEFFTrue\u00A0\"") << true << 1;
        QTest::newRow("number 1") << "1" << true << 1;
        QTest::newRow("number 0") << "0" << false << 0;
        // The two rules part here: the chat flag turns anything it does not recognise into false,
        // while the call flag leaves it undecided.
        QTest::newRow("number 2") << "2" << false << -1;
        QTest::newRow("1.0 is not 1") << "1.0" << false << -1;
        QTest::newRow("1.5") << "1.5" << false << -1;
        QTest::newRow("no") << "\"no\"" << false << 0;
        QTest::newRow("text 0") << "\"0\"" << false << 0;
        QTest::newRow("on") << "\"on\"" << false << -1;
        QTest::newRow("y") << "\"y\"" << false << -1;
        QTest::newRow("empty text") << "\"\"" << false << -1;
        QTest::newRow("null") << "null" << false << -1;
        QTest::newRow("absent") << QString() << false << -1;
    }
    void flagsPerFamily()
    {
        QFETCH(QString, value);
        QFETCH(bool, chatFlag);
        QFETCH(int, callFlag);
        Json json = holder(value);
        QCOMPARE(Read::flag(json, "v"), chatFlag);
        // Added for the undecided branch at the end. The calls before that name only "v", so they
        // do not see it.
        json["next"] = true;
        // Detects whether "v" settled the answer by asking twice with opposite fallbacks. For `0`
        // both calls give false, so it is decided; for `2` they give false and true, so the
        // fallback was used.
        const bool decided = ChatCallPayloadReader::pickBool(json, {"v"}, false)
            == ChatCallPayloadReader::pickBool(json, {"v"}, true);
        QCOMPARE(decided, callFlag >= 0);
        // A decided value is checked against the row. An undecided one must let the next key
        // through, which gives true.
        if (decided)
            QCOMPARE(ChatCallPayloadReader::pickBool(json, {"v"}), callFlag == 1);
        else
            QCOMPARE(ChatCallPayloadReader::pickBool(json, {"v", "next"}), true);
    }

    // `trimmed` removes white space at the ends only, while `normalized` also drops zero-width
    // characters anywhere in the text.
    void trimming_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("trimmed");
        QTest::addColumn<QString>("normalized");
        QTest::newRow("ascii") << " \t hi \r\n" << "hi" << "hi";
        QTest::newRow("unicode white space")
            << QString::fromUtf16(u"\u00A0\u1680\u2000\u200A\u2028\u2029\u202F\u205F\u3000\u0085hi\u3000") << "hi"
            << "hi";
        QTest::newRow("bom is trimmed") << QString::fromUtf16(u"\uFEFFhi\uFEFF") << "hi" << "hi";
        // Trimming stops at a zero-width character because it is not white space; normalising
        // removes both of them.
        QTest::newRow("zero width is not white space")
            << QString::fromUtf16(u"\u200Bhi\u200D") << QString::fromUtf16(u"\u200Bhi\u200D") << "hi";
        // A byte order mark is trimmed at the ends, but inside the text only normalising removes
        // it.
        QTest::newRow("zero width inside") << QString::fromUtf16(u"a\u200Cb\uFEFFc") << QString::fromUtf16(u"a\u200Cb\uFEFFc")
                                           << "abc";
        QTest::newRow("only invisible and spaces") << QString::fromUtf16(u" \u200B \u200C ")
                                                   << QString::fromUtf16(u"\u200B \u200C") << "";
        // Shows the order of steps: the zero-width characters go first, which exposes the blanks
        // around "hi" to trimming. Trimming first would leave those blanks in the result.
        QTest::newRow("blank between zero width") << QString::fromUtf16(u"\u200B hi \u200B") << QString::fromUtf16(u"\u200B hi \u200B")
                                                  << "hi";
        // The variation selector U+FE0F is invisible too, but it has to survive because it belongs
        // to the emoji.
        QTest::newRow("emoji kept") << QString::fromUtf16(u" \u2764\uFE0F\U0001F44D ") << QString::fromUtf16(u"\u2764\uFE0F\U0001F44D")
                                    << QString::fromUtf16(u"\u2764\uFE0F\U0001F44D");
    }
    void trimming()
    {
        QFETCH(QString, text);
        QFETCH(QString, trimmed);
        QFETCH(QString, normalized);
        QCOMPARE(Read::trimmed(text), trimmed);
        // Blank means empty after trimming, so a text holding only zero-width characters is not
        // blank.
        QCOMPARE(Read::isBlank(text), trimmed.isEmpty());
        QCOMPARE(Read::normalizeMessageText(text), normalized);
    }

    void messageTextRule_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("expected");
        // Only an empty or null decoded text gives way to `message`. The next row's two spaces
        // count as present, so they win and are then normalised to nothing.
        QTest::newRow("empty decoded falls back") << R"({"message_decoded":"","message":" hi "})" << "hi";
        QTest::newRow("blank decoded wins") << R"({"message_decoded":"  ","message":"hi"})" << "";
        QTest::newRow("null decoded falls back") << R"({"message_decoded":null,"message":"hi"})" << "hi";
        QTest::newRow("decoded number") << R"({"message_decoded":12,"message":"hi"})" << "12";
        QTest::newRow("decoded normalised") << QString::fromUtf16(u"{\"message_decoded\":\"\u200Bhey\uFEFF\"}") << "hey";
        QTest::newRow("neither") << R"({})" << "";
    }
    void messageTextRule()
    {
        QFETCH(QString, json);
        QFETCH(QString, expected);
        QCOMPARE(Read::messageText(parse(json)), expected);
    }

    void firstStringValue()
    {
        const Json json = parse(R"({"a":"   ","b":null,"c":7,"d":"x"})");
        // Missing, blank and null entries are skipped in the order of the key list. The number 7
        // is accepted as text, so "x" is not reached.
        QCOMPARE(Read::firstStringValue(json, {"missing", "a", "b", "c", "d"}), QStringLiteral("7"));
        QCOMPARE(Read::firstStringValue(json, {"a", "b"}), QString());
    }

    void reactionCountsKeepServerOrder()
    {
        // Keys are trimmed, and empty ones are dropped, so the counts 5 and 6 vanish. " haha " and
        // "haha" become one entry: the later 4 replaces 2 but keeps the earlier position. Null,
        // 1.0 and "x" are not integers, so those reactions stay with a count of 0.
        const Json json = parse(R"({"v":{"zeta":"1","love":"3"," haha ":2,"":5,"  ":6,"wow":null,"sad":1.0,
                                         "angry":"x","haha":4}})");
        const ChatReactionCounts counts = Read::readReactionCounts(Read::find(json, "v"));
        const QList<ChatReactionCounts::Entry> expected = {
            {"zeta", 1}, {"love", 3}, {"haha", 4}, {"wow", 0}, {"sad", 0}, {"angry", 0}};
        QCOMPARE(counts.entries(), expected);
        // A value that is not an object, or no value at all, gives empty counts instead of an
        // error.
        QVERIFY(Read::readReactionCounts(Read::find(parse(R"({"v":[1]})"), "v")).isEmpty());
        QVERIFY(Read::readReactionCounts(nullptr).isEmpty());
    }

    void assetUrl_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("expected"); // empty: none
        QTest::newRow("absent") << QString() << QString();
        QTest::newRow("null") << "null" << QString();
        // The word "null" is treated as no URL, whatever its letter case and surrounding blanks.
        QTest::newRow("text null") << "\" NULL \"" << QString();
        QTest::newRow("empty") << "\"\"" << QString();
        QTest::newRow("blank") << "\"   \"" << QString();
        // This relative path and the rooted one below give the same address, so joining must
        // neither lose nor double the slash.
        QTest::newRow("relative") << "\"content/uploads/s.png\"" << "https://site.example/content/uploads/s.png";
        QTest::newRow("rooted") << "\"/content/uploads/s.png\"" << "https://site.example/content/uploads/s.png";
        QTest::newRow("absolute") << "\"https://cdn.example/s.png\"" << "https://cdn.example/s.png";
    }
    void assetUrl()
    {
        QFETCH(QString, value);
        QFETCH(QString, expected);
        const std::optional<QString> url = Read::assetUrl(holder(value), "v");
        // No URL is reported as an empty optional; a present but empty string would fail here.
        QCOMPARE(url.has_value(), !expected.isEmpty());
        QCOMPARE(url.value_or(QString()), expected);
    }

    void strictAndLenientNesting()
    {
        const Json json = parse(R"({"obj":"text","list":{"a":1},"mixed":[{"k":1},2,"x",{"k":2}],"none":null})");
        // Strict reading throws only when a value of the wrong type is present. Null and absent
        // keys give an empty object, and `readMapValue` gives one for the wrong type too.
        QVERIFY_THROWS_EXCEPTION(ChatRecordTypeError, Read::strictObject(json, "obj"));
        QVERIFY(Read::strictObject(json, "none").empty());
        QVERIFY(Read::strictObject(json, "absent").is_object());
        QVERIFY(Read::readMapValue(Read::find(json, "obj")).empty());

        const auto readK = [](const Json& element) { return Read::integer(element, "k"); };
        QVERIFY_THROWS_EXCEPTION(ChatRecordTypeError, Read::strictListOfObjects(json, "list", readK));
        QVERIFY(Read::listOfObjects(json, "list", readK).isEmpty());
        // Strictness covers the container, not its elements: 2 and "x" are skipped silently,
        // leaving the `k` values 1 and 2.
        QCOMPARE(Read::strictListOfObjects(json, "mixed", readK), (QList<qint64>{1, 2}));
        QVERIFY(Read::strictListOfObjects(json, "none", readK).isEmpty());
        // The first check in this slot already requires the throw; this block pins the message,
        // which names the key and the type found. Catching JsonTypeError shows that handlers for
        // that type receive the error as well.
        try {
            Read::strictObject(json, "obj");
        } catch (const JsonTypeError& error) {
            QCOMPARE(QString::fromUtf8(error.what()), QStringLiteral("Expected a JSON object under \"obj\" but found string."));
        }
    }
};

// Each test source brings its own `main`, so the two cannot be linked into one executable.
QTEST_GUILESS_MAIN(TstChatJsonReader)
#include "tst_chat_json_reader.moc"
