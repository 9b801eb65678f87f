/*
 * Feeds made-up frame times to a DetailBudget and checks which level it ends on. Time is a plain
 * number that the tests advance by a sixtieth of a second per frame, so the waits between steps
 * need no real clock. The table-driven test keeps one budget through all stretches of a case, so
 * each expected level depends on the stretches before it; the other test moves from a pinned level
 * to one that follows the frames.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Runtime.h"
#include "platform/render/DetailBudget.h"

using engine::DetailBudget;
using Level = DetailBudget::Level;

namespace {

struct Stretch {
    // Below zero stands for a mix: 40 ms in every third frame and 5 ms in the others. Their mean,
    // about 16.7 ms, is over the budget of 8 ms, but their median is 5 ms.
    double milliseconds;
    double seconds;  // of frames at 60 a second
    Level after;
};

struct Case {
    std::string name;
    std::vector<Stretch> frames;
};

// Frames at 60 a second against the default budget of 8 ms.
TEST(DetailBudget, StepsByTheMedianOfRecentFramesAndWaitsBetweenSteps) {
    const std::vector<Case> cases = {
        {"under the budget it stays full", {{7.5, 5, Level::Full}}},
        {"over it, half a second of frames steps down once", {{9, 0.52, Level::Still}}},
        {"the next step down waits",
         {{9, 0.52, Level::Still}, {9, 1.0, Level::Still}, {9, 0.5, Level::Near}}},
        {"and goes no lower than low", {{20, 10, Level::Low}}},
        {"spikes in one frame of three are not the median", {{-1, 5, Level::Full}}},
        {"under the budget, not well under, holds", {{20, 10, Level::Low}, {6, 20, Level::Low}}},
        {"well under, it climbs back one step at a time",
         {{20, 3.6, Level::Low},
          {3, 4.5, Level::Low},
          {3, 1, Level::Near},
          {3, 5, Level::Still},
          {3, 5, Level::Full}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Runtime runtime;
        DetailBudget budget(runtime);
        double now = 100;
        int frame = 0;
        for (const Stretch& s : c.frames) {
            // The count is cut to whole frames: 0.52 s gives 31 frames, just past the half second.
            for (int i = 0; i < static_cast<int>(s.seconds * 60); ++i, ++frame)
                budget.AddFrame(s.milliseconds >= 0 ? s.milliseconds : (frame % 3 == 0 ? 40 : 5),
                                now += 1.0 / 60);
            EXPECT_STREQ(DetailBudget::Name(budget.level()), DetailBudget::Name(s.after))
                << "after " << s.seconds << " s of " << s.milliseconds << " ms";
        }
    }
}

TEST(DetailBudget, APinnedLevelIgnoresTheFramesUntilItFollowsThemAgain) {
    engine::Runtime runtime;
    DetailBudget budget(runtime);
    budget.budgetMilliseconds = 16;
    budget.Pin(Level::Near);
    double now = 0;
    for (int i = 0; i < 600; ++i)
        budget.AddFrame(i % 2 ? 40 : 1, now += 1.0 / 60);
    EXPECT_EQ(budget.level(), Level::Near);
    budget.Follow();
    // One second of frames over the budget, enough for the single step from Near down to Low.
    for (int i = 0; i < 60; ++i)
        budget.AddFrame(20, now += 1.0 / 60);
    EXPECT_EQ(budget.level(), Level::Low) << "over its own budget of 16 ms";

    for (const char* name : {"full", "still", "near", "low"})
        EXPECT_STREQ(DetailBudget::Name(*DetailBudget::LevelNamed(name)), name);
    EXPECT_FALSE(DetailBudget::LevelNamed("auto"));
    EXPECT_FALSE(DetailBudget::LevelNamed("Full"));
}

}  // namespace
