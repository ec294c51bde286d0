/*
 * Maps linear progress u to an eased factor with one closed formula per Ease value. Evaluate keeps
 * no state, so samples may be taken in any order. The in-out curves join two halves at u = 0.5,
 * and the bounce curves are all built by mirroring or halving OutBounce. u is not clamped here;
 * callers keep it within 0 to 1.
 */
#include "platform/tween/Ease.h"

#include <cmath>
#include <numbers>

namespace {
constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kBack = 1.70158f;  // Penner's overshoot, about 10%
// About 2.595. InOutBack halves the height of each half, so kBack alone would give a weaker
// overshoot there.
constexpr float kBackInOut = kBack * 1.525f;

// Four parabolas that meet at 1. Each branch shifts u to the middle of its arc, where the curve
// dips to 0.75, 0.9375 or 0.984375. For u = 0.5 the second arc gives 7.5625 * 0.0455² + 0.75,
// about 0.766.
float OutBounce(float u) {
    constexpr float n = 7.5625f, d = 2.75f;
    if (u < 1 / d) return n * u * u;
    if (u < 2 / d) {
        u -= 1.5f / d;
        return n * u * u + 0.75f;
    }
    if (u < 2.5f / d) {
        u -= 2.25f / d;
        return n * u * u + 0.9375f;
    }
    u -= 2.625f / d;
    return n * u * u + 0.984375f;
}
}  // namespace

float Evaluate(Ease ease, float u) {
    switch (ease) {
        case Ease::Linear:
            return u;
        case Ease::InSine:
            return 1 - std::cos(u * kPi / 2);
        case Ease::OutSine:
            return std::sin(u * kPi / 2);
        case Ease::InOutSine:
            return -(std::cos(kPi * u) - 1) / 2;
        case Ease::InQuad:
            return u * u;
        case Ease::OutQuad:
            return 1 - (1 - u) * (1 - u);
        case Ease::InOutQuad:
            return u < 0.5f ? 2 * u * u : 1 - std::pow(-2 * u + 2, 2.0f) / 2;
        case Ease::InCubic:
            return u * u * u;
        case Ease::OutCubic:
            return 1 - std::pow(1 - u, 3.0f);
        case Ease::InOutCubic:
            return u < 0.5f ? 4 * u * u * u : 1 - std::pow(-2 * u + 2, 3.0f) / 2;
        case Ease::InQuart:
            return u * u * u * u;
        case Ease::OutQuart:
            return 1 - std::pow(1 - u, 4.0f);
        case Ease::InOutQuart:
            return u < 0.5f ? 8 * u * u * u * u : 1 - std::pow(-2 * u + 2, 4.0f) / 2;
        case Ease::InBack:
            // Dips below 0 first: u = 0.5 gives about -0.088, which takes an interpolated value
            // back past its start.
            return (kBack + 1) * u * u * u - kBack * u * u;
        case Ease::OutBack: {
            const float v = u - 1;
            return 1 + (kBack + 1) * v * v * v + kBack * v * v;
        }
        case Ease::InOutBack:
            return u < 0.5f
                       ? (std::pow(2 * u, 2.0f) * ((kBackInOut + 1) * 2 * u - kBackInOut)) / 2
                       : (std::pow(2 * u - 2, 2.0f) * ((kBackInOut + 1) * (u * 2 - 2) + kBackInOut) + 2) / 2;
        case Ease::InElastic:
            // The formula misses 0 by about 0.0005 at u = 0, so the ends are returned exactly.
            if (u <= 0) return 0;
            if (u >= 1) return 1;
            return -std::pow(2.0f, 10 * u - 10) * std::sin((u * 10 - 10.75f) * (2 * kPi / 3));
        case Ease::OutElastic:
            if (u <= 0) return 0;
            if (u >= 1) return 1;
            return std::pow(2.0f, -10 * u) * std::sin((u * 10 - 0.75f) * (2 * kPi / 3)) + 1;
        case Ease::InOutElastic: {
            if (u <= 0) return 0;
            if (u >= 1) return 1;
            const float c5 = 2 * kPi / 4.5f;
            return u < 0.5f ? -(std::pow(2.0f, 20 * u - 10) * std::sin((20 * u - 11.125f) * c5)) / 2
                            : (std::pow(2.0f, -20 * u + 10) * std::sin((20 * u - 11.125f) * c5)) / 2 + 1;
        }
        case Ease::InBounce:
            return 1 - OutBounce(1 - u);
        case Ease::OutBounce:
            return OutBounce(u);
        case Ease::InOutBounce:
            return u < 0.5f ? (1 - OutBounce(1 - 2 * u)) / 2 : (1 + OutBounce(2 * u - 1)) / 2;
        case Ease::Punch:
            // The swing has not quite died out at u = 1, so the end is forced to 0 and the target
            // lands back on its start value.
            if (u <= 0 || u >= 1) return 0;
            return std::pow(2.0f, -10 * u) * std::sin(2 * kPi * u / 0.3f);
    }
    // Reached only by a value outside the enumerators, which then plays as linear.
    return u;
}
