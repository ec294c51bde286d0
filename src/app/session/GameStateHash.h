#pragma once
// The state hash of a running game: what a replay compares with its recording at each checkpoint. It is
// made of parts, each a 64-bit digest (platform/replay/StateHasher.h) of one area of the state, so that a
// replay that leaves its recording can say where the difference shows first. The parts, in their order:
// bodies (the physics world), level (the level controller and what the finger carries), player (the
// player state), scene (the scene objects), routines, tweens, random (the random engine) and time (the game
// clock). What each takes in is said where it is hashed. A recording lists the part names, and a replay
// refuses one whose parts differ from this build's.
//
// The combined hash is a digest of the parts in this order. Floats enter by their bits, so the hash
// holds only where the arithmetic is bit for bit the same (see the determinism notes in the README).

#include <cstdint>
#include <string>
#include <vector>

class Engine;

class GameStateHash {
public:
    static const std::vector<std::string>& PartNames();
    static std::vector<uint64_t> Parts(Engine& engine);
    static uint64_t Combine(const std::vector<uint64_t>& parts);
    // Sixteen hexadecimal digits.
    static std::string Hex(uint64_t hash);
    // The names of the parts in which `a` and `b` differ, in part order.
    static std::vector<std::string> Differing(const std::vector<uint64_t>& a, const std::vector<uint64_t>& b,
                                              const std::vector<std::string>& names);
};
