#pragma once
// The soak tool's eye on the bot (--record-failures DIR): the session is recorded, and the recording of
// any level that gets stuck (no level finishes for kStuckSeconds of game time) or takes more than three
// times the median game time of its kind is kept in DIR, cut off at that level's end, so it can be
// replayed with --replay.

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

    SoakWatch(std::string folder, SessionRecorder& recorder, const AutoplayBot& bot);

    // After each frame. False when the bot is stuck: that recording has been kept and the run should end.
    bool AfterFrame(Engine& engine);
    // At the session's end: keeps the recordings of the slow levels. The exit status: 1 when a level got
    // stuck or a recording could not be written, else 0.
    int Finish();

    // The names of the files kept so far.
    const std::vector<std::string>& kept() const { return kept_; }

private:
    struct Level {
        std::string mode;
        int number = 0;
        double seconds = 0;
        RecordingWriter::Mark mark;
    };
    bool Keep(const std::string& name, RecordingWriter::Mark mark, const std::string& why);

    std::string folder_;
    SessionRecorder& recorder_;
    const AutoplayBot& bot_;
    std::vector<Level> levels_;
    double lastFinish_ = 0;
    bool stuck_ = false;
    bool failedWrite_ = false;
    std::vector<std::string> kept_;
};
