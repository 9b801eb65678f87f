#include "content/levels/LevelSceneBuilder.h"

#include <string>

#include "content/prefabs/ArcherPrefab.h"
#include "content/prefabs/ArrowPrefab.h"
#include "content/prefabs/MoveableObstaclePrefab.h"
#include "content/prefabs/TrajectoryDotPrefab.h"
#include "content/sounds/SoundCues.h"
#include "duel/Archer.h"
#include "duel/Arrow.h"
#include "duel/EnemyController.h"
#include "duel/Health.h"
#include "duel/JoyStick.h"
#include "duel/LevelController.h"
#include "duel/MoveableObstacle.h"
#include "duel/PlayerController.h"
#include "duel/Projection.h"
#include "foundation/LevelConfigSystem.h"
#include "foundation/LevelManagersSystem.h"
#include "platform/camera/Camera.h"
#include "platform/camera/CameraBrain.h"
#include "platform/camera/FollowOffsetBody.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/TerrainCollider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "ui/TutorialProjection.h"

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

namespace content {
namespace {

const engine::MaterialRef& GroundMaterial() {
    static auto m = engine::Material::Create("ground", {0.42f, 0.62f, 0.3f, 1});
    return m;
}
const engine::MaterialRef& RockMaterial() {
    static auto m = engine::Material::Create("rock", {0.55f, 0.52f, 0.5f, 1});
    return m;
}
const engine::MaterialRef& WoodMaterial() {
    static auto m = engine::Material::Create("wood", {0.55f, 0.36f, 0.2f, 1});
    return m;
}

void BuildTerrain(const LevelData::Terrain& t) {
    GameObject* object = GameObject::Create("Terrain");
    object->transform().SetPosition(t.origin);
    object->AddComponent<engine::TerrainCollider>()->SetHeights(t.columns, t.rows, t.cellSize, t.heights);
    MarkSurface(*object, GameSound::HitGround);
    Vector3 size = t.size();
    auto* mesh = object->AddComponent<engine::MeshRenderer>(engine::MeshShape::Terrain,
                                                            Vector3(size.x, 1, size.z), GroundMaterial());
    // The collider's grid starts at the origin; the mesh is centred on its offset.
    mesh->offset = {size.x / 2, 0, size.z / 2};
    mesh->heights = t.heights;
    mesh->gridWidth = t.columns;
    mesh->gridDepth = t.rows;
}

// Four trigger slabs around the flight rectangle: an arrow touching one has left the level.
void BuildBorders(const LevelData& level) {
    constexpr float kThickness = 1, kDepth = 20;
    Vector2 min = level.boundsMin, max = level.boundsMax, centre = (min + max) * 0.5f, extent = max - min;
    struct Slab {
        const char* name;
        Vector3 center, size;
    };
    const Slab slabs[] = {
        {"BorderLeft",
         {min.x - kThickness / 2, centre.y, 0},
         {kThickness, extent.y + 2 * kThickness, kDepth}},
        {"BorderRight",
         {max.x + kThickness / 2, centre.y, 0},
         {kThickness, extent.y + 2 * kThickness, kDepth}},
        {"BorderBottom",
         {centre.x, min.y - kThickness / 2, 0},
         {extent.x + 2 * kThickness, kThickness, kDepth}},
        {"BorderTop", {centre.x, max.y + kThickness / 2, 0}, {extent.x + 2 * kThickness, kThickness, kDepth}},
    };
    GameObject* holder = GameObject::Create("LevelBorders");
    for (const Slab& slab : slabs) {
        GameObject* border = GameObject::Create(slab.name, holder->transform());
        border->SetTag("LevelBorder");
        border->transform().SetPosition(slab.center);
        auto* box = border->AddComponent<engine::BoxCollider>();
        box->SetSize(slab.size);
        box->SetIsTrigger(true);
    }
}

void BuildBoxes(const LevelData& level) {
    for (std::size_t i = 0; i < level.boxes.size(); ++i) {
        const LevelData::Box& b = level.boxes[i];
        bool wood = b.material == LevelData::Box::Material::Wood;
        GameObject* rock = GameObject::Create((wood ? "Wood" : "Rock") + std::to_string(i + 1));
        rock->transform().SetPositionAndRotation(b.center, engine::Math::Euler(b.rotation));
        rock->AddComponent<engine::BoxCollider>()->SetSize(b.size);
        rock->AddComponent<engine::MeshRenderer>(engine::MeshShape::Box, b.size,
                                                 wood ? WoodMaterial() : RockMaterial());
        MarkSurface(*rock, wood ? GameSound::HitWood : GameSound::HitStone);
    }
}

void BuildMovingObstacles(const LevelData& level, const DuelAssets& assets) {
    auto prefab = MoveableObstaclePrefab(assets);
    for (std::size_t i = 0; i < level.movingObstacles.size(); ++i) {
        const LevelData::MovingObstacle& m = level.movingObstacles[i];
        std::string name = "Obstacle" + std::to_string(i + 1);
        GameObject* points = GameObject::Create(name + "Points");
        std::vector<engine::Ref<engine::Transform>> pointRefs;
        for (std::size_t p = 0; p < m.points.size(); ++p) {
            GameObject* point = GameObject::Create("Point" + std::to_string(p + 1), points->transform());
            point->transform().SetPosition(m.points[p]);
            pointRefs.emplace_back(&point->transform());
        }
        // Placed as an instance of the template, so it wakes with the scene in creation order.
        GameObject* root = prefab.builder()();
        root->SetName(name);
        root->transform().SetPosition(m.start);
        auto* obstacle = root->GetComponent<MoveableObstacle>();
        obstacle->_movePoints = std::move(pointRefs);
        obstacle->_speed = m.speed;
        obstacle->_epilepticMoving = m.jitter;
    }
}

GameObject* PlaceArcher(ArcherSide side, const LevelData::Archer& archer, const DuelAssets& assets) {
    GameObject* root = ArcherPrefab(side, assets).builder()();
    root->transform().SetPositionAndRotation(archer.position, engine::Math::Euler(0, archer.facing, 0));
    return root;
}

engine::VirtualCamera* BuildVirtualCamera(const char* name, Vector3 offset, float fieldOfView, int priority) {
    GameObject* object = GameObject::Create(name);
    auto* camera = object->AddComponent<engine::VirtualCamera>();
    object->AddComponent<engine::FollowOffsetBody>()->followOffset = offset;
    camera->lens.fieldOfView = fieldOfView;
    camera->SetPriority(priority);
    // Looks slightly down at the stage when it has nothing to look at.
    object->transform().SetRotation(engine::Math::Euler(6, 0, 0));
    return camera;
}

engine::RectTransform& UiRect(const char* name, engine::Transform& parent) {
    return engine::RectTransform::Require(*GameObject::Create(name, parent));
}

// The touch area covers the screen; the ring is placed in screen pixels from the bottom-left corner.
JoyStick* BuildJoystick(const std::shared_ptr<const JoystickSO>& settings) {
    GameObject* canvasObject = GameObject::Create("JoystickCanvas");
    engine::RectTransform::Require(*canvasObject);
    canvasObject->AddComponent<engine::Canvas>()->sortingOrder = -10;
    engine::RectTransform& area = UiRect(LevelSceneBuilder::kJoystickName, canvasObject->transform());
    area.Stretch();
    auto* touch = area.gameObject().AddComponent<engine::Image>();
    touch->color = {0, 0, 0, 0};
    auto* joystick = area.gameObject().AddComponent<JoyStick>();
    if (settings) joystick->_joystickSo = settings;
    float radius = joystick->_joystickSo->RadiusInsideCircle();

    engine::RectTransform& ring = UiRect("OutsideCircle", area.transform());
    ring.Place({0, 0}, {0.5f, 0.5f}, {0, 0}, {radius * 2.4f, radius * 2.4f});
    auto* ringImage = ring.gameObject().AddComponent<engine::Image>();
    ringImage->color = {1, 1, 1, 0.25f};
    ringImage->raycastTarget = false;
    engine::RectTransform& knob = UiRect("InsideCircle", ring.transform());
    knob.Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {radius * 0.9f, radius * 0.9f});
    auto* knobImage = knob.gameObject().AddComponent<engine::Image>();
    knobImage->color = {1, 1, 1, 0.6f};
    knobImage->raycastTarget = false;
    joystick->_outsideCircle = &ring;
    joystick->_insideCircle = &knob;
    return joystick;
}

Projection* BuildTargetProjection(engine::Transform& parent) {
    GameObject* object = GameObject::Create("TutorialTargetProjection", parent);
    auto* projection = object->AddComponent<Projection>();
    GameObject* dots = GameObject::Create("Dots", object->transform());
    projection->_parentForDots = &dots->transform();
    projection->_dotTemplate = TrajectoryDotPrefab();
    projection->_powerMultiplier = engine::Time::fixedDeltaTime() / kArrowMass;
    projection->distanceBetweenPoints = 0.05f;
    projection->projectionDistance = 1.5f;
    return projection;
}

void BuildAimTutorial(const LevelData::AimTutorial& aim, GameObject& playerArcher) {
    GameObject* object = GameObject::Create("AimTutorial");
    auto* tutorial = object->AddComponent<TutorialProjection>();
    auto* archer = playerArcher.GetComponent<::Archer>();
    auto* player = playerArcher.GetComponent<PlayerController>();
    tutorial->_angle = aim.angle;
    tutorial->_power = aim.power;
    tutorial->_angleToleranceToActivate = aim.angleTolerance;
    tutorial->_powerToleranceToActivate = aim.powerTolerance;
    tutorial->_dotsActivatedMaterial = engine::Material::Create("dot-locked", {0.3f, 1, 0.35f, 1}, 1);
    tutorial->_archer = archer;
    tutorial->_projection = BuildTargetProjection(object->transform());
    tutorial->_playerProjection = player->_currentTurnProjection;
    tutorial->_parentForSpawnProjection = archer->_parentForSpawnProjection;
}

}  // namespace

