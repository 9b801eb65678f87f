/*
 * Builds a duel in code as two scenes, a boot scene with the managers and windows and a level
 * scene with the archers, and drives the player through pointer events. The constructor loads the
 * catalogue and assets and fills the preferences first, because the scene builders and the
 * managers they create depend on them, then loads boot before level. The accessors read static
 * instances, the level registry or references kept by the builders, so they are of use only after
 * both loads. PlayerShoots chains the wait for control, the conversion of angle and power into an
 * offset, and the drag.
 */
#include "duel/DuelTestLevel.h"

#include <cmath>

#include "content/catalogue/CatalogueLoader.h"
#include "content/prefabs/ArcherPrefab.h"
#include "content/prefabs/EffectPrefabs.h"
#include "content/prefabs/MoveableObstaclePrefab.h"
#include "content/windows/WindowIcons.h"
#include "content/windows/WindowsLayout.h"
#include "duel/Archer.h"
#include "duel/ArcherSkinLinks.h"
#include "duel/ArcherSkinsManager.h"
#include "duel/EnemyController.h"
#include "duel/Health.h"
#include "duel/JoyStick.h"
#include "duel/LevelController.h"
#include "duel/MoveableObstacle.h"
#include "duel/PlayerController.h"
#include "foundation/ConfigSystem.h"
#include "foundation/GlobalManager.h"
#include "foundation/LevelConfigSystem.h"
#include "foundation/LevelManagersSystem.h"
#include "foundation/ManagersSystem.h"
#include "foundation/StringConvertManager.h"
#include "foundation/UIManager.h"
#include "platform/camera/FollowOffsetBody.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/physics/BoxCollider.h"
#include "platform/store/Preferences.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"
#include "progression/LevelsManager.h"
#include "progression/PlayerDataManager.h"
#include "progression/ResourceManager.h"
#include "ui/LoadingWindow.h"

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

