#pragma once
// The global volume over every sound, from 0 (silent) to 1. Sounds already playing follow it at once.

class AudioListener {
public:
    static float volume();
    static void SetVolume(float value);
};
