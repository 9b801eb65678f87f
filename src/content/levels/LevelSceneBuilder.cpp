/*
 * Creates the game objects of one level from a LevelData and connects their components to each
 * other. Build runs the steps in order of need: registries, controller and joystick, then the
 * stage, the archers, the cameras and screen overlays, and last the tutorial, which borrows from
 * the finished player archer. Later steps store pointers to objects made by earlier ones, so
 * reordering them means checking who reads whom. Overlay sizes are worked out here, once, from the
 * screen's shorter side as it is during the build. The level's values are used as they come; their
 * limits are enforced by LevelLoader.
 */
#include "content/levels/LevelSceneBuilder.h"

#include <algorithm>
#include <string>

#include "content/levels/SceneryBuilder.h"
#include "content/prefabs/ArcherPrefab.h"
#include "content/prefabs/ArrowPrefab.h"
#include "content/prefabs/MoveableObstaclePrefab.h"
#include "content/prefabs/ShapeSprites.h"
#include "content/prefabs/TrajectoryDotPrefab.h"
#include "content/sounds/SoundCues.h"
#include "duel/Archer.h"
#include "duel/Arrow.h"
#include "duel/CameraFraming.h"
#include "duel/EnemyController.h"
#include "duel/Health.h"
#include "duel/JoyStick.h"
#include "duel/JoyStickTether.h"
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
#include "platform/ui/Screen.h"
#include "platform/ui/Text.h"
#include "ui/DamageNumbers.h"
#include "ui/EnemyMarker.h"
#include "ui/TutorialProjection.h"

using engine::Color;
using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

