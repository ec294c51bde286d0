/*
 * Compares Evaluate, which turns an Ease and a progress u into an eased fraction, with reference
 * curves computed here in double precision. Curves() pairs Ease values with four-argument
 * equations, and two tests walk that table: one compares values at the shared sample points, the
 * other looks only at the two ends. Punch is absent from the table, since it finishes at zero and
 * would fail the check of the ends, so it has its own reference function and tests. The rest pin
 * the overshoot of some curves and the numeric value of Linear.
 */
#include "platform/tween/Ease.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

namespace {
// Robert Penner's equations in their original (t, b, c, d) form, in double precision, written out
// independently of the game's curves: t elapsed, b start, c change, d duration.
constexpr double kPi = std::numbers::pi;
using Penner = std::function<double(double t, double b, double c, double d)>;

// Four parabolas, each measured from its own vertex, with the added constant as the height there.
// They join at full height: 7.5625 is 2.75 squared, so the first reaches 1 at t = 1/2.75, and the
// second starts with t = -0.5/2.75, giving 0.25 + 0.75 = 1.
double OutBounceP(double t, double b, double c, double d) {
    // The division inside the condition changes t itself, so the later branches all work on the
    // fraction of the duration.
    if ((t /= d) < (1 / 2.75)) return c * (7.5625 * t * t) + b;
    if (t < (2 / 2.75)) {
        t -= 1.5 / 2.75;
        return c * (7.5625 * t * t + .75) + b;
    }
    if (t < (2.5 / 2.75)) {
        t -= 2.25 / 2.75;
        return c * (7.5625 * t * t + .9375) + b;
    }
    t -= 2.625 / 2.75;
    return c * (7.5625 * t * t + .984375) + b;
}
double InBounceP(double t, double b, double c, double d) {
    // Plays the out bounce backward in time and takes it from the change. The inner start is 0 so
    // that b is added only once.
    return c - OutBounceP(d - t, 0, c, d) + b;
}

struct Curve {
    Ease ease;
    const char* name;
    Penner f;
};

const std::vector<Curve>& Curves() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. An Ease value without a row here is skipped by both table tests.
    static const std::vector<Curve> curves = {
        {Ease::Linear, "Linear", [](double t, double b, double c, double d) { return c * t / d + b; }},
        {Ease::InSine, "InSine",
         [](double t, double b, double c, double d) { return -c * std::cos(t / d * (kPi / 2)) + c + b; }},
        {Ease::OutSine, "OutSine",
         [](double t, double b, double c, double d) { return c * std::sin(t / d * (kPi / 2)) + b; }},
        {Ease::InOutSine, "InOutSine",
         [](double t, double b, double c, double d) { return -c / 2 * (std::cos(kPi * t / d) - 1) + b; }},
        {Ease::InQuad, "InQuad",
         [](double t, double b, double c, double d) {
             t /= d;
             return c * t * t + b;
         }},
        {Ease::OutQuad, "OutQuad",
         [](double t, double b, double c, double d) {
             t /= d;
             return -c * t * (t - 2) + b;
         }},
        {Ease::InOutQuad, "InOutQuad",
         [](double t, double b, double c, double d) {
             // Dividing by half the duration makes t run from 0 to 2 with the midpoint at 1. With
             // d = 1.5 and t = 0.75, t becomes 1, the second half is taken and it yields c / 2.
             if ((t /= d / 2) < 1) return c / 2 * t * t + b;
             --t;
             return -c / 2 * (t * (t - 2) - 1) + b;
         }},
        {Ease::InCubic, "InCubic",
         [](double t, double b, double c, double d) {
             t /= d;
             return c * t * t * t + b;
         }},
        {Ease::OutCubic, "OutCubic",
         [](double t, double b, double c, double d) {
             t = t / d - 1;
             return c * (t * t * t + 1) + b;
         }},
        {Ease::InOutCubic, "InOutCubic",
         [](double t, double b, double c, double d) {
             if ((t /= d / 2) < 1) return c / 2 * t * t * t + b;
             // Now t runs from -1 to 0, so the cube plus 2 goes from 1 to 2 and the curve joins
             // the first half at c / 2.
             t -= 2;
             return c / 2 * (t * t * t + 2) + b;
         }},
        {Ease::InQuart, "InQuart",
         [](double t, double b, double c, double d) {
             t /= d;
             return c * t * t * t * t + b;
         }},
        {Ease::OutQuart, "OutQuart",
         [](double t, double b, double c, double d) {
             t = t / d - 1;
             // An even power is positive on both sides of zero, so unlike the cubic this needs the
             // minus sign: -c * (1 - 1) is 0 at the start and -c * (0 - 1) is c at the end.
             return -c * (t * t * t * t - 1) + b;
         }},
        {Ease::InOutQuart, "InOutQuart",
         [](double t, double b, double c, double d) {
             if ((t /= d / 2) < 1) return c / 2 * t * t * t * t + b;
             t -= 2;
             return -c / 2 * (t * t * t * t - 2) + b;
         }},
        {Ease::InBack, "InBack",
         [](double t, double b, double c, double d) {
             const double s = 1.70158;
             t /= d;
             // Negative while (s + 1) * t is below s, that is up to t of about 0.63, which is the
             // pull back before the move.
             return c * t * t * ((s + 1) * t - s) + b;
         }},
        {Ease::OutBack, "OutBack",
         [](double t, double b, double c, double d) {
             const double s = 1.70158;
             t = t / d - 1;
             return c * (t * t * ((s + 1) * t + s) + 1) + b;
         }},
        {Ease::InOutBack, "InOutBack",
         [](double t, double b, double c, double d) {
             // Each half is drawn at half height, which would also halve the dip. The larger s,
             // about 2.595, brings it back to about a tenth of the change.
             const double s = 1.70158 * 1.525;
             if ((t /= d / 2) < 1) return c / 2 * (t * t * ((s + 1) * t - s)) + b;
             t -= 2;
             return c / 2 * (t * t * ((s + 1) * t + s) + 2) + b;
         }},
        {Ease::InElastic, "InElastic",
         [](double t, double b, double c, double d) {
             // The formula misses the start: 2^-10 times the sine gives about -0.0005 of the
             // change, well outside the 2e-5 tolerance, so the ends are returned directly.
             if (t == 0) return b;
             if ((t /= d) == 1) return b + c;
             // The shift s is a quarter of the period p, so the sine is -1 at the end and the
             // negated product is the full change. Both scale with d, as does t * d, so the
             // duration cancels out.
             const double p = d * .3, a = c, s = p / 4;
             t -= 1;
             return -(a * std::pow(2, 10 * t) * std::sin((t * d - s) * (2 * kPi) / p)) + b;
         }},
        {Ease::OutElastic, "OutElastic",
         [](double t, double b, double c, double d) {
             if (t == 0) return b;
             if ((t /= d) == 1) return b + c;
             const double p = d * .3, a = c, s = p / 4;
             return a * std::pow(2, -10 * t) * std::sin((t * d - s) * (2 * kPi) / p) + c + b;
         }},
        {Ease::InOutElastic, "InOutElastic",
         [](double t, double b, double c, double d) {
             if (t == 0) return b;
             // Here t runs from 0 to 2, so the end is 2 and not 1.
             if ((t /= d / 2) == 2) return b + c;
             const double p = d * (.3 * 1.5), a = c, s = p / 4;
             if (t < 1) {
                 t -= 1;
                 return -.5 * (a * std::pow(2, 10 * t) * std::sin((t * d - s) * (2 * kPi) / p)) + b;
             }
             t -= 1;
             return a * std::pow(2, -10 * t) * std::sin((t * d - s) * (2 * kPi) / p) * .5 + c + b;
         }},
        {Ease::InBounce, "InBounce", InBounceP},
        {Ease::OutBounce, "OutBounce", OutBounceP},
        {Ease::InOutBounce, "InOutBounce",
         [](double t, double b, double c, double d) {
             // Each half is a whole bounce at double speed and half height. The inner start is 0
             // because the result is halved and b must not be.
             if (t < d / 2) return InBounceP(t * 2, 0, c, d) * .5 + b;
             return OutBounceP(t * 2 - d, 0, c, d) * .5 + c * .5 + b;
         }},
    };
    return curves;
}

