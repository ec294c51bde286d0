#pragma once

#include <cstdint>
#include <optional>
#include <string>

struct AppOptions {
    bool headless = false;
    bool fast = false;
    bool autoplay = false;
    std::optional<int> levels;
    std::optional<double> seconds;
    std::optional<uint64_t> seed;
    std::string dataDir;
    std::string lang;
    bool testBuild = false;
    std::string configUrl;
    // With configUrl: the A/B case a device assigned for the first time joins, instead of the draw's.
    std::string configCase;
    std::string screenshot;
    std::optional<double> screenshotAt;
    std::string window;
    // --window was given, with or without a size (a replay shows itself in a window then).
    bool windowAsked = false;
    // The advertising stand-in's settings over assets/ads.json: "key=value,...".
    std::string ads;
    // The device clock's start: an instant with "Z" or an offset (see DeviceClock::Parse).
    std::string clock;
    // A screen to bring the game to (see ScreenStager): loading, start, play, complete, chest, …
    std::string screen;
    // With --screen: the express banner is disliked as soon as it shows, for a picture without it.
    bool noBanner = false;

    // Recording and replay of sessions.
    std::string record;
    std::string replay;
    std::optional<int> hashEvery;
    std::optional<double> until;
    std::string recordFailures;
    // Every desktop session records itself into recordings/ in the data folder unless this is set.
    bool noRecording = false;
    // "SESSIONS,MB" that recordings/ keeps to (RecordingFolder::Budget).
    std::string recordingBudget;
    std::optional<double> stuckAfter;
};
