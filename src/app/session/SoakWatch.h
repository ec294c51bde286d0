#pragma once
// The soak tool's eye on the bot (--record-failures DIR): the session is recorded, and the recording of
// any level that fails (the level-failed panel comes up: a find-one level's time ran out), gets stuck (no
// level ends for a long stretch of game time, 900 s unless --stuck-after says otherwise) or takes more
// than three times the median game time of its kind is kept in DIR, cut off at that level's end (or where
// it got stuck), so it can be replayed with --replay. Files are numbered by the levels ended before them.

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
    // stuck or a recording could not be written, else 0 (failed and slow levels are the game's, and kept).
    int Finish();

    struct Level {
        std::string mode;
        int number = 0;
        double seconds = 0;
        RecordingWriter::Mark mark;
        // Its place among the levels the session ended, finished or failed, from 1.
        size_t ordinal = 0;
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
    int failed_ = 0;
    size_t ended_ = 0;
    double lastEnd_ = 0;
    bool failedWrite_ = false;
};
