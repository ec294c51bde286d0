#pragma once
// The game's sounds, made by a small synthesizer instead of shipped as files: each named clip of the
// AudioManager ("buttonSFX", "instantitateSFX", … "bgm") is rendered the first time it is played.

#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace content {

class SoundBank {
public:
    // The clip of a named sound, the same one on every call; null for a name the bank does not know.
    static AudioClipHandle ClipFor(const std::string& name);
    // Every name the bank has a sound for.
    static const std::vector<std::string>& Names();
    // Renders every clip now, so the first play of each does not wait for it.
    static void RenderAll();
};

}  // namespace content