void LevelSceneBuilder::Build(const LevelData& level, const LevelSceneAssets& assets, bool calibrate) {
    // Registries first: everything after them looks things up when it wakes.
    GameObject* registries = GameObject::Create("LevelRegistries");
    auto* managers = registries->AddComponent<LevelManagersSystem>();
    registries->AddComponent<LevelConfigSystem>();

    GameObject* controllerObject = GameObject::Create("LevelController");
    auto* controller = controllerObject->AddComponent<LevelController>();
    controller->_rewardForWin = level.rewardForWin;
    controller->_rewardForLose = level.rewardForLose;
    controller->_enemyForceFailShootTurns = level.enemyForceFailShootTurns;
    controller->_speedToChangeCameraPosition = level.cameraSpeed;
    JoyStick* joystick = BuildJoystick(assets.joystick);
    managers->_managers = {controller, joystick};

    BuildTerrain(level.terrain);
    BuildBorders(level);
    BuildBoxes(level);
    BuildMovingObstacles(level, assets.duel);

    GameObject* player = PlaceArcher(ArcherSide::Player, level.player, assets.duel);
    if (level.playerHealth > 0) player->GetComponent<Health>()->_maxHP = level.playerHealth;
    GameObject* enemy = PlaceArcher(ArcherSide::Enemy, level.enemy, assets.duel);
    auto* enemyController = enemy->GetComponent<EnemyController>();
    enemyController->_angleRange = level.enemyAim.angleRange;
    enemyController->_angleRangeToHitPlayer = calibrate ? Vector2(0) : level.enemyAim.angleRangeToHitPlayer;
    enemyController->_powerRange = level.enemyAim.powerRange;
    enemyController->_successPercent = level.enemyAim.successPercent;
    enemyController->_debugStartArrowType = level.enemyAim.arrowType;

    GameObject* cameraPoint = GameObject::Create("CameraPoint");
    cameraPoint->transform().SetPosition(level.camera.point);
    controller->_cameraPoint = &cameraPoint->transform();
    // The arrow camera is live through the introduction; the player camera takes over each turn.
    engine::VirtualCamera* playerCamera =
        BuildVirtualCamera("PlayerVirtualCamera", level.camera.playerOffset, level.camera.fieldOfView, 0);
    playerCamera->follow = &player->transform();
    engine::VirtualCamera* arrowCamera =
        BuildVirtualCamera("ArrowVirtualCamera", level.camera.arrowOffset, level.camera.fieldOfView, 1);
    arrowCamera->follow = &player->transform();
    arrowCamera->lookAt = &cameraPoint->transform();
    controller->_playerVirtualCamera = playerCamera;
    controller->_arrowVirtualCamera = arrowCamera;

    GameObject* mainCamera = GameObject::Create("Main Camera");
    mainCamera->SetTag("MainCamera");
    mainCamera->AddComponent<engine::Camera>()->lens.fieldOfView = level.camera.fieldOfView;
    mainCamera->AddComponent<engine::CameraBrain>()->blendTime = level.camera.blendTime;

    if (level.hasAimTutorial) BuildAimTutorial(level.aimTutorial, *player);
}

}  // namespace content
