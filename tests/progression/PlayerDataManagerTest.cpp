/*
 * Checks what the player owns, namely arrow stocks, skins and bows, against a booted game whose
 * store the test has prepared. A test seeds keys or changes catalogue prices, calls Start with an
 * opening balance, then buys, uses or selects through PlayerDataManager. Results are compared in
 * three places: the object itself, the wallet that pays, and the stored strings. Seeding has to
 * come before Start, since the inventory takes its state from the store as the game boots.
 */
#include <gtest/gtest.h>

#include "progression/GameBoot.h"
#include "progression/StoreView.h"

using progression_testing::Durable;
using progression_testing::GameBoot;
using progression_testing::StoredValue;
using testing_support::TestWorld;

namespace {

class Inventory : public ::testing::Test {
protected:
    // Starts the game over whatever the test wrote to the store.
    PlayerDataManager& Start(std::int32_t money = 0) {
        // The money key is written even for 0, and Save flushes it together with whatever the test
        // seeded before.
        engine::Preferences::SetInt("ResourceManager_money", money);
        engine::Preferences::Save();
        boot.Start(world);
        return *boot.inventory;
    }
    // Expected sums are built from the catalogue's own price, so they follow it when it changes.
    std::int32_t Cost(ArrowType type) { return boot.catalogue.arrows->GetData(type).Cost(); }

    TestWorld world;
    std::filesystem::path file = world.tempDir() / "prefs.sqlite";
    // Opens the store as part of member initialisation, so a test body can seed keys at once. The
    // comma expression runs Open and yields true; it needs world and file, which is why it stands
    // after both.
    bool opened = (engine::Preferences::Open(world.runtime, file), true);
    GameBoot boot;
};

}  // namespace

TEST_F(Inventory, BuyingPaysAndFlushesTheMoneyBeforeWritingTheStockUnflushed) {
    // Reaches the record by the enum's value, which relies on the arrow list standing in enum
    // order.
    boot.catalogue.arrows->_data[static_cast<int>(ArrowType::Stan)]._cost = 10;
    PlayerDataManager& inventory = Start(50);
    // Ten arrows at 10 cost 100, more than the 50 in the wallet: the purchase is refused and not
    // even the stock key is written.
    inventory.TryBuyArrow(ArrowType::Stan, 10);
    EXPECT_EQ(boot.wallet->Money(), 50);
    EXPECT_EQ(inventory.GetArrowsCount(ArrowType::Stan), 0);
    EXPECT_FALSE(engine::Preferences::HasKey("PlayerDataManager_unlockedArrows"));

    inventory.TryBuyArrow(ArrowType::Stan, 1);
    EXPECT_EQ(boot.wallet->Money(), 40);
    EXPECT_EQ(inventory.GetArrowsCount(ArrowType::Stan), 1);
    // Records are type_count joined by '*': Base is type 0 with 0, Stan is type 3 with 1.
    EXPECT_EQ(engine::Preferences::GetString("PlayerDataManager_unlockedArrows"), "0_0*3_1");
    auto durable = Durable(file);
    EXPECT_EQ(durable["ResourceManager_money"], StoredValue(40)) << "the spent money is durable at once";
    EXPECT_FALSE(durable.count("PlayerDataManager_unlockedArrows"))
        << "the stock was written after the flush";

    boot.wallet->AddMoney(1);  // the next flush carries the stock along
    EXPECT_EQ(Durable(file)["PlayerDataManager_unlockedArrows"], StoredValue(std::string("0_0*3_1")));
}

TEST_F(Inventory, BuyingATypeAgainAddsToItsRecordAndNewTypesGoLast) {
    // Pays for ten IceStan and three Stan. Only two Stan are bought, so the price of one must
    // remain.
    PlayerDataManager& inventory = Start(10 * Cost(ArrowType::IceStan) + 3 * Cost(ArrowType::Stan));
    inventory.TryBuyArrow(ArrowType::IceStan, 10);
    inventory.TryBuyArrow(ArrowType::Stan, 1);
    inventory.TryBuyArrow(ArrowType::Stan, 1);
    EXPECT_EQ(inventory.ArrowsStorage().size(), 3u);
    // Records keep the order of first purchase, not of the enum: IceStan (7) stays ahead of Stan
    // (3), and the second Stan raises its count to 2 instead of adding a record.
    EXPECT_EQ(engine::Preferences::GetString("PlayerDataManager_unlockedArrows"), "0_0*7_10*3_2");
    EXPECT_EQ(boot.wallet->Money(), Cost(ArrowType::Stan));
}

TEST_F(Inventory, UsingTheLastArrowKeepsItsRecordAtZeroAndBaseIsNeverUsedOrBought) {
    engine::Preferences::SetString("PlayerDataManager_unlockedArrows", "0_0*3_1");
    PlayerDataManager& inventory = Start(1000);
    inventory.UseArrow(ArrowType::Stan);
    // The record stays with a count of 0, so a later purchase of Stan would find it in its old
    // place.
    EXPECT_EQ(engine::Preferences::GetString("PlayerDataManager_unlockedArrows"), "0_0*3_0");
    inventory.UseArrow(ArrowType::Base);
    inventory.TryBuyArrow(ArrowType::Base, 1);
    inventory.UseArrow(ArrowType::Blood);  // no record: nothing happens
    EXPECT_EQ(inventory.GetArrowsCount(ArrowType::Base), 2147483647);
    EXPECT_EQ(boot.wallet->Money(), 1000);
    EXPECT_EQ(engine::Preferences::GetString("PlayerDataManager_unlockedArrows"), "0_0*3_0");
}

