/*
 * Checks the JSON parser's limits on depth and list length, its handling of keys and order, and
 * the text written for real numbers. Inputs are mostly built by the two helpers below, sized from
 * the parser's own constants so that they sit exactly at a limit or one past it. Accepted inputs
 * are also dumped and compared with what was parsed, which shows that nothing was lost or moved.
 */
#include "core/json_parser.h"
#include "core/json_text.h"

#include <QTest>

#include <string>

namespace {

// Opens depth containers and closes them again: nested(3) gives [[[]]], whose innermost list is
// empty.
std::string nested(std::size_t depth, char open = '[', char close = ']')
{
    return std::string(depth, open) + std::string(depth, close);
}

// {"k0":0,"k1":1,...}
std::string manyKeys(int count)
{
    std::string text = "{";
    for (int i = 0; i < count; ++i) {
        // The comma goes before each member but the first, so a count of 0 gives {} and no count
        // leaves a trailing comma.
        if (i > 0)
            text += ',';
        text += "\"k" + std::to_string(i) + "\":" + std::to_string(i);
    }
    return text + '}';
}

} // namespace

class TestJsonParser : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Replies nested deeper than the limit are refused before anything can recurse over them.
    void depthLimit_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("accepted");
        const std::size_t limit = JsonParser::maxDepth;
        QTest::newRow("lists at the limit") << QByteArray::fromStdString(nested(limit)) << true;
        QTest::newRow("lists past the limit") << QByteArray::fromStdString(nested(limit + 1)) << false;
        // 48 * 1024 opening and as many closing brackets make 98,304 bytes, far past the limit; a
        // parser recursing once per level would risk its stack here.
        QTest::newRow("95 KB of lists") << QByteArray::fromStdString(nested(48 * 1024)) << false;
        std::string objects;
        for (std::size_t i = 0; i < limit; ++i)
            objects += "{\"a\":";
        // The innermost value is a number, so the depth comes from the limit objects alone and not
        // from one more container.
        objects += "1" + std::string(limit, '}');
        QTest::newRow("objects at the limit") << QByteArray::fromStdString(objects) << true;
        // One list around objects already at the limit makes limit + 1 levels, which also shows
        // that lists and objects share one count.
        QTest::newRow("objects past the limit") << QByteArray::fromStdString("[" + objects + "]") << false;
        // The lists alone would be accepted; the two objects around them bring the depth to limit
        // + 2.
        QTest::newRow("deep inside an envelope")
            << QByteArray::fromStdString("{\"status\":\"success\",\"data\":{\"items\":" + nested(limit) + "}}") << false;
        // Containers closing inside one another keep their own members, in order.
        QTest::newRow("mixed nesting")
            << QByteArray(R"({"a":[1,{"b":null,"c":[true,false,"x"]},-2.5],"d":{},"e":[],"f":{"g":{"h":[[],{}]}},"i":"j"})")
            << true;
        // The largest unsigned 64-bit number. It must come back digit for digit, which a double
        // could not do.
        QTest::newRow("a bare value") << QByteArray("18446744073709551615") << true;
        QTest::newRow("not JSON") << QByteArray("{\"a\":") << false;
        QTest::newRow("trailing text") << QByteArray("{} x") << false;
    }
    void depthLimit()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, accepted);
        const std::optional<Json> parsed = JsonParser::parse(text);
        QCOMPARE(parsed.has_value(), accepted);
        // The round trip compares bytes, so the accepted rows are written without spaces and with
        // their keys in the order the dump must keep.
        if (parsed)
            QCOMPARE(QByteArray::fromStdString(JsonText::dump(*parsed)), text);
    }

    void onlyObjectsForParseObject()
    {
        QVERIFY(JsonParser::parseObject(QByteArray("{\"a\":1}")));
        QVERIFY(!JsonParser::parseObject(QByteArray("[1]")));
        QVERIFY(!JsonParser::parseObject(QByteArray("\"text\"")));
    }

    // A list far longer than any page keeps its first elements; what follows it is read as usual.
    void longListsKeepTheirStart()
    {
        QByteArray text = "{\"items\":[";
        for (int i = 0; i < 1'000'000; ++i)
            text += (i > 0 ? "," : "") + ("{\"id\":" + QByteArray::number(i) + ",\"tags\":[[1],{\"x\":[]}]}");
        // The list of ids holds 5,001 numbers, so it is cut as well, and the member between the
        // two lists shows that reading resumes properly after a cut.
        text += "],\"has_more\":true,\"ids\":[" + QByteArray("7,").repeated(5000) + "7]}";
        const std::optional<Json> parsed = JsonParser::parseObject(text);
        QVERIFY(parsed);
        const Json& items = (*parsed)["items"];
        QCOMPARE(items.size(), JsonParser::maxListElements);
        // Each id equals its index, so the last one kept must be one less than the limit; any
        // other value would mean the wrong elements were dropped.
        QCOMPARE(items.back()["id"].get<int>(), int(JsonParser::maxListElements) - 1);
        QCOMPARE(items.back()["tags"].size(), size_t(2));
        QVERIFY((*parsed)["has_more"].get<bool>());
        QCOMPARE((*parsed)["ids"].size(), JsonParser::maxListElements);
        // Skipped elements still count against the nesting limit.
        const QByteArray deepTail = "[" + QByteArray("0,").repeated(int(JsonParser::maxListElements)) +
                                    QByteArray(int(JsonParser::maxDepth) + 1, '[') + QByteArray(int(JsonParser::maxDepth) + 1, ']') + "]";
        QVERIFY(!JsonParser::parse(deepTail));
    }

    // A large object keeps the server's order, finds every key, and stays right after edits.
    void largeObjects()
    {
        std::optional<Json> parsed = JsonParser::parse(manyKeys(160000));
        QVERIFY(parsed);
        Json& object = *parsed;
        QCOMPARE(object.size(), size_t(160000));
        QCOMPARE(object.begin().key(), std::string("k0"));
        QCOMPARE((--object.end()).key(), std::string("k159999"));
        // Looks at both ends, the middle and a few neighbours; each value equals the number in its
        // key, so a lookup landing on the wrong member shows.
        for (int i : {0, 1, 23, 24, 25, 99999, 159999})
            QCOMPARE(object.at("k" + std::to_string(i)).get<int>(), i);
        QVERIFY(object.find("k160000") == object.end());
        QVERIFY(!object.contains("missing"));

        object.erase("k5");
        QVERIFY(!object.contains("k5"));
        QCOMPARE(object["k6"].get<int>(), 6);
        // With k5 gone, k0 to k4 fill places 0 to 4 and k6 moves up to place 5.
        QCOMPARE(std::next(object.begin(), 5).key(), std::string("k6"));
        object["k5"] = 55;  // back, at the end
        QCOMPARE((--object.end()).key(), std::string("k5"));
        QCOMPARE(object["k5"].get<int>(), 55);

        // Erasing from the copy must leave the original whole, and lookups in the copy must still
        // be right after the members behind k100 have moved.
        Json copy = object;
        copy.erase(copy.find("k100"));
        QVERIFY(object.contains("k100"));
        QVERIFY(!copy.contains("k100"));
        QCOMPARE(copy.at("k159999").get<int>(), 159999);
    }

    // A repeated key keeps its first place and takes the last value, small object or large.
    void repeatedKeys_data()
    {
        QTest::addColumn<int>("keys");
        QTest::newRow("small") << 3;
        QTest::newRow("large") << 100;
    }
    void repeatedKeys()
    {
        QFETCH(int, keys);
        std::string text = manyKeys(keys);
        // Turns the closing brace into a comma so that one more member can follow. For 3 keys the
        // text becomes {"k0":0,"k1":1,"k2":2,"k1":"again"}, which must parse to three members with
        // k1 still second.
        text.back() = ',';
        text += "\"k1\":\"again\"}";
        const std::optional<Json> parsed = JsonParser::parse(text);
        QVERIFY(parsed);
        QCOMPARE(parsed->size(), size_t(keys));
        QCOMPARE(std::next(parsed->begin()).key(), std::string("k1"));
        QCOMPARE(parsed->at("k1").get<std::string>(), std::string("again"));
    }

    void realNumbers_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("integral") << 12.0 << "12.0";
        QTest::newRow("fraction") << 0.1 << "0.1";
        // Large and small values are written out in plain digits, without an exponent, and whole
        // ones keep ".0" so that they still read as real numbers.
        QTest::newRow("large") << 1e20 << "100000000000000000000.0";
        QTest::newRow("small") << 1.5e-7 << "0.00000015";
        QTest::newRow("negative") << -2.5e-3 << "-0.0025";
        QTest::newRow("negative zero") << -0.0 << "-0.0";
        // The double nearest to this literal is 2 to the power 64, one more than the largest
        // unsigned 64-bit integer, so the digits cannot come from a 64-bit conversion.
        QTest::newRow("beyond 64 bits") << 1.8446744073709552e19 << "18446744073709551616.0";
    }
    void realNumbers()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(JsonText::of(Json(value)), text);
    }
};

QTEST_GUILESS_MAIN(TestJsonParser)
#include "tst_json_parser.moc"
