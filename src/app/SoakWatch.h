#pragma once
// The soak tool's eye on the bot (--record-failures DIR): the session is recorded, and the recording of
// any level that gets stuck (no level finishes for a long stretch of game time, 900 s unless
// --stuck-after says otherwise) or takes more than three times the median game time of its kind is kept
// in DIR, cut off at that level's end (or where it got stuck), so it can be replayed with --replay.

#include <string>
#include <vector>

#include "platform/replay/RecordingWriter.h"

class AutoplayBot;
class Engine;
class SessionRecorder;

class SoakWatch {
public:
    static constexpr double kStuckSeconds = 900;
    static constexpr double kSlowFactor = 3;

    SoakWatch(std::string folder, SessionRecorder& recorder, const AutoplayBot& bot, double stuckSeconds);

    // After each frame. False when the bot is stuck: that recording has been kept and the run should end.
    bool AfterFrame(Engine& engine);
    // At the session's end: keeps the recordings of the slow levels. The exit status: 1 when a level got
    // stuck or a recording could not be written, else 0.
    int Finish();

    struct Level {
        std::string mode;
        int number = 0;
        double seconds = 0;
        RecordingWriter::Mark mark;
    };
    // The levels that took more than kSlowFactor times the median of the levels of their mode, in order.
    static std::vector<size_t> SlowLevels(const std::vector<Level>& levels);
    static double Median(std::vector<double> values);

private:
    bool Keep(const std::string& name, RecordingWriter::Mark mark, const std::string& why);

    std::string folder_;
    double stuckSeconds_;
    std::string stuckReason_;
    SessionRecorder& recorder_;
    const AutoplayBot& bot_;
    std::vector<Level> levels_;
    double lastFinish_ = 0;
    bool failedWrite_ = false;
};