// Points inside every segment of the piecewise curves, both sides of the in-out midpoint, and the ends.
const double kSamples[] = {0,    0.05, 0.1,  0.2, 0.25, 0.3, 0.3636, 0.37, 0.45, 0.49, 0.5,
                           0.51, 0.55, 0.63, 0.7, 0.75, 0.8, 0.85,   0.9,  0.95, 0.99, 1};

double PunchReference(double u) {
    // At u = 1 the formula would still give about 0.0008, so the ends are cut to exactly zero.
    if (u <= 0 || u >= 1) return 0;
    return std::pow(2.0, -10 * u) * std::sin(2 * kPi * u / 0.3);
}
}  // namespace

TEST(Ease, MatchesPennersEquationsAtSamplePoints) {
    // A start, change and duration other than 0, 1, 1, so a curve that ignores one of them cannot pass.
    const double b = 2, c = 3, d = 1.5;
    for (const Curve& curve : Curves()) {
        for (double u : kSamples) {
            // Removing the start and change brings the equation to the scale of Evaluate. Linear
            // at u = 0.5 gives 3 * 0.75 / 1.5 + 2 = 3.5, and (3.5 - 2) / 3 is 0.5 again.
            const double expected = (curve.f(u * d, b, c, d) - b) / c;
            EXPECT_NEAR(Evaluate(curve.ease, static_cast<float>(u)), expected, 2e-5)
                << curve.name << " at u=" << u;
        }
    }
}

