/*
 * Follows the bot's counters after each frame and decides which stretches of the recording are
 * worth a file. Failed and stuck levels are written at once; finished ones wait in levels_ with
 * their marks, because slowness can only be judged against the median once the session is over.
 * ended_ numbers finished and failed levels in one sequence, and lastEnd_ is the game time the
 * stuck test measures from. AfterFrame must therefore see each frame, and Finish comes last.
 */
#include "app/session/SoakWatch.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "app/bot/AutoplayBot.h"
#include "app/session/SessionRecorder.h"
#include "platform/time/Time.h"

namespace {
// Index 7, mode "zen", number 12 and "slow" give "007-zen-level-12-slow.qvrec". The padding keeps
// files in session order when sorted by name, up to 999.
std::string Name(size_t index, const std::string& mode, int number, const char* what) {
    char text[96];
    std::snprintf(text, sizeof text, "%03zu-%s-level-%d-%s.qvrec", index, mode.c_str(), number, what);
    return text;
}

std::string Seconds(double s) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f s", s);
    return text;
}
}  // namespace

SoakWatch::SoakWatch(std::string folder, SessionRecorder& recorder, const AutoplayBot& bot,
                     double stuckSeconds)
    : folder_(std::move(folder)), stuckSeconds_(stuckSeconds), recorder_(recorder), bot_(bot) {}

bool SoakWatch::AfterFrame(Engine& engine) {
    if (!stuckReason_.empty()) return false;
    // levels_ doubles as the count of finished levels already handled, so each one is picked up
    // once.
    if (bot_.finishedLevels() > static_cast<int>(levels_.size())) {
        const AutoplayBot::LevelInfo info = bot_.level();
        // The mark has to be taken now, on the frame where the level ended; Finish can then cut
        // the recording there although it goes on.
        levels_.push_back({info.mode, info.number, info.seconds, recorder_.Here(engine), ++ended_});
        lastEnd_ = Time::timeAsDouble;
    }
    if (bot_.failedLevels() > failed_) {
        ++failed_;
        const AutoplayBot::LevelInfo info = bot_.level();
        Keep(Name(++ended_, info.mode, info.number, "failed"), recorder_.Here(engine),
             info.mode + " level " + std::to_string(info.number) + " failed after " + Seconds(info.seconds));
        lastEnd_ = Time::timeAsDouble;
    }
    // lastEnd_ starts at 0, so the first level is timed from the start of game time. Exactly
    // stuckSeconds_ is still allowed.
    if (Time::timeAsDouble - lastEnd_ <= stuckSeconds_) return true;
    const AutoplayBot::LevelInfo info = bot_.level();
    const std::string mode = info.running ? info.mode : "between";
    // Between levels nothing is being played, so the file is named for the number after the one
    // the bot reports.
    const int number = info.running ? info.number : info.number + 1;
    stuckReason_ = "no level ended in " + Seconds(stuckSeconds_) + " of game time" +
                   (info.running ? " (" + mode + " level " + std::to_string(number) + " was being played)"
                                 : " (the bot was between levels)");
    // The stuck level has not ended, so ended_ + 1 is used without being stored: after three ended
    // levels the file starts with 004.
    if (!Keep(Name(ended_ + 1, mode, number, "stuck"), recorder_.Here(engine), stuckReason_))
        stuckReason_ += "; its recording could not be kept";
    return false;
}

// Sorts its own copy, so the caller's order is kept. {4, 1, 3} gives 3, and {4, 1, 3, 2} gives (2
// + 3) / 2 = 2.5.
double SoakWatch::Median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

std::vector<size_t> SoakWatch::SlowLevels(const std::vector<Level>& levels) {
    std::vector<size_t> slow;
    for (size_t i = 0; i < levels.size(); ++i) {
        std::vector<double> times;
        for (const Level& l : levels)
            if (l.mode == levels[i].mode) times.push_back(l.seconds);
        const double median = Median(std::move(times));
        // A level's own time is part of its median, so at a factor of 3 a mode needs at least
        // three levels before one can be slow: 10, 10 and 40 have the median 10, and 40 is over
        // 30. The test for a positive median also protects the division in Finish.
        if (median > 0 && levels[i].seconds > kSlowFactor * median) slow.push_back(i);
    }
    return slow;
}

int SoakWatch::Finish() {
    for (const size_t i : SlowLevels(levels_)) {
        const Level& l = levels_[i];
        std::vector<double> times;
        for (const Level& other : levels_)
            if (other.mode == l.mode) times.push_back(other.seconds);
        const size_t count = times.size();
        const double median = Median(std::move(times));
        char why[200];
        std::snprintf(why, sizeof why, "%s level %d took %s, %.1f times the median %s of %zu %s levels",
                      l.mode.c_str(), l.number, Seconds(l.seconds).c_str(), l.seconds / median,
                      Seconds(median).c_str(), count, l.mode.c_str());
        Keep(Name(l.ordinal, l.mode, l.number, "slow"), l.mark, why);
    }
    if (!stuckReason_.empty()) std::fprintf(stderr, "quorvel: %s\n", stuckReason_.c_str());
    // The || binds tighter than the ?:, so either condition alone gives 1.
    return !stuckReason_.empty() || failedWrite_ ? 1 : 0;
}

bool SoakWatch::Keep(const std::string& name, RecordingWriter::Mark mark, const std::string& why) {
    // A failure to make the folder is not reported here; the write that follows then fails and
    // gives the reason.
    std::error_code ec;
    std::filesystem::create_directories(folder_, ec);
    const std::string path = (std::filesystem::path(folder_) / name).string();
    std::string error;
    if (!SessionRecorder::WriteFile(path, recorder_.Finished(mark), error)) {
        std::fprintf(stderr, "quorvel: %s; %s\n", why.c_str(), error.c_str());
        failedWrite_ = true;
        return false;
    }
    std::printf("kept %s: %s\n", path.c_str(), why.c_str());
    std::fflush(stdout);
    return true;
}
