#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "content/boot/BuildList.h"
#include "content/boot/Calibration.h"
#include "content/boot/GameContent.h"
#include "duel/Archer.h"
#include "duel/Arrow.h"
#include "duel/EnemyController.h"
#include "duel/Health.h"
#include "duel/LevelController.h"
#include "duel/MoveableObstacle.h"
#include "duel/PlayerController.h"
#include "platform/store/Preferences.h"
#include "support/TestWorld.h"

namespace {

std::shared_ptr<const content::GameContent> Content() {
    static auto content = content::GameContent::Load(testing_support::SourceDir() / "assets");
    return content;
}

// One level scene opened on its own, its referee held back, so that shots can be fired one by one
// with exactly the aim the enemy (or the player) would take.
class LevelRange {
public:
    explicit LevelRange(const std::string& name) {
        engine::Preferences::OpenInMemory(world_.runtime);
        world_.runtime.SetBuildList(content::BuildList(Content(), {.startScene = name}));
        world_.runtime.LoadSceneNow(world_.runtime.BuildIndexOf(name));
        engine::FindObjectOfType<LevelController>()->SetEnabled(false);
        // As in the calibration loop: the patrolling obstacles are away, the player cannot die.
        for (const auto& obstacle : MoveableObstacle::instances)
            if (obstacle) obstacle->gameObject().SetActive(false);
        world_.RunFrames(2);
        PlayerController::i->Health()->Damage(-99999, nullptr);
        EnemyController::i->Health()->Damage(-99999, nullptr);
    }

    // Whether an arrow shot with this aim strikes the other archer's body.
    bool Hits(Archer& shooter, Health& target, float angle, float power) {
        Arrow* arrow = nullptr;
        auto token = shooter.eventOnSpawnArrow.Subscribe([&](Arrow* a) { arrow = a; });
        shooter.UpdateShootParameters(angle, power, true);
        shooter.CalibrateShoot();
        shooter.eventOnSpawnArrow.Unsubscribe(token);
        if (!arrow) {
            ADD_FAILURE() << "no arrow was shot";
            return false;
        }
        bool over = false;
        engine::Ref<Arrow> flying = arrow;
        arrow->eventOnGrounded.Subscribe([&](Arrow*) { over = true; });
        arrow->eventOnHitLevelBorders.Subscribe([&](Arrow*) { over = true; });
        float before = target._currHP;
        bool landed = world_.RunUntil([&] { return over; }, 20);
        EXPECT_TRUE(landed) << "the arrow neither stuck nor left the level";
        // Out of the way of the next shot.
        if (flying) engine::DestroyImmediate(&flying->gameObject());
        return target._currHP < before;
    }
    bool EnemyHits(float angle, float power) {
        return Hits(*EnemyController::i->Archer(), *PlayerController::i->Health(), angle, power);
    }
    bool PlayerHits(float angle, float power) {
        return Hits(*PlayerController::i->Archer(), *EnemyController::i->Health(), angle, power);
    }

private:
    testing_support::TestWorld world_;
};

std::vector<std::string> AllLevels() {
    std::vector<std::string> names{Content()->catalogue.scenes->TutorialScene()};
    for (const auto& [name, level] : Content()->levels)
        if (name != names.front()) names.push_back(name);
    return names;
}

TEST(LevelAim, EveryAuthoredHitRangeIsWhatTheCalibrationLoopMeasures) {
    for (const std::string& name : AllLevels()) {
        SCOPED_TRACE(name);
        testing_support::TestWorld world;
        content::CalibrationResult result = content::Calibrate(world.host, world.runtime, Content(), name, 1);
        ASSERT_TRUE(result.finished);
        EXPECT_TRUE(result.found) << result.line;
        EXPECT_EQ(result.range, Content()->Level(name)->enemyAim.angleRangeToHitPlayer) << result.line;
    }
}

TEST(LevelAim, EnemyShotsAcrossTheMeasuredRangeHitAndMissingShotsMiss) {
    for (const std::string& name : AllLevels()) {
        SCOPED_TRACE(name);
        const content::LevelData& level = *Content()->Level(name);
        const content::LevelData::Enemy& aim = level.enemyAim;
        LevelRange range(name);
        engine::Vector2 hit = aim.angleRangeToHitPlayer;
        // The measured ends are the first and last angle that struck in the sweep; the arrow's random
        // depth makes a shot exactly there graze, so the ends are tried a tenth of a degree inside.
        for (float angle : {hit.x + 0.1f, (hit.x + hit.y) / 2, hit.y - 0.1f})
            EXPECT_TRUE(range.EnemyHits(angle, 1)) << "hitting shot at " << angle << " degrees";
        // A missing shot draws its angle outside the hit range and its power from the power range.
        std::vector<float> missAngles{aim.angleRange.x, (aim.angleRange.x + hit.x) / 2, hit.x - 0.05f};
        if (aim.angleRange.y > hit.y) missAngles.insert(missAngles.end(), {hit.y + 0.05f, aim.angleRange.y});
        for (float angle : missAngles)
            for (float power : {aim.powerRange.x, aim.powerRange.y})
                EXPECT_FALSE(range.EnemyHits(angle, power))
                    << "missing shot at " << angle << " degrees, power " << power;
    }
}

TEST(LevelAim, TheAimTutorialsTargetShotHitsTheEnemy) {
    const content::LevelData& tutorial = *Content()->Level(Content()->catalogue.scenes->TutorialScene());
    ASSERT_TRUE(tutorial.hasAimTutorial);
    LevelRange range(tutorial.name);
    EXPECT_TRUE(range.PlayerHits(tutorial.aimTutorial.angle, tutorial.aimTutorial.power));
}

}  // namespace
