#pragma once
// Runs the game with the options of the command line; returns the process exit status.

#include <memory>
#include <string>
#include <vector>

#include "app/AppOptions.h"
#include "platform/android/AdSdkSettings.h"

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
    // The advertising settings of this run: assets/ads.json, then --ads. Every bad setting adds one line
    // to `errors` and keeps the value it had.
    AdSdkSettings AdSettings(std::vector<std::string>& errors) const;

private:
    std::string ValidateWindowOptions() const;
    std::string CheckStartUp() const;
    int RunHeadless();
    AppOptions options_;
    std::unique_ptr<Engine> engine_;
    std::unique_ptr<AutoplayBot> bot_;
    // The ad SDK delivers at each frame's start (runs nobody watches) or in its own time (a window).
    bool stepAds_ = false;
    std::unique_ptr<ScreenStager> stager_;
};
