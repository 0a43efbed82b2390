#pragma once

// What the benchmarks share: the median timer, the report line and a signed GET.

#include "core/network/api_http_client.h"
#include "core/network/api_security_headers.h"

#include <QCoroTask>
#include <QUrl>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

namespace bench {

// Median milliseconds of `runs` calls; `prepare` runs before each call, outside the clock.
inline double medianMs(int runs, const std::function<void()>& work, const std::function<void()>& prepare = {})
{
    using Clock = std::chrono::steady_clock;
    std::vector<double> times;
    times.reserve(size_t(runs));
    for (int i = 0; i < runs; ++i) {
        if (prepare)
            prepare();
        const auto start = Clock::now();
        work();
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

inline void report(const char* label, double ms, double goalMs = 0)
{
    if (goalMs > 0)
        std::printf("%-58s %8.3f ms  (goal < %.0f ms: %s)\n", label, ms, goalMs, ms < goalMs ? "ok" : "MISSED");
    else
        std::printf("%-58s %8.3f ms\n", label, ms);
}

inline HttpResponse fetch(ApiHttpClient& http, const QString& url, const QString& token)
{
    return QCoro::waitFor(http.send("GET", QUrl(url), ApiSecurityHeaders::build(token, false)));
}

} // namespace bench