namespace content {
namespace {

// The static is set by the first call and kept, so levels built later share the same material, and
// a change made to it through one object shows on the others. The lambda allows variation to be
// set as part of that single initialisation.
const engine::MaterialRef& GroundMaterial() {
    static auto m = [] {
        auto ground = engine::Material::Create("ground", {0.42f, 0.62f, 0.3f, 1});
        ground->variation = 1;
        return ground;
    }();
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
    // The collider and the mesh below get the same samples, columns and rows. They must stay in
    // step, or arrows would land on ground that differs from what is drawn.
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
    // Each slab lies just outside the rectangle with its inner face on the bound. For bounds (-10,
    // 0) to (30, 20) the left slab is centred on x = -10.5 with a width of 1, so it ends at -10.
    // Its height is 20 + 2 = 22, which closes the corners. The depth is centred on z = 0 and
    // reaches 10 to either side.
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
        // The number is the place in the level's list, counted from 1 across both materials:
        // stone, wood, stone gives Rock1, Wood2, Rock3.
        GameObject* rock = GameObject::Create((wood ? "Wood" : "Rock") + std::to_string(i + 1));
        rock->transform().SetPositionAndRotation(b.center, engine::Math::Euler(b.rotation));
        // The collider and the mesh take the same size, so what is seen is what gets hit.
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
        // The points hang under a holder of their own and not under the obstacle: as its children
        // they would move along with it, and it would never reach them.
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
        // The prefab has to carry a MoveableObstacle; its path, speed and jitter are set per level
        // here, on the instance and not on the shared template.
        auto* obstacle = root->GetComponent<MoveableObstacle>();
        obstacle->_movePoints = std::move(pointRefs);
        obstacle->_speed = m.speed;
        obstacle->_epilepticMoving = m.jitter;
    }
}

// Places an instance of the side's prefab. The facing is a turn about the vertical axis alone, so
// the archer stands upright on sloping ground too.
GameObject* PlaceArcher(ArcherSide side, const LevelData::Archer& archer, const DuelAssets& assets) {
    GameObject* root = ArcherPrefab(side, assets).builder()();
    root->transform().SetPositionAndRotation(archer.position, engine::Math::Euler(0, archer.facing, 0));
    return root;
}

// Leaves follow and lookAt unset; the caller or BuildCameraFraming fills them in. Of the two
// cameras Build makes, the one given the higher priority goes live first.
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

// The catalogue's radii are for a screen whose short side is this many pixels; others scale.
constexpr float kJoystickReferenceSide = 1080;
// Never smaller: the steepest aim (85 degrees at the ring's edge) then moves at most 0.5 degrees
// per pixel on small screens too.
constexpr float kMinJoystickRadius = 172;

// The shorter side is the same number in portrait and landscape, so sizes derived from it do not
// change with the way the device is held.
float ShortSide() {
    return static_cast<float>(std::min(engine::Screen::width(), engine::Screen::height()));
}

// Gives up raycastTarget so that these decorations do not take touches meant for what lies beneath
// them, such as the joystick's area.
engine::Image& UiImage(const char* name, engine::Transform& parent, Color color,
                       std::shared_ptr<const engine::Sprite> sprite = nullptr) {
    auto* image = UiRect(name, parent).gameObject().AddComponent<engine::Image>();
    image->color = color;
    image->sprite = std::move(sprite);
    image->raycastTarget = false;
    return *image;
}

// The touch area covers the screen; the ring is placed in screen pixels from the bottom-left corner.
JoyStick* BuildJoystick(const std::shared_ptr<const JoystickSO>& settings) {
    GameObject* canvasObject = GameObject::Create("JoystickCanvas");
    engine::RectTransform::Require(*canvasObject);
    // The overlays share one order: joystick -10, enemy marker -5, tutorial notice -4, damage
    // numbers -3. A new canvas has to find its place among these.
    canvasObject->AddComponent<engine::Canvas>()->sortingOrder = -10;
    engine::RectTransform& area = UiRect(LevelSceneBuilder::kJoystickName, canvasObject->transform());
    area.Stretch();
    // Made directly and not through UiImage, which would switch off raycastTarget and with it the
    // touches this area exists to catch. Zero alpha keeps it from being seen.
    auto* touch = area.gameObject().AddComponent<engine::Image>();
    touch->color = {0, 0, 0, 0};
    auto* joystick = area.gameObject().AddComponent<JoyStick>();
    // Pixels on this screen: a drag for full power is the same share of the screen on every phone.
    auto scaled = std::make_shared<JoystickSO>(settings ? *settings : JoystickSO());
    // The scaling is applied to a copy. The settings passed in are shared, and scaling them in
    // place would add up from one level to the next. When none are given, the JoystickSO defaults
    // are used.
    float scale = ShortSide() / kJoystickReferenceSide;
    // Raises the scale when the radius would end up below the minimum. An authored radius of 200
    // on a 720 pixel side would give 133, so the scale becomes 172 / 200 = 0.86 and the radius
    // 172. The test against 0 avoids the division, and the active radius below grows by the same
    // factor, which keeps their ratio.
    if (scaled->_radiusInsideCircle > 0)
        scale = std::max(scale, kMinJoystickRadius / scaled->_radiusInsideCircle);
    scaled->_radiusInsideCircle *= scale;
    scaled->_minActiveRadius *= scale;
    joystick->_joystickSo = scaled;
    // Read after the scaling, since the sizes below are shares of the final radius: 200 gives a
    // ring 420 pixels wide and a knob of 140.
    float radius = scaled->RadiusInsideCircle();

    // The knob's centre reaches the ring's outline at full power.
    engine::Image& ringImage =
        UiImage("OutsideCircle", area.transform(), {1, 1, 1, 0.55f}, ShapeSprites::Ring());
    engine::RectTransform& ring = ringImage.rectTransform();
    ring.Place({0, 0}, {0.5f, 0.5f}, {0, 0}, {radius * 2.1f, radius * 2.1f});
    engine::Image& band = UiImage("Tether", ring.transform(), {1, 1, 1, 0.45f});
    // Starts with no width and with its pivot on its left end, at the ring's centre, so
    // lengthening or turning the band leaves that end where it is. The thickness is 0.12 of the
    // radius but at least 4 pixels.
    band.rectTransform().Place({0.5f, 0.5f}, {0, 0.5f}, {0, 0}, {0, std::max(4.0f, radius * 0.12f)});
    UiImage("Centre", ring.transform(), {1, 1, 1, 0.6f}, ShapeSprites::Disc())
        .rectTransform()
        .Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {radius * 0.2f, radius * 0.2f});
    engine::Image& knobImage =
        UiImage("InsideCircle", ring.transform(), {1, 1, 1, 0.9f}, ShapeSprites::Disc());
    engine::RectTransform& knob = knobImage.rectTransform();
    knob.Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {radius * 0.7f, radius * 0.7f});
    auto* tether = ring.gameObject().AddComponent<JoyStickTether>();
    tether->_knob = &knob;
    tether->_band = &band.rectTransform();
    joystick->_outsideCircle = &ring;
    joystick->_insideCircle = &knob;
    return joystick;
}

