#pragma once
// Runs the game with the options of the command line; returns the process exit status.

#include <functional>
#include <string>

#include "app/AppOptions.h"

class Engine;
class FrameFeed;
class SoakWatch;

class GameApp {
public:
    explicit GameApp(AppOptions options) : options_(std::move(options)) {}
    // Empty when the options can be run; otherwise the one-line reason they cannot.
    std::string Validate() const;
    int Run();
    // Runs before each frame reads its input, after the bot: a test presses keys or touches through it
    // as a player would, and a recording keeps what it did.
    void SetInputScript(std::function<void()> script) { inputScript_ = std::move(script); }

private:
    std::string ValidateWindowOptions() const;
    std::string ValidateSessionOptions() const;
    // The loop without a window: paced in real time, or frame after frame with --fast and in replays.
    void RunHeadless(Engine& engine, FrameFeed* feed, SoakWatch* soak, bool paced);
    AppOptions options_;
    std::function<void()> inputScript_;
};
