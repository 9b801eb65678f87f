#pragma once

#include <cstdint>
#include <vector>

#include "content/catalogue/Catalogue.h"
#include "content/prefabs/DuelAssets.h"
#include "foundation/ArcherSkin.h"
#include "foundation/ArrowType.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "support/TestWorld.h"

class Archer;
class EnemyController;
class JoyStick;
class LevelController;
class MoveableObstacle;
class PlayerController;
class ResourceManager;
namespace engine {
class Animator;
class Transform;
class VirtualCamera;
}  // namespace engine

namespace duel_testing {

/// What a test level varies: the stored progress it starts from and the enemy's authored values.
struct DuelLevelOptions {
    std::int32_t visualLevelIndex = 3;
    bool tutorialFinished = true;
    ArcherSkin selectedArcherSkin = ArcherSkin::Duck;
    float archerDistance = 16;
    /// Height of the enemy's feet above the player's.
    float enemyHeight = 0;
    float cameraSpeed = 10;
    engine::Vector2 enemyHitRange{0, 0};
    engine::Vector2 enemyAngleRange{0, 40};
    engine::Vector2 enemyPowerRange{0.4f, 1};
    float enemySuccessPercent = 0.4f;
    std::int32_t enemyForceFailShootTurns = 2;
    ArrowType enemyArrowType = ArrowType::Base;
    float playerHP = 3;
    float randomArrowZOffset = 0.1f;
    /// Patrol points of one moveable obstacle between the archers; none without points.
    std::vector<engine::Vector3> obstaclePoints;
    float obstacleSpeed = 2;
    /// Skips the LevelController (for tests of single components in the real level).
    bool withLevelController = true;
};

/// The boot scene (persistent root with the global registries and managers, the real catalogue) and
/// one small level: registries, the referee with its cameras, a canvas with the joystick, ground,
/// borders, both archers from their real prefabs and optionally an obstacle. Loads both at once.
class DuelTestLevel {
public:
    explicit DuelTestLevel(testing_support::TestWorld& world, DuelLevelOptions options = {});

    PlayerController* player() const;
    EnemyController* enemy() const;
    LevelController* level() const;
    JoyStick* joystick() const;
    MoveableObstacle* obstacle() const;
    ResourceManager* wallet() const;
    engine::Transform* cameraPoint() const;
    engine::VirtualCamera* playerCamera() const;
    engine::VirtualCamera* arrowCamera() const;

    /// A full drag on the joystick through the event system: press at `from`, move to `to`, release.
    /// Frames run between the steps (`holdFrames` while held at `to`).
    void Drag(engine::Vector2 from, engine::Vector2 to, int holdFrames);

    /// Touch offset from the press that aims the player at `angle` degrees with `power`.
    engine::Vector2 DragOffsetFor(float angle, float power) const;
    /// Runs until the player has control (true) or a death or the timeout comes first (false).
    bool WaitForPlayerControl(float timeoutSeconds = 30);
    /// Waits for the player's control, then aims and releases through the joystick.
    bool PlayerShoots(float angle, float power);

    /// The worn skin's animator of an archer.
    static engine::Animator* AnimatorOf(Archer* archer);

    const content::Catalogue& catalogue() const { return catalogue_; }
    const content::DuelAssets& assets() const { return assets_; }

    static constexpr engine::Vector2 kTouchStart{400, 600};

private:
    void BuildBoot();
    void BuildLevel();

    testing_support::TestWorld& world_;
    DuelLevelOptions options_;
    content::Catalogue catalogue_;
    content::DuelAssets assets_;
    engine::Ref<engine::Transform> cameraPoint_;
    engine::Ref<engine::VirtualCamera> playerCamera_;
    engine::Ref<engine::VirtualCamera> arrowCamera_;
    engine::Ref<MoveableObstacle> obstacle_;
    engine::Ref<ResourceManager> wallet_;
};

/// The damage a hit with `type` does in the shipped catalogue: tests that count hits scale by it.
std::int32_t ShippedDamage(ArrowType type);

}  // namespace duel_testing
