/*
 * Runs three persisted counters, money, wins and losses, against a real preference file, from
 * loading through changes to saving. Stored values are set before Build() is called, because the
 * counters are read while it runs. The tests then compare what the subscribed handlers heard with
 * what the counters and the store hold.
 */
#include "older_framework/ResourceManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "OlderWorld.h"

namespace {

using older_test::OlderWorld;
using Orvane::ResourceManager;
namespace P = engine::Preferences;

// A resource manager whose handlers are in place before it loads, as a scene's would be.
struct Built {
    ResourceManager* resources;
    std::vector<std::string> raised;
};

// Adds the component between BeginBuild and EndBuild, so that loading waits until the handlers are
// subscribed; otherwise they would miss what loading announces. The handlers keep a reference to
// built, which must therefore outlive any event the manager raises.
void Build(Built& built) {
    engine::Runtime::Current().BeginBuild();
    built.resources = engine::GameObject::Create("Resources")->AddComponent<ResourceManager>();
    built.resources->OnMoneyChange.Subscribe(
        [&](int v) { built.raised.push_back("money " + std::to_string(v)); });
    built.resources->OnLoseChange.Subscribe(
        [&](int v) { built.raised.push_back("lose " + std::to_string(v)); });
    built.resources->OnWinChange.Subscribe(
        [&](int v) { built.raised.push_back("win " + std::to_string(v)); });
    engine::Runtime::Current().EndBuild();
}

TEST(OlderResourceManager, LoadsNegativeOrAbsentCountsAsZeroAndAnnouncesThem) {
    OlderWorld world;
    P::SetInt("MONEY_KEY", -5);
    P::SetInt("WIN_KEY", 3);
    Built built;
    Build(built);

    EXPECT_EQ(built.resources->Money(), 0);
    EXPECT_EQ(built.resources->Win(), 3);
    EXPECT_EQ(built.resources->Lose(), 0);
    // Loading announces in the order money, lose, win, and raises an event even for a counter
    // whose key is absent.
    EXPECT_EQ(built.raised, (std::vector<std::string>{"money 0", "lose 0", "win 3"}));
}

TEST(OlderResourceManager, SavesEveryCounterBeforeAnnouncingAChange) {
    OlderWorld world;
    Built built;
    Build(built);
    std::vector<int> storedAtEvent;
    // Runs inside AddMoney, so it sees the store as it stands at the moment of the announcement. A
    // default of -99 would give away a key not yet written, and an unsaved count of 0 shows that
    // the commit has happened too.
    built.resources->OnMoneyChange.Subscribe([&](int) {
        storedAtEvent = {P::GetInt("MONEY_KEY", -99), P::GetInt("WIN_KEY", -99), P::GetInt("LOSE_KEY", -99)};
        EXPECT_EQ(world.unsaved(), 0u);
    });

    built.resources->AddMoney(40);

    EXPECT_EQ(built.resources->Money(), 40);
    EXPECT_EQ(storedAtEvent, (std::vector<int>{40, 0, 0}));
}

TEST(OlderResourceManager, CountsWinsAndLosses) {
    OlderWorld world;
    Built built;
    Build(built);
    // Drops the three announcements made by loading, so that only the changes below are compared.
    built.raised.clear();

    built.resources->AddWin();
    built.resources->AddWin();
    built.resources->AddLose();

    EXPECT_EQ(built.raised, (std::vector<std::string>{"win 1", "win 2", "lose 1"}));
    EXPECT_EQ(P::GetInt("WIN_KEY", 0), 2);
    EXPECT_EQ(P::GetInt("LOSE_KEY", 0), 1);
}

TEST(OlderResourceManager, RemovesMoneyWithoutACheckAndReloadsADebtAsZero) {
    OlderWorld world;
    P::SetInt("MONEY_KEY", 20);
    Built built;
    Build(built);
    EXPECT_TRUE(built.resources->CanRemoveMoney(20));
    EXPECT_FALSE(built.resources->CanRemoveMoney(50));

    // CanRemoveMoney only answers a question; the removal goes ahead regardless, and 20 - 50
    // leaves -30 in memory and in the store. Negative values become 0 on loading, which is why the
    // second manager starts at 0.
    built.resources->RemoveMoney(50);

    EXPECT_EQ(built.resources->Money(), -30);
    EXPECT_EQ(P::GetInt("MONEY_KEY", 0), -30);
    Built again;
    Build(again);
    EXPECT_EQ(again.resources->Money(), 0);
}

TEST(OlderResourceManager, SavesWhenTheApplicationPausesOrQuits) {
    OlderWorld world;
    Built built;
    Build(built);
    built.resources->_money = 12;  // as an authored edit would, without a save
    world.runtime.NotifyApplicationPause(true);
    EXPECT_EQ(P::GetInt("MONEY_KEY", 0), 12);

    built.resources->_win = 4;
    world.runtime.Quit();
    // A separate store reads the file itself, so the value must have been committed and not merely
    // held in memory.
    engine::PreferenceStore disk;
    ASSERT_TRUE(disk.Open(world.storePath()));
    EXPECT_EQ(disk.GetInt("WIN_KEY", 0), 4);
}

}  // namespace
