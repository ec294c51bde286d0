#pragma once
// Timing helpers of the benchmarks that compare our step or frame against bare Bullet in the same run.

#include <algorithm>
#include <chrono>
#include <utility>
#include <vector>

struct Stats {
    double median, p99;
};

inline Stats Summarize(std::vector<double> us) {
    std::sort(us.begin(), us.end());
    const auto at = [&](double q) {
        return us[std::min(us.size() - 1, static_cast<size_t>(q * static_cast<double>(us.size())))];
    };
    return {at(0.5), at(0.99)};
}

// Microseconds that one call of f takes.
template <class F>
double TimeUs(F&& f) {
    const auto t0 = std::chrono::steady_clock::now();
    std::forward<F>(f)();
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
}
