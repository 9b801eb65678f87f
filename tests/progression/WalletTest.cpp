/*
 * Checks the balance kept by ResourceManager: when spending is allowed, what happens at the ends
 * of the integer range, and in which order the change event and the store write come. StartWith
 * boots the game over a chosen balance and records each event with the value stored at that
 * moment.
 */
#include <gtest/gtest.h>

#include <limits>

#include "progression/GameBoot.h"
#include "progression/StoreView.h"

using progression_testing::Durable;
using progression_testing::GameBoot;
using progression_testing::StoredValue;
using testing_support::TestWorld;

namespace {

class Wallet : public ::testing::Test {
protected:
    // Passing nullopt leaves the money key out, as on a fresh install.
    ResourceManager& StartWith(std::optional<std::int32_t> money) {
        engine::Preferences::Open(world.runtime, file);
        if (money) engine::Preferences::SetInt("ResourceManager_money", *money);
        engine::Preferences::Save();
        boot.Start(world);
        // Subscribed after Start, so only changes made by the test itself are recorded.
        boot.wallet->eventOnMoneyChanged.Subscribe([this](std::int32_t value) {
            events.push_back(value);
            storedDuringEvent.push_back(engine::Preferences::GetInt("ResourceManager_money", -1));
        });
        return *boot.wallet;
    }
    StoredValue DurableMoney() { return Durable(file)["ResourceManager_money"]; }

    // Declared before boot and so destroyed after it: the handler that writes to these vectors
    // does not outlive them.
    std::vector<std::int32_t> events, storedDuringEvent;
    TestWorld world;
    std::filesystem::path file = world.tempDir() / "prefs.sqlite";
    GameBoot boot;
};

}  // namespace

TEST_F(Wallet, SpendingTheWholeBalanceSucceedsAndIsFlushed) {
    ResourceManager& wallet = StartWith(100);
    EXPECT_TRUE(wallet.TrySpendMoney(100));
    EXPECT_EQ(wallet.Money(), 0);
    EXPECT_EQ(events, std::vector<std::int32_t>{0});
    EXPECT_EQ(DurableMoney(), StoredValue(0));
}

TEST_F(Wallet, AnInsufficientBalanceChangesNothing) {
    ResourceManager& wallet = StartWith(99);
    EXPECT_FALSE(wallet.TrySpendMoney(100));
    EXPECT_EQ(wallet.Money(), 99);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(DurableMoney(), StoredValue(99));
}

TEST_F(Wallet, SpendingNothingSucceedsAndStillWritesAndRaises) {
    ResourceManager& wallet = StartWith(std::nullopt);
    EXPECT_TRUE(wallet.TrySpendMoney(0));
    // The balance stays 0, yet the event is still raised: a successful spend is announced whether
    // or not the value moved.
    EXPECT_EQ(events, std::vector<std::int32_t>{0});
    EXPECT_EQ(DurableMoney(), StoredValue(0));
}

TEST_F(Wallet, HandlersSeeTheNewBalanceBeforeTheStoreIsWritten) {
    ResourceManager& wallet = StartWith(70);
    wallet.AddMoney(30);
    EXPECT_EQ(events, std::vector<std::int32_t>{100});
    // The handler got 100 while the store still held 70, so a handler that needs the new balance
    // has to use its argument and not the stored key.
    EXPECT_EQ(storedDuringEvent, std::vector<std::int32_t>{70});
    EXPECT_EQ(DurableMoney(), StoredValue(100));
}

TEST_F(Wallet, FreshInstallReadsZeroAndWritesNoMoneyKey) {
    ResourceManager& wallet = StartWith(std::nullopt);
    world.RunFrames(2);
    EXPECT_EQ(wallet.Money(), 0);
    EXPECT_FALSE(engine::Preferences::HasKey("ResourceManager_money"));
}

TEST_F(Wallet, SumsPastTheIntegerRangeStopAtItsEndsInsteadOfWrapping) {
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    // Ten below the maximum, so adding 100 passes the end and must stop at it. Adding the maximum
    // again changes nothing, and the full balance can still be spent down to 0.
    ResourceManager& wallet = StartWith(kMax - 10);
    wallet.AddMoney(100);
    EXPECT_EQ(wallet.Money(), kMax);
    wallet.AddMoney(kMax);
    EXPECT_EQ(wallet.Money(), kMax);
    EXPECT_EQ(DurableMoney(), StoredValue(kMax));
    EXPECT_TRUE(wallet.TrySpendMoney(kMax));
    EXPECT_EQ(wallet.Money(), 0);
}
