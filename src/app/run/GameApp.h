#pragma once
// Runs the game with the options of the command line; returns the process exit status.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/run/AppOptions.h"
#include "app/session/RecordingFolder.h"
#include "platform/android/AdSdkSettings.h"

class AutoplayBot;
class Engine;
class FrameFeed;
class SessionRecorder;
class SessionReplay;
class SoakWatch;
class ScreenStager;

class GameApp {
public:
    explicit GameApp(AppOptions options);
    ~GameApp();
    // Empty when the options can be run; otherwise the one-line reason they cannot.
    std::string Validate() const;
    // In the browser the window runner hands the loop to the page and never returns: the engine and
    // the bot are the app's, not locals of Run, so they outlive it there.
    int Run();
    // Runs before each frame reads its input, after the bot: a test presses keys or touches through it
    // as a player would, and a recording keeps what it did.
    void SetInputScript(std::function<void()> script) { inputScript_ = std::move(script); }
    // The advertising settings of this run: assets/ads.json, then --ads. Every bad setting adds one line
    // to `errors` and keeps the value it had.
    AdSdkSettings AdSettings(std::vector<std::string>& errors) const;

private:
    std::string ValidateWindowOptions() const;
    std::string ValidateSessionOptions() const;
    // What must hold before the first scene touches a save file; empty when it does.
    std::string CheckStartUp() const;
    // A replay takes the recorded session's options and data folder; the status when it cannot start.
    int OpenReplay();
    // The loop without a window: paced in real time, or frame after frame with --fast and in replays.
    int RunHeadless(FrameFeed* feed, bool paced);
    // After the last frame: the recording written, the soak's and the replay's verdicts.
    int FinishSession(int status);
    // The session's own recording in recordings/, streamed from its start (a recorder made if needed).
    void StartSessionRecording();
    RecordingFolder::Budget RecordingBudget() const;
    void ReadTestHook();
    // A test-only hook (QUORVEL_TEST_RAISE=SIGNAL@FRAME): the signal raised at the end of that frame.
    void RaiseIfAsked(uint32_t frame) const;

    AppOptions options_;
    std::function<void()> inputScript_;
    // A replay's temporary data folder and tape outlive the engine, which may still save as it goes.
    std::unique_ptr<SessionReplay> replay_;
    std::unique_ptr<SessionRecorder> recorder_;
    std::unique_ptr<Engine> engine_;
    std::unique_ptr<AutoplayBot> bot_;
    std::unique_ptr<SoakWatch> soak_;
    // The ad SDK delivers at each frame's start (runs nobody watches) or in its own time (a window).
    bool stepAds_ = false;
    int raiseSignal_ = 0;
    uint32_t raiseAtFrame_ = 0;
    std::unique_ptr<ScreenStager> stager_;
};
