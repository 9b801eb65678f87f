/*
 * Plays the real content from an empty preference store: boot scene, tutorial level, one aimed
 * shot, win window, lobby. Input goes in as pointer events and button taps, so the layering of
 * windows over the joystick is tested along with the duel. The steps depend on each other: the aim
 * must lock before the release, the win pays the wallet, and the lobby must show that same
 * balance. Waits on game progress have a time limit, so a stuck flow fails instead of hanging.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "WindowsWorld.h"
#include "content/boot/BuildList.h"
#include "content/boot/GameContent.h"
#include "duel/Archer.h"
#include "duel/JoyStick.h"
#include "duel/PlayerController.h"
#include "foundation/ManagersSystem.h"
#include "foundation/UIManager.h"
#include "platform/core/NumberText.h"
#include "platform/core/SceneManager.h"
#include "platform/store/Preferences.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Screen.h"
#include "progression/LevelsManager.h"
#include "progression/ResourceManager.h"
#include "ui/InGameWindow.h"
#include "ui/LobbyWindow.h"
#include "ui/WinWindow.h"

using ui_test::Shown;
using ui_test::Tap;

namespace {

// The real game from a fresh install: the boot scene, then the tutorial level.
struct Game {
    Game() {
        engine::Preferences::OpenInMemory(world.runtime);
        // Touch points in the test are fixed screen positions, so the size is set before any scene
        // is loaded.
        engine::Screen::SetSize(720, 1280);
        content = content::GameContent::Load(testing_support::SourceDir() / "assets");
        world.runtime.SetBuildList(content::BuildList(content));
        world.runtime.LoadSceneNow(0);
    }
    // Walks up the parents from the object to the window's transform. A null object, when the ray
    // hits nothing, counts as outside.
    bool IsInside(const engine::GameObject* object, const engine::Component& window) {
        for (const engine::Transform* t = object ? &object->transform() : nullptr; t; t = t->parent())
            if (t == &window.transform()) return true;
        return false;
    }

    testing_support::TestWorld world;
    std::shared_ptr<const content::GameContent> content;
};

}  // namespace

TEST(GameFlow, TheTutorialLevelIsPlayedThroughTheWindowsBackToTheLobby) {
    Game game;
    ASSERT_TRUE(game.world.RunUntil(
        [] { return PlayerController::i && PlayerController::i->ControlActivated(); }, 60));
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), game.content->catalogue.scenes->TutorialScene());
    auto* window = UIManager::Get<InGameWindow>();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(Shown(&window->gameObject()));
    EXPECT_TRUE(Shown(&window->_tutorialCG->gameObject()));
    EXPECT_EQ(window->_playerHPText->text, "100%");
    EXPECT_EQ(window->_enemyHPText->text, "100%");
    EXPECT_FALSE(Shown(&window->_arrowPanel->gameObject()));

    // A touch anywhere but on the window's few controls reaches the joystick below the windows.
    const engine::Vector2 touch{360, 560};
    EXPECT_FALSE(game.IsInside(engine::EventSystem::Get().Raycast(touch), *window));

    // Drag towards the aim tutorial's target (30 degrees at half power): the aim locks onto it.
    float radius = engine::FindObjectOfType<JoyStick>()->_joystickSo->RadiusInsideCircle();
    // The drag as a fraction of the radius: dy is about -0.353, and the root of 0.25 - 0.125 gives
    // about 0.354 across, so the length is 0.5, the half power. The max keeps a steeper dy from
    // taking the root of a negative number.
    float dy = -30.0f / 85.0f;
    engine::Vector2 offset = engine::Vector2(std::sqrt(std::max(0.25f - dy * dy, 0.0f)), dy) * radius;
    auto& events = engine::EventSystem::Get();
    events.PointerDown(touch);
    game.world.RunFrames(1);
    // Stops 2% short, at 0.49 of the radius, so the exact 30 and 50% expected below have to come
    // from the lock and not from the finger.
    events.PointerMove(touch + offset * 0.98f);
    game.world.RunFor(0.7f);
    Archer& archer = *PlayerController::i->Archer();
    EXPECT_EQ(window->_archerInfoAngleText->text, engine::NumberText::FormatFixed(archer.AttackAngle(), 0));
    EXPECT_EQ(window->_archerInfoPowerText->text,
              engine::NumberText::FormatFixed(archer.AttackPower() * 100.0, 0) + "%");
    EXPECT_EQ(window->_archerInfoAngleText->text, "30");
    EXPECT_EQ(window->_archerInfoPowerText->text, "50%");
    EXPECT_FLOAT_EQ(window->_archerInfoPanelCG->alpha(), 1);
    EXPECT_FALSE(Shown(&window->_tutorialCG->gameObject()));

    // The locked shot wins the tutorial; the win window shows what the duel paid.
    events.PointerUp(touch + offset * 0.98f);
    auto* win = UIManager::Get<WinWindow>();
    ASSERT_TRUE(game.world.RunUntil([&] { return Shown(&win->gameObject()); }, 60));
    auto* wallet = ManagersSystem::Get<ResourceManager>();
    EXPECT_GT(wallet->Money(), 0);
    // The wallet started empty, so its whole balance is the reward.
    EXPECT_EQ(win->_moneyRewardText->text, engine::NumberText::FormatInt(wallet->Money()));

    // Kept to show that going back to the lobby neither pays again nor takes anything.
    std::int32_t paid = wallet->Money();
    game.world.RunFor(0.6f);
    Tap(*win, "Content/Card/LobbyButton");
    auto* lobby = UIManager::Get<LobbyWindow>();
    EXPECT_TRUE(Shown(&lobby->gameObject()));
    EXPECT_FALSE(Shown(&win->gameObject()));
    EXPECT_TRUE(ManagersSystem::Get<LevelsManager>()->TutorialFinished());
    EXPECT_EQ(wallet->Money(), paid);
    EXPECT_EQ(lobby->_moneyText->text, engine::NumberText::FormatInt(paid));
    // A fresh store holds no lesson flags, so the first lobby visit opens the arrow lesson.
    EXPECT_TRUE(Shown(&ui_test::Find(*lobby->_lobbyTutorialController, "ArrowTutorial/Step0")));
}
