/*
 * Checks the easing curves as plain functions from progress to eased value. Two tests sweep a
 * shared table of curves for what they have in common, exact end values and no jump near them. The
 * others pin known values of single curves, the overshoot of the back curves, the range of a
 * bounce, and the default.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/tween/Ease.h"

using engine::Ease;
namespace Easing = engine::Easing;

namespace {

// Written out by hand: a curve left out of this table is skipped by both sweeps without any
// failure.
constexpr Ease kAllEases[] = {
    Ease::Linear,      Ease::InSine,    Ease::OutSine,    Ease::InOutSine,    Ease::InQuad,   Ease::OutQuad,
    Ease::InOutQuad,   Ease::InCubic,   Ease::OutCubic,   Ease::InOutCubic,   Ease::InQuart,  Ease::OutQuart,
    Ease::InOutQuart,  Ease::InQuint,   Ease::OutQuint,   Ease::InOutQuint,   Ease::InExpo,   Ease::OutExpo,
    Ease::InOutExpo,   Ease::InCirc,    Ease::OutCirc,    Ease::InOutCirc,    Ease::InBack,   Ease::OutBack,
    Ease::InOutBack,   Ease::InElastic, Ease::OutElastic, Ease::InOutElastic, Ease::InBounce, Ease::OutBounce,
    Ease::InOutBounce,
};

}  // namespace

TEST(Easing, EveryCurveStartsAtZeroAndEndsAtOne) {
    for (Ease ease : kAllEases) {
        SCOPED_TRACE(std::string(Easing::Name(ease)));
        // The ends are compared exactly, so a result such as 0.9999999 at 1 fails.
        EXPECT_EQ(Easing::Evaluate(ease, 0), 0.0f);
        EXPECT_EQ(Easing::Evaluate(ease, 1), 1.0f);
        // Outside the range the curve holds its end values.
        EXPECT_EQ(Easing::Evaluate(ease, -0.5f), 0.0f);
        EXPECT_EQ(Easing::Evaluate(ease, 1.5f), 1.0f);
    }
}

TEST(Easing, EveryCurveIsContinuousNearItsEnds) {
    // A formula that only reaches its end values through the pinning would jump here (the circular
    // curves are steep at one end, hence the tiny step).
    for (Ease ease : kAllEases) {
        SCOPED_TRACE(std::string(Easing::Name(ease)));
        // Near its steep end a circular curve rises by about sqrt(2t): 0.0014 for this step, well
        // within 0.01, while a step of 0.001 would already give about 0.045.
        EXPECT_NEAR(Easing::Evaluate(ease, 1e-6f), 0.0f, 0.01f);
        EXPECT_NEAR(Easing::Evaluate(ease, 1 - 1e-6f), 1.0f, 0.01f);
    }
}

TEST(Easing, NamedCurvesHaveTheirKnownMidpoints) {
    struct Case {
        Ease ease;
        float t;
        float expected;
    };
    // The values follow from the usual formulas: OutQuad at 0.5 is 1 - 0.5 * 0.5 = 0.75, InOutQuad
    // at 0.25 is 2 * 0.25 * 0.25 = 0.125, and InExpo at 0.5 is 2^-5 = 0.03125.
    const Case cases[] = {
        {Ease::Linear, 0.25f, 0.25f},        {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},        {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InOutQuad, 0.5f, 0.5f},       {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},      {Ease::InOutCubic, 0.5f, 0.5f},
        {Ease::InSine, 0.5f, 0.29289f},      {Ease::OutSine, 0.5f, 0.70711f},
        {Ease::InOutSine, 0.5f, 0.5f},       {Ease::InOutBack, 0.5f, 0.5f},
        {Ease::OutBounce, 0.5f, 0.765625f},  {Ease::InExpo, 0.5f, 0.03125f},
        {Ease::OutElastic, 0.5f, 1.015625f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(Easing::Name(c.ease)) + " at " + std::to_string(c.t));
        EXPECT_NEAR(Easing::Evaluate(c.ease, c.t), c.expected, 1e-4f);
    }
}

TEST(Easing, BackCurvesOvershootAndBounceStaysInRange) {
    EXPECT_LT(Easing::Evaluate(Ease::InBack, 0.2f), 0.0f);
    EXPECT_GT(Easing::Evaluate(Ease::OutBack, 0.8f), 1.0f);
    EXPECT_LT(Easing::Evaluate(Ease::InOutBack, 0.1f), 0.0f);
    EXPECT_GT(Easing::Evaluate(Ease::InOutBack, 0.9f), 1.0f);
    // Samples 101 points, both ends included. The upper bound allows for float rounding near 1;
    // the lower one allows nothing below zero.
    for (int i = 0; i <= 100; ++i) {
        float v = Easing::Evaluate(Ease::OutBounce, i / 100.0f);
        EXPECT_GE(v, 0.0f);
        EXPECT_LE(v, 1.0f + 1e-6f);
    }
}

TEST(Easing, DefaultIsOutQuad) {
    EXPECT_EQ(Easing::kDefault, Ease::OutQuad);
}
