#pragma once

// Timing helpers shared by the benchmarks: the median of many runs and one result line.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

namespace bench {

// Median milliseconds of `runs` calls; `prepare` runs before each call, outside the clock.
inline double medianMs(int runs, const std::function<void()>& work, const std::function<void()>& prepare = {}) {
    std::vector<double> times;
    times.reserve(size_t(runs));
    for (int i = 0; i < runs; ++i) {
        if (prepare) prepare();
        const auto start = std::chrono::steady_clock::now();
        work();
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

inline void report(const char* label, double value, double goal, const char* unit = "ms") {
    std::printf("%-62s %9.3f %s  (goal < %g %s: %s)\n", label, value, unit, goal, unit, value < goal ? "ok" : "MISSED");
}

}  // namespace bench
