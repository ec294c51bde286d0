#pragma once
// The platform's process-wide state, started afresh in one call. The facilities are static facades: the
// frame clock (Time), the pointer and keys (Input), the random engine, the language override and loaded
// table, the device clock, the log's file and echo, the device's API level, the vibrator's records and
// output, simulated storage faults, the listener's volume and pending background saves. Engine's constructor
// calls Reset, so a new Engine (a test's, a benchmark's, a rerun of the game in one process) is a clean slate
// whatever ran before it. The pointer's press state and the screen bands are kept per engine already.
//
// What a reset keeps, and why:
// - Where the files are: the data folder's path and its lock, and the assets' root. Who starts the
//   process sets them before any engine, and a reset to the default folder would put a test's saves
//   into the player's own.
// - Caches keyed by what they hold (the text rasterizer's faces and glyphs, painted icons and pictures,
//   collider fits): an entry reads the same whichever run made it, so a warm cache changes only speed.
// - The log's open captures, which a test holds across the engines it makes.
// - The monotonic clock, which never runs back, and counts kept since the process started for
//   measurements (SaveWriter::writesFinished).
//
// The game's own process-wide state joins with Register, since the platform knows nothing of it.
// Main thread only, between frames.

#include <functional>

class Context {
public:
    static void Reset();
    // `reset` runs at every Reset from now on, after the platform's own and in the order registered;
    // a key registered again keeps its first place and its first function.
    static void Register(const void* key, std::function<void()> reset);
};