// The edge marker's canvas is in screen pixels, over the joystick and under the windows.
void BuildEnemyMarker(GameObject& player, GameObject& enemy) {
    GameObject* canvasObject = GameObject::Create("EnemyMarkerCanvas");
    engine::RectTransform::Require(*canvasObject).Stretch();
    canvasObject->AddComponent<engine::Canvas>()->sortingOrder = -5;
    // Pixels per design unit: 1 on a 1080 pixel side, 0.667 on 720, where the 150 unit marker is
    // 100 pixels wide. The other overlays use the same unit.
    float unit = ShortSide() / kJoystickReferenceSide;
    engine::RectTransform& marker = UiRect("EnemyMarker", canvasObject->transform());
    marker.Place({0, 0}, {0.5f, 0.5f}, {0, 0}, {150 * unit, 150 * unit});
    UiImage("Backdrop", marker.transform(), {0.1f, 0.1f, 0.12f, 0.55f}, ShapeSprites::Disc())
        .rectTransform()
        .Stretch();
    engine::RectTransform& pointer =
        UiImage("Pointer", marker.transform(), {0.95f, 0.35f, 0.28f, 1}, ShapeSprites::Pointer())
            .rectTransform();
    pointer.Place({0.5f, 0.5f}, {0, 0.5f}, {0, 0}, {44 * unit, 44 * unit});
    auto* text = UiRect("Distance", marker.transform()).gameObject().AddComponent<engine::Text>();
    text->rectTransform().Stretch();
    text->fontSize = 44 * unit;
    text->alignment = engine::TextAnchor::MiddleCenter;
    text->color = {1, 1, 1, 1};
    // The component sits on the canvas and not on the marker it controls, so hiding the marker
    // below leaves the component's own object active.
    auto* component = canvasObject->AddComponent<EnemyMarker>();
    component->_target = &enemy.transform();
    // Both archers must exist already: their transforms and the enemy's Health are stored here as
    // they are now.
    component->_targetHealth = enemy.GetComponent<Health>();
    component->_from = &player.transform();
    component->_marker = &marker;
    component->_pointer = &pointer;
    component->_pointerInset = 8 * unit;
    component->_distanceText = text;
    component->_inset = 110 * unit;
    // Hidden to begin with, so nothing is drawn at the corner it was placed in before it has a
    // proper position.
    marker.gameObject().SetActive(false);
}

// Over the archers, in screen pixels: what each blow cost.
void BuildDamageNumbers(GameObject& player, GameObject& enemy) {
    GameObject* canvasObject = GameObject::Create("DamageNumbersCanvas");
    engine::RectTransform::Require(*canvasObject).Stretch();
    canvasObject->AddComponent<engine::Canvas>()->sortingOrder = -3;
    auto* numbers = canvasObject->AddComponent<DamageNumbers>();
    float unit = ShortSide() / kJoystickReferenceSide;
    numbers->_fontSize = 72 * unit;
    numbers->_rise = 160 * unit;
    // Both archers get an entry, so blows in either direction are shown. Each entry pairs the
    // Health with the transform it belongs to; mixing them up would put the numbers over the wrong
    // archer.
    for (GameObject* archer : {&player, &enemy})
        numbers->_targets.push_back({archer->GetComponent<Health>(), &archer->transform(), 1.3f});
}

