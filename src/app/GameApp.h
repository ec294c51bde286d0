#pragma once
// Runs the game with the options of the command line; returns the process exit status.

#include <string>
#include <vector>

#include "app/AppOptions.h"
#include "platform/android/AdSdkSettings.h"

class GameApp {
public:
    explicit GameApp(AppOptions options) : options_(std::move(options)) {}
    // Empty when the options can be run; otherwise the one-line reason they cannot.
    std::string Validate() const;
    int Run();
    // The advertising settings of this run: assets/ads.json, then --ads. Every bad setting adds one line
    // to `errors` and keeps the value it had.
    AdSdkSettings AdSettings(std::vector<std::string>& errors) const;

private:
    std::string ValidateWindowOptions() const;
    AppOptions options_;
};
