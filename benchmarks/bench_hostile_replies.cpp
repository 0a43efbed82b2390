// Timings of replies built to hurt: one object of 160,000 keys, nesting far past the limit,
// and both through the request log. Each is read (or refused) on the UI thread, so each has
// a goal. Prints the median of many runs.

#include "core/chat/chat_conversations_page.h"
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
    const ApiEnvelopeTransport transport(nullptr, {QStringLiteral("invalid"), QStringLiteral("failed")});

    QByteArray keys = "{\"status\":\"success\",\"data\":{";
    for (int i = 0; i < 160'000; ++i)
        keys += (i > 0 ? "," : "") + ("\"k" + QByteArray::number(i) + "\":0");
    keys += ",\"items\":[]}}";
    const HttpResponse manyKeys = reply(keys);
    const HttpResponse deep = reply(QByteArray(48 * 1024, '[') + QByteArray(48 * 1024, ']'));

    std::printf("bench_hostile_replies: median of %d runs\n", runs);
    std::printf("many keys: 160,000 keys, %lld bytes; nesting: %lld bytes\n\n", qint64(manyKeys.body.size()),
                qint64(deep.body.size()));

    qsizetype rows = -1;
    report("160,000 keys in one object: text to ChatConversationsPage", medianMs(runs, [&] {
               const Json envelope = transport.decodeResponse(manyKeys);
               rows = ChatConversationsPage::fromJson(ApiEnvelopeTransport::dataView(envelope)).items().size();
           }),
           200);
    report("95 KB of nested lists: refused", medianMs(runs, [&] {
               try {
                   (void)transport.decodeResponse(deep);
               } catch (const std::exception&) {
               }
           }),
           10);

    ApiLogger::setSink([](const QString&) {});
    ApiLogger::setEnabled(true);
    report("request log of the 160,000-key reply", medianMs(runs, [&] {
               ApiLogger::logResponse(manyKeys.bodyText(), QStringLiteral("GET"), 200, QStringLiteral("https://x"));
           }),
           50);
    report("request log of the nested reply", medianMs(runs, [&] {
               ApiLogger::logResponse(deep.bodyText(), QStringLiteral("GET"), 200, QStringLiteral("https://x"));
           }),
           10);
    if (rows != 0)
        std::fprintf(stderr, "bench_hostile_replies: unexpected rows %lld\n", qint64(rows));
    return 0;
}