// Wide screens see the whole stage side on, from the middle; tall ones see it from behind the
// player's shoulder and above, so the flight towards the enemy runs into the depth of the picture
// and over the hills between them, looking nearly level: the sky the flight rises into takes more
// of the picture than the ground.
void BuildCameraFraming(GameObject& player, GameObject& enemy, engine::VirtualCamera& playerCamera,
                        engine::VirtualCamera& arrowCamera) {
    GameObject* object = GameObject::Create("CameraFraming");
    // The player camera is tied to these two helper points and not to an archer, so the framing
    // can steer it by moving them. The arrow camera's own targets are set in Build.
    GameObject* follow = GameObject::Create("PlayerCameraTarget", object->transform());
    GameObject* lookAt = GameObject::Create("PlayerCameraLookAt", object->transform());
    playerCamera.follow = &follow->transform();
    playerCamera.lookAt = &lookAt->transform();
    auto* framing = object->AddComponent<CameraFraming>();
    framing->_player = &player.transform();
    framing->_enemy = &enemy.transform();
    framing->_playerCamera = &playerCamera;
    framing->_arrowCamera = &arrowCamera;
    framing->_followPoint = &follow->transform();
    framing->_lookAtPoint = &lookAt->transform();
    // Two complete layouts are handed over, one for each screen shape described above; a change to
    // one does not carry over to the other.
    framing->_wide = {.followAlong = 0.5f,
                      .followMetres = 0,
                      .height = 3,
                      .lookAlong = 0.5f,
                      .lookHeight = 2.5f,
                      .spanAlong = 0.5f,
                      .spanMetres = 3.5f};
    framing->_tall = {.followAlong = 0,
                      .followMetres = -14,
                      .height = 7,
                      .lookAlong = 0.55f,
                      .lookHeight = 6.0f,
                      .spanAlong = 0.1f,
                      .spanMetres = 6.3f};
    framing->_fitDepth = 16;
    // Has to stay last: it runs on the pointers and layouts assigned above.
    framing->Frame();
}

// In screen pixels, clear of the stage and of the thumb: low on a wide screen, high on a tall one.
GameObject* BuildLockedNotice() {
    GameObject* canvasObject = GameObject::Create("AimTutorialCanvas");
    engine::RectTransform::Require(*canvasObject).Stretch();
    canvasObject->AddComponent<engine::Canvas>()->sortingOrder = -4;
    float unit = ShortSide() / kJoystickReferenceSide;
    engine::RectTransform& box = UiRect("LockedNotice", canvasObject->transform());
    // A share of the screen's height, measured from the bottom. At 1920 x 1080 the notice is
    // centred 324 pixels up, at 1080 x 2400 it is 1488 pixels up. A square screen counts as wide.
    float height = engine::Screen::width() >= engine::Screen::height() ? 0.3f : 0.62f;
    box.Place({0.5f, height}, {0.5f, 0.5f}, {0, 0}, {760 * unit, 110 * unit});
    UiImage("Backdrop", box.transform(), {0.1f, 0.45f, 0.15f, 0.85f}).rectTransform().Stretch();
    auto* text = UiRect("Text", box.transform()).gameObject().AddComponent<engine::Text>();
    text->rectTransform().Stretch();
    text->text = "Locked on! Let go to shoot.";
    text->fontSize = 48 * unit;
    text->alignment = engine::TextAnchor::MiddleCenter;
    text->color = {1, 1, 1, 1};
    // Starts hidden. The returned object is handed to the tutorial component, which is the one
    // holder of it in this code.
    box.gameObject().SetActive(false);
    return &box.gameObject();
}

Projection* BuildTargetProjection(engine::Transform& parent) {
    GameObject* object = GameObject::Create("TutorialTargetProjection", parent);
    auto* projection = object->AddComponent<Projection>();
    GameObject* dots = GameObject::Create("Dots", object->transform());
    projection->_parentForDots = &dots->transform();
    // Bigger and orange: the path to match stands apart from the player's own white one.
    projection->_dotTemplate = TrajectoryDotPrefab({1, 0.55f, 0.1f, 0.9f}, 0.3f);
    // A force acting for one physics step changes the speed by force times step over mass; this is
    // the step over mass part. With a step of 0.02 and a mass of 0.5, a power of 500 gives a speed
    // of 20. It follows kArrowMass and the fixed step, so the drawn path stays in line when either
    // is changed.
    projection->_powerMultiplier = engine::Time::fixedDeltaTime() / kArrowMass;
    projection->distanceBetweenPoints = 0.05f;
    projection->projectionDistance = 1.5f;
    return projection;
}

