#pragma once

// Interleaved comparisons: the product's side and its limit run alternately, round after
// round, so a busy machine slows both alike; the figures are medians with their spread.
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace wrenlo::bench {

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
    return met;
}

} // namespace wrenlo::bench
