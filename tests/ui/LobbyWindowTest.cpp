/*
 * Drives the lobby's shop with simulated taps and compares the titles, panels, money and stored
 * preferences that result. A test builds a Lobby for a given amount of money, may then store more
 * preferences or edit catalogue records, and calls Boot, so the lobby opens on that saved state.
 * From there taps go to controls by their path under the lobby. SkinPanel and ArrowPanel turn the
 * visible controls into one string, so a single comparison covers which control shows, at what
 * price, and that no rival control shows beside it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "WindowsWorld.h"
#include "platform/core/SceneManager.h"
#include "platform/store/Preferences.h"
#include "platform/ui/Image.h"
#include "ui/NotEnoughMoneyFeedback.h"

using ui_test::Find;
using ui_test::Shown;
using ui_test::Tap;
using ui_test::WindowsWorld;
using Category = LobbyWindow::LobbyWindowCategory;

namespace {

// A lobby opened at start-up with every lesson done, so nothing covers the shop.
struct Lobby : WindowsWorld {
    // Stops short of Boot on purpose: the caller can still store preferences or change catalogue
    // records, and these have to be in place before the windows start.
    explicit Lobby(int money) {
        engine::Preferences::SetInt("LevelManager_tutorialFinished", 1);
        for (const char* key :
             {"LobbyTutorial_arrowCompleted", "LobbyTutorial_bowCompleted", "LobbyTutorial_skinCompleted"})
            engine::Preferences::SetInt(key, 1);
        engine::Preferences::SetInt("ResourceManager_money", money);
    }
    LobbyWindow& lobby() { return *windows.lobby; }
    void TapLobby(const std::string& path) { Tap(lobby(), path); }
    // Reads the label as it was last drawn, not the position behind it. The index reset test
    // relies on that difference.
    std::string Title() { return lobby()._skinTitle->text; }
    std::string Money() { return lobby()._moneyText->text; }

    // What the skin and bow panel shows: the one visible control, with the price where it has one.
    std::string SkinPanel() {
        LobbyWindow& l = lobby();
        // Gathers matches instead of returning the first one. Two controls visible at once give a
        // string such as "Bought + Selected", and none gives an empty string, so either mistake
        // fails the comparison.
        std::vector<std::string> shown;
        if (Shown(l._canBuyButton)) shown.push_back("CanBuy " + l._canBuyButtonCostText->text);
        if (Shown(l._cantBuyButton)) shown.push_back("NotEnoughMoney " + l._cantBuyButtonCostText->text);
        if (Shown(l._selectSkinButton)) shown.push_back("Bought");
        if (Shown(l._selectedText)) shown.push_back("Selected");
        std::string out;
        for (const auto& s : shown)
            out += (out.empty() ? "" : " + ") + s;
        return out;
    }
    // The arrow purchase panel: x1 and x10 controls and the count.
    std::string ArrowPanel() {
        LobbyWindow& l = lobby();
        // The base arrow is not for sale, so its expected result is this one word in place of
        // prices and a count.
        if (!Shown(l._arrowPanel)) return "hidden";
        std::string x1 = Shown(l._canBuyArrowButton) ? "x1 " + l._canBuyArrowButtonCostText->text : "";
        // Appended rather than assigned: if the affordable and the too-dear variant were both
        // visible, their texts would run together and match no expected string.
        if (Shown(l._cantBuyArrowButton)) x1 += "no x1 " + l._cantBuyArrowButtonCostText->text;
        std::string x10 =
            Shown(l._canBuyArrowX10Button) ? "x10 " + l._canBuyArrowX10ButtonCostText->text : "";
        if (Shown(l._cantBuyArrowX10Button)) x10 += "no x10 " + l._cantBuyArrowX10ButtonCostText->text;
        return x1 + ", " + x10 + ", " + l._arrowCountText->text;
    }
};

}  // namespace

// Runs every row in a fresh world. The price limit is tried from both sides: 199 coins leave the
// 200 coin cat too dear and 200 coins buy it, and likewise 119 and 120 for the hunter bow, so
// money equal to the price has to be enough.
TEST(LobbyShop, ShowsEachSkinAndBowStateForWhatIsOwnedSelectedAndAffordable) {
    struct Case {
        const char* label;
        const char* tab;
        // Item numbers joined by a bar: "0|1" owns the first two items of the category.
        const char* owned;  // the category's stored owned list
        int selected;
        int money;
        // Counts past the end wrap round. With five bows, four taps from the Hunter Bow at 1 pass
        // 2, 3 and 4 and land on the Short Bow at 0.
        int rightTaps;  // from the selected item
        std::string expected;
        std::string title;
    };
    const Case cases[] = {
        {"selected duck", "SkinTab", "0", 0, 0, 0, "Selected", "Duck"},
        {"cat just too dear", "SkinTab", "0", 0, 199, 1, "NotEnoughMoney 200", "Cat"},
        {"cat for exactly its price", "SkinTab", "0", 0, 200, 1, "CanBuy 200", "Cat"},
        {"cat owned", "SkinTab", "0|1", 0, 0, 1, "Bought", "Cat"},
        {"pig with plenty", "SkinTab", "0", 0, 5000, 5, "CanBuy 310", "Pig"},
        {"selected short bow", "BowTab", "0", 0, 0, 0, "Selected", "Short Bow"},
        {"hunter bow just too dear", "BowTab", "0", 0, 119, 1, "NotEnoughMoney 120", "Hunter Bow"},
        {"hunter bow for exactly its price", "BowTab", "0", 0, 120, 1, "CanBuy 120", "Hunter Bow"},
        {"selected hunter bow", "BowTab", "0|1", 1, 0, 0, "Selected", "Hunter Bow"},
        {"owned short bow beside it", "BowTab", "0|1", 1, 0, 4, "Bought", "Short Bow"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Lobby w(c.money);
        // The tab decides which pair of keys receives the row's values, so the other category
        // keeps its defaults.
        bool bows = std::string(c.tab) == "BowTab";
        engine::Preferences::SetString(
            bows ? "PlayerDataManager_unlockedBowSkins" : "PlayerDataManager_unlockedArcherSkins", c.owned);
        engine::Preferences::SetInt(
            bows ? "PlayerDataManager_selectedBowSkin" : "PlayerDataManager_selectedArcherSkin", c.selected);
        // Has to follow the stored values above, since the expected selection is the one the lobby
        // opens with.
        w.Boot();
        w.TapLobby(std::string("Content/") + c.tab);
        for (int i = 0; i < c.rightTaps; ++i)
            w.TapLobby("Content/RightButton");
        EXPECT_EQ(w.SkinPanel(), c.expected);
        EXPECT_EQ(w.Title(), c.title);
        EXPECT_FALSE(Shown(w.lobby()._arrowPanel));
        EXPECT_FALSE(Shown(w.lobby().arrowPanelsParent));
        // Skins and bows share one purchase panel but have separate images, so exactly one of the
        // two may be visible.
        EXPECT_EQ(Shown(&w.lobby()._skinImage->gameObject()), !bows);
        EXPECT_EQ(Shown(&w.lobby()._bowImage->gameObject()), bows);
    }
}

// Steps left from the first item to reach the last one, then right to come back, which crosses the
// seam in both directions. The start positions are the selected items, both at 0 here.
TEST(LobbyShop, BrowsingWrapsAroundAtBothEndsOfEveryCategory) {
    Lobby w(0);
    w.Boot();
    w.TapLobby("Content/BowTab");
    EXPECT_EQ(w.Title(), "Short Bow");
    w.TapLobby("Content/LeftButton");
    EXPECT_EQ(w.Title(), "Royal Bow");
    w.TapLobby("Content/RightButton");
    EXPECT_EQ(w.Title(), "Short Bow");

    w.TapLobby("Content/SkinTab");
    w.TapLobby("Content/LeftButton");
    EXPECT_EQ(w.Title(), "Pig");
    w.TapLobby("Content/RightButton");
    EXPECT_EQ(w.Title(), "Duck");

    w.TapLobby("Content/ArrowTab");
    EXPECT_EQ(w.Title(), "Arrow");
    w.TapLobby("Content/LeftButton");
    EXPECT_EQ(w.Title(), "Shock Arrow");
    // The title and the picture are set from the same position, so the sprite is checked as well
    // after a wrap.
    EXPECT_EQ(w.lobby()._arrowImage->sprite->name(), "icons/arrows/electro_explosion");
    w.TapLobby("Content/RightButton");
    EXPECT_EQ(w.Title(), "Arrow");
    // Comparing with an empty list, rather than testing for emptiness, makes a failure print the
    // logged messages.
    EXPECT_EQ(w.world.log.errors, std::vector<std::string>{});
}

// Gives the arrows prices with several ties, then checks the order twice: as the sorting method
// returns it and as a player meets it by tapping right. Ties fall back to the type number, so the
// three arrows at 10 come as 2, 3, 6 and the two at 20 as 1, 5.
TEST(LobbyShop, BrowsesArrowsCheapestFirstWithEqualPricesInNumericOrder) {
    Lobby w(0);
    // Prices by type number: Base 0, BigExplosion 20, PoisonExplosion 10, Stan 10, Blood 5,
    // ElectroExplosion 20, VegetalStan 10, IceStan 0.
    const int costs[] = {0, 20, 10, 10, 5, 20, 10, 0};
    // Looks prices up by type number instead of by place in the list, so the order of the
    // catalogue records does not matter. The array needs an entry for every type number in use.
    for (ArrowData& record : w.catalogue.arrows->_data)
        record._cost = costs[static_cast<int>(record.Type)];
    w.Boot();
    EXPECT_EQ(w.lobby().SortedByCostArrows(),
              (std::vector<ArrowType>{ArrowType::Base, ArrowType::IceStan, ArrowType::Blood,
                                      ArrowType::PoisonExplosion, ArrowType::Stan, ArrowType::VegetalStan,
                                      ArrowType::BigExplosion, ArrowType::ElectroExplosion}));
    w.TapLobby("Content/ArrowTab");
    std::vector<std::string> titles{w.Title()};
    // Seven steps after the starting title visit all eight arrows once. An eighth step would wrap
    // to the first.
    for (int i = 0; i < 7; ++i) {
        w.TapLobby("Content/RightButton");
        titles.push_back(w.Title());
    }
    EXPECT_EQ(titles, (std::vector<std::string>{"Arrow", "Ice Arrow", "Bleeding Arrow", "Poison Bomb Arrow",
                                                "Stun Arrow", "Vine Arrow", "Blast Arrow", "Shock Arrow"}));
}

TEST(LobbyShop, ShowsTheShownArrowsDescriptionAndNoPurchaseForTheBaseArrow) {
    Lobby w(100);
    w.Boot();
    w.TapLobby("Content/ArrowTab");
    EXPECT_EQ(w.ArrowPanel(), "hidden");
    EXPECT_FALSE(Shown(w.lobby()._notArrowPanel));
    // Walks all the links instead of stopping at the first visible one, so a description left on
    // from the previous arrow makes the list too long and fails the test.
    auto shownPanels = [&] {
        std::vector<ArrowType> shown;
        for (const auto& link : w.lobby().arrowPanels)
            if (Shown(link.panel)) shown.push_back(link.arrowType);
        return shown;
    };
    EXPECT_EQ(shownPanels(), std::vector<ArrowType>{ArrowType::Base});
    w.TapLobby("Content/RightButton");
    // With the catalogue's own prices the stun arrow comes straight after the base arrow, although
    // its type number is 3.
    EXPECT_EQ(shownPanels(), std::vector<ArrowType>{ArrowType::Stan});
    w.TapLobby("Content/SkinTab");
    EXPECT_FALSE(Shown(w.lobby().arrowPanelsParent));
}

// Follows one purchase through all its states. 250 coins less 200 for the cat leave 50, which is
// then too little for the next skin at 260.
TEST(LobbyShop, BuyingASkinLeavesItBoughtAndSelectingItMovesTheSelection) {
    Lobby w(250);
    w.Boot();
    w.TapLobby("Content/RightButton");
    ASSERT_EQ(w.SkinPanel(), "CanBuy 200");
    w.TapLobby("Content/NotArrowPanel/CanBuyButton");
    EXPECT_EQ(w.Money(), "50");
    EXPECT_EQ(w.SkinPanel(), "Bought");
    // Buying and selecting are separate steps: the cat is owned now, yet the duck stays selected
    // until the select button is pressed.
    EXPECT_EQ(w.inventory->SelectedArcherSkin(), ArcherSkin::Duck);
    // The purchase redraws the panel in place and must not move the view off the item just bought.
    EXPECT_EQ(w.lobby()._skinImage->sprite->name(), "icons/skins/cat");

    w.TapLobby("Content/NotArrowPanel/SelectSkinButton");
    EXPECT_EQ(w.SkinPanel(), "Selected");
    EXPECT_EQ(w.inventory->SelectedArcherSkin(), ArcherSkin::Cat);
    w.TapLobby("Content/LeftButton");
    EXPECT_EQ(w.Title(), "Duck");
    // The former selection falls back to owned, so the two skins have swapped states.
    EXPECT_EQ(w.SkinPanel(), "Bought");
    // Dino costs 260: out of reach with what is left.
    w.TapLobby("Content/RightButton");
    // Two steps from the duck: the first returns to the cat, the second reaches the dino.
    w.TapLobby("Content/RightButton");
    EXPECT_EQ(w.SkinPanel(), "NotEnoughMoney 260");
    w.TapLobby("Content/NotArrowPanel/CantBuyButton");
    EXPECT_EQ(w.Money(), "50");
    EXPECT_EQ(w.SkinPanel(), "NotEnoughMoney 260");
}

// Uses two separate worlds, each in its own block so that the first is gone before the second is
// built. One buys a single arrow, the other ten at once.
TEST(LobbyShop, BuysArrowsOneOrTenAtATimeAndCountsThem) {
    {
        // 105 coins are chosen to split the two buttons: after one arrow at 10, the remaining 95
        // still cover another single arrow but not the ten for 100.
        Lobby w(105);
        w.Boot();
        w.TapLobby("Content/ArrowTab");
        w.TapLobby("Content/RightButton");
        ASSERT_EQ(w.Title(), "Stun Arrow");
        EXPECT_EQ(w.ArrowPanel(), "x1 10, x10 100, Count: 0");
        w.TapLobby("Content/ArrowPanel/CanBuyArrowButton");
        EXPECT_EQ(w.ArrowPanel(), "x1 10, no x10 100, Count: 1");
        EXPECT_EQ(w.Money(), "95");
        EXPECT_EQ(w.inventory->GetArrowsCount(ArrowType::Stan), 1);
    }
    {
        Lobby w(100);
        w.Boot();
        w.TapLobby("Content/ArrowTab");
        w.TapLobby("Content/RightButton");
        w.TapLobby("Content/ArrowPanel/CanBuyArrowX10Button");
        // The ten cost exactly the whole balance, so both buttons change to their too-dear
        // variants in the same redraw.
        EXPECT_EQ(w.ArrowPanel(), "no x1 10, no x10 100, Count: 10");
        EXPECT_EQ(w.Money(), "0");
        // The stock is stored as type and count joined by an underscore, with a star between
        // entries: type 3, the stun arrow, has 10, and the base arrow's entry stays at 0.
        EXPECT_EQ(engine::Preferences::GetString("PlayerDataManager_unlockedArrows"), "0_0*3_10");
    }
}

// Leaves the lobby with the arrow tab open and returns through the lose window. The category goes
// back to skins, while the position within the skins is kept.
TEST(LobbyShop, EveryOpeningStartsOnSkinsWhereThePlayerLeftThem) {
    Lobby w(0);
    w.Boot();
    for (int i = 0; i < 3; ++i)
        w.TapLobby("Content/RightButton");
    ASSERT_EQ(w.Title(), "Dog");
    w.TapLobby("Content/ArrowTab");
    w.TapLobby("Content/RightButton");
    w.windows.lose->Show(2);
    Tap(*w.windows.lose, "Content/Card/LobbyButton");
    EXPECT_EQ(w.lobby().ActiveCategory(), Category::Skin);
    EXPECT_EQ(w.Title(), "Dog");
    // The index resets touch the arrow position only.
    w.lobby().ChangeSkinCategoryIndexToZero();
    // Another step proves that the position itself survived, not just the old label: from a
    // position set back to 0 this tap would show the cat.
    w.TapLobby("Content/RightButton");
    EXPECT_EQ(w.Title(), "Goose");
}

TEST(LobbyShop, SaysWhichLevelAndRoundThePlayButtonStarts) {
    // The scene list starts again after its last scene; the level number goes on counting.
    for (int round : {1, 2, 3})
        for (bool last : {false, true}) {
            Lobby w(0);
            int scenes = static_cast<int>(w.catalogue.scenes->Scenes().size());
            // Picks the first or last level of a round. If the list held 10 scenes, round 2 would
            // run from 10 + 1 = 11 to 10 + 10 = 20, and both ends must still say round 2.
            int number = (round - 1) * scenes + (last ? scenes : 1);
            SCOPED_TRACE(number);
            // The scene index restarts in each round and counts from 0, unlike the level number
            // stored next to it, which counts from 1 and keeps growing.
            engine::Preferences::SetInt("LevelManager_levelIndex", last ? scenes - 1 : 0);
            engine::Preferences::SetInt("LevelManager_visualLevelIndex", number);
            w.Boot();
            EXPECT_EQ(w.lobby()._nextLevelText->text,
                      "Next: level " + std::to_string(number) + ", round " + std::to_string(round));
        }
}

// The lobby closes and the loading window opens within the tap itself, before any frame has run.
// The scene change comes later.
TEST(LobbyShop, PlayHidesTheLobbyAndLoadsTheCurrentLevel) {
    Lobby w(0);
    w.Boot();
    w.TapLobby("Content/PlayButton");
    EXPECT_FALSE(Shown(&w.lobby().gameObject()));
    EXPECT_TRUE(Shown(&w.windows.loading->gameObject()));
    // The load needs frames to complete; the active scene and the closing of the loading window
    // can be checked after these.
    w.world.RunFrames(2);
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), w.catalogue.scenes->Scenes().front());
    EXPECT_FALSE(Shown(&w.windows.loading->gameObject()));
}

TEST(LobbyShop, TheSoundSwitchTurnsTheSettingOverAndSaysWhatItIsNow) {
    {
        Lobby w(0);
        w.Boot();
        engine::Text* label = Find(w.lobby(), "SoundButton/Label").GetComponent<engine::Text>();
        EXPECT_EQ(label->text, "Sound On");
        w.TapLobby("SoundButton");
        EXPECT_TRUE(w.audio->IsMute());
        // The fallback of -1 differs from both valid values, so a setting that was not stored
        // cannot pass as one.
        EXPECT_EQ(engine::Preferences::GetInt("Settings_AudioMute", -1), 1);
        EXPECT_EQ(label->text, "Sound Off");
        w.TapLobby("SoundButton");
        EXPECT_FALSE(w.audio->IsMute());
        EXPECT_EQ(label->text, "Sound On");
    }
    // Starts with the setting already stored, which shows that the label is filled in at start-up
    // too and not just by a press.
    Lobby muted(0);
    engine::Preferences::SetInt("Settings_AudioMute", 1);
    muted.Boot();
    EXPECT_EQ(Find(muted.lobby(), "SoundButton/Label").GetComponent<engine::Text>()->text, "Sound Off");
}

// Takes the three reset methods through pointers to members and expects the same from all of them,
// whatever category their names mention: the arrow position goes to 0, the skin and bow positions
// stay, and the labels are left alone until the next redraw.
TEST(LobbyShop, EveryIndexResetSendsOnlyTheArrowsBackToTheCheapestAndRedrawsNothing) {
    for (void (LobbyWindow::*reset)() :
         {&LobbyWindow::ChangeArrowCategoryIndexToZero, &LobbyWindow::ChangeBowCategoryIndexToZero,
          &LobbyWindow::ChangeSkinCategoryIndexToZero}) {
        Lobby w(0);
        w.Boot();
        for (int i = 0; i < 3; ++i)
            w.TapLobby("Content/RightButton");
        w.TapLobby("Content/BowTab");
        w.TapLobby("Content/RightButton");
        w.TapLobby("Content/RightButton");
        // Kept for comparison after the reset, so the test does not depend on which bow two steps
        // lead to.
        std::string bow = w.Title();
        w.TapLobby("Content/ArrowTab");
        w.TapLobby("Content/RightButton");
        w.TapLobby("Content/RightButton");
        std::string arrow = w.Title();
        // Guards the test itself: if the arrows were already at the first item, a reset that did
        // nothing would pass.
        ASSERT_NE(arrow, "Arrow");

        (w.lobby().*reset)();
        EXPECT_EQ(w.Title(), arrow) << "the reset does not redraw";
        // The category switch alone: the arrow tab's press would reset the index itself.
        w.lobby().ChangeCategoryToArrow();
        EXPECT_EQ(w.Title(), "Arrow");
        w.TapLobby("Content/BowTab");
        EXPECT_EQ(w.Title(), bow);
        w.TapLobby("Content/SkinTab");
        // Three steps from the duck, made before the reset, still hold.
        EXPECT_EQ(w.Title(), "Dog");
    }
}

// A press of a too-dear button is answered: the button shakes and comes back, a message shows for a
// while, and the failed purchase is announced (the sound of it hangs there); nothing is bought.
TEST(LobbyShop, ATooDearPurchaseShakesItsButtonSaysSoAndIsAnnounced) {
    // The paths of the three too-dear controls. A balance of 5 is below the lowest price among
    // them, 10, so all of them are visible once their item is shown.
    const char* buttons[] = {"Content/NotArrowPanel/CantBuyButton", "Content/ArrowPanel/CantBuyArrowButton",
                             "Content/ArrowPanel/CantBuyArrowX10Button"};
    for (const char* path : buttons) {
        SCOPED_TRACE(path);
        Lobby w(5);
        w.Boot();
        w.TapLobby("Content/RightButton");  // Cat, 200
        // Searching backwards from position 0 can match at the very start alone, which makes this
        // a test for the prefix.
        if (std::string(path).rfind("Content/ArrowPanel/", 0) == 0) {
            w.TapLobby("Content/ArrowTab");
            w.TapLobby("Content/RightButton");  // Stun: x1 10, x10 100
        }
        auto* feedback = w.lobby().GetComponent<NotEnoughMoneyFeedback>();
        ASSERT_NE(feedback, nullptr);
        int announced = 0;
        // Subscribed before the press, because the announcement is counted right after the tap
        // with no frame in between.
        feedback->eventOnNotEnoughMoney.Subscribe([&] { ++announced; });
        engine::GameObject& button = Find(w.lobby(), path);
        engine::GameObject& message = Find(w.lobby(), "Content/NotEnoughMoney");
        // Taken before the press, since the shake moves the button away from this position.
        engine::Vector3 rest = button.transform().localPosition();
        EXPECT_FALSE(Shown(&message));

        w.TapLobby(path);
        EXPECT_EQ(announced, 1);
        EXPECT_TRUE(Shown(&message));
        float widest = 0;
        for (int frame = 0; frame < 30; ++frame) {
            w.world.RunFrames(1);
            // Samples every frame and keeps the largest distance to either side. A single look
            // could fall on a moment when the button crosses its rest position.
            widest = std::max(widest, std::abs(button.transform().localPosition().x - rest.x));
        }
        EXPECT_GT(widest, 4.0f) << "the button shook";
        // Compared exactly: a small leftover offset would add up over repeated presses.
        EXPECT_EQ(button.transform().localPosition(), rest) << "and came back to its place";
        w.world.RunFor(2);
        EXPECT_FALSE(Shown(&message));
        EXPECT_EQ(w.Money(), "5");
        // The one skin is the duck owned from the start, so the failed purchase added nothing.
        EXPECT_EQ(w.inventory->UnlockedArcherSkins().size(), 1u);
        EXPECT_EQ(w.inventory->GetArrowsCount(ArrowType::Stan), 0);
    }
}

// The shown category's tab stands out from the other two.
TEST(LobbyShop, TheShownCategorysTabIsHighlighted) {
    Lobby w(0);
    w.Boot();
    // Fetches the colour anew on every call, as it changes with the category.
    auto colour = [&](const char* tab) {
        return Find(w.lobby(), std::string("Content/") + tab).GetComponent<engine::Image>()->color;
    };
    // The skin tab comes twice: first as the category already open, then as one returned to, which
    // shows that its highlight comes back.
    for (const char* shown : {"SkinTab", "BowTab", "ArrowTab", "SkinTab"}) {
        SCOPED_TRACE(shown);
        w.TapLobby(std::string("Content/") + shown);
        w.world.RunFrames(1);
        for (const char* tab : {"SkinTab", "BowTab", "ArrowTab"}) {
            // Compares tabs with one another instead of with fixed colours, so the palette can
            // change freely as long as the shown tab differs from the other two.
            bool same = colour(tab) == colour(shown);
            EXPECT_EQ(same, std::string(tab) == shown) << tab;
        }
    }
}

TEST(LobbyShop, ThePlayButtonNamesTheLevelItStarts) {
    Lobby w(0);
    // The level number counts from 1 and the scene index from 0, so 7 and 6 mean the same level.
    // The button has to show the first of them.
    engine::Preferences::SetInt("LevelManager_visualLevelIndex", 7);
    engine::Preferences::SetInt("LevelManager_levelIndex", 6);
    w.Boot();
    w.world.RunFrames(1);
    EXPECT_EQ(Find(w.lobby(), "Content/PlayButton/Level").GetComponent<engine::Text>()->text, "Level 7");
}

// Each arrow's line says what its catalogue record makes it do, so an edited record is not misdescribed.
TEST(LobbyShop, ArrowDescriptionsFollowTheCatalogue) {
    Lobby w(0);
    // Changes the records before Boot, so the expected lines can come out right only if the texts
    // are built from the records.
    for (ArrowData& arrow : w.catalogue.arrows->_data) {
        if (arrow.Type == ArrowType::Stan) arrow.EffectDuration = 2;
        if (arrow.Type == ArrowType::BigExplosion) {
            arrow.EffectRadius = 4.5f;
            // The hit damage is set to 1 while the expected line still says 3 damage: the
            // explosion's figure must not be taken from this field.
            arrow.DefaultDamage = 1;
        }
        if (arrow.Type == ArrowType::Blood || arrow.Type == ArrowType::Base) arrow.DefaultDamage = 1;
    }
    w.Boot();
    const std::pair<const char*, const char*> lines[] = {
        {"Stan", "Stuns: the target loses 2 turns."},
        {"BigExplosion", "Explodes: 3 damage, throws all within 4.5 m."},
        {"Blood", "Hits for 1, then bleeds for 3 turns."},
        {"Base", "Hits for 1. You never run out."},
    };
    for (const auto& [type, line] : lines)
        EXPECT_EQ(Find(w.lobby(), std::string("Content/ArrowDescriptions/") + type + "/Description")
                      .GetComponent<engine::Text>()
                      ->text,
                  line);
}
