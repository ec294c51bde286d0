#pragma once
// The sound device the window build plays through. Until it is opened every sound source plays silently
// on the engine's clock, so headless runs and tests need no sound card. Main thread only.

class AudioDevice {
public:
    // Opens the default device and makes every source heard through it; false (and the game stays
    // silent) when none opens: no sound card, no driver, a browser without Web Audio.
    static bool Open();
    // Back to silence; the sources play on unheard.
    static void Close();
};
