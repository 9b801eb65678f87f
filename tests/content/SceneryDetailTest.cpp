#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "content/boot/BuildList.h"
#include "content/boot/GameContent.h"
#include "content/driver/Driver.h"
#include "content/levels/SceneryBuilder.h"
#include "content/levels/SceneryDetail.h"
#include "platform/camera/Camera.h"
#include "platform/core/Runtime.h"
#include "platform/physics/Collider.h"
#include "platform/render/DetailBudget.h"
#include "platform/render/MeshRenderer.h"
#include "platform/store/Preferences.h"
#include "support/TestWorld.h"

using Level = engine::DetailBudget::Level;

namespace {

// Which scenery objects are shown and how much every material sways: the whole look the detail
// levels change.
struct Look {
    std::map<std::uint64_t, bool> active;
    std::map<const engine::Material*, float> sway;
    bool operator==(const Look&) const = default;
};

Look LookOf(engine::GameObject& scenery, engine::GameObject& birds) {
    Look look;
    for (engine::GameObject* root : {&scenery, &birds})
        for (auto* r : root->GetComponentsInChildren<engine::MeshRenderer>(true)) {
            look.active[r->gameObject().GetInstanceID()] = r->gameObject().activeInHierarchy();
            look.sway[r->material.get()] = r->material->sway;
        }
    return look;
}

float Distance(engine::Vector3 a, engine::Vector3 b) {
    return glm::length(engine::Vector2(a.x - b.x, a.z - b.z));
}

// The window's path: measured frames go to the budget, the level scene's scenery follows it.
TEST(SceneryDetail, FramesOverBudgetStepTheSceneryDownAndFramesWellUnderStepItBackUp) {
    auto shipped = content::GameContent::Load(testing_support::SourceDir() / "assets");
    auto content = std::make_shared<content::GameContent>(*shipped);
    // Far away, small, and solid: what an arrow can strike must stay in sight.
    content->levels.at("Level12").scenery.props.push_back(
        {.kind = content::LevelData::Scenery::Kind::Grass, .at = {45, 35}, .collides = true});
    testing_support::TestWorld world;
    engine::Preferences::OpenInMemory(world.runtime);
    engine::Preferences::SetInt("LevelManager_tutorialFinished", 1);
    world.runtime.SetBuildList(content::BuildList(content, {.startScene = "Level12"}));
    ASSERT_TRUE(world.runtime.LoadSceneNow(world.runtime.BuildIndexOf("Level12")));
    // The camera rests on the player while the player aims.
    ASSERT_TRUE(world.RunUntil(
        [] { return content::Driver::Holds(content::DriverCommand::Condition::PlayerTurn, ""); }, 60));
    world.RunFor(1);
    auto* detail = engine::FindObjectOfType<SceneryDetail>();
    ASSERT_NE(detail, nullptr);
    engine::GameObject& scenery = detail->gameObject();
    ASSERT_EQ(scenery.name(), std::string(content::SceneryBuilder::kPropsName));
    engine::GameObject* birds = detail->_birds.get();
    ASSERT_NE(birds, nullptr);
    ASSERT_FALSE(detail->_swaying.empty());
    const Look full = LookOf(scenery, *birds);
    std::vector<engine::Collider*> colliders = engine::FindObjectsOfType<engine::Collider>();

    auto& budget = world.runtime.Service<engine::DetailBudget>();
    double now = 0;
    // A second of frames at 60 a second, each taking `ms` to draw, each followed by a game frame.
    auto feed = [&](double ms, double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            budget.AddFrame(ms, now += 1.0 / 60);
            world.RunFrames(1);
        }
    };
    const engine::Vector3 eye = engine::Camera::main()->transform().position();
    std::vector<Level> seen;
    int solid = 0;
    for (int second = 0; second < 8; ++second) {
        feed(14, 1);
        if (seen.empty() || seen.back() != detail->shown()) seen.push_back(detail->shown());
        for (const SceneryDetail::Prop& prop : detail->_props) {
            bool model = prop.model->activeSelf(), coarse = prop.coarse && prop.coarse->activeSelf();
            float away = Distance(prop.at, eye);
            // Near leaves far props coarse (those that have a coarse model) and far small ones out;
            // low leaves the scattered ones out too.
            const Level at = detail->shown();
            bool gone = (at >= Level::Low && prop.scattered) ||
                        (at >= Level::Near && prop.small && away > detail->_smallGoneBeyond);
            bool far = at >= Level::Near && away > detail->_coarseBeyond && prop.coarse;
            ASSERT_EQ(model, !gone && !far) << "level " << engine::DetailBudget::Name(at);
            ASSERT_EQ(coarse, !gone && far) << "level " << engine::DetailBudget::Name(at);
            if (prop.model->transform().parent()->GetComponent<engine::Collider>()) {
                ++solid;
                ASSERT_TRUE(model || coarse) << "a prop an arrow strikes stays in sight";
            }
        }
        bool still = detail->shown() >= Level::Still;
        EXPECT_EQ(birds->activeSelf(), !still);
        for (const auto& [material, sway] : detail->_swaying)
            ASSERT_EQ(material->sway, still ? 0 : sway);
    }
    EXPECT_EQ(seen, (std::vector<Level>{Level::Still, Level::Near, Level::Low})) << "one level at a time";
    EXPECT_EQ(solid, 8) << "the solid grass, looked at each second";
    int coarse = 0, gone = 0;
    for (const SceneryDetail::Prop& prop : detail->_props) {
        coarse += prop.coarse && prop.coarse->activeSelf();
        gone += !prop.model->activeSelf() && !(prop.coarse && prop.coarse->activeSelf());
    }
    EXPECT_GT(coarse, 0) << "the level places props far enough to be coarse";
    EXPECT_GT(gone, 0);
    for (engine::Collider* collider : colliders)
        EXPECT_TRUE(collider->gameObject().activeInHierarchy()) << "nothing solid goes";

    // Between the two thresholds the level holds; well under the budget it climbs back, a step at a
    // time, to exactly the full look.
    feed(6, 10);
    EXPECT_EQ(detail->shown(), Level::Low);
    feed(3, 30);
    EXPECT_EQ(detail->shown(), Level::Full);
    EXPECT_EQ(LookOf(scenery, *birds), full);
}

}  // namespace