TEST_F(Inventory, TwoRecordsOfOneTypeAreActedOnThroughTheFirst) {
    engine::Preferences::SetString("PlayerDataManager_unlockedArrows", "0_0*3_2*3_9");
    PlayerDataManager& inventory = Start(1000);
    // The count is that of the first record, 2, and not the sum of 11. Using one leaves 1, buying
    // ten makes 11, and the second record keeps its 9 throughout.
    EXPECT_EQ(inventory.GetArrowsCount(ArrowType::Stan), 2);
    inventory.UseArrow(ArrowType::Stan);
    inventory.TryBuyArrow(ArrowType::Stan, 10);
    EXPECT_EQ(engine::Preferences::GetString("PlayerDataManager_unlockedArrows"), "0_0*3_11*3_9");
}

TEST_F(Inventory, UnlockingAddsWithoutSelectingAndSelectingNeedsOwnership) {
    PlayerDataManager& inventory = Start(10000);
    // Refused selections write nothing: the stored keys keep the owned first skins.
    inventory.TrySelectBowSkin(BowSkin::s3);
    inventory.TrySelectArcherSkin(ArcherSkin::Cat);
    EXPECT_EQ(inventory.SelectedBowSkin(), BowSkin::s1);
    EXPECT_EQ(inventory.SelectedArcherSkin(), ArcherSkin::Duck);
    // The fallback of -1 tells a stored 0 from a missing key.
    EXPECT_EQ(engine::Preferences::GetInt("PlayerDataManager_selectedBowSkin", -1), 0);
    EXPECT_EQ(engine::Preferences::GetInt("PlayerDataManager_selectedArcherSkin", -1), 0);
    inventory.TryUnlockBowSkin(BowSkin::s3);
    EXPECT_EQ(inventory.UnlockedBowSkins(), (std::vector<BowSkin>{BowSkin::s1, BowSkin::s3}));
    EXPECT_EQ(inventory.SelectedBowSkin(), BowSkin::s1);
    // Skin lists are enum values joined by '|': s1 is 0 and s3 is 2.
    EXPECT_EQ(engine::Preferences::GetString("PlayerDataManager_unlockedBowSkins"), "0|2");
    inventory.TrySelectBowSkin(BowSkin::s3);
    EXPECT_EQ(inventory.SelectedBowSkin(), BowSkin::s3);
    EXPECT_EQ(engine::Preferences::GetInt("PlayerDataManager_selectedBowSkin"), 2);

    std::int32_t money = boot.wallet->Money();
    inventory.TryUnlockBowSkin(BowSkin::s3);  // owned already: no money spent
    EXPECT_EQ(boot.wallet->Money(), money);

    inventory.TryUnlockArcherSkin(ArcherSkin::Dog);
    inventory.TryUnlockArcherSkin(ArcherSkin::Cat);
    // The list is in the order of unlocking: Duck 0, then Dog 3, then Cat 1.
    EXPECT_EQ(engine::Preferences::GetString("PlayerDataManager_unlockedArcherSkins"), "0|3|1");
    EXPECT_EQ(inventory.SelectedArcherSkin(), ArcherSkin::Duck);
}

TEST_F(Inventory, NotEnoughMoneyForASkinChangesNothing) {
    // One coin short of the price, the closest balance that must still be refused.
    PlayerDataManager& inventory = Start(boot.catalogue.archerSkins->GetData(ArcherSkin::Pig).Cost() - 1);
    inventory.TryUnlockArcherSkin(ArcherSkin::Pig);
    EXPECT_EQ(inventory.UnlockedArcherSkins(), std::vector<ArcherSkin>{ArcherSkin::Duck});
    EXPECT_FALSE(engine::Preferences::HasKey("PlayerDataManager_unlockedArcherSkins"));
}

TEST_F(Inventory, AStoredSelectionThatIsNotOwnedIsIgnoredAndNotRewritten) {
    // The two stored selections differ in ownership: Pig (5) is in no stored list and gives way to
    // Duck, while bow 4 is listed in "0|4" and is taken as s5. The stored 5 stays even though it
    // is not used.
    engine::Preferences::SetInt("PlayerDataManager_selectedArcherSkin", static_cast<int>(ArcherSkin::Pig));
    engine::Preferences::SetString("PlayerDataManager_unlockedBowSkins", "0|4");
    engine::Preferences::SetInt("PlayerDataManager_selectedBowSkin", 4);
    PlayerDataManager& inventory = Start();
    EXPECT_EQ(inventory.SelectedArcherSkin(), ArcherSkin::Duck);
    EXPECT_EQ(engine::Preferences::GetInt("PlayerDataManager_selectedArcherSkin"), 5);
    EXPECT_EQ(inventory.SelectedBowSkin(), BowSkin::s5);
}

