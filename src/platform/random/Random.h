#pragma once
// The game's single random engine. Seeded, a run replays exactly; draws happen in the order callers make
// them.

#include <cstdint>

class StateHasher;

class Random {
public:
    // The seed a process starts from before anyone seeds it.
    static constexpr uint64_t kDefaultSeed = 0x5eed;
    static void InitState(uint64_t seed);
    // Uniform integer in [min, maxExclusive); min when the range is empty.
    static int Range(int min, int maxExclusive);
    // Uniform float in [min, max], both ends included.
    static float Range(float min, float max);
    // Uniform float in [0, 1], both ends included.
    static float value();
    static uint64_t drawCount();
    // The engine's state: the seed it started from and how many numbers it has given since, which
    // together fix every number to come.
    static uint64_t seed();
    static void Hash(StateHasher& into);
};