namespace duel_testing {
namespace {

// The size goes to the collider and not to the transform's scale, and the position is the box's
// centre. There is no rigidbody, so the box stays where it is put.
GameObject* StaticBox(const char* name, const char* tag, Vector3 position, Vector3 size, bool trigger) {
    GameObject* box = GameObject::Create(name);
    box->SetTag(tag);
    box->transform().SetPosition(position);
    auto* collider = box->AddComponent<engine::BoxCollider>();
    collider->SetSize(size);
    collider->SetIsTrigger(trigger);
    return box;
}

// The object is created under its parent before the component is added.
template <class T>
T* Child(engine::Transform& parent, const char* name) {
    return GameObject::Create(name, parent)->AddComponent<T>();
}

}  // namespace

DuelTestLevel::DuelTestLevel(testing_support::TestWorld& world, DuelLevelOptions options)
    : world_(world), options_(std::move(options)) {
    // From here on the body must read options_, since the parameter has been moved from.
    auto assetsRoot = testing_support::SourceDir() / "assets";
    catalogue_ = content::CatalogueLoader::Load(content::CatalogueLoader::DefaultFolder(assetsRoot),
                                                content::EffectVfxByName);
    assets_ = content::DuelAssets::Load(assetsRoot);
    // The store is opened and filled before the boot scene loads, so the managers find these level
    // numbers when they start.
    engine::Preferences::OpenInMemory(world_.runtime);
    engine::Preferences::SetInt("LevelManager_visualLevelIndex", options_.visualLevelIndex);
    engine::Preferences::SetInt("LevelManager_tutorialFinished", options_.tutorialFinished ? 1 : 0);
    // Touches are given in pixels and the canvas is stretched to the screen, so a fixed size keeps
    // drags the same on every machine.
    engine::Screen::SetSize(1080, 1920);
    // The position in this list is the index used for loading: 0 is boot, 1 is the level. The
    // builders capture this object, so it must outlive any load that runs them.
    world_.runtime.SetBuildList(
        {{"Boot", [this] { BuildBoot(); }}, {"DuelTestLevel", [this] { BuildLevel(); }}});
    world_.runtime.LoadSceneNow(0);
    if (options_.selectedArcherSkin != ArcherSkin::Duck) {
        // Bought and chosen through the real inventory, as the lobby would.
        auto* inventory = ManagersSystem::Get<PlayerDataManager>();
        // Exactly the skin's cost is added first, so the purchase can be paid from an empty
        // wallet. This has to follow the boot load, which creates the wallet and the inventory.
        wallet_->AddMoney(catalogue_.archerSkins->GetData(options_.selectedArcherSkin).Cost());
        inventory->TryUnlockArcherSkin(options_.selectedArcherSkin);
        inventory->TrySelectArcherSkin(options_.selectedArcherSkin);
    }
    // Loading the level before the first frame puts level progression in its editor mode: it keeps
    // the stored numbers and loads nothing itself.
    world_.runtime.LoadSceneNow(1);
    // What level progression does once the level scene is active.
    if (auto* loading = UIManager::Get<LoadingWindow>()) loading->Hide(0);
}

void DuelTestLevel::BuildBoot() {
    GameObject* root = GameObject::Create("GlobalManager");
    root->AddComponent<GlobalManager>();
    auto* managers = root->AddComponent<ManagersSystem>();
    auto* configs = root->AddComponent<ConfigSystem>();
    auto* windows = root->AddComponent<UIManager>();
    configs->_configs = catalogue_.Configs();
    auto* strings = Child<StringConvertManager>(root->transform(), "StringConvertManager");
    auto* wallet = Child<ResourceManager>(root->transform(), "ResourceManager");
    auto* player = Child<PlayerDataManager>(root->transform(), "PlayerDataManager");
    auto* levels = Child<LevelsManager>(root->transform(), "LevelsManager");
    // This list hands the managers to the registry, through which the constructor later fetches
    // PlayerDataManager.
    managers->_managers = {strings, wallet, player, levels};
    // Kept for the skin purchase in the constructor and for tests that read the money.
    wallet_ = wallet;
    // The icons are registered before BuildAllWindows runs below, so they are already in place for
    // the windows.
    content::RegisterIcons(content::ReadCatalogueIcons(catalogue_, testing_support::SourceDir() / "assets"));
    engine::Canvas& canvas = content::BuildWindowsCanvas();
    // The canvas goes under the persistent root, so the windows outlive the change to the level
    // scene. With false it keeps its local placement.
    canvas.transform().SetParent(&root->transform(), false);
    GameObject* windowParent = GameObject::Create("Windows", canvas.transform());
    engine::RectTransform::Require(*windowParent).Stretch();
    windows->_parentForWindows = &windowParent->transform();
    content::BuildAllWindows(windowParent->transform(), catalogue_);
}

void DuelTestLevel::BuildLevel() {
    // The registries are created before everything else in the level, because the objects built
    // later look each other up through them.
    GameObject* registries = GameObject::Create("LevelRegistries");
    auto* levelManagers = registries->AddComponent<LevelManagersSystem>();
    registries->AddComponent<LevelConfigSystem>();

    // A box of height 1 centred at -0.5 has its top at y = 0, the height at which the player
    // stands.
    GameObject* ground = StaticBox("Ground", "Untagged", {0, -0.5f, 0}, {80, 1, 20}, false);
    (void)ground;
    // The borders are triggers, so they detect an arrow without blocking it. The side walls are 60
    // high around y = 20 and span -10 to 50, past the top border at 45, and that one is 62 wide,
    // enough to reach over both walls, so the corners have no gap.
    StaticBox("LeftBorder", "LevelBorder", {-30, 20, 0}, {1, 60, 20}, true);
    StaticBox("RightBorder", "LevelBorder", {30, 20, 0}, {1, 60, 20}, true);
    StaticBox("TopBorder", "LevelBorder", {0, 45, 0}, {62, 1, 20}, true);

    // The archers stand evenly around x = 0: a distance of 16 puts them at -8 and 8.
    float half = options_.archerDistance * 0.5f;
    GameObject* cameraPoint = GameObject::Create("CameraPoint");
    cameraPoint->transform().SetPosition({-half, 2, 0});
    cameraPoint_ = &cameraPoint->transform();
    auto makeCamera = [](const char* name, int priority) {
        GameObject* object = GameObject::Create(name);
        auto* camera = object->AddComponent<engine::VirtualCamera>();
        auto* body = object->AddComponent<engine::FollowOffsetBody>();
        body->followOffset = {0, 2, -16};
        camera->SetPriority(priority);
        return camera;
    };
    // The player's camera starts with the higher priority and so is the one shown first. It gets
    // no follow target here, unlike the arrow camera below.
    playerCamera_ = makeCamera("PlayerVirtualCamera", 1);
    arrowCamera_ = makeCamera("ArrowVirtualCamera", 0);
    arrowCamera_->follow = cameraPoint_;

    // Stays null when the options leave the controller out. It is then not registered, and level()
    // finds nothing.
    LevelController* level = nullptr;
    if (options_.withLevelController) {
        level = GameObject::Create("LevelController")->AddComponent<LevelController>();
        level->_cameraPoint = cameraPoint_;
        level->_playerVirtualCamera = playerCamera_;
        level->_arrowVirtualCamera = arrowCamera_;
        level->_speedToChangeCameraPosition = options_.cameraSpeed;
        level->_randomArrowZOffset = options_.randomArrowZOffset;
        level->_enemyForceFailShootTurns = options_.enemyForceFailShootTurns;
        level->_rewardForWin = 20;
    }

    GameObject* canvasObject = GameObject::Create("Canvas");
    canvasObject->AddComponent<engine::Canvas>();
    GameObject* area = GameObject::Create("JoyStick", canvasObject->transform());
    engine::RectTransform::Require(*area).Stretch();
    // Fully transparent but still a raycast target: this image is what lets the whole screen area
    // receive touches. The ring and the knob turn raycasts off so that they do not catch the
    // pointer in its place.
    area->AddComponent<engine::Image>()->SetTint({1, 1, 1, 0});
    auto* joystick = area->AddComponent<JoyStick>();
    // The joystick's pixel arithmetic on round numbers: a 50-pixel radius, a 10-pixel dead zone.
    joystick->_joystickSo = std::make_shared<JoystickSO>();
    GameObject* ring = GameObject::Create("OutsideCircle", area->transform());
    auto& ringRect = engine::RectTransform::Require(*ring);
    ringRect.Place({0, 0}, {0.5f, 0.5f}, {0, 0}, {120, 120});
    ring->AddComponent<engine::Image>()->raycastTarget = false;
    GameObject* knob = GameObject::Create("InsideCircle", ring->transform());
    auto& knobRect = engine::RectTransform::Require(*knob);
    knobRect.Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {50, 50});
    knob->AddComponent<engine::Image>()->raycastTarget = false;
    joystick->_outsideCircle = &ringRect;
    joystick->_insideCircle = &knobRect;

