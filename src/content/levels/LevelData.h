#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/ArrowType.h"
#include "platform/core/Math.h"

namespace content {

/// One level as authored in assets/levels/<scene name>.json: the stage, the two archers, the
/// obstacles, the enemy's aim and the camera. Positions are metres in the game's frame (x along the
/// stage, y up, z towards the back); the duel plays in the plane z = 0.
struct LevelData {
    struct Archer {
        engine::Vector3 position{0};
        /// Turn about y in degrees: 90 faces +x (the player, on the left), -90 faces -x.
        float facing = 90;
    };
    /// Ground as a grid of heights: `columns` x `rows` samples `cellSize` apart, row-major (x fastest),
    /// sample (0, 0) at `origin`, spreading along +x and +z.
    struct Terrain {
        engine::Vector3 origin{0};
        float cellSize = 1;
        int columns = 0;
        int rows = 0;
        std::vector<float> heights;

        engine::Vector3 size() const {
            return {cellSize * static_cast<float>(columns - 1), 0, cellSize * static_cast<float>(rows - 1)};
        }
        /// The ground height at world (x, z), bilinear; the nearest edge outside the grid.
        float HeightAt(float x, float z) const;
    };
    /// A still box (a rock, a wall, a ramp when turned).
    struct Box {
        enum class Material { Stone, Wood };
        engine::Vector3 center{0};
        engine::Vector3 size{1};
        /// Euler angles in degrees.
        engine::Vector3 rotation{0};
        /// How it looks and how an arrow striking it sounds ("stone" or "wood"; stone when absent).
        Material material = Material::Stone;
    };
    /// A creature patrolling its points in order, then from the first again.
    struct MovingObstacle {
        engine::Vector3 start{0};
        std::vector<engine::Vector3> points;
        float speed = 2;
        bool jitter = false;
    };
    struct Enemy {
        engine::Vector2 angleRange{0, 60};
        /// (0, 0) until measured: the level then runs the calibration loop instead of a duel.
        engine::Vector2 angleRangeToHitPlayer{0, 0};
        engine::Vector2 powerRange{0.5f, 1};
        float successPercent = 0.4f;
        ArrowType arrowType = ArrowType::Base;
    };
    struct Camera {
        /// Where the camera point starts (the arrow camera follows it).
        engine::Vector3 point{0, 1.5f, 0};
        /// The player camera's offset from the player; its depth (z) is the duel's resting depth.
        engine::Vector3 playerOffset{5, 3, -16};
        engine::Vector3 arrowOffset{0, 3, -16};
        float fieldOfView = 45;
        float blendTime = 1;
    };
    /// The aim tutorial's target shot (tutorial level only): a shot of this angle and power hits.
    struct AimTutorial {
        float angle = 0;
        float power = 0;
        float angleTolerance = 3;
        float powerTolerance = 0.1f;
    };

    /// What surrounds the duel: decoration only, it never touches the flight unless a prop says so.
    struct Scenery {
        /// The time of day: sky, light and the colour of the distance.
        enum class Palette { Morning, Noon, Dusk, Night };
        enum class Kind { Tree, Pine, Bush, Rock, Fence, Grass };
        /// One prop standing on the ground at (x, z).
        struct Prop {
            Kind kind = Kind::Bush;
            engine::Vector2 at{0};
            float scale = 1;
            /// Turn about y in degrees.
            float turn = 0;
            /// Arrows strike it (a box around it) instead of passing through.
            bool collides = false;
        };
        /// `count` props of one kind spread at random over x and z ranges (never at an archer's feet).
        struct Scatter {
            Kind kind = Kind::Bush;
            int count = 0;
            engine::Vector2 x{0};
            engine::Vector2 z{0};
            engine::Vector2 scale{0.8f, 1.2f};
        };
        Palette palette = Palette::Noon;
        /// Seeds the scatter, the hills and the clouds; the game's own random numbers are never used.
        std::uint32_t seed = 1;
        std::vector<Prop> props;
        std::vector<Scatter> scatter;
    };

    std::string name;
    Archer player;
    Archer enemy;
    Terrain terrain;
    /// The rectangle (x, y) the arrows may fly in; touching its edges counts as leaving the level.
    engine::Vector2 boundsMin{-40, -5};
    engine::Vector2 boundsMax{40, 40};
    std::vector<Box> boxes;
    std::vector<MovingObstacle> movingObstacles;
    Enemy enemyAim;
    Camera camera;
    Scenery scenery;
    bool hasAimTutorial = false;
    AimTutorial aimTutorial;
    /// The player archer's hit points in this level; the archer's own when 0.
    float playerHealth = 0;
    std::int32_t rewardForWin = 20;
    std::int32_t rewardForLose = 2;
    std::int32_t enemyForceFailShootTurns = 2;
    float cameraSpeed = 12;

    /// Distance between the archers along the stage.
    float Distance() const { return enemy.position.x - player.position.x; }
};

}  // namespace content
