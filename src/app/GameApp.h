#pragma once
// Runs the game with the options of the command line; returns the process exit status.

#include <memory>
#include <string>

#include "app/AppOptions.h"

class AutoplayBot;
class Engine;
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

private:
    std::string ValidateWindowOptions() const;
    std::string CheckStartUp() const;
    int RunHeadless();
    AppOptions options_;
    std::unique_ptr<Engine> engine_;
    std::unique_ptr<AutoplayBot> bot_;
    std::unique_ptr<ScreenStager> stager_;
};
