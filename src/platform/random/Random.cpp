#include "platform/random/Random.h"

#include <random>

#include "platform/replay/StateHasher.h"

namespace {
__extension__ typedef unsigned __int128 U128;
struct RandomState {
    std::mt19937_64 engine{Random::kDefaultSeed};
    uint64_t seed = Random::kDefaultSeed;
    uint64_t draws = 0;
};
RandomState& State() {
    static RandomState state;
    return state;
}
uint64_t Next() {
    RandomState& s = State();
    ++s.draws;
    return s.engine();
}
}  // namespace

void Random::InitState(uint64_t seed) {
    State().engine.seed(seed);
    State().seed = seed;
    State().draws = 0;
}

int Random::Range(int min, int maxExclusive) {
    if (maxExclusive <= min) return min;
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - min);
    // Multiply-shift keeps the result independent of the standard library's distributions.
    const U128 product = static_cast<U128>(Next()) * span;
    return static_cast<int>(static_cast<int64_t>(min) + static_cast<int64_t>(product >> 64));
}

float Random::value() {
    // 24 random bits over 2^24 - 1 steps reach both 0 and 1 exactly.
    const uint64_t bits = Next() >> 40;
    return static_cast<float>(static_cast<double>(bits) / 16777215.0);
}

float Random::Range(float min, float max) {
    // In float, min + (max - min) * 1 can round past max; in double it lands on max exactly, and
    // rounding back to float cannot leave [min, max].
    const double k = value();
    return static_cast<float>(static_cast<double>(min) + (static_cast<double>(max) - min) * k);
}

uint64_t Random::drawCount() {
    return State().draws;
}

uint64_t Random::seed() {
    return State().seed;
}

void Random::Hash(StateHasher& into) {
    into.Add(State().seed);
    into.Add(State().draws);
}