TEST(Ease, EveryPennerCurveRunsFromZeroToOne) {
    for (const Curve& curve : Curves()) {
        // These bounds are tighter than at the sample points and do not use the reference
        // equations, so a wrong row in the table cannot hide a wrong end.
        EXPECT_NEAR(Evaluate(curve.ease, 0), 0, 1e-6) << curve.name;
        EXPECT_NEAR(Evaluate(curve.ease, 1), 1, 1e-6) << curve.name;
    }
}

TEST(Ease, BackAndElasticOvershoot) {
    // The overshoot is what makes these curves look the way the boxes' animations need.
    EXPECT_LT(Evaluate(Ease::InBack, 0.3f), 0);
    EXPECT_GT(Evaluate(Ease::OutBack, 0.7f), 1);
    // The reference gives 1 + 2^-1 * sin(30 degrees) = 1.25 here.
    EXPECT_GT(Evaluate(Ease::OutElastic, 0.1f), 1.2f);
}

TEST(Ease, PunchFollowsItsFormula) {
    for (double u : kSamples)
        EXPECT_NEAR(Evaluate(Ease::Punch, static_cast<float>(u)), PunchReference(u), 2e-5) << u;
}

TEST(Ease, PunchStartsAndEndsAtZero) {
    EXPECT_EQ(Evaluate(Ease::Punch, 0), 0);
    EXPECT_EQ(Evaluate(Ease::Punch, 1), 0);
    EXPECT_NEAR(Evaluate(Ease::Punch, 0.999f), 0, 1e-3);
}

TEST(Ease, PunchSwingsBothWaysAndDecays) {
    // Extremes of sin(2πu/0.3) lie at u = 0.075 + 0.15 k; each is smaller than the last and of the
    // opposite sign.
    float previous = 0;
    for (int k = 0; k < 6; ++k) {
        const float u = 0.075f + 0.15f * static_cast<float>(k);
        const float v = Evaluate(Ease::Punch, u);
        if (k == 0) {
            // At u = 0.075 the sine is 1 and the decay is 2^-0.75, about 0.59.
            EXPECT_GT(v, 0.5f) << "the first swing goes toward the end value";
        } else {
            // A negative product means opposite signs. The size falls by a factor of about 0.35
            // per swing.
            EXPECT_LT(v * previous, 0) << "swing " << k << " changes side";
            EXPECT_LT(std::fabs(v), std::fabs(previous)) << "swing " << k << " is smaller";
        }
        previous = v;
    }
}

TEST(Ease, LinearIsTheFirstIdentifier) {
    // A component's ease field defaults to the first identifier, which must be linear.
    EXPECT_EQ(static_cast<int>(Ease::Linear), 0);
    // Value initialisation gives an enum the value 0, so this holds only while Linear keeps that
    // number.
    EXPECT_EQ(Ease{}, Ease::Linear);
}
