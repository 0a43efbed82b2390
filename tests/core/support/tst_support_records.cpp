/*
 * Feeds hand-written JSON to the support readers and record factories and compares what comes out,
 * which pins how loosely typed server values are coerced, which key wins when several are present
 * and what stands in for a missing one. The scalar readers are called directly; tickets, users and
 * replies are built with fromJson, while pages and details go through fromPayload, which takes the
 * whole envelope and looks under "data". Table tests come in pairs: QTest runs the slot ending in
 * _data once to fill the rows, then runs the slot of the plain name once for each row. The slots
 * share no state, so their order does not matter.
 */
#include "core/support/support_json_reader.h"
#include "core/support/support_ticket.h"
#include "core/support/support_ticket_details.h"
#include "core/support/support_tickets_page.h"

#include <QTest>

namespace {

// JSON written with single quotes, so that the tables stay readable.
Json j(const char* text) {
    // The swap is blind to context: each apostrophe becomes a double quote, so a value in these
    // tables cannot itself contain an apostrophe.
    std::string s(text);
    for (char& c : s) {
        if (c == '\'') c = '"';
    }
    return Json::parse(s);
}

// Puts the data one level down, where fromPayload looks for it: {'id':8} becomes
// {"status":"success","data":{"id":8}}.
Json envelopeWith(const Json& data) { return Json{{"status", "success"}, {"data", data}}; }

}  // namespace