TEST_F(Inventory, AnUnreadableArrowStockFallsBackToTheDefaultAndIsKeptAside) {
    // One bad count discards the whole stock, the readable record included, and the game goes on
    // with the default.
    engine::Preferences::SetString("PlayerDataManager_unlockedArrows", "0_0*3_five");
    PlayerDataManager& inventory = Start(1000);
    EXPECT_EQ(inventory.ArrowsStorage(), std::vector<ArrowStorage>{ArrowStorage(ArrowType::Base, 0)});
    EXPECT_EQ(engine::Preferences::GetString(PlayerDataManager::kUnreadableArrowsKey), "0_0*3_five");
    EXPECT_EQ(engine::Preferences::GetString("PlayerDataManager_unlockedArrows"), "0_0*3_five")
        << "left as it was until the stock changes";
    EXPECT_TRUE(world.log.Contains("the arrow stock cannot be read"));
    EXPECT_EQ(boot.inventory->SelectedArcherSkin(), ArcherSkin::Duck) << "the rest of the game loads on";

    // The first change writes the default stock plus the new arrow over the unreadable text. From
    // here on only the copy under the other key still holds it.
    inventory.TryBuyArrow(ArrowType::Stan, 1);
    EXPECT_EQ(engine::Preferences::GetString("PlayerDataManager_unlockedArrows"), "0_0*3_1");
    EXPECT_EQ(engine::Preferences::GetString(PlayerDataManager::kUnreadableArrowsKey), "0_0*3_five");
}

TEST_F(Inventory, UnreadableSkinAndBowListsAreKeptAsideBeforeAnyPurchaseReplacesThem) {
    // Unlike the arrow stock, a skin list is kept as far as it can be read: 0 and 3 give Duck and
    // Dog, and pig, read as 0, is dropped as a second Duck.
    engine::Preferences::SetString("PlayerDataManager_unlockedArcherSkins", "0|3|pig");  // pig reads as 0
    engine::Preferences::SetString("PlayerDataManager_unlockedBowSkins", "\n");
    PlayerDataManager& inventory = Start(1000);
    EXPECT_EQ(engine::Preferences::GetString("PlayerDataManager_unlockedArcherSkins_unreadable"), "0|3|pig");
    EXPECT_EQ(engine::Preferences::GetString("PlayerDataManager_unlockedBowSkins_unreadable"), "\n");
    EXPECT_TRUE(world.log.Contains("\"PlayerDataManager_unlockedArcherSkins\" holds '0|3|pig'"));
    EXPECT_TRUE(world.log.Contains("holds '\\n'")) << "the value is shown escaped, on one line";
    EXPECT_EQ(inventory.UnlockedArcherSkins(), (std::vector<ArcherSkin>{ArcherSkin::Duck, ArcherSkin::Dog}))
        << "what could be read, each skin once";

    inventory.TryUnlockArcherSkin(ArcherSkin::Cat);
    EXPECT_EQ(engine::Preferences::GetString("PlayerDataManager_unlockedArcherSkins"), "0|3|1");
    EXPECT_EQ(engine::Preferences::GetString("PlayerDataManager_unlockedArcherSkins_unreadable"), "0|3|pig");
}

TEST_F(Inventory, AnArrowPriceBeyondTheIntegerRangeIsRefusedNotWrapped) {
    PlayerDataManager& inventory = Start(2000000000);
    // The smallest count whose total passes the int32 maximum. At a price of 10 it would be
    // 214748365, for a total of 2147483650. Wrapped, that total would be negative and look
    // affordable.
    std::int32_t count = 2147483647 / Cost(ArrowType::Stan) + 1;
    inventory.TryBuyArrow(ArrowType::Stan, count);
    // A negative count is refused as well: neither balance nor stock moves.
    inventory.TryBuyArrow(ArrowType::Stan, -5);
    EXPECT_EQ(boot.wallet->Money(), 2000000000);
    EXPECT_EQ(inventory.GetArrowsCount(ArrowType::Stan), 0);
    EXPECT_TRUE(world.log.Contains("is out of range; not bought"));
}

TEST_F(Inventory, AnItemWithoutACatalogueRecordFailsBeforeAnyMoneyIsSpent) {
    PlayerDataManager& inventory = Start(1000);
    // The price comes from the catalogue record, so the lookup has to succeed before the wallet is
    // asked for anything. A value without a record ends the call with a log entry.
    inventory.TryUnlockArcherSkin(static_cast<ArcherSkin>(9));
    inventory.TryBuyArrow(static_cast<ArrowType>(12), 1);
    EXPECT_EQ(boot.wallet->Money(), 1000);
    EXPECT_EQ(inventory.UnlockedArcherSkins(), std::vector<ArcherSkin>{ArcherSkin::Duck});
    EXPECT_TRUE(world.log.Contains("ArcherSkinsConfig has no record for ArcherSkin 9"));
    EXPECT_TRUE(world.log.Contains("ArrowsConfig has no record for ArrowType 12"));
}
