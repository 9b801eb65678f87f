/*
 * These tests open real level scenes in a headless world and compare what was built with the level
 * data it was built from. The scene tests share one route: a fresh world, preferences held in
 * memory, a build list whose start scene is the level, then an immediate load, with frames run
 * afterwards where behaviour over time matters. Preferences and build list are set before the
 * load. Lookups then go through the controllers' static pointers or searches by component type.
 * One test needs no scene and only compares two ways of computing a rotation.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "content/boot/BuildList.h"
#include "content/boot/GameContent.h"
#include "content/levels/SceneryBuilder.h"
#include "content/levels/SceneryMotion.h"
#include "duel/Archer.h"
#include "duel/EnemyController.h"
#include "duel/Health.h"
#include "duel/JoyStick.h"
#include "duel/LevelController.h"
#include "duel/MoveableObstacle.h"
#include "duel/PlayerController.h"
#include "foundation/LevelManagersSystem.h"
#include "platform/camera/Camera.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/core/Prefab.h"
#include "platform/core/Random.h"
#include "platform/core/Runtime.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/TerrainCollider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SkyLook.h"
#include "platform/store/Preferences.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Screen.h"
#include "support/TestWorld.h"
#include "ui/TutorialProjection.h"

namespace {

// Every level scene carries what the duel looks up, placed as its data says.
TEST(LevelScene, BuildsEveryPieceTheDuelLooksUp) {
    auto content = content::GameContent::Load(testing_support::SourceDir() / "assets");
    for (const auto& [name, level] : content->levels) {
        SCOPED_TRACE(name);
        // The content is loaded once and shared, but each level gets its own world, so the counts
        // below are not mixed with objects of the level before.
        testing_support::TestWorld world;
        engine::Preferences::OpenInMemory(world.runtime);
        world.runtime.SetBuildList(content::BuildList(content, {.startScene = name}));
        ASSERT_TRUE(world.runtime.LoadSceneNow(world.runtime.BuildIndexOf(name)));
        world.RunFrames(1);

        EXPECT_NE(LevelManagersSystem::Get<LevelController>(), nullptr);
        EXPECT_NE(LevelManagersSystem::Get<JoyStick>(), nullptr);
        // Both pointers are dereferenced from here on, so a missing one must stop the test. ASSERT
        // returns from the test body, so the remaining levels are then not checked either.
        ASSERT_TRUE(PlayerController::i && EnemyController::i);
        EXPECT_EQ(PlayerController::i->transform().position(), level.player.position);
        EXPECT_EQ(EnemyController::i->transform().position(), level.enemy.position);
        EXPECT_NEAR(PlayerController::i->transform().forward().x, 1, 1e-4) << "the player faces the enemy";
        EXPECT_NEAR(EnemyController::i->transform().forward().x, -1, 1e-4);
        EXPECT_EQ(EnemyController::i->AngleRangeToHitPlayer(), level.enemyAim.angleRangeToHitPlayer);
        // A value of zero or less in the data sets no expectation here, so the maximum is compared
        // only for levels that give a positive one.
        if (level.playerHealth > 0) {
            EXPECT_FLOAT_EQ(PlayerController::i->Health()->_maxHP, level.playerHealth);
        }

        auto* terrain = engine::FindObjectOfType<engine::TerrainCollider>();
        ASSERT_NE(terrain, nullptr);
        EXPECT_EQ(terrain->columns(), level.terrain.columns);
        auto* ground = terrain->GetComponent<engine::MeshRenderer>();
        ASSERT_NE(ground, nullptr);
        EXPECT_EQ(ground->shape, engine::MeshShape::Terrain);
        // The height is sampled in coordinates relative to the terrain's origin, at the player's x
        // and world z = 0. With an origin at x = -50, z = -20 and the player at x = -6, the sample
        // point is (44, 20).
        EXPECT_FLOAT_EQ(
            terrain->SampleHeight(level.player.position.x - level.terrain.origin.x, -level.terrain.origin.z),
            level.player.position.y);

        int borders = 0, rocks = 0;
        for (auto* box : engine::FindObjectsOfType<engine::BoxCollider>()) {
            // The tag is tested first, so a border never counts as a rock even if it has a
            // renderer. A box with neither tag nor renderer is left out of both counts.
            if (box->CompareTag("LevelBorder")) {
                ++borders;
                EXPECT_TRUE(box->isTrigger());
            } else if (box->GetComponent<engine::MeshRenderer>()) {
                ++rocks;
            }
        }
        EXPECT_EQ(borders, 4);
        EXPECT_EQ(rocks, static_cast<int>(level.boxes.size()));
        EXPECT_EQ(engine::FindObjectsOfType<MoveableObstacle>().size(), level.movingObstacles.size());
        EXPECT_EQ(engine::FindObjectsOfType<engine::VirtualCamera>().size(), 2u);
        EXPECT_NE(engine::Camera::main(), nullptr);
        auto tutorials = engine::FindObjectsOfType<TutorialProjection>();
        EXPECT_EQ(tutorials.size(), level.hasAimTutorial ? 1u : 0u);
    }
}

// Where every prop of a built level stands, in order, and how many of them collide.
struct BuiltScenery {
    // In child order. The test below relies on the authored props coming first and the scattered
    // ones after them.
    std::vector<engine::Vector3> places;
    int colliders = 0;
    // The first number drawn from the game's generator after loading. With the same seed, it
    // shifts if the load draws more or fewer numbers.
    float nextGameRandom = 0;
};

// Loads one level in a world of its own and returns plain values, so results of several builds can
// be compared after their worlds are gone. The generator gets the same fixed seed each time, which
// makes nextGameRandom comparable between builds.
BuiltScenery Build(std::shared_ptr<const content::GameContent> content, const std::string& name) {
    testing_support::TestWorld world;
    engine::Preferences::OpenInMemory(world.runtime);
    engine::Random::Seed(77);
    world.runtime.SetBuildList(content::BuildList(content, {.startScene = name}));
    // EXPECT rather than ASSERT, because gtest's ASSERT macros can only be used in functions that
    // return void.
    EXPECT_TRUE(world.runtime.LoadSceneNow(world.runtime.BuildIndexOf(name)));
    BuiltScenery built;
    // Drawn straight after the load, before any other call here could use up a number.
    built.nextGameRandom = engine::Random::Value();
    engine::GameObject* holder = nullptr;
    engine::Runtime::Current().ForEachObject(false, [&](engine::GameObject& o) {
        if (o.name() == content::SceneryBuilder::kPropsName) holder = &o;
    });
    EXPECT_NE(holder, nullptr);
    if (!holder) return built;
    for (engine::Transform* prop : holder->transform().children())
        built.places.push_back(prop->position());
    // Counts colliders below the holder at any depth, while places lists its direct children only.
    built.colliders = static_cast<int>(holder->GetComponentsInChildren<engine::Collider>().size());
    EXPECT_NE(engine::FindObjectOfType<engine::SkyLook>(), nullptr) << "the sky of its palette";
    return built;
}

// The scenery is decoration: from the level's own seed, never from the game's random numbers, and
// solid only where a prop asks to be.
TEST(LevelScene, PropsComeFromTheLevelsOwnSeedAndOnlyCollideWhenAsked) {
    auto shipped = content::GameContent::Load(testing_support::SourceDir() / "assets");
    for (const auto& [name, level] : shipped->levels) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(level.scenery.props.empty() && level.scenery.scatter.empty()) << "every level has props";
        BuiltScenery built = Build(shipped, name);
        // Strictly greater, so scattering must add at least one prop: a level with 3 authored
        // props needs 4 places or more.
        EXPECT_GT(built.places.size(), level.scenery.props.size());
        EXPECT_EQ(built.colliders, 0);
        // Starting at props.size() skips the authored props, which may stand close to an archer.
        // Distance is measured on the ground, ignoring height: an offset of (2, 1) is about 2.24
        // and fails, (2, 1.5) is 2.5 and passes.
        for (const auto* archer : {&level.player, &level.enemy})
            for (std::size_t i = level.scenery.props.size(); i < built.places.size(); ++i)
                EXPECT_GT(glm::length(engine::Vector2(built.places[i].x - archer->position.x,
                                                      built.places[i].z - archer->position.z)),
                          2.4f)
                    << "nothing scattered at an archer's feet";
    }

    // A copy, so the shipped content stays as the reference. The level reference points into the
    // copy, so each edit below is seen by the next Build.
    auto changed = std::make_shared<content::GameContent>(*shipped);
    content::LevelData& level = changed->levels.at("Level2");
    BuiltScenery before = Build(shipped, "Level2");
    EXPECT_EQ(Build(shipped, "Level2").places, before.places) << "the same seed, the same place";
    level.scenery.seed += 1;
    level.scenery.props[0].collides = true;
    BuiltScenery reseeded = Build(changed, "Level2");
    EXPECT_NE(reseeded.places, before.places);
    EXPECT_EQ(reseeded.colliders, 1);
    // Removes authored and scattered props together. If building scenery drew from the game's
    // generator, this build would leave it at a different number than the full one did.
    level.scenery = {};
    BuiltScenery bare = Build(changed, "Level2");
    EXPECT_EQ(bare.nextGameRandom, before.nextGameRandom) << "the game's random numbers are untouched";
    EXPECT_LT(bare.places.size(), before.places.size());
}

// The birds in the far sky go where game time puts them: the same moment shows the same sky.
TEST(LevelScene, TheBirdsFlyByGameTime) {
    auto content = content::GameContent::Load(testing_support::SourceDir() / "assets");
    // Each call starts a new world and runs it from the beginning, so two calls with the same time
    // are independent runs whose positions must match exactly.
    auto birdsAt = [&](float seconds) {
        testing_support::TestWorld world;
        engine::Preferences::OpenInMemory(world.runtime);
        world.runtime.SetBuildList(content::BuildList(content, {.startScene = "Level3"}));
        EXPECT_TRUE(world.runtime.LoadSceneNow(world.runtime.BuildIndexOf("Level3")));
        world.RunFor(seconds);
        std::vector<engine::Vector3> places;
        for (const DriftingBirds::Bird& bird : engine::FindObjectOfType<DriftingBirds>()->_birds)
            places.push_back(bird.body->position());
        return places;
    };
    auto early = birdsAt(1), later = birdsAt(2);
    ASSERT_EQ(early.size(), 5u);
    EXPECT_EQ(birdsAt(1), early);
    for (std::size_t i = 0; i < early.size(); ++i) {
        // One second lies between the two samples. A bird that moved on gives more than 1, one
        // that wrapped round gives a large negative step; a stalled bird (0) or one drifting back
        // a little (-3) fails.
        float along = later[i].x - early[i].x;
        EXPECT_TRUE(along > 1 || along < -100) << "on along its lane, or round to its start: " << along;
        EXPECT_GT(early[i].z, 50) << "far behind the stage";
    }
}

// The wings beat through every angle their flap reaches (and past it); each turn must be the one
// Math::Euler gives, to the bit, or pictures of the same moment would differ from before.
TEST(LevelScene, TheWingsTurnExactlyAsEulerTurnsThem) {
    int differing = 0;
    float first = 0;
    for (int i = -200000; i <= 200000; ++i) {
        // Covers -60 to 60 degrees in steps of 0.0003. Each angle is computed from the integer, so
        // rounding errors do not build up along the sweep.
        const float degrees = static_cast<float>(i) * 0.0003f;
        const engine::Quaternion fast = RollOnly(degrees), full = engine::Math::Euler(0, 0, degrees);
        // memcmp also tells 0.0 from -0.0, which == would treat as equal. The counter is only
        // touched on a difference, so first keeps the earliest angle that differs.
        if (std::memcmp(&fast, &full, sizeof fast) != 0 && differing++ == 0) first = degrees;
    }
    EXPECT_EQ(differing, 0) << "first at " << first << " degrees";
}

// On every screen a full draw is a drag of at least 18% of the short side, and the angle moves at
// most half a degree per pixel of drag.
TEST(LevelScene, TheJoystickFitsTheScreenItIsOn) {
    auto content = content::GameContent::Load(testing_support::SourceDir() / "assets");
    struct Screen {
        int width, height;
    };
    for (Screen screen :
         {Screen{480, 800}, Screen{720, 1280}, Screen{1080, 2400}, Screen{1280, 720}, Screen{1440, 3200}}) {
        SCOPED_TRACE(std::to_string(screen.width) + "x" + std::to_string(screen.height));
        testing_support::TestWorld world;
        // Set before the scene loads, so anything that reads the size while loading already sees
        // this screen.
        engine::Screen::SetSize(screen.width, screen.height);
        engine::Preferences::OpenInMemory(world.runtime);
        engine::Preferences::SetInt("LevelManager_tutorialFinished", 1);
        world.runtime.SetBuildList(content::BuildList(content, {.startScene = "Level1"}));
        ASSERT_TRUE(world.runtime.LoadSceneNow(world.runtime.BuildIndexOf("Level1")));
        // The pointer is static and tested before use, since the condition may be asked before a
        // player exists.
        ASSERT_TRUE(world.RunUntil(
            [] { return PlayerController::i && PlayerController::i->ControlActivated(); }, 60));
        float shortSide = static_cast<float>(std::min(screen.width, screen.height));
        Archer& archer = *PlayerController::i->Archer();
        auto& events = engine::EventSystem::Get();
        engine::Vector2 start(static_cast<float>(screen.width) * 0.5f,
                              static_cast<float>(screen.height) * 0.6f);
        events.PointerDown(start);
        world.RunFrames(1);
        // Just short of 18% to the left: not yet full power.
        events.PointerMove(start - engine::Vector2(0.18f * shortSide - 1, 0));
        world.RunFrames(1);
        EXPECT_LT(archer.AttackPower(), 1);
        // Straight down, pixel by pixel: the steepest change of angle.
        float before = archer.AttackAngle();
        for (int pixel = 1; pixel <= 20; ++pixel) {
            // The sideways pull stays fixed while the drag moves one pixel further each frame. At
            // 85.4 pixels, the first such pixel turns the drag's plain direction by about 0.67
            // degrees, so on the smallest screen the limit is stricter than geometry alone.
            events.PointerMove(start - engine::Vector2(0.18f * shortSide - 1, static_cast<float>(pixel)));
            world.RunFrames(1);
            // Compared with the previous pixel's angle, not the first one, so the limit applies to
            // each step. The small extra allows for float rounding.
            EXPECT_LE(std::abs(archer.AttackAngle() - before), 0.5f + 1e-4f) << "pixel " << pixel;
            before = archer.AttackAngle();
        }
        events.PointerUp(start);
        world.RunFrames(1);
    }
}

}  // namespace
