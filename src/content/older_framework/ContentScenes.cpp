/*
 * Builds the scenes loaded on top of the boot scene: an empty lobby, the tutorial and the battles.
 * The last two share a stage of two marker objects and bring a canvas of their own, whose buttons
 * end the scene by calling the game loop manager. That manager belongs to the boot scene, so it is
 * looked up at each press and may be absent.
 */
#include "content/older_framework/OlderFrameworkScenes.h"
#include "content/older_framework/Widgets.h"
#include "older_framework/DrawProjection.h"
#include "older_framework/GameLoopManager.h"
#include "older_framework/TutorTrajectoryChecker.h"
#include "platform/core/GameObject.h"
#include "platform/render/LineRenderer.h"

namespace content::older_framework {
namespace {

namespace w = widgets;

// The two archers' stands, level with each other.
struct Stage {
    engine::Transform* player;
    engine::Transform* enemy;
};

// Half the distance goes to either side of the root, so 16 puts the archers at x -8 and 8. The
// scene owns both objects; Stage only points at them.
Stage BuildStage(const std::string& name, float distance) {
    engine::GameObject* root = engine::GameObject::Create(name);
    engine::GameObject* player = engine::GameObject::Create("Player", root->transform());
    player->transform().SetLocalPosition({-distance * 0.5f, 0, 0});
    engine::GameObject* enemy = engine::GameObject::Create("Enemy", root->transform());
    enemy->transform().SetLocalPosition({distance * 0.5f, 0, 0});
    return {&player->transform(), &enemy->transform()};
}

}  // namespace

void BuildLobbyScene() {
    engine::GameObject::Create("LobbyStage");
}

void BuildTutorScene() {
    Stage stage = BuildStage("TutorStage", 12);
    engine::GameObject* trajectory =
        engine::GameObject::Create("TutorTrajectory", stage.player->parent()->transform());
    // Added before the checker, so the line is already on the object when the checker is created.
    trajectory->AddComponent<engine::LineRenderer>();
    auto* checker = trajectory->AddComponent<Orvane::TutorTrajectoryChecker>();
    checker->_tutorTrajectory = &trajectory->transform();
    checker->_realGun = stage.player;

    // Ending the tutorial is this scene's own control: it marks the tutorial done and goes to the lobby.
    engine::GameObject* canvas = w::Canvas("TutorCanvas", 5);
    engine::Button* finish =
        w::Button("FinishTutorialButton", canvas->transform(), {0, -420}, {600, 140}, "Done");
    finish->onClick.Subscribe([] {
        auto* gameLoop = Orvane::GameLoopManager::Instance();
        if (!gameLoop) return;
        gameLoop->SetTutorialFinished();
        gameLoop->LoadLobby();
    });
}

void BuildBattleScene(const std::string& name) {
    // Only the first name in the battle list gets the short range of 16; any other stands 22
    // apart, at x -11 and 11.
    Stage stage = BuildStage(name + "Stage", name == kBattleScenes.front() ? 16.0f : 22.0f);
    engine::GameObject* preview = engine::GameObject::Create("TrajectoryPreview", stage.player->transform());
    preview->AddComponent<engine::LineRenderer>();
    preview->AddComponent<Orvane::DrawProjection>();

    // The battle's outcome is decided by this scene's controls; each hides them once pressed.
    engine::GameObject* canvas = w::Canvas("BattleCanvas", 5);
    // Each handler keeps its own reference and tests it, because a raw pointer could outlast the
    // canvas.
    engine::Ref<engine::GameObject> controls = canvas;
    engine::Button* win = w::Button("WinButton", canvas->transform(), {-260, -420}, {400, 140}, "Win");
    win->onClick.Subscribe([controls] {
        // Hidden before the outcome is reported, so neither button can be pressed again while the
        // result is handled.
        if (controls) controls->SetActive(false);
        if (auto* gameLoop = Orvane::GameLoopManager::Instance()) gameLoop->WinGame(nullptr);
    });
    engine::Button* lose = w::Button("LoseButton", canvas->transform(), {260, -420}, {400, 140}, "Lose");
    lose->onClick.Subscribe([controls] {
        if (controls) controls->SetActive(false);
        if (auto* gameLoop = Orvane::GameLoopManager::Instance()) gameLoop->LoseGame(nullptr);
    });
}

}  // namespace content::older_framework
