/*
 * Checks when two trajectory components pick up the LineRenderer that sits beside them on one
 * object, and that both leave it without points.
 */
#include <gtest/gtest.h>

#include "older_framework/DrawProjection.h"
#include "older_framework/TutorTrajectoryChecker.h"
#include "support/TestWorld.h"

namespace {

TEST(OlderTrajectoryComponents, FindTheirLinesAndDrawNothing) {
    testing_support::TestWorld world;
    engine::GameObject* object = engine::GameObject::Create("Preview");
    // Added ahead of the checker, which is expected to hold it before a single frame has run.
    auto* line = object->AddComponent<engine::LineRenderer>();
    auto* preview = object->AddComponent<Orvane::DrawProjection>();
    auto* checker = object->AddComponent<Orvane::TutorTrajectoryChecker>();
    EXPECT_EQ(preview->numPoints, 50);
    EXPECT_FLOAT_EQ(preview->timeBetweenPoints, 0.1f);
    EXPECT_EQ(checker->renderer(), line) << "found on creation";
    EXPECT_EQ(preview->lineRenderer(), nullptr) << "found on the first frame";

    world.RunFrames(3);

    EXPECT_EQ(preview->lineRenderer(), line);
    EXPECT_EQ(line->positionCount(), 0);
    EXPECT_FALSE(checker->isFinish());
}

}  // namespace