class TestSupportRecords : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The value column holds raw JSON text, so a string case carries its own escaped quotes: 12 in
    // the column is a JSON number, while "12" with the inner quotes is a JSON string.
    void readInt_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("integer") << "12" << qint64(12);
        QTest::newRow("negative integer") << "-4" << qint64(-4);
        // Halves round away from zero, on both sides: 41.5 gives 42 where truncation would give
        // 41, and -2.5 gives -3, not -2. 7.49 shows that a smaller fraction is dropped.
        QTest::newRow("real rounds half up") << "41.5" << qint64(42);
        QTest::newRow("negative real rounds away from zero") << "-2.5" << qint64(-3);
        QTest::newRow("real below half") << "7.49" << qint64(7);
        QTest::newRow("integer text") << "\"12\"" << qint64(12);
        QTest::newRow("text with spaces") << "\" 12 \"" << qint64(12);
        // Text is held to a stricter rule than numbers. The number 41.5 is rounded, but the text
        // "12.5" is not a whole decimal and gives 0, neither 12 nor 13.
        QTest::newRow("real text does not parse") << "\"12.5\"" << qint64(0);
        QTest::newRow("words") << "\"twelve\"" << qint64(0);
        QTest::newRow("hex text is not decimal") << "\"0x10\"" << qint64(0);
        // Unusable kinds give 0 as well, so a caller cannot tell a real zero from a value that
        // could not be read.
        QTest::newRow("true") << "true" << qint64(0);
        QTest::newRow("null") << "null" << qint64(0);
        QTest::newRow("list") << "[1]" << qint64(0);
    }
    void readInt() {
        QFETCH(QString, value);
        QFETCH(qint64, expected);
        const Json parsed = Json::parse(value.toStdString());
        QCOMPARE(SupportJsonReader::readInt(&parsed), expected);
    }

    void readBool_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("fallback");
        QTest::addColumn<bool>("expected");
        // Where the value itself decides, the fallback is set to the opposite of the expected
        // result, so a reader that merely returned its fallback would fail the row. The four rows
        // that do expect the fallback use true, which tells it apart from an unusable value being
        // read as false.
        QTest::newRow("true") << "true" << false << true;
        QTest::newRow("false keeps false over a true fallback") << "false" << true << false;
        QTest::newRow("absent gives the fallback") << "" << true << true;
        QTest::newRow("null gives the fallback") << "null" << true << true;
        QTest::newRow("blank text gives the fallback") << "\"  \"" << true << true;
        QTest::newRow("text null gives the fallback") << "\"NULL\"" << true << true;
        QTest::newRow("1") << "1" << false << true;
        // Numbers are not tested for being non-zero. 2 counts as an answer, false, even over a
        // true fallback, and 1.0 is refused as well because it parses as a real and not as the
        // integer 1.
        QTest::newRow("2 is false") << "2" << true << false;
        QTest::newRow("1.0 is false") << "1.0" << true << false;
        QTest::newRow("yes in capitals") << "\" YES \"" << false << true;
        QTest::newRow("on") << "\"on\"" << false << true;
        QTest::newRow("no") << "\"no\"" << true << false;
    }
    void readBool() {
        QFETCH(QString, value);
        QFETCH(bool, fallback);
        QFETCH(bool, expected);
        // An empty string is not valid JSON and could not be parsed, so an empty column marks the
        // absent key, which the reader receives as a null pointer.
        if (value.isEmpty()) {
            QCOMPARE(SupportJsonReader::readBool(nullptr, fallback), expected);
            return;
        }
        const Json parsed = Json::parse(value.toStdString());
        QCOMPARE(SupportJsonReader::readBool(&parsed, fallback), expected);
    }

    void readString() {
        // By index: 0 is text to be trimmed, 1 to 3 and 7 count as no text at all (empty, blank,
        // the word null in any case tried here, real null), and 4 to 6 are scalars that are turned
        // into text.
        const Json values = j("[' a ', '', '  ', 'Null', 12, 12.0, true, null]");
        QCOMPARE(SupportJsonReader::readString(&values[0]), std::optional<QString>(QStringLiteral("a")));
        // The index is passed as the failure message, because the loop shares one line and the
        // report would otherwise not tell which value failed.
        for (int i : {1, 2, 3, 7}) QVERIFY2(!SupportJsonReader::readString(&values[i]), qPrintable(QString::number(i)));
        QCOMPARE(SupportJsonReader::readString(&values[4]), std::optional<QString>(QStringLiteral("12")));
        // A real keeps its fraction: 12.0 becomes "12.0", so it stays distinct from the integer 12
        // above.
        QCOMPARE(SupportJsonReader::readString(&values[5]), std::optional<QString>(QStringLiteral("12.0")));
        QCOMPARE(SupportJsonReader::readString(&values[6]), std::optional<QString>(QStringLiteral("true")));
        QVERIFY(!SupportJsonReader::readString(nullptr));
    }

    // "first present" reads the first non-null value even when it is unusable; "first text"
    // falls through blanks.
    void ticketFallbackRules_data() {
        // All four columns are checked in each row, so a key left out of the JSON also tests its
        // default: id 0, subject "Support ticket", status "opened" and label "Opened".
        QTest::addColumn<QString>("json");
        QTest::addColumn<qint64>("id");
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("statusLabel");
        QTest::newRow("id as text") << "{'id':'42'}" << qint64(42) << "Support ticket" << "opened" << "Opened";
        QTest::newRow("id as real") << "{'id':41.5}" << qint64(42) << "Support ticket" << "opened" << "Opened";
        QTest::newRow("id as real text") << "{'id':'41.5'}" << qint64(0) << "Support ticket" << "opened" << "Opened";
        // The id is chosen first and converted afterwards. Here null is passed over and ticket_id
        // gives 7; in the next row '' is present, so it is chosen, reads as 0, and the 7 is not
        // consulted.
        QTest::newRow("null id falls through") << "{'id':null,'ticket_id':7}" << qint64(7) << "Support ticket" << "opened" << "Opened";
        QTest::newRow("empty id does not") << "{'id':'','ticket_id':7}" << qint64(0) << "Support ticket" << "opened" << "Opened";
        // Subject and status follow the text rule instead: a blank, or the word NULL, sends the
        // search on to the next key or to the default.
        QTest::newRow("blank subject takes the title") << "{'subject':'  ','title':'Printer'}" << qint64(0) << "Printer"
                                                       << "opened" << "Opened";
        QTest::newRow("status text null") << "{'status':'NULL'}" << qint64(0) << "Support ticket" << "opened" << "Opened";
        QTest::newRow("status from its second key") << "{'status':'','status_value':'pending'}" << qint64(0) << "Support ticket"
                                                    << "pending" << "Pending";
        // An unknown status is trimmed but keeps its case, and the result serves as the label too.
        QTest::newRow("unknown status is its own label") << "{'status':' Escalated '}" << qint64(0) << "Support ticket"
                                                         << "Escalated" << "Escalated";
        // The label has an order of preference. For 'solved', the payload's 'Done' beats the label
        // built from the status, and in the next row status_label 'Fixed' beats 'Done'.
        QTest::newRow("label from the payload") << "{'status':'solved','status_payload':{'label':'Done'}}" << qint64(0)
                                                << "Support ticket" << "solved" << "Done";
        QTest::newRow("server label first") << "{'status':'solved','status_label':'Fixed','status_payload':{'label':'Done'}}"
                                            << qint64(0) << "Support ticket" << "solved" << "Fixed";
        // A payload of the wrong type has to be ignored, not looked into; the label then comes
        // from the status.
        QTest::newRow("payload that is not an object") << "{'status':'closed','status_payload':'x'}" << qint64(0)
                                                       << "Support ticket" << "closed" << "Closed";
    }
    void ticketFallbackRules() {
        QFETCH(QString, json);
        // The temporary from toUtf8 lives until the end of the full expression, so the pointer
        // stays valid while j copies the text.
        const SupportTicket ticket = SupportTicket::fromJson(j(json.toUtf8().constData()));
        // QTEST fetches the named column itself and compares it, so the expected values need no
        // QFETCH above.
        QTEST(ticket.id(), "id");
        QTEST(ticket.subject(), "subject");
        QTEST(ticket.status(), "status");
        QTEST(ticket.statusLabel(), "statusLabel");
    }

    void ticketFlagsCountsAndTimes() {
        // The two permissions have opposite defaults: with no flags given, replying is allowed and
        // updating is not.
        const SupportTicket plain = SupportTicket::fromJson(j("{'replies':[{'text':'a'}]}"));
        QVERIFY(plain.canReply());
        QVERIFY(!plain.canUpdate());
        QCOMPARE(plain.repliesCount(), qint64(0));  // a list is not a count
        const SupportTicket refused = SupportTicket::fromJson(j("{'can_reply':'no','can_update':false,'update_api':'/x'}"));
        QVERIFY(!refused.canReply());
        // Either source is enough to allow updating: a non-blank update_api overrules can_update
        // false. The next check shows that an address made of spaces does not.
        QVERIFY(refused.canUpdate());
        QVERIFY(!SupportTicket::fromJson(j("{'can_update':false,'update_api':'  '}")).canUpdate());
        // When both keys hold usable numbers, replies_count is taken, giving 3 and not 9.
        QCOMPARE(SupportTicket::fromJson(j("{'replies_count':'3','replies':9}")).repliesCount(), qint64(3));

        // The blank relative update time is skipped, and the relative creation time is then
        // preferred to the absolute created_at, which would have given 2026-01-02.
        const SupportTicket times = SupportTicket::fromJson(j("{'created_at':'2026-01-02','updated_time_ago':'  ','created_time_ago':' 2 hours ago '}"));
        QCOMPARE(times.timeLabel(), QStringLiteral("2 hours ago"));
        QCOMPARE(SupportTicket::fromJson(j("{'time':' 2026-01-02 '}")).timeLabel(), QStringLiteral("2026-01-02"));
        QCOMPARE(SupportTicket().timeLabel(), QString());
    }

    // "Original message" tells when the ticket was made, never its last update.
    void createdTimeLabel_data() {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("label");
        QTest::newRow("updated since") << "{'created_time_ago':' 1 hour ago ','updated_time_ago':'just now'}" << "1 hour ago";
        QTest::newRow("absolute only") << "{'created_at':' 2026-01-02 ','updated_at':'2026-03-04'}" << "2026-01-02";
        QTest::newRow("relative before absolute") << "{'created_at':'2026-01-02','created_time_ago':'2 days ago'}" << "2 days ago";
        // With nothing but an update known, the label stays empty instead of borrowing the update
        // time.
        QTest::newRow("only an update") << "{'updated_time_ago':'just now'}" << "";
    }
    void createdTimeLabel() {
        QFETCH(QString, json);
        QFETCH(QString, label);
        QCOMPARE(SupportTicket::fromJson(j(json.toLatin1().constData())).createdTimeLabel(), label);
    }

    void users() {
        // A person counts as absent when the object is empty, when its fields are all zero or
        // blank, or when the value is not an object. One usable field is enough to make the person
        // exist, as the lone avatar below shows.
        QVERIFY(!SupportTicket::fromJson(j("{'requester':{}}")).requester());
        QVERIFY(!SupportTicket::fromJson(j("{'requester':{'id':0,'username':' ','fullname':'','picture':''}}")).requester());
        QVERIFY(!SupportTicket::fromJson(j("{'requester':'maya'}")).requester());
        const auto avatarOnly = SupportTicket::fromJson(j("{'requester':{'avatar':'http://x/a.png'}}")).requester();
        QVERIFY(avatarOnly);
        // Without any name the display name is a fixed generic one, so a view has something to
        // show even for a person known just by a picture.
        QCOMPARE(avatarOnly->displayName(), QStringLiteral("Velmor user"));
        QCOMPARE(avatarOnly->picture(), QStringLiteral("http://x/a.png"));
        // The alternative key names are accepted here, the id may be text, and the display name
        // wins over the user name after trimming.
        const auto agent = SupportTicket::fromJson(j("{'agent':{'agent_id':'9','user_name':'ops','display_name':' Ops Team '}}")).agent();
        QVERIFY(agent);
        QCOMPARE(agent->id(), qint64(9));
        QCOMPARE(agent->displayName(), QStringLiteral("Ops Team"));
        QCOMPARE(SupportUser::fromJson(j("{'username':' maya '}")).displayName(), QStringLiteral("maya"));
    }

    void previewText_data() {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("preview");
        // Tags separate words and any run of white space shrinks to one space, so the double
        // space, the newline between paragraphs and the break each leave a single space.
        QTest::newRow("paragraphs and breaks") << "<p>Hello  there</p>\n<p>second<br>line</p>" << "Hello there second line";
        // Markup without text gives the same placeholder as an empty message.
        QTest::newRow("only a break") << "<br/>" << "No message yet";
        QTest::newRow("empty") << "" << "No message yet";
        // Tags have to be removed before entities are decoded. In the other order &lt;b&gt; would
        // turn into a real tag and be stripped, and the text the user typed would be lost.
        QTest::newRow("escaped text reads as text") << "<p>&lt;b&gt;bold&lt;/b&gt; &amp; co&nbsp;ok &#233;</p>" << "<b>bold</b> & co ok é";
        QTest::newRow("unknown entity stays") << "a &copy; b" << "a &copy; b";
    }
    void previewText() {
        QFETCH(QString, html);
        QFETCH(QString, preview);
        QCOMPARE(SupportTicket::previewOf(html), preview);
    }

    void replies() {
        // from_agent as the text '1' reads as true, and the agent flag stands by itself: the reply
        // is an agent's although it has no author.
        const SupportTicketReply agent = SupportTicketReply::fromJson(j("{'message':'Hi','from_agent':'1','created_time_ago':' 5m '}"));
        QVERIFY(agent.isAgent());
        QCOMPARE(agent.text(), QStringLiteral("Hi"));
        QCOMPARE(agent.timeLabel(), QStringLiteral("5m"));
        QVERIFY(!agent.author());
        // The first present author wins, even when it names nobody.
        const SupportTicketReply empty = SupportTicketReply::fromJson(j("{'author':{},'user':{'username':'maya'},'created_at':' 2026 '}"));
        // {} is not null, so it is chosen as the author and then found to name nobody; 'maya'
        // under the next key is not used.
        QVERIFY(!empty.author());
        QCOMPARE(empty.timeLabel(), QStringLiteral("2026"));
        QVERIFY(!empty.isAgent());
        // Null does fall through, for both lookups: author gives way to user, and is_agent to
        // is_staff.
        const SupportTicketReply user = SupportTicketReply::fromJson(j("{'author':null,'user':{'username':'maya'},'is_agent':null,'is_staff':true}"));
        QCOMPARE(user.author()->username(), QStringLiteral("maya"));
        QVERIFY(user.isAgent());
    }

    void ticketsPage_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("extra");
        QTest::addColumn<bool>("hasMore");
        QTest::addColumn<std::optional<qint64>>("nextPage");
        QTest::addColumn<qint64>("page");
        // A full page of 20 means more may follow, even against has_more false; at 19 the count
        // alone no longer says so.
        QTest::newRow("20 tickets have more") << 20 << "{'has_more':false}" << true << std::optional<qint64>() << qint64(3);
        QTest::newRow("19 tickets do not") << 19 << "{}" << false << std::optional<qint64>() << qint64(3);
        QTest::newRow("a next page has more") << 2 << "{'next_page':'4','page':'3'}" << true << std::optional<qint64>(4) << qint64(3);
        // Zero is read as no next page, so it neither appears as a page number nor makes hasMore
        // true.
        QTest::newRow("next page 0 is none") << 2 << "{'next_page':0}" << false << std::optional<qint64>() << qint64(3);
        QTest::newRow("has_more text") << 1 << "{'has_more':'yes','page':2}" << true << std::optional<qint64>() << qint64(2);
        // The test asks for page 3 throughout. A page that cannot be read falls back to that
        // request, not to the 0 that readInt gives for words.
        QTest::newRow("page that does not parse") << 1 << "{'page':'two'}" << false << std::optional<qint64>() << qint64(3);
    }
    void ticketsPage() {
        QFETCH(int, count);
        QFETCH(QString, extra);
        Json data = j(extra.toUtf8().constData());
        Json items = Json::array();
        // Ids start at 1, and the list goes in after the extra keys are parsed, so each row states
        // just what it varies.
        for (int i = 0; i < count; ++i) items.push_back(Json{{"id", i + 1}});
        data["items"] = items;
        const SupportTicketsPage page = SupportTicketsPage::fromPayload(envelopeWith(data), 3);
        QCOMPARE(page.tickets().size(), qsizetype(count));
        QTEST(page.hasMore(), "hasMore");
        QTEST(page.nextPage(), "nextPage");
        QTEST(page.page(), "page");
    }

    void pageParts() {
        // Holds entries that must be dropped as well as kept. 'junk' is not an object, leaving two
        // tickets; the option with a blank value goes in spite of its label, leaving two options,
        // and 'open' gets its label from the status.
        const Json data = j("{'tickets':[{'id':1},'junk',{'id':2}],'stats':{'total':'12'},'viewer':{'user_id':4,'is_moderator':'true'},"
                            "'status_options':[{'value':'open'},{'value':' ','label':'Blank'},{'value':'x','label':'Ex'}]}");
        const SupportTicketsPage page = SupportTicketsPage::fromPayload(envelopeWith(data), 1);
        QCOMPARE(page.tickets().size(), qsizetype(2));
        QCOMPARE(page.stats().total(), qint64(12));
        QCOMPARE(page.viewer().userId(), qint64(4));
        QVERIFY(page.viewer().canManage());
        QCOMPARE(page.statusOptions().size(), qsizetype(2));
        QCOMPARE(page.statusOptions().at(0).label(), QStringLiteral("Opened"));
        QCOMPARE(page.statusOptions().at(1).label(), QStringLiteral("Ex"));
        // "items" present but null falls through to "tickets"; a "data" that is not an object reads as empty.
        QCOMPARE(SupportTicketsPage::fromPayload(envelopeWith(j("{'items':null,'tickets':[{'id':3}]}")), 1).tickets().size(), qsizetype(1));
        const SupportTicketsPage odd = SupportTicketsPage::fromPayload(Json{{"data", "x"}}, 1);
        QVERIFY(odd.tickets().isEmpty());
        QCOMPARE(odd.statusOptions(), SupportStatusOption::defaults());
        QVERIFY(!odd.viewer().canManage());
        // A list whose options are all dropped gives the default options, the same as no list, so
        // the result is not left empty.
        const auto only = SupportTicketsPage::fromPayload(envelopeWith(j("{'status_options':[{'value':'','label':'x'}]}")), 1);
        QCOMPARE(only.statusOptions(), SupportStatusOption::defaults());
    }

    void details() {
        // Replies beside the ticket win over those inside it: the two outer ones are kept and
        // 'inner' is ignored.
        const SupportTicketDetails nested = SupportTicketDetails::fromPayload(
            envelopeWith(j("{'item':{'id':5,'replies':[{'text':'inner'}]},'replies':[{'text':'a'},{'text':'b'}],'stats':{'total':0}}")));
        QCOMPARE(nested.ticket().id(), qint64(5));
        QCOMPARE(nested.replies().size(), qsizetype(2));
        // With neither 'item' nor 'ticket' as a wrapper, the data object itself is read as the
        // ticket.
        const SupportTicketDetails flat = SupportTicketDetails::fromPayload(envelopeWith(j("{'id':8,'subject':'Flat','replies':[{'text':'x'}]}")));
        QCOMPARE(flat.ticket().id(), qint64(8));
        QCOMPARE(flat.ticket().subject(), QStringLiteral("Flat"));
        QCOMPARE(flat.replies().size(), qsizetype(1));
        // Without outer replies, the ones inside the ticket are used.
        const SupportTicketDetails innerReplies = SupportTicketDetails::fromPayload(envelopeWith(j("{'ticket':{'id':9,'replies':[{'text':'x'}]}}")));
        QCOMPARE(innerReplies.replies().size(), qsizetype(1));
        // The status control depends on the viewer's right to manage, which is off when no viewer
        // is given; can_manage as the number 1 turns it on.
        QVERIFY(!innerReplies.showsStatusControl());
        QVERIFY(SupportTicketDetails::fromPayload(envelopeWith(j("{'ticket':{'id':9},'viewer':{'can_manage':1}}"))).showsStatusControl());
    }

    void statusLabels() {
        // Known statuses are matched after trimming and without regard to case, and blank counts
        // as opened. An unknown one such as ' OnHold ' is trimmed and otherwise left as written.
        QCOMPARE(SupportJsonReader::statusLabel(QStringLiteral(" IN_PROGRESS ")), QStringLiteral("In Progress"));
        QCOMPARE(SupportJsonReader::statusLabel(QStringLiteral("open")), QStringLiteral("Opened"));
        QCOMPARE(SupportJsonReader::statusLabel(QStringLiteral(" ")), QStringLiteral("Opened"));
        QCOMPARE(SupportJsonReader::statusLabel(QStringLiteral(" OnHold ")), QStringLiteral("OnHold"));
    }
};

// The records need no window system, so the test runs on a core application and works without a
// display.
QTEST_GUILESS_MAIN(TestSupportRecords)
#include "tst_support_records.moc"
