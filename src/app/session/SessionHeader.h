#pragma once
// What a recording says about the start of its session, and what a replay needs to start the same way:
// the build and the authored data, the seed, the device's language, clock and zone, the screen, the
// options that change play and the data folder's files.

#include <cstdint>
#include <string>

#include "app/run/AppOptions.h"
#include "platform/replay/Recording.h"

class SessionHeader {
public:
    // The header option that says whether the advertising stand-in's viewer watched every ad to its end.
    static constexpr const char* kAdsAutoClose = "ads-auto-close";

    // The files of the data folder a session reads as it starts: the save files, the configuration cache
    // and the notification store.
    static const std::vector<std::string>& DataFiles();

    // The header of a session about to start: call once the data folder, seed, language and device clock
    // are set, before the first scene loads.
    static RecordingHeader Make(const AppOptions& options, uint64_t seed, uint32_t checkpointEvery);

    // Empty when this build can replay the recording; otherwise the one-line reason it cannot.
    static std::string CheckReplayable(const RecordingHeader& header);
    // The recorded session's options over the command line's: seed, language, test build, configuration,
    // advertising settings and staged screen.
    static AppOptions ReplayOptions(const RecordingHeader& header, AppOptions given);
    // Writes the embedded files into `folder`; false with a reason when one cannot be written.
    static bool RestoreDataFolder(const RecordingHeader& header, std::string& error);

    // A digest of every file of the authored data (assets/), in path order.
    static std::string ContentDigest();
};
