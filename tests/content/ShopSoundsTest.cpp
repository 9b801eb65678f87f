/*
 * Drives the lobby through scripted button presses and checks which sounds start, by name, and
 * whether one is still playing. A Lobby stores the preferences, puts a recording audio backend in
 * place and only then loads the scene, so that sounds made during loading are recorded too. From
 * then on Do runs commands and returns just the names heard during them, while the purchase test
 * also asks the sound board's own sources whether something still rings.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "HeardSounds.h"
#include "content/boot/BuildList.h"
#include "content/boot/GameContent.h"
#include "content/driver/Driver.h"
#include "content/sounds/SoundCues.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Prefab.h"
#include "platform/store/Preferences.h"
#include "progression/ResourceManager.h"
#include "support/TestWorld.h"

namespace {

struct Lobby {
    testing_support::TestWorld world{1};
    std::vector<std::string> heard;
    std::ostringstream answers;
    // The driver is built from world.host and answers, so it has to stay declared after both.
    content::Driver driver{world.host, answers};

    explicit Lobby(bool savedMuted = false) {
        engine::Preferences::SetInt("Settings_AudioMute", savedMuted ? 1 : 0);
        for (const char* key : {"LevelManager_tutorialFinished", "LobbyTutorial_arrowCompleted",
                                "LobbyTutorial_bowCompleted", "LobbyTutorial_skinCompleted"})
            engine::Preferences::SetInt(key, 1);
        // The backend is handed the address of heard, so a Lobby must stay where it was built.
        world.runtime.Service<engine::AudioSystem>().SetBackend(
            std::make_unique<testing_support::HeardSounds>(&heard));
        world.runtime.SetBuildList(
            content::BuildList(content::GameContent::Load(testing_support::SourceDir() / "assets")));
        world.runtime.LoadSceneNow(0);
    }
    // Runs driver commands; the names heard while they ran.
    std::vector<std::string> Do(const std::string& commands) {
        // Drops what was heard earlier, so a test that cares about the sounds of loading has to
        // look at heard before its first Do.
        heard.clear();
        std::istringstream in(commands);
        EXPECT_EQ(driver.Run(in), 0) << answers.str();
        return heard;
    }
};

using testing_support::Has;

}  // namespace

TEST(ShopSounds, APurchaseRingsAndAPriceOutOfReachBuzzes) {
    Lobby lobby;
    EXPECT_TRUE(Has(lobby.heard, "music")) << "the music plays from the start";
    auto heard = lobby.Do("until window LobbyWindow 10\n");

    // The arrows' tab opens on the plain arrow, which is not for sale: the next one is.
    heard = lobby.Do("press ArrowTab\npress RightButton\nwait 0.1\n");
    EXPECT_EQ(heard, (std::vector<std::string>{"click", "click"}));
    heard = lobby.Do("press CantBuyArrowButton\nwait 0.1\n");
    EXPECT_EQ(heard, std::vector<std::string>{"no-money"}) << "without the money for it";

    engine::FindObjectOfType<ResourceManager>(true)->AddMoney(10000);
    EXPECT_TRUE(lobby.Do("wait 0.1\n").empty()) << "money coming in is not a purchase";
    // Going to another tab and back opens the arrows at the plain one again, so one step right
    // reaches the arrow for sale.
    heard = lobby.Do("press SkinTab\npress ArrowTab\npress RightButton\npress CanBuyArrowButton\nwait 0.1\n");
    EXPECT_TRUE(Has(heard, "purchase"));
    EXPECT_FALSE(Has(heard, "no-money"));

    // The switch silences the effects too, even one still ringing.
    lobby.Do("press SkinTab\npress ArrowTab\npress RightButton\npress CanBuyArrowButton\n");
    auto* board = engine::FindObjectOfType<content::SoundBoard>(true);
    ASSERT_NE(board, nullptr);
    auto ringing = [&] {
        auto sources = board->gameObject().GetComponents<engine::AudioSource>();
        return std::any_of(sources.begin(), sources.end(), [](auto* s) { return s->isPlaying(); });
    };
    // The purchase was the last command, with no wait after it, so its sound is still going when
    // the switch is pressed.
    EXPECT_TRUE(ringing());
    lobby.Do("press LobbyWindow/SoundButton\nwait 0.1\n");
    EXPECT_FALSE(ringing());
    EXPECT_TRUE(
        lobby.Do("press SkinTab\npress ArrowTab\npress RightButton\npress CanBuyArrowButton\nwait 0.1\n")
            .empty());
}

TEST(SoundSwitch, AGameSavedMutedStartsSilentAndTheSwitchBringsEverythingBack) {
    Lobby lobby(true);
    EXPECT_TRUE(lobby.heard.empty()) << "the music starts at gain 0: not even a fade-in is heard";
    EXPECT_TRUE(lobby.Do("until window LobbyWindow 10\npress ArrowTab\nwait 0.1\n").empty());
    auto heard = lobby.Do("press LobbyWindow/SoundButton\npress ArrowTab\nwait 0.1\n");
    EXPECT_TRUE(Has(heard, "click"));
}