    std::vector<engine::Ref<engine::Component>> registered;
    // A null controller is left out, so the registry never holds an empty entry.
    if (level) registered.emplace_back(level);
    registered.emplace_back(joystick);
    levelManagers->_managers = registered;

    // Built in place, as the scene's own objects, so that they wake after the registries.
    Archer* player =
        content::ArcherPrefab(content::ArcherSide::Player, assets_).builder()()->GetComponent<Archer>();
    // Yaws of 90 and -90 degrees turn the two archers to face each other along x.
    player->transform().SetPositionAndRotation({-half, 0, 0}, engine::Math::Euler(0, 90, 0));
    player->GetComponent<Health>()->_maxHP = options_.playerHP;
    Archer* enemyArcher =
        content::ArcherPrefab(content::ArcherSide::Enemy, assets_).builder()()->GetComponent<Archer>();
    enemyArcher->transform().SetPositionAndRotation({half, options_.enemyHeight, 0},
                                                    engine::Math::Euler(0, -90, 0));
    auto* enemy = enemyArcher->GetComponent<EnemyController>();
    enemy->_angleRangeToHitPlayer = options_.enemyHitRange;
    enemy->_angleRange = options_.enemyAngleRange;
    enemy->_powerRange = options_.enemyPowerRange;
    enemy->_successPercent = options_.enemySuccessPercent;
    enemy->_debugStartArrowType = options_.enemyArrowType;

    if (!options_.obstaclePoints.empty()) {
        MoveableObstacle* obstacle =
            content::MoveableObstaclePrefab(assets_).builder()()->GetComponent<MoveableObstacle>();
        // The obstacle starts on its first patrol point.
        obstacle->transform().SetPosition(options_.obstaclePoints.front());
        for (std::size_t i = 0; i < options_.obstaclePoints.size(); ++i) {
            GameObject* point = GameObject::Create("ObstaclePoint" + std::to_string(i));
            // Each point is an object of its own and not a child of the obstacle, so the points
            // stay put while the obstacle moves between them.
            point->transform().SetPosition(options_.obstaclePoints[i]);
            obstacle->_movePoints.emplace_back(&point->transform());
        }
        obstacle->_speed = options_.obstacleSpeed;
        obstacle_ = obstacle;
    }
}

