// Timings of replies built to hurt: one object of 160,000 keys, nesting far past the limit,
// one message of 5 MB, and the first two through the request log. Each is read (or refused)
// on the UI thread, so each has a goal. Prints the median of many runs.

#include "core/chat/chat_conversations_page.h"
#include "core/chat/chat_messages_page.h"
#include "core/network/api_envelope_transport.h"
#include "core/network/api_logger.h"

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Times each run separately and takes the middle of the sorted times, so a few slow runs don't
// move the figure. With 21 runs that is index 10; an even count gives the upper of the two middle
// ones. At least one run is required, as an empty list has no middle.
double medianMs(int runs, const std::function<void()>& work)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const auto start = Clock::now();
        work();
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// The goal is a strict limit: a time equal to it counts as missed. The verdict is only printed and
// does not affect the exit status.
void report(const char* label, double ms, double goalMs)
{
    std::printf("%-62s %9.3f ms  (goal < %.0f ms: %s)\n", label, ms, goalMs, ms < goalMs ? "ok" : "MISSED");
}

HttpResponse reply(QByteArray body)
{
    HttpResponse response;
    response.statusCode = 200;
    response.contentType = "application/json";
    response.body = std::move(body);
    return response;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int runs = 21;
    // No HTTP client is given, because the transport only decodes replies built here and sends
    // nothing.
    const ApiEnvelopeTransport transport(nullptr, {QStringLiteral("invalid"), QStringLiteral("failed")});

    // The text is put together by hand as k0 to k159999, all in the one data object, with a comma
    // before each key but the first.
    QByteArray keys = "{\"status\":\"success\",\"data\":{";
    for (int i = 0; i < 160'000; ++i)
        keys += (i > 0 ? "," : "") + ("\"k" + QByteArray::number(i) + "\":0");
    // The list that a conversations page reads comes last and is empty, so a correct read passes
    // all the other keys and yields 0 rows.
    keys += ",\"items\":[]}}";
    const HttpResponse manyKeys = reply(keys);
    // 49,152 opening brackets and as many closing ones, 98,304 bytes. They balance, so the depth
    // is the only thing wrong with the text.
    const HttpResponse deep = reply(QByteArray(48 * 1024, '[') + QByteArray(48 * 1024, ']'));

    std::printf("bench_hostile_replies: median of %d runs\n", runs);
    std::printf("many keys: 160,000 keys, %lld bytes; nesting: %lld bytes\n\n", qint64(manyKeys.body.size()),
                qint64(deep.body.size()));

    // Starts at -1 so that the final check can tell a read that gave 0 rows from one that never
    // ran.
    qsizetype rows = -1;
    report("160,000 keys in one object: text to ChatConversationsPage", medianMs(runs, [&] {
               const Json envelope = transport.decodeResponse(manyKeys);
               rows = ChatConversationsPage::fromJson(ApiEnvelopeTransport::dataView(envelope)).items().size();
           }),
           200);
    report("95 KB of nested lists: refused", medianMs(runs, [&] {
               // The refusal arrives as an exception; catching it lets the next run go on, and the
               // cost of throwing is part of the time.
               try {
                   (void)transport.decodeResponse(deep);
               } catch (const std::exception&) {
               }
           }),
           10);

    // One member's message of 5 MB in the pages that carry it, once parsed (on a worker): what
    // reading its records costs the window.
    const std::string huge(5 * 1024 * 1024, 'a');
    // Both pages are built as parsed values and not as text, which keeps parsing out of these two
    // timings.
    Json conversations = Json::object();
    conversations["items"] = Json::array();
    Json messages = Json::object();
    messages["messages"] = Json::array();
    for (int i = 0; i < 30; ++i) {
        Json message = Json::object();
        message["message_id"] = i;
        // Only the first of the 30 messages is huge. The same message goes into a conversation row
        // and into the message page, so both readers meet it.
        message["message"] = i == 0 ? huge : std::string("see you at eight");
        Json row = Json::object();
        row["conversation_id"] = i;
        row["name"] = "Lena";
        row["last_message"] = message;
        conversations["items"].push_back(row);
        messages["messages"].push_back(message);
    }
    qsizetype read = 0;
    report("30 conversations, one last message of 5 MB: to ChatConversationsPage", medianMs(runs, [&] {
               read = ChatConversationsPage::fromJson(conversations).items().size();
           }),
           20);
    report("30 messages, one of 5 MB: to ChatMessagesPage", medianMs(runs, [&] {
               // Adds up over the runs, where the measure before it assigns: 30 + 30 * 21 = 660 at
               // the end.
               read += ChatMessagesPage::fromJson(messages).messages().size();
           }),
           20);

    // The sink drops each line, so the figures show what preparing the log text costs and not what
    // writing it out does. It is set before logging is turned on.
    ApiLogger::setSink([](const QString&) {});
    ApiLogger::setEnabled(true);
    report("request log of the 160,000-key reply", medianMs(runs, [&] {
               // The body text is asked for inside the timed work, so getting it counts towards
               // the log's cost.
               ApiLogger::logResponse(manyKeys.bodyText(), QStringLiteral("GET"), 200, QStringLiteral("https://x"));
           }),
           50);
    report("request log of the nested reply", medianMs(runs, [&] {
               ApiLogger::logResponse(deep.bodyText(), QStringLiteral("GET"), 200, QStringLiteral("https://x"));
           }),
           10);
    // Confirms that the timed reads produced what they should: no rows from the many-key reply and
    // 660 records from the other two pages. A mismatch is printed and the exit status stays 0.
    if (rows != 0 || read != 30 + 30 * runs)
        std::fprintf(stderr, "bench_hostile_replies: unexpected rows %lld, %lld\n", qint64(rows), qint64(read));
    return 0;
}
