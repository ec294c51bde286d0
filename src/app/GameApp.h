#pragma once
// Runs the game with the options of the command line; returns the process exit status.

#include <string>

#include "app/AppOptions.h"

class GameApp {
public:
    explicit GameApp(AppOptions options) : options_(std::move(options)) {}
    // Empty when the options can be run; otherwise the one-line reason they cannot.
    std::string Validate() const;
    int Run();

private:
    std::string ValidateWindowOptions() const;
    std::string CheckStartUp() const;
    AppOptions options_;
};
