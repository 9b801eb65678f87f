#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "duel/Archer.h"
#include "duel/DuelTestLevel.h"
#include "duel/PlayerController.h"
#include "foundation/EnumNames.h"
#include "platform/ui/EventSystem.h"

using duel_testing::DuelTestLevel;
using engine::Vector2;

namespace {

// One touch on the joystick: held for `holdFrames` at the aim of `power`, then let go; `gapFrames`
// pass before the next touch.
struct Touch {
    float power;
    int holdFrames;
    int gapFrames;
};

std::string Describe(const std::vector<Touch>& touches) {
    std::ostringstream out;
    for (const Touch& t : touches)
        out << "[power " << t.power << " hold " << t.holdFrames << " gap " << t.gapFrames << "] ";
    return out.str();
}

// Plays the touches in the player's first turn on the real level, through pointer events into the
// joystick. Every release with enough power must send an arrow within two seconds; a sequence without
// one must leave the player able to shoot with one firm touch. Returns a failure or an empty string.
std::string PlayTouches(const std::vector<Touch>& touches) {
    testing_support::TestWorld world;
    duel_testing::DuelLevelOptions options;
    options.enemyHitRange = {1.5f, 7.5f};  // known, so the duel starts without calibration shots
    DuelTestLevel level(world, options);
    PlayerController* player = level.player();
    int shots = 0;
    player->eventOnShoot.Subscribe([&shots](Arrow*) { ++shots; });
    if (!level.WaitForPlayerControl()) return "the player never got control";
    auto& events = engine::EventSystem::Get();
    std::vector<Touch> all = touches;
    all.push_back({1, 45, 0});
    for (const Touch& t : all) {
        Vector2 at = DuelTestLevel::kTouchStart + level.DragOffsetFor(t.power < 0.5f ? 0 : 20, t.power);
        events.PointerDown(DuelTestLevel::kTouchStart);
        world.RunFrames(1);
        events.PointerMove(at);
        world.RunFrames(t.holdFrames);
        events.PointerUp(at);
        // A release in the frame of the move has read no power yet: it may cancel.
        if (t.power >= PlayerController::kMinShootPower && t.holdFrames > 0 &&
            !world.RunUntil([&] { return shots > 0; }, 2))
            return "a release with power " + std::to_string(t.power) + " sent no arrow; archer state " +
                   std::string(EnumName(player->Archer()->State()));
        if (shots > 0) return {};
        world.RunFrames(t.gapFrames);
    }
    return "the last firm touch sent no arrow";
}

void ExpectEveryTurnEnds(const std::vector<std::vector<Touch>>& cases) {
    for (const auto& touches : cases) {
        std::string failure = PlayTouches(touches);
        EXPECT_TRUE(failure.empty()) << Describe(touches) << ": " << failure;
    }
}

TEST(PlayerTouchSequence, AShotAfterATapAlwaysLeaves) {
    std::vector<std::vector<Touch>> cases;
    for (int gap = 0; gap <= 70; gap += 3) {
        cases.push_back({{0, 0, gap}, {1, 3, 0}});      // released during the draw
        cases.push_back({{0, 0, gap}, {0.5f, 40, 0}});  // held to Aim
    }
    cases.push_back({{1, 1, 0}});   // a release in the frame after the move
    cases.push_back({{1, 12, 0}});  // a release during the draw
    ExpectEveryTurnEnds(cases);
}

TEST(PlayerTouchSequence, AShotAfterACancelAlwaysLeaves) {
    std::vector<std::vector<Touch>> cases;
    for (int gap = 0; gap <= 70; gap += 3) {
        cases.push_back({{0.1f, 40, gap}, {1, 40, 0}});  // cancelled from Aim
        cases.push_back({{0.1f, 5, gap}, {1, 40, 0}});   // cancelled during the draw
    }
    for (int gap = 0; gap <= 60; gap += 6)
        cases.push_back({{0.1f, 40, 8}, {0.1f, 40, gap}, {1, 20, 0}});  // touches during the recoils
    for (int hold : {2, 6, 12, 24})
        cases.push_back({{0.1f, 40, 4}, {1, hold, 0}});  // released during the cancel's recoil
    ExpectEveryTurnEnds(cases);
}

TEST(PlayerTouchSequence, RandomTouchSequencesAlwaysEndTheTurn) {
    std::mt19937 random(20261225);
    std::uniform_int_distribution<int> count(1, 5), frames(0, 60);
    const float powers[] = {0, 0.1f, 0.19f, 0.2f, 0.6f, 1};
    std::uniform_int_distribution<int> power(0, 5);
    for (int sequence = 0; sequence < 40; ++sequence) {
        std::vector<Touch> touches(count(random));
        for (Touch& t : touches)
            t = {powers[power(random)], frames(random), frames(random)};
        ExpectEveryTurnEnds({touches});
    }
}

}  // namespace