PlayerController* DuelTestLevel::player() const {
    return PlayerController::i.get();
}
EnemyController* DuelTestLevel::enemy() const {
    return EnemyController::i.get();
}
// Null when the level was built without its controller, so callers have to check, as
// WaitForPlayerControl does.
LevelController* DuelTestLevel::level() const {
    return LevelManagersSystem::Get<LevelController>();
}
JoyStick* DuelTestLevel::joystick() const {
    return LevelManagersSystem::Get<JoyStick>();
}
// Set only when the options gave at least one patrol point.
MoveableObstacle* DuelTestLevel::obstacle() const {
    return obstacle_.get();
}
ResourceManager* DuelTestLevel::wallet() const {
    return wallet_.get();
}
engine::Transform* DuelTestLevel::cameraPoint() const {
    return cameraPoint_.get();
}
engine::VirtualCamera* DuelTestLevel::playerCamera() const {
    return playerCamera_.get();
}
engine::VirtualCamera* DuelTestLevel::arrowCamera() const {
    return arrowCamera_.get();
}

// Reverses the joystick's mapping: the length of the drag relative to the radius is the power, and
// its downward share times 85 is the angle. With a radius of 50, angle 17 and power 1 give dy =
// -0.2 and dx = 0.98, so an offset of about (49, -10).
Vector2 DuelTestLevel::DragOffsetFor(float angle, float power) const {
    float r = joystick()->_joystickSo->RadiusInsideCircle();
    float dy = -angle / 85.0f;
    // A steep angle at low power leaves nothing for x, and the limit keeps the root away from
    // negative input. Angle 60 with power 0.5 gives dy = -0.71 and dx = 0, so the drag is then
    // longer than the power asked for.
    float dx = std::sqrt(std::max(power * power - dy * dy, 0.0f));
    return Vector2(dx, dy) * r;
}

// A death also ends the wait, so a finished duel does not use up the whole timeout. The result is
// read from the control state afterwards, not from the reason the wait ended.
bool DuelTestLevel::WaitForPlayerControl(float timeoutSeconds) {
    world_.RunUntil(
        [this] {
            return player()->ControlActivated() ||
                   (level() && (level()->PlayerDied() || level()->EnemyDied()));
        },
        timeoutSeconds);
    return player()->ControlActivated();
}

// On false no touch has been sent. On true the call returns right after the release, with the shot
// still to play, and the next call waits for control again.
bool DuelTestLevel::PlayerShoots(float angle, float power) {
    if (!WaitForPlayerControl()) return false;
    Drag(kTouchStart, kTouchStart + DragOffsetFor(angle, power), 45);
    return true;
}

// Gives null while the archer has no skin links, so the caller must check before using the
// animator.
engine::Animator* DuelTestLevel::AnimatorOf(Archer* archer) {
    ArcherSkinLinks* links = archer->SkinManager()->ActualSkinLinks();
    return links ? links->Animator() : nullptr;
}

void DuelTestLevel::Drag(Vector2 from, Vector2 to, int holdFrames) {
    auto& events = engine::EventSystem::Get();
    events.PointerDown(from);
    // The press gets a frame to itself, so the joystick handles it before the pointer moves.
    world_.RunFrames(1);
    events.PointerMove(to);
    world_.RunFrames(holdFrames);
    // No frame runs after the release, so whatever needs one happens when the caller next steps
    // the world.
    events.PointerUp(to);
}

// Loads the catalogue afresh on each call, so it works before any level exists. The cast drops a
// fraction in the damage.
std::int32_t ShippedDamage(ArrowType type) {
    auto catalogue = content::CatalogueLoader::Load(
        content::CatalogueLoader::DefaultFolder(testing_support::SourceDir() / "assets"),
        content::EffectVfxByName);
    return static_cast<std::int32_t>(catalogue.arrows->GetData(type).DefaultDamage);
}

}  // namespace duel_testing
