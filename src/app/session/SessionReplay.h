#pragma once
// Replays a recorded session (--replay FILE): checks that this build can, restores the data folder the
// session started with, then feeds the recorded frames through the session tape and compares the state
// hash with the recording's at every checkpoint. The first checkpoint that differs ends the replay with
// the parts that differ, first part first.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "app/session/FrameFeed.h"
#include "platform/replay/Recording.h"
#include "platform/replay/RecordingReader.h"
#include "platform/replay/SessionTape.h"

class SessionReplay : public FrameFeed {
public:
    // Reads and checks the recording; empty, with the one-line reason, when it cannot be replayed.
    static std::unique_ptr<SessionReplay> Open(const std::string& path, std::string& error);
    ~SessionReplay() override;

    const RecordingHeader& header() const { return reader_->header(); }
    const RecordingReader& recording() const { return *reader_; }
    // Where the replayed game keeps its files: `folder` if given (it must be empty), else a temporary
    // folder removed when the replay ends. False with a reason when the folder cannot be used.
    bool PrepareDataFolder(const std::string& folder, std::string& error);
    // Prints "frame F time T hash H" every `n` frames.
    void SetHashEvery(uint32_t n) { hashEvery_ = n; }
    // Stops once this much game time has passed.
    void SetUntil(std::optional<double> seconds) { until_ = seconds; }

    void Start();
    SessionTape::Frame Begin(SessionTape::Frame live) override;
    bool End(Engine& engine) override;
    bool exhausted() const override;
    bool lastFrame() const override;

    // After the last frame: prints the end and returns the exit status (0, or 1 when the replay diverged).
    int Finish(Engine& engine);

private:
    explicit SessionReplay(std::unique_ptr<RecordingReader> reader);
    void Diverge(std::string reason);
    // Removes the temporary folders of replays that were killed or crashed (their process is gone).
    static void SweepAbandonedFolders();
    void PrintHash(const char* label, Engine& engine) const;

    std::unique_ptr<RecordingReader> reader_;
    SessionTape tape_;
    std::string temporaryFolder_;
    uint32_t hashEvery_ = 0;
    std::optional<double> until_;
    bool stopped_ = false;
    std::string divergence_;
    uint32_t checked_ = 0;
    // Checkpoints the replayed frames held.
    uint32_t recordedCheckpoints_ = 0;
    uint32_t lastMatch_ = 0;
};
