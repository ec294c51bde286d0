#pragma once
// The game loop in a window: real-time frames paced by vsync, drawn by the renderer; or, with a
// screenshot asked for, fixed 1/60 s frames up to the requested game time, one PNG, then quit. A feed
// (a recording or a replay) sees every frame; a replay gives the frames' times and screen itself.

#include <functional>
#include <string>

#include "app/run/AppOptions.h"

class Engine;
class FrameFeed;

class WindowRunner {
public:
    WindowRunner(Engine& engine, const AppOptions& options, FrameFeed* feed = nullptr)
        : engine_(engine), options_(options), feed_(feed) {}
    // The process exit status.
    int Run();
    // Whether this backend's sessions record themselves into the data folder: a desktop's do; a page's
    // would lose the chunk under way with every closed tab and has no file to replay from.
    static bool KeepsRecordings();
    // With a screenshot asked for and no --at: the picture is taken on the first frame this says yes.
    void SetShotReady(std::function<bool()> ready) { shotReady_ = std::move(ready); }

private:
    Engine& engine_;
    const AppOptions& options_;
    FrameFeed* feed_;
    std::function<bool()> shotReady_;
};
