/*
 * Watches the bot during a recorded session and keeps recordings of levels that went badly.
 * AfterFrame stores each finished level with a mark of where the recording stood, and reports a
 * stuck bot at once. Slow levels can be judged only when the times of the whole session are known,
 * so Finish compares them at the end and uses the stored marks to cut the recording.
 */
#include "app/SoakWatch.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "app/AutoplayBot.h"
#include "app/SessionRecorder.h"
#include "platform/time/Time.h"

namespace {
// Three digits keep the files in session order: the seventh level may give
// "007-main-level-12-slow.qvrec".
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

SoakWatch::SoakWatch(std::string folder, SessionRecorder& recorder, const AutoplayBot& bot)
    : folder_(std::move(folder)), recorder_(recorder), bot_(bot) {}

bool SoakWatch::AfterFrame(Engine& engine) {
    if (stuck_) return false;
    if (bot_.finishedLevels() > static_cast<int>(levels_.size())) {
        const AutoplayBot::LevelInfo info = bot_.level();
        // The mark has to be taken now, while the recording ends at this level's finish.
        levels_.push_back({info.mode, info.number, info.seconds, recorder_.Here(engine)});
        lastFinish_ = Time::timeAsDouble;
    }
    // The wait is measured in game time from the last finish, so passing levels keep resetting it;
    // exactly 900 s is not yet stuck.
    if (Time::timeAsDouble - lastFinish_ <= kStuckSeconds) return true;
    stuck_ = true;
    const AutoplayBot::LevelInfo info = bot_.level();
    const std::string mode = info.mode.empty() ? "start" : info.mode;
    // The stuck level comes after the finished ones, hence the + 1.
    const std::string name = Name(levels_.size() + 1, mode, info.number, "stuck");
    Keep(name, recorder_.Here(engine),
         "no level finished in " + Seconds(kStuckSeconds) + " of game time" +
             (info.running ? " (" + mode + " level " + std::to_string(info.number) + " was running)" : ""));
    return false;
}

int SoakWatch::Finish() {
    std::vector<std::string> modes;
    for (const Level& l : levels_)
        if (std::find(modes.begin(), modes.end(), l.mode) == modes.end()) modes.push_back(l.mode);
    for (const std::string& mode : modes) {
        std::vector<double> times;
        for (const Level& l : levels_)
            if (l.mode == mode) times.push_back(l.seconds);
        std::sort(times.begin(), times.end());
        const size_t n = times.size();
        // An even count takes the mean of the middle two: 20, 30, 40 and 200 s give 35 s, so
        // levels above 105 s are kept. With only one or two levels of a mode, none can exceed
        // three times the median.
        const double median = n % 2 ? times[n / 2] : (times[n / 2 - 1] + times[n / 2]) / 2;
        for (size_t i = 0; i < levels_.size(); ++i) {
            const Level& l = levels_[i];
            if (l.mode != mode || l.seconds <= kSlowFactor * median) continue;
            char why[160];
            std::snprintf(why, sizeof why, "%s level %d took %s, %.1f times the median %s of %zu %s levels",
                          l.mode.c_str(), l.number, Seconds(l.seconds).c_str(), l.seconds / median,
                          Seconds(median).c_str(), n, mode.c_str());
            Keep(Name(i + 1, l.mode, l.number, "slow"), l.mark, why);
        }
    }
    // Slow levels alone leave the status at 0.
    return stuck_ || failedWrite_ ? 1 : 0;
}

bool SoakWatch::Keep(const std::string& name, RecordingWriter::Mark mark, const std::string& why) {
    std::error_code ec;
    // A failure here does not throw; what counts is whether the write below succeeds.
    std::filesystem::create_directories(folder_, ec);
    const std::string path = (std::filesystem::path(folder_) / name).string();
    std::string error;
    if (!SessionRecorder::WriteFile(path, recorder_.Finished(mark), error)) {
        std::fprintf(stderr, "quorvel: %s; %s\n", why.c_str(), error.c_str());
        failedWrite_ = true;
        return false;
    }
    kept_.push_back(path);
    std::printf("kept %s: %s\n", path.c_str(), why.c_str());
    std::fflush(stdout);
    return true;
}
