#pragma once
// The game loop in a window: real-time frames paced by vsync, drawn by the renderer; or, with a
// screenshot asked for, fixed 1/60 s frames up to the requested game time, one PNG, then quit.

#include <string>

#include "app/AppOptions.h"

class Engine;

class WindowRunner {
public:
    WindowRunner(Engine& engine, const AppOptions& options) : engine_(engine), options_(options) {}
    // The process exit status.
    int Run();

private:
    Engine& engine_;
    const AppOptions& options_;
};
