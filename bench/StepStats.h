#pragma once
// Timing helpers of the benchmarks: medians and tails, this thread's CPU time, wall time, and the time
// since the process started.

#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <ctime>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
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

// Microseconds of this thread's own CPU time so far: what a frame costs apart from the time the
// machine gave to other work (a loaded machine preempts us for whole milliseconds).
inline double ThreadCpuUs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) * 1e-3;
}

// Microseconds of this thread's CPU time that one call of f takes.
template <class F>
double CpuUs(F&& f) {
    const double start = ThreadCpuUs();
    std::forward<F>(f)();
    return ThreadCpuUs() - start;
}

// Microseconds that one call of f takes.
template <class F>
double TimeUs(F&& f) {
    const auto t0 = std::chrono::steady_clock::now();
    std::forward<F>(f)();
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
}

// The machine's load over the last 1, 5 and 15 minutes, as `uptime` prints it: timings on a shared
// machine mean little without it.
inline std::string LoadAverage() {
    std::ifstream file("/proc/loadavg");
    std::string one, five, fifteen;
    file >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

// Seconds since this process started, from the kernel's record of its start.
inline double SecondsSinceProcessStart() {
    std::ifstream statFile("/proc/self/stat");
    std::string stat((std::istreambuf_iterator<char>(statFile)), std::istreambuf_iterator<char>());
    std::istringstream rest(stat.substr(stat.rfind(')') + 2));
    std::string field;
    for (int i = 3; i < 22; ++i) rest >> field;
    unsigned long long startTicks = 0;
    rest >> startTicks;
    double uptime = 0;
    std::ifstream("/proc/uptime") >> uptime;
    return uptime - static_cast<double>(startTicks) / static_cast<double>(sysconf(_SC_CLK_TCK));
}
