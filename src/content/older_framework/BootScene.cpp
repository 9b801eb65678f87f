/*
 * Assembles the framework's permanent scene in code: an object of managers, one canvas with the
 * framework's screens, and last the game loop that drives them. Each screen builder receives the
 * UIManager, creates its widgets under an inactive screen and writes that screen into the
 * manager's fields, which is how the manager comes to know it. Button presses run the other way,
 * into InGameUI, FinishLevelUI or the game loop.
 */
#include "content/older_framework/OlderFrameworkScenes.h"
#include "content/older_framework/Widgets.h"
#include "older_framework/FinishLevelUI.h"
#include "older_framework/GameLoopManager.h"
#include "older_framework/InGameUI.h"
#include "older_framework/LevelManager.h"
#include "older_framework/LoadingAnimation.h"
#include "older_framework/ResourceManager.h"
#include "older_framework/RewardManager.h"
#include "older_framework/SaveLoadManager.h"
#include "older_framework/UIManager.h"
#include "platform/core/Prefab.h"

namespace content::older_framework {
namespace {

namespace w = widgets;
using engine::Color;
using engine::Vector2;

// At alpha 0.85 what lies behind still shows faintly, unlike the loading backdrops, which have
// alpha 1 to hide it.
const Color kShade{0.05f, 0.07f, 0.12f, 0.85f};
const Color kGreen{0.3f, 0.8f, 0.35f, 1};
const Color kRed{0.9f, 0.3f, 0.25f, 1};
const Color kBlue{0.3f, 0.55f, 0.95f, 1};

// A finger hint: a small marker that points at a control while the framework's tutorial asks for it.
engine::GameObject* Finger(const std::string& name, engine::Transform& parent, Vector2 position) {
    engine::GameObject* finger =
        &w::Panel(name, parent, position, {60, 90}, Color{1, 1, 1, 0.9f})->gameObject();
    // Hidden until asked for. Being a Panel it does not take the pointer either, so a finger never
    // blocks a press.
    finger->SetActive(false);
    return finger;
}

void BuildStartScreen(Orvane::UIManager& ui, engine::Transform& canvas) {
    // Screen writes the canvas group it makes into this pointer, so it is set once the next line
    // has run.
    engine::CanvasGroup* group = nullptr;
    engine::GameObject* screen = w::Screen("StartScreen", canvas, &group);
    w::Panel("Backdrop", screen->transform(), {0, 0}, {1080, 1920}, kShade);
    w::Label("Title", screen->transform(), {0, 500}, {900, 160}, "Archery Arena", 96);
    engine::Button* play = w::Button("PlayButton", screen->transform(), {0, -500}, {520, 160}, "Battle");
    // The game loop lives in the same scene, but the button may outlive a replaced one: ask each time.
    play->onClick.Subscribe([] {
        if (auto* gameLoop = Orvane::GameLoopManager::Instance()) gameLoop->StartButtonClick();
    });
    ui._startUI = screen;
    ui._startScreenGroup = group;
}

void BuildInGameScreen(Orvane::UIManager& ui, engine::Transform& canvas) {
    engine::CanvasGroup* group = nullptr;
    engine::GameObject* screen = w::Screen("InGameScreen", canvas, &group);
    auto* inGame = screen->AddComponent<Orvane::InGameUI>();
    engine::Transform& t = screen->transform();
    // The two bars mirror each other: 460 wide at x -270 and 270, they leave 80 units free in the
    // middle, from -40 to 40.
    inGame->_playerHealth = w::Bar("PlayerHealth", t, {-270, 860}, {460, 40}, kGreen);
    inGame->_enemyHealth = w::Bar("EnemyHealth", t, {270, 860}, {460, 40}, kRed);
    inGame->_playerHealthText = w::Label("PlayerHealthText", t, {-270, 800}, {460, 60}, "", 40);
    inGame->_enemyHealthText = w::Label("EnemyHealthText", t, {270, 800}, {460, 60}, "", 40);
    inGame->_distance = w::Label("Distance", t, {0, 720}, {900, 60}, "", 40);
    inGame->_power = w::Bar("Power", t, {0, -560}, {700, 36}, kBlue);

    engine::Button* shoot = w::Button("ShootButton", t, {300, -780}, {300, 140}, "Shoot");
    // The handler is bound to the component on the screen that holds the button, so it needs no
    // lookup at press time as the play button does.
    shoot->onClick.Subscribe(inGame, &Orvane::InGameUI::Shoot);
    engine::Button* move = w::Button("ChangePositionButton", t, {-300, -780}, {300, 140}, "Move");
    move->onClick.Subscribe(inGame, &Orvane::InGameUI::ChangePosition);
    engine::Button* close = w::Button("ChangePositionCloseButton", t, {-300, -650}, {200, 90}, "Close");
    close->onClick.Subscribe(inGame, &Orvane::InGameUI::ChangePositionClose);
    // The whole objects are handed over, not the Button components: the caption is a child, so
    // switching the object takes it along.
    inGame->_shootButton = &shoot->gameObject();
    inGame->_changePositionButton = &move->gameObject();
    inGame->_changePositionCloseButton = &close->gameObject();
    // Rows from the top: the power bar, the close button, the two big buttons; each finger beside the
    // outer edge of the button it points at, so that nothing covers anything else.
    inGame->_shootFinger = Finger("ShootFinger", t, {490, -780});
    // 60 wide at x -490, the finger spans -520 to -460: ten units clear of the button's edge at
    // -450 and still inside the layout's edge at -540.
    inGame->_changePositionFinger = Finger("ChangePositionFinger", t, {-490, -780});
    inGame->_closeChangePositionFinger = Finger("CloseChangePositionFinger", t, {-460, -650});

    ui._inGameUI = screen;
    ui._inGameScreenGroup = group;
    ui._inGameUIController = inGame;
}

// The win or the lose screen: a panel that pops in, with the reward and the two ways on.
void BuildFinishScreen(Orvane::UIManager& ui, engine::Transform& canvas, bool lose) {
    engine::GameObject* screen = w::Screen(lose ? "LoseScreen" : "WinScreen", canvas);
    auto* finish = screen->AddComponent<Orvane::FinishLevelUI>();
    finish->_isLoseUI = lose;
    w::Panel("Backdrop", screen->transform(), {0, 0}, {1080, 1920}, Color{0, 0, 0, 0.5f});
    // The panel is separate from the backdrop because it alone is handed to the UIManager as the
    // animated part; the backdrop is its sibling and does not move with it.
    engine::Transform& panel =
        w::Panel("Panel", screen->transform(), {0, 0}, {860, 1000}, kShade)->transform();
    w::Label("Title", panel, {0, 360}, {800, 140}, lose ? "Defeat" : "Victory", 96);
    // Only the lose screen names the enemy; on the win screen _enemyName keeps its default.
    if (lose) finish->_enemyName = w::Label("EnemyName", panel, {0, 220}, {800, 80}, "", 48);
    w::Label("RewardCaption", panel, {0, 80}, {800, 80}, "Reward", 48);
    finish->_reward = w::Label("Reward", panel, {0, -20}, {800, 100}, "", 72);
    engine::Button* next = w::Button("NextBattleButton", panel, {0, -220}, {520, 130}, "Next battle");
    next->onClick.Subscribe(finish, &Orvane::FinishLevelUI::ClaimRewardNextBattle);
    engine::Button* lobby = w::Button("LobbyButton", panel, {0, -380}, {520, 130}, "Lobby");
    lobby->onClick.Subscribe(finish, &Orvane::FinishLevelUI::ClaimRewardLoadLobby);
    // Each call fills just its own pair of fields, so the win and lose screens can be built in
    // either order.
    if (lose) {
        ui._loseUI = screen;
        ui._loseUIAnim = &panel.gameObject();
    } else {
        ui._winUI = screen;
        ui._winUIAnim = &panel.gameObject();
    }
}

engine::Prefab<engine::Image> DotTemplate() {
    return {"LoadingDot", [] {
                engine::GameObject* dot = engine::GameObject::Create("LoadingDot");
                auto* image = dot->AddComponent<engine::Image>();
                // The rect transform is reached through the image, so the image has to be added
                // first.
                image->rectTransform().SetSizeDelta({28, 28});
                image->raycastTarget = false;
                return dot;
            }};
}

void BuildLoadingScreens(Orvane::UIManager& ui, engine::Transform& canvas) {
    engine::CanvasGroup* group = nullptr;
    engine::GameObject* loading = w::Screen("LoadingScreen", canvas, &group);
    // The backdrop takes the pointer so that nothing under a loading screen can be pressed.
    w::Panel("Backdrop", loading->transform(), {0, 0}, {1080, 1920}, Color{0.05f, 0.07f, 0.12f, 1})
        ->raycastTarget = true;
    w::Label("Caption", loading->transform(), {0, -200}, {800, 80}, "Loading", 56);
    engine::GameObject* dots = engine::GameObject::Create("LoadingDots", loading->transform());
    auto* ring = dots->AddComponent<Orvane::LoadingAnimation>();
    // The dots object serves as its own ring's root. Spread evenly, eight dots at radius 80 have
    // centres about 61 units apart, well over their width of 28.
    ring->_loadingRoot = &dots->transform();
    ring->_imageTemplate = DotTemplate();
    ring->_radius = 80;
    ring->_dotsCount = 8;
    ui._loadingUI = loading;
    ui._loadingDots = dots;
    ui._loadingScreenGroup = group;

    engine::CanvasGroup* battleGroup = nullptr;
    engine::GameObject* battle = w::Screen("BattleLoadingScreen", canvas, &battleGroup);
    w::Panel("Backdrop", battle->transform(), {0, 0}, {1080, 1920}, Color{0.1f, 0.06f, 0.04f, 1})
        ->raycastTarget = true;
    w::Label("Caption", battle->transform(), {0, 0}, {900, 120}, "Get ready", 80);
    ui._battleLoading = battle;
    ui._battleLoadingScreenGroup = battleGroup;
}

}  // namespace

void BuildBootScene() {
    // Managers first: everything below wakes after them and finds them ready.
    engine::GameObject* managers = engine::GameObject::Create("OlderManagers");
    managers->AddComponent<Orvane::SaveLoadManager>();
    // The preset names scenes by the same constants as the build list, so what it asks for can be
    // found there.
    managers->AddComponent<Orvane::LevelManager>()->_levelPreset = LevelPresetAsset();
    managers->AddComponent<Orvane::ResourceManager>();
    auto* rewards = managers->AddComponent<Orvane::RewardManager>();
    rewards->_baseReward = 100;
    rewards->_loseMultyplier = 0.5f;
    rewards->_upgradeStage = 0;

    // The content scenes put their canvases at 5, so at 10 these screens lie above them and a
    // loading backdrop also covers the scene's own buttons.
    engine::GameObject* canvas = w::Canvas("OlderCanvas", 10);
    auto* ui = canvas->AddComponent<Orvane::UIManager>();
    // The builders write into the UIManager, so all of them must have run before the game loop is
    // created further down.
    BuildStartScreen(*ui, canvas->transform());
    BuildInGameScreen(*ui, canvas->transform());
    BuildFinishScreen(*ui, canvas->transform(), false);
    BuildFinishScreen(*ui, canvas->transform(), true);
    BuildLoadingScreens(*ui, canvas->transform());

    // Last: on creation it shows the loading screen and starts the first load.
    auto* gameLoop = engine::GameObject::Create("OlderGameLoop")->AddComponent<Orvane::GameLoopManager>();
    gameLoop->_delayBeforeUI = 1.0f;
    gameLoop->_tutorFinish = 0;
}

}  // namespace content::older_framework
