#pragma once
// The state hash of a running game: what a replay compares with its recording at each checkpoint. It is
// made of parts, each a 64-bit digest (platform/replay/StateHasher.h) of one area of the state, so that a
// replay that leaves its recording can say where the difference shows first. In this order:
//
//   bodies    every physics body, trigger and static collider in registration order: the object's name,
//             kind, layer, Bullet's pose (position and rotation), linear and angular velocity, sleep state
//   level     the level controller: its flags (started, in the menu, bonus, juice, find-one and their
//             counters), the level's object count and box limit, every entry of allObjects and
//             addedObjects (alive, kind, done, tag), the per-kind counts, every box (kind, wanted,
//             counted, done, value, objects taken), the completed containers and grid boxes; the pause
//             flag and the object the finger carries
//   player    the player state as the save writer would write it (the record's bytes), with the last
//             save date as the state holds it rather than the moment of hashing
//   scene     every scene object outside the templates, depth first from the roots in creation order:
//             name, tag, layer, active flag and local position, rotation and scale
//   routines  every live timed routine in start order: owner's object, name, what it waits for and until
//   tweens    every running tween in creation order: target's object, elapsed time, duration, delay,
//             ease, loops, whether it began
//   random    the random engine's seed and the count of numbers drawn since
//   time      the frame count, scaled and unscaled game time and the time scale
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