// Needs the player's archer complete: it must carry both an Archer and a PlayerController, and
// their projection fields must be set, as they are copied here once.
void BuildAimTutorial(const LevelData::AimTutorial& aim, GameObject& playerArcher) {
    GameObject* object = GameObject::Create("AimTutorial");
    auto* tutorial = object->AddComponent<TutorialProjection>();
    auto* archer = playerArcher.GetComponent<::Archer>();
    auto* player = playerArcher.GetComponent<PlayerController>();
    tutorial->_angle = aim.angle;
    tutorial->_power = aim.power;
    tutorial->_angleToleranceToActivate = aim.angleTolerance;
    tutorial->_powerToleranceToActivate = aim.powerTolerance;
    tutorial->_dotsActivatedMaterial = engine::Material::Create("dot-locked", {0.2f, 1, 0.3f, 1}, 1);
    tutorial->_lockedNotice = BuildLockedNotice();
    tutorial->_archer = archer;
    tutorial->_projection = BuildTargetProjection(object->transform());
    // Gives the tutorial the player's own path beside the target path built above, so it has both
    // at hand.
    tutorial->_playerProjection = player->_currentTurnProjection;
    tutorial->_parentForSpawnProjection = archer->_parentForSpawnProjection;
}

}  // namespace

// With calibrate set, the enemy is built as though its hit range had not been measured; the rest
// of the level is the same. The level is taken to have passed LevelLoader, and nothing is checked
// again here.
void LevelSceneBuilder::Build(const LevelData& level, const LevelSceneAssets& assets, bool calibrate) {
    // Registries first: everything after them looks things up when it wakes.
    GameObject* registries = GameObject::Create("LevelRegistries");
    auto* managers = registries->AddComponent<LevelManagersSystem>();
    registries->AddComponent<LevelConfigSystem>();

    GameObject* controllerObject = GameObject::Create("LevelController");
    // Completed in stages: the rewards and turn settings now, the camera point and the two virtual
    // cameras further down, once those objects exist.
    auto* controller = controllerObject->AddComponent<LevelController>();
    controller->_rewardForWin = level.rewardForWin;
    controller->_rewardForLose = level.rewardForLose;
    controller->_enemyForceFailShootTurns = level.enemyForceFailShootTurns;
    controller->_speedToChangeCameraPosition = level.cameraSpeed;
    JoyStick* joystick = BuildJoystick(assets.joystick);
    // Assigns the whole list, so the joystick has to be built by now. Another manager would have
    // to be added here as well.
    managers->_managers = {controller, joystick};

    BuildTerrain(level.terrain);
    BuildBorders(level);
    BuildBoxes(level);
    BuildMovingObstacles(level, assets.duel);
    SceneryBuilder::Build(level);

    GameObject* player = PlaceArcher(ArcherSide::Player, level.player, assets.duel);
    // A health that is not above 0 means the level sets none, and the prefab's own _maxHP stays.
    // An authored value reaches this point as 1 or more, because ReadDuel refuses less.
    if (level.playerHealth > 0) player->GetComponent<Health>()->_maxHP = level.playerHealth;
    GameObject* enemy = PlaceArcher(ArcherSide::Enemy, level.enemy, assets.duel);
    auto* enemyController = enemy->GetComponent<EnemyController>();
    enemyController->_angleRange = level.enemyAim.angleRange;
    // Zero at both ends is the mark for an unmeasured range, the same one ReadEnemyAim recognises
    // in the level file.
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
    engine::VirtualCamera* arrowCamera =
        BuildVirtualCamera("ArrowVirtualCamera", level.camera.arrowOffset, level.camera.fieldOfView, 1);
    // Start values for the introduction: the camera hangs at its offset from the player and looks
    // at the level's camera point.
    arrowCamera->follow = &player->transform();
    arrowCamera->lookAt = &cameraPoint->transform();
    controller->_playerVirtualCamera = playerCamera;
    controller->_arrowVirtualCamera = arrowCamera;
    // Gives the player camera its follow and lookAt, which are still unset here. It needs both
    // archers and both cameras, so it cannot move further up.
    BuildCameraFraming(*player, *enemy, *playerCamera, *arrowCamera);
    BuildEnemyMarker(*player, *enemy);
    BuildDamageNumbers(*player, *enemy);

    GameObject* mainCamera = GameObject::Create("Main Camera");
    mainCamera->SetTag("MainCamera");
    // The same field of view that both virtual cameras were given above; change the three
    // together.
    mainCamera->AddComponent<engine::Camera>()->lens.fieldOfView = level.camera.fieldOfView;
    mainCamera->AddComponent<engine::CameraBrain>()->blendTime = level.camera.blendTime;

    // Runs after the archers are placed, because the tutorial takes its projection and spawn
    // parent from the player's.
    if (level.hasAimTutorial) BuildAimTutorial(level.aimTutorial, *player);
}

}  // namespace content
