/*
 * Checks the bot's aiming arithmetic without running a game. The first test compares the angle
 * chosen for four skylines with a parabola worked out here, and also requires that one degree less
 * would fail. The second turns a drag back into angle and power and expects the inputs again.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "content/driver/Bot.h"

namespace {

using engine::Vector2;

// The height of the arc that leaves `from` at `angle` and passes through `to`, at x.
float ArcHeight(Vector2 from, Vector2 to, float angle, float x) {
    // The bend is chosen so that dx = d lands on to.y, which needs d other than 0. From (0, 0) to
    // (10, 0) at 45 degrees, slope is 1, bend 0.1 and the height at x = 5 is 2.5.
    float slope = std::tan(angle * 3.14159265f / 180), d = to.x - from.x, dx = x - from.x;
    float bend = (slope * d - (to.y - from.y)) / (d * d);
    return from.y + slope * dx - bend * dx * dx;
}

TEST(BotArc, TheLowestArcThatClearsWhatStandsBetweenTheArchers) {
    const Vector2 from{-10, 1.5f}, to{10, 1};
    std::vector<Vector2> flat, wall, cliff, enemyHigh;
    for (float x = -9; x < 10; x += 0.5f) {
        flat.emplace_back(x, 0);
        wall.emplace_back(x, std::abs(x) < 1 ? 4.0f : 0.0f);
        cliff.emplace_back(x, std::abs(x) < 1 ? 40.0f : 0.0f);
    }
    struct Case {
        const char* what;
        Vector2 to;
        const std::vector<Vector2>& skyline;
        bool atLowest, atHighest;
    };
    const Case cases[] = {
        {"open ground: the least arc", to, flat, true, false},
        {"a wall: lifted over it", to, wall, false, false},
        {"a cliff no arc clears: the highest", to, cliff, false, true},
        {"the enemy far up: lifted to reach it", {10, 12}, flat, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        float angle = content::Bot::ArcOver(from, c.to, c.skyline, 1.2f, 25, 70);
        EXPECT_EQ(angle == 25, c.atLowest) << angle;
        EXPECT_EQ(angle == 70, c.atHighest) << angle;
        // Nothing clears the cliff, so the highest angle is only a fallback and clearance cannot
        // be demanded.
        if (c.atHighest) continue;
        for (Vector2 p : c.skyline)
            EXPECT_GE(ArcHeight(from, c.to, angle, p.x), p.y + 1.2f) << "at x " << p.x;
        // One degree lower would not have cleared (or not reached the target going up).
        if (!c.atLowest) {
            bool lowerClears = ArcHeight(from, c.to, angle - 1, 0) > 0;
            for (Vector2 p : c.skyline)
                lowerClears &= ArcHeight(from, c.to, angle - 1, p.x) >= p.y + 1.2f;
            // The straight line at the launch angle must pass above the target, or the arc would
            // have to bend upwards. A rise of 10.5 over 20 needs about 27.7 degrees.
            float d = c.to.x - from.x;
            lowerClears &= std::tan((angle - 1) * 3.14159265f / 180) * d > c.to.y - from.y;
            EXPECT_FALSE(lowerClears);
        }
    }
}

TEST(BotArc, TheDragGivesTheAngleAndPowerTheControllerReads) {
    // The steepest angle, 40, takes 40 / 85 = 0.47 radii vertically, which still fits the smallest
    // length, 0.5.
    for (float angle : {-20.0f, 0.0f, 35.0f, 40.0f})
        for (float power : {0.5f, 0.8f, 1.0f}) {
            Vector2 drag = content::Bot::DragFor(angle, power, 85, 50);
            // angle = -(vertical deflection) x maxAngle, power = deflection length (in radii).
            EXPECT_NEAR(-drag.y / 50 * 85, angle, 1e-3f);
            EXPECT_NEAR(std::hypot(drag.x, drag.y) / 50, power, 1e-4f);
        }
}

}  // namespace
