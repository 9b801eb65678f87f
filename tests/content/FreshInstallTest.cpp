/*
 * Lets a bot play a new player's first session against an empty preference file, then compares the
 * whole store with an expected map. The bot may lose duels and may or may not afford the skins, so
 * the expectation is worked out from what happened: rewards are summed duel by duel, purchases are
 * read from the inventory, and their difference must match the wallet. The money, the level
 * counters and the optional keys all feed the final comparison.
 */
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "content/boot/BuildList.h"
#include "content/boot/GameContent.h"
#include "content/driver/Bot.h"
#include "content/driver/Driver.h"
#include "foundation/ArcherSkin.h"
#include "foundation/ArcherSkinsConfig.h"
#include "foundation/ArrowsConfig.h"
#include "foundation/BowSkin.h"
#include "foundation/BowSkinsConfig.h"
#include "platform/core/Prefab.h"
#include "platform/store/Preferences.h"
#include "progression/LevelsManager.h"
#include "progression/PlayerDataManager.h"
#include "progression/ResourceManager.h"
#include "support/TestWorld.h"
#include "ui/LobbyTutorialController.h"

namespace {

using engine::Preferences::ValueType;

// Keeps the type beside the text, so an integer 1 and a string "1" count as different values.
struct Stored {
    ValueType type;
    std::string text;  // the value as text
    friend bool operator==(const Stored&, const Stored&) = default;
};

// Found by gtest through the argument's type, so a failed map comparison prints readable values.
std::ostream& operator<<(std::ostream& out, const Stored& s) {
    return out << (s.type == ValueType::Int      ? "int "
                   : s.type == ValueType::String ? "string "
                                                 : "float ")
               << s.text;
}

// Reads every entry, not just the expected keys, so a stray key shows up in the comparison.
std::map<std::string, Stored> Save() {
    std::map<std::string, Stored> save;
    for (const auto& e : engine::Preferences::AllEntries())
        save[e.key] = {e.type, e.type == ValueType::Int      ? std::to_string(e.intValue)
                               : e.type == ValueType::String ? e.stringValue
                                                             : std::to_string(e.floatValue)};
    return save;
}

// Formats the number as Save() does, so both sides compare as equal text.
Stored Int(int value) {
    return {ValueType::Int, std::to_string(value)};
}
Stored Text(std::string value) {
    return {ValueType::String, std::move(value)};
}

template <class T>
T* Find() {
    return engine::FindObjectOfType<T>(true);
}

// A new player from the first start: the bot plays the tutorial, takes the arrow lesson in the lobby,
// then plays on until levels 1 to 3 are won; the save must then hold what that history wrote, in
// the stored encodings, and nothing else.
TEST(FreshInstall, TutorialLobbyAndThreeLevelsLeaveExactlyTheirKeys) {
    testing_support::TestWorld world(1);
    // The store is opened before the first scene loads, so that what the scene reads and writes at
    // start-up goes to this file.
    engine::Preferences::Open(world.runtime, world.tempDir() / "preferences.sqlite");
    auto content = content::GameContent::Load(testing_support::SourceDir() / "assets");
    world.runtime.SetBuildList(content::BuildList(content));
    world.runtime.LoadSceneNow(0);

    std::ostringstream lines;
    content::Bot bot(world.host, lines);
    ASSERT_TRUE(bot.Play(1)) << lines.str();
    // Searching backwards from position 0 can only match at the start, so this is a "starts with"
    // test.
    EXPECT_EQ(lines.str().rfind("level 1 Tutorial won money ", 0), 0u) << lines.str();
    ResourceManager* wallet = Find<ResourceManager>();
    // A win pays the level's reward plus 10 times the displayed level number. The tutorial is
    // shown as level 1, hence 10.
    int tutorialReward = content->Level("Tutorial")->rewardForWin + 10;
    EXPECT_EQ(wallet->Money(), tutorialReward);

    // The win window's button led to the lobby, which opens on the arrow lesson.
    ASSERT_TRUE(world.RunUntil(
        [] { return content::Driver::Holds(content::DriverCommand::Condition::Window, "LobbyWindow"); }, 5));
    auto* lessons = Find<LobbyTutorialController>();
    ASSERT_NE(lessons, nullptr);
    EXPECT_TRUE(lessons->_arrowTutorialRoot->activeInHierarchy());
    EXPECT_FALSE(lessons->_bowTutorialRoot->activeInHierarchy());

    // Levels 1 to 3, retried until won.
    int rewards = tutorialReward;
    LevelsManager* levels = Find<LevelsManager>();
    // Twelve duels at most for three levels, so a bot that keeps losing ends the loop and fails
    // the check after it.
    for (int duel = 0; duel < 12 && levels->VisualLevelIndex() < 4; ++duel) {
        // Emptied before each duel, so that " won " can't be found in the report of an earlier
        // one.
        lines.str("");
        // Read before playing, because a win moves the index on. The reward below needs the number
        // of the level just played.
        int number = levels->VisualLevelIndex();
        std::string scene = "Level" + std::to_string(number);
        ASSERT_TRUE(bot.Play(1)) << lines.str();
        bool won = lines.str().find(" won ") != std::string::npos;
        EXPECT_EQ(lines.str().rfind("level " + std::to_string(number) + " " + scene, 0), 0u) << lines.str();
        // A win on level 2 adds its win reward plus 20; a loss adds only the lose reward, and the
        // same level comes up again.
        rewards +=
            won ? content->Level(scene)->rewardForWin + 10 * number : content->Level(scene)->rewardForLose;
    }
    ASSERT_EQ(levels->VisualLevelIndex(), 4) << "levels 1 to 3 were not all won";

    PlayerDataManager* inventory = Find<PlayerDataManager>();
    const auto& arrows = content->catalogue.arrows;
    // The arrow lesson bought one stun arrow; the bot may have shot it since.
    int stun = inventory->GetArrowsCount(ArrowType::Stan);
    EXPECT_GE(stun, 0);
    EXPECT_LE(stun, 1);
    // Two unlocked skins mean the starting one plus one bought. These flags decide both the money
    // spent and the keys expected below.
    bool bow = inventory->UnlockedBowSkins().size() == 2, skin = inventory->UnlockedArcherSkins().size() == 2;
    // The stun arrow's price always counts, even if the arrow has since been shot and the
    // inventory shows 0.
    int spent = arrows->GetData(ArrowType::Stan).Cost() +
                (bow ? content->catalogue.bowSkins->GetData(BowSkin::s2).Cost() : 0) +
                (skin ? content->catalogue.archerSkins->GetData(ArcherSkin::Cat).Cost() : 0);
    EXPECT_EQ(wallet->Money(), rewards - spent);

    // The displayed level is 4 while the stored level index is 3. The arrows' text ends in the
    // stun count, so an unshot arrow gives "0_0*3_1".
    std::map<std::string, Stored> expected = {
        {"LevelManager_levelIndex", Int(3)},
        {"LevelManager_tutorialFinished", Int(1)},
        {"LevelManager_visualLevelIndex", Int(4)},
        {"LobbyTutorial_arrowCompleted", Int(1)},
        {"PlayerDataManager_selectedArcherSkin", Int(skin ? 1 : 0)},
        {"PlayerDataManager_selectedBowSkin", Int(bow ? 1 : 0)},
        {"PlayerDataManager_unlockedArrows", Text("0_0*3_" + std::to_string(stun))},
        {"ResourceManager_money", Int(rewards - spent)},
        {"Settings_AudioMute", Int(0)},
    };
    // The bow lesson buys and selects s2 once the wallet holds its price; so does the skin lesson Cat.
    if (bow) {
        expected["LobbyTutorial_bowCompleted"] = Int(1);
        expected["PlayerDataManager_unlockedBowSkins"] = Text("0|1");
    }
    if (skin) {
        expected["LobbyTutorial_skinCompleted"] = Int(1);
        expected["PlayerDataManager_unlockedArcherSkins"] = Text("0|1");
    }
    // Whole maps are compared, so an extra key fails as surely as a missing or wrong one. Without
    // a bow or skin purchase, the keys added above must be absent.
    EXPECT_EQ(Save(), expected);
}

}  // namespace
