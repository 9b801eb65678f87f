#include "older_framework/LoadingAnimation.h"

#include <gtest/gtest.h>

#include "OlderWorld.h"
#include "platform/core/Time.h"

namespace {

using Orvane::LoadingAnimation;

engine::Prefab<engine::Image> Dot() {
    return {"Dot", [] {
                engine::GameObject* dot = engine::GameObject::Create("Dot");
                dot->AddComponent<engine::Image>();
                return dot;
            }};
}

LoadingAnimation* Ring(int count, float radius) {
    engine::GameObject* root = engine::GameObject::Create("Ring");
    auto* ring = root->AddComponent<LoadingAnimation>();
    ring->_loadingRoot = &root->transform();
    ring->_imageTemplate = Dot();
    ring->_dotsCount = count;
    ring->_radius = radius;
    return ring;
}

TEST(OlderLoadingAnimation, BuildsARingOfFadingDotsOnTheFirstFrame) {
    older_test::OlderWorld world;
    engine::Time::SetTimeScale(0);  // keeps this frame's fading out of the built alphas
    LoadingAnimation* ring = Ring(8, 100);
    EXPECT_TRUE(ring->Dots().empty());
    world.RunFrames(1);

    ASSERT_EQ(ring->Dots().size(), 8u);
    EXPECT_EQ(ring->transform().childCount(), 8);
    for (int k = 0; k < 8; ++k) {
        const engine::Transform& dot = ring->Dots()[k].Image->transform();
        float radians = 45.0f * k * engine::Math::kDeg2Rad;
        EXPECT_NEAR(dot.localPosition().x, 100 * std::cos(radians), 1e-3f) << "dot " << k;
        EXPECT_NEAR(dot.localPosition().y, 100 * std::sin(radians), 1e-3f) << "dot " << k;
        EXPECT_EQ(dot.localPosition().z, 0);
        EXPECT_NEAR(dot.localEulerAngles().z, 45.0f * k, 1e-3f) << "dot " << k;
        EXPECT_NEAR(ring->Dots()[k].Time, 0.2f / (k + 1), 1e-6f);
    }
    EXPECT_NEAR(ring->Dots()[1].Image->transform().localPosition().x, 70.71f, 0.01f);
    EXPECT_NEAR(ring->Dots()[1].Image->transform().localPosition().y, 70.71f, 0.01f);
    // The first frame's step shows each dot's time as brightness, lifted by a tenth.
    EXPECT_NEAR(ring->Dots()[0].Image->color.a, 0.2f / 0.2f + 0.1f, 1e-5f);
    EXPECT_NEAR(ring->Dots()[1].Image->color.a, 0.1f / 0.2f + 0.1f, 1e-5f);
}

TEST(OlderLoadingAnimation, BuiltDotsStartWithTheirTimeAsAlpha) {
    older_test::OlderWorld world;
    LoadingAnimation* ring = Ring(8, 100);
    ring->Start();  // the build alone, before any frame step

    ASSERT_EQ(ring->Dots().size(), 8u);
    EXPECT_NEAR(ring->Dots()[0].Image->color.a, 0.2f, 1e-6f);
    EXPECT_NEAR(ring->Dots()[1].Image->color.a, 0.1f, 1e-6f);
    EXPECT_NEAR(ring->Dots()[7].Image->color.a, 0.025f, 1e-6f);
}

TEST(OlderLoadingAnimation, LightsTheDotsBackwardsEveryHalfAnimationTime) {
    older_test::OlderWorld world(1234, 0.03f);
    LoadingAnimation* ring = Ring(4, 10);
    world.RunFrames(1);  // builds, then one step of 0.03 s
    ASSERT_EQ(ring->Dots().size(), 4u);
    EXPECT_EQ(ring->Index(), 0);
    // Each dot runs down by 0.2 per second: dot 0 from 0.2 to 0.194.
    EXPECT_NEAR(ring->Dots()[0].Time, 0.194f, 1e-6f);

    world.RunFrames(3);  // the interval of 0.1 s goes below zero in the fourth step
    EXPECT_EQ(ring->Index(), 3);
    EXPECT_FLOAT_EQ(ring->Dots()[3].Time, 0.2f);
    world.RunFrames(4);
    EXPECT_EQ(ring->Index(), 2);
    EXPECT_FLOAT_EQ(ring->Dots()[2].Time, 0.2f);
    // The next frame shows the lit dot at full brightness plus the lift.
    world.RunFrames(1);
    EXPECT_NEAR(ring->Dots()[2].Image->color.a, 1.1f, 1e-6f);
    world.RunFrames(8);
    EXPECT_EQ(ring->Index(), 0);
    world.RunFrames(4);
    EXPECT_EQ(ring->Index(), 3) << "wraps round from the first dot to the last";
}

TEST(OlderLoadingAnimation, BuildsNothingBelowOneDotAndKeepsRunning) {
    older_test::OlderWorld world;
    LoadingAnimation* ring = Ring(0, 100);
    world.RunFor(0.5f);
    EXPECT_TRUE(ring->Dots().empty());
    EXPECT_EQ(ring->transform().childCount(), 0);
    EXPECT_TRUE(world.log.errors.empty());
}

}  // namespace
