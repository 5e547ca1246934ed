#pragma once

// Interleaved comparisons: the product's side and its limit run alternately, round after
// round, so a busy machine slows both alike; the figures are medians with their spread.
#include <QElapsedTimer>

#include <cstdlib>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace wrenlo::bench {

// One figure for the table that `./dev bench` prints at its end: appended, a tab-separated
// line, to the file WRENLO_BENCH_SUMMARY names (nothing when it names none). `ours` and
// `limit` are the measured values with their unit, `goal` how the ratio must compare.
inline void recordFigure(const std::string& path, const std::string& ours, const std::string& limit, double ratio,
                         const std::string& goal, bool met)
{
    const char* file = std::getenv("WRENLO_BENCH_SUMMARY");
    if (!file || !*file)
        return;
    if (FILE* out = std::fopen(file, "a")) {
        std::fprintf(out, "%s\t%s\t%s\t%.2f\t%s\t%s\n", path.c_str(), ours.c_str(), limit.c_str(), ratio, goal.c_str(),
                     met ? "met" : "MISSED");
        std::fclose(out);
    }
}

// A figure that could not be measured (a process failed, outputs differ): the table says so
// and `./dev bench` exits non-zero.
inline void recordFailure(const std::string& path, const std::string& why)
{
    const char* file = std::getenv("WRENLO_BENCH_SUMMARY");
    if (!file || !*file)
        return;
    if (FILE* out = std::fopen(file, "a")) {
        std::fprintf(out, "%s\t-\t-\t-\t-\tNOT RUN: %s\n", path.c_str(), why.c_str());
        std::fclose(out);
    }
}

inline std::string formatted(const char* format, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

struct Spread
{
    double median = 0, min = 0, max = 0;
};

inline Spread spreadOf(std::vector<double> values)
{
    if (values.empty())
        return {};
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    const double median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    return {median, values.front(), values.back()};
}

// Times `ours` and `limit` (milliseconds) alternately for `rounds` rounds, the order of the
// two swapped every round; prints both with their spread and the ratio ours / limit against
// `goal` (ours at most goal times the limit). Answers whether the median ratio met the goal.
// `prepare` runs before each timed call, outside the timing.
inline bool compareInterleaved(const std::string& name, int rounds, const std::function<void()>& ours,
                               const std::function<void()>& limit, double goal,
                               const std::function<void()>& prepare = {})
{
    std::vector<double> oursMs, limitMs, ratios;
    auto timed = [&](const std::function<void()>& call) {
        if (prepare)
            prepare();
        QElapsedTimer timer;
        timer.start();
        call();
        return double(timer.nsecsElapsed()) / 1e6;
    };
    for (int round = 0; round < rounds; ++round) {
        double a = 0, b = 0;
        if (round % 2 == 0) {
            a = timed(ours);
            b = timed(limit);
        } else {
            b = timed(limit);
            a = timed(ours);
        }
        oursMs.push_back(a);
        limitMs.push_back(b);
        ratios.push_back(b > 0 ? a / b : 0);
    }
    const Spread o = spreadOf(oursMs), l = spreadOf(limitMs), r = spreadOf(ratios);
    const bool met = r.median <= goal;
    std::printf("%-58s ours %9.2f ms [%.2f..%.2f]  limit %9.2f ms [%.2f..%.2f]  ratio %.2f (min %.2f, max %.2f)  goal "
                "<= %.2f: %s\n",
                name.c_str(), o.median, o.min, o.max, l.median, l.min, l.max, r.median, r.min, r.max, goal,
                met ? "met" : "MISSED");
    std::fflush(stdout);
    recordFigure(name, formatted("%.2f ms", o.median), formatted("%.2f ms", l.median), r.median,
                 formatted("<= %.2f", goal), met);
    return met;
}

} // namespace wrenlo::bench
