#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "content/boot/BuildList.h"
#include "content/boot/GameContent.h"
#include "content/driver/Driver.h"
#include "content/driver/GameInput.h"
#include "content/levels/SceneryBuilder.h"
#include "duel/Archer.h"
#include "duel/Arrow.h"
#include "duel/EnemyController.h"
#include "duel/Health.h"
#include "duel/JoyStick.h"
#include "duel/PlayerController.h"
#include "duel/Projection.h"
#include "platform/camera/Camera.h"
#include "platform/camera/CameraBrain.h"
#include "platform/core/Prefab.h"
#include "platform/core/Runtime.h"
#include "platform/physics/Physics.h"
#include "platform/render/DetailBudget.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/Renderer.h"
#include "platform/render/UiRenderer.h"
#include "platform/store/Preferences.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Text.h"
#include "support/TestWorld.h"
#include "ui/DamageNumbers.h"
#include "ui/EnemyMarker.h"

using namespace engine;

namespace {

std::shared_ptr<const content::GameContent> Content() {
    static auto content = content::GameContent::Load(testing_support::SourceDir() / "assets");
    return content;
}

struct ScreenSize {
    int width, height;
};

// One level on a screen of one size, drawn the way the window host draws its frames.
class LevelOnScreen {
public:
    LevelOnScreen(const std::string& level, ScreenSize size) : size_(size) {
        Screen::SetSize(size.width, size.height);
        Preferences::OpenInMemory(world_.runtime);
        Preferences::SetInt("LevelManager_tutorialFinished", 1);
        world_.runtime.SetBuildList(content::BuildList(Content(), {.startScene = level}));
        world_.runtime.LoadSceneNow(world_.runtime.BuildIndexOf(level));
        surface_ = OffscreenSurface::Create(size.width, size.height);
        if (!surface_) return;
        surface_->Bind();
        scene_ = std::make_unique<Renderer>();
        ui_ = std::make_unique<UiRenderer>();
    }

    bool CanDraw() const { return surface_ != nullptr; }
    testing_support::TestWorld& world() { return world_; }

    Picture Take(const std::string& keepAs, bool withCanvases = true) {
        surface_->Bind();
        scene_->DrawScene(View(), size_.width, size_.height);
        if (withCanvases) ui_->Draw(size_.width, size_.height);
        Picture picture = scene_->ReadPixels(size_.width, size_.height);
        if (const char* keep = std::getenv("ARCHER_KEEP_PICTURES"); keep && !keepAs.empty())
            picture.SavePng(std::filesystem::path(keep) / keepAs);
        return picture;
    }

    // The picture row of the ground far ahead (80 m along the view, at the height of the ground): the
    // horizon, near enough.
    float HorizonRow() const {
        CameraView view = View();
        Vector3 ahead = view.rotation * Vector3(0, 0, 1);
        ahead.y = 0;
        Vector3 far = view.position + Math::Normalized(ahead) * 80.0f;
        far.y = 0;
        Vector2 p;
        return View().ToScreen(far, size_.width, size_.height, p) ? static_cast<float>(size_.height) - p.y
                                                                  : 0;
    }

    // Where a world point lands in a picture, rows from the top; false when it is off the picture.
    bool OnPicture(Vector3 world, Vector2& pixel) const {
        Vector2 p;
        if (!View().ToScreen(world, size_.width, size_.height, p)) return false;
        pixel = {p.x, static_cast<float>(size_.height) - p.y};
        return pixel.x >= 0 && pixel.y >= 0 && pixel.x < static_cast<float>(size_.width) &&
               pixel.y < static_cast<float>(size_.height);
    }

private:
    CameraView View() const { return CameraView::Of(Camera::main()); }

    ScreenSize size_;
    testing_support::TestWorld world_{11};
    std::unique_ptr<OffscreenSurface> surface_;
    std::unique_ptr<Renderer> scene_;
    std::unique_ptr<UiRenderer> ui_;
};

float Distance(Color a, Color b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

int Differing(const Picture& a, const Picture& b, Vector2 centre, int radius) {
    int count = 0;
    for (int y = static_cast<int>(centre.y) - radius; y <= static_cast<int>(centre.y) + radius; ++y)
        for (int x = static_cast<int>(centre.x) - radius; x <= static_cast<int>(centre.x) + radius; ++x)
            if (x >= 0 && y >= 0 && x < a.width && y < a.height && Distance(a.At(x, y), b.At(x, y)) > 0.1f)
                ++count;
    return count;
}

// Colours told apart at five bits a channel, in picture rows [from, to).
int DistinctColours(const Picture& picture, int from, int to) {
    std::vector<bool> seen(32768);
    int count = 0;
    for (int y = std::max(from, 0); y < std::min(to, picture.height); ++y)
        for (int x = 0; x < picture.width; ++x) {
            const std::uint8_t* p = &picture.pixels[(static_cast<std::size_t>(y) * picture.width + x) * 4];
            int key = (p[0] >> 3) << 10 | (p[1] >> 3) << 5 | (p[2] >> 3);
            if (!seen[key]) ++count;
            seen[key] = true;
        }
    return count;
}

// The least a level's sky and ground show while aiming, on every screen. The scenery gives at least
// 43 and 46 (the night and dusk levels on tall screens); the plain look before it, a gradient over
// one green, showed 9 in the sky and 22 to 25 on the ground of a tall screen.
constexpr int kSkyColours = 30, kGroundColours = 40;

std::vector<std::string> AllLevels() {
    std::vector<std::string> names;
    for (const auto& [name, level] : Content()->levels)
        names.push_back(name);
    return names;
}

class DuelFraming : public testing::TestWithParam<ScreenSize> {};

// Aiming a shot of the level's hit range at full draw: on a wide screen the preview up to its apex and
// the enemy are in the picture; on a tall one the preview's first 1.5 s, and the enemy or the marker
// pointing to it with its distance.
TEST_P(DuelFraming, ThePreviewAndTheEnemyOrItsMarkerAreInThePictureWhileAiming) {
    const ScreenSize size = GetParam();
    const bool wide = size.width >= size.height;
    for (const std::string& name : AllLevels()) {
        SCOPED_TRACE(name + " on " + std::to_string(size.width) + "x" + std::to_string(size.height));
        LevelOnScreen level(name, size);
        if (!level.CanDraw()) {
            GTEST_SKIP() << "no GL ES 3 context here";
        }
        testing_support::TestWorld& world = level.world();
        ASSERT_TRUE(world.RunUntil(
            [] { return content::Driver::Holds(content::DriverCommand::Condition::PlayerTurn, ""); }, 60));
        world.RunFor(1.5f);  // the blend to the player camera

        // Full draw at the middle of the hit range: the drag leaves the ring, so its direction alone
        // sets the angle.
        engine::Vector2 hit = Content()->Level(name)->enemyAim.angleRangeToHitPlayer;
        float angle = (hit.x + hit.y) / 2;
        float radius = FindObjectOfType<JoyStick>()->_joystickSo->RadiusInsideCircle();
        float down = angle / PlayerController::i->_maxAngle;
        // Low on the screen, where a thumb rests: the ring is drawn over what lies under it.
        Vector2 from(static_cast<float>(size.width) * 0.75f, static_cast<float>(size.height) * 0.3f);
        Vector2 to = from + Vector2(-std::sqrt(1 - down * down), -down) * (radius * 1.2f);
        content::GameInput input(world.host);
        input.Hold(from);
        input.MoveAlong(from, to, 0.3f);
        world.RunFor(0.3f);
        Archer& archer = *PlayerController::i->Archer();
        ASSERT_NEAR(archer.AttackAngle(), angle, 0.5f);
        ASSERT_FLOAT_EQ(archer.AttackPower(), 1);

        std::string keep = name + "-" + std::to_string(size.width) + "x" + std::to_string(size.height);
        Picture shown = level.Take(keep + ".png");

        // The dots the rule asks for: up to the apex on a wide screen, all 1.5 s on a tall one.
        Projection* preview = PlayerController::i->_currentTurnProjection.get();
        ASSERT_NE(preview, nullptr);
        // The first dots, by the bow, may hide behind it; a flat shot's apex is close to the bow, so a
        // wide screen shows at least its first 0.5 s.
        constexpr std::size_t kByTheBow = 3, kAtLeast = 10;
        std::vector<Vector3> wanted;
        for (const auto& dot : preview->SpawnedDots()) {
            if (!dot) continue;
            Vector3 p = dot->position();
            if (wide && wanted.size() >= kAtLeast && p.y < wanted.back().y) break;
            wanted.push_back(p);
        }
        ASSERT_GE(wanted.size(), kAtLeast);
        preview->Hide();
        Picture withoutDots = level.Take("");
        preview->Show();
        Vector3 enemyFeet = EnemyController::i->Archer()->transform().position();
        for (std::size_t i = kByTheBow; i < wanted.size(); ++i) {
            // Dots under the ground or inside the enemy are hidden there, as they should be.
            RaycastHit ground;
            bool underground = Physics::Raycast(wanted[i] + Vector3(0, 100, 0), {0, -1, 0}, ground, 200) &&
                               ground.point.y > wanted[i].y - 0.1f;
            bool inEnemy = std::abs(wanted[i].x - enemyFeet.x) < 0.8f && wanted[i].y < enemyFeet.y + 2;
            if (underground || inEnemy) continue;
            Vector2 at;
            EXPECT_TRUE(level.OnPicture(wanted[i], at) && Differing(shown, withoutDots, at, 2) > 0)
                << "dot " << i << " of " << wanted.size() << " is drawn";
        }

        // A place, not a backdrop: many colours in the sky and on the ground, the canvases left out; a
        // tall screen shows more sky than ground.
        Picture scene = level.Take("", false);
        const int horizon = static_cast<int>(level.HorizonRow()), band = size.height / 12;
        EXPECT_GE(DistinctColours(scene, 0, horizon - band), kSkyColours) << "in the sky";
        EXPECT_GE(DistinctColours(scene, horizon + band, size.height), kGroundColours) << "on the ground";
        if (!wide) {
            EXPECT_GT(horizon, size.height / 2) << "more sky than ground";
        }
        // No prop stands in front of an archer or of the preview: wherever one of them shows without
        // the props, it shows the same with them.
        GameObject* props = nullptr;
        Runtime::Current().ForEachObject(false, [&](GameObject& o) {
            if (o.name() == content::SceneryBuilder::kPropsName) props = &o;
        });
        ASSERT_NE(props, nullptr);
        props->SetActive(false);
        Picture withoutProps = level.Take("", false);
        // The dots let a tenth of what lies behind them through; a prop in front replaces them.
        constexpr float kCovering = 0.4f;
        auto coveredWhere = [&](const Picture& without) {
            int covered = 0;
            for (int y = 0; y < scene.height; ++y)
                for (int x = 0; x < scene.width; ++x)
                    if (Distance(withoutProps.At(x, y), without.At(x, y)) > 0 &&
                        Distance(withoutProps.At(x, y), scene.At(x, y)) > kCovering)
                        ++covered;
            return covered;
        };
        auto expectUncovered = [&] {
            for (Archer* a : {PlayerController::i->Archer(), EnemyController::i->Archer()}) {
                a->gameObject().SetActive(false);
                Picture withoutArcher = level.Take("", false);
                a->gameObject().SetActive(true);
                EXPECT_EQ(coveredWhere(withoutArcher), 0) << a->gameObject().name() << " is partly covered";
            }
            preview->Hide();
            Picture withoutPreview = level.Take("", false);
            preview->Show();
            EXPECT_EQ(coveredWhere(withoutPreview), 0) << "the preview is partly covered";
        };
        expectUncovered();
        props->SetActive(true);

        // The enemy, drawn, or the marker pointing at it with its distance.
        GameObject& enemy = EnemyController::i->Archer()->gameObject();
        auto* marker = FindObjectOfType<EnemyMarker>();
        ASSERT_NE(marker, nullptr);
        Vector2 enemyAt;
        bool enemyOnPicture = level.OnPicture(enemy.transform().position() + Vector3(0, 0.9f, 0), enemyAt);
        EXPECT_TRUE(enemyOnPicture || !wide) << "the enemy is on a wide screen";
        if (enemyOnPicture) {
            enemy.SetActive(false);
            Picture withoutEnemy = level.Take("");
            enemy.SetActive(true);
            EXPECT_GT(Differing(shown, withoutEnemy, enemyAt, 12), 15) << "the enemy is drawn";
        }
        if (!enemyOnPicture || marker->ByTarget()) {
            ASSERT_TRUE(marker->Shown()) << "an off-screen enemy has its marker";
            EXPECT_NE(marker->_distanceText->text.find(" m"), std::string::npos);
            marker->_marker->gameObject().SetActive(false);
            Picture withoutMarker = level.Take("");
            marker->_marker->gameObject().SetActive(true);
            Rect r = marker->_marker->screenRect();
            Vector2 centre(r.x + r.width / 2, static_cast<float>(size.height) - (r.y + r.height / 2));
            EXPECT_GT(Differing(shown, withoutMarker, centre, static_cast<int>(r.width / 2)), 100)
                << "the marker is drawn";
        }

        // Nor with the far props coarser, as frames over their budget leave them.
        world.runtime.Service<DetailBudget>().Pin(DetailBudget::Level::Near);
        world.RunFrames(1);
        scene = level.Take("", false);
        props->SetActive(false);
        withoutProps = level.Take("", false);
        expectUncovered();
        props->SetActive(true);
        input.Release(to);
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, DuelFraming,
                         testing::Values(ScreenSize{1280, 720}, ScreenSize{720, 1280},
                                         ScreenSize{1080, 2400}),
                         [](const testing::TestParamInfo<ScreenSize>& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

// The marker follows an enemy the picture has lost, and only while the duel goes on.
TEST(DuelFraming, TheMarkerShowsForAnEnemyOffThePictureAndRestsOnceItIsDead) {
    LevelOnScreen level("Level12", {1280, 720});
    if (!level.CanDraw()) GTEST_SKIP() << "no GL ES 3 context here";
    testing_support::TestWorld& world = level.world();
    ASSERT_TRUE(world.RunUntil(
        [] { return content::Driver::Holds(content::DriverCommand::Condition::PlayerTurn, ""); }, 60));
    world.RunFor(1.5f);
    auto* marker = FindObjectOfType<EnemyMarker>();
    ASSERT_NE(marker, nullptr);
    EXPECT_FALSE(marker->Shown()) << "the enemy is in the wide picture";
    // Seen from the enemy's far side, the enemy stays behind the camera.
    Camera::main()->GetComponent<CameraBrain>()->SetEnabled(false);
    Camera::main()->transform().SetPosition(EnemyController::i->Archer()->transform().position() +
                                            Vector3(3, 1, 0));
    world.RunFrames(2);
    ASSERT_TRUE(marker->Shown());
    EXPECT_EQ(marker->_distanceText->text, "38 m");
    // A dead enemy is nothing to aim at.
    EnemyController::i->Health()->Damage(1000, nullptr);
    world.RunFrames(2);
    EXPECT_FALSE(marker->Shown());
}

// A phone turned mid-duel: the duel is framed anew for the new shape, its depth left alone.
TEST(DuelFraming, TurningTheScreenFramesTheDuelAnew) {
    LevelOnScreen level("Level12", {1280, 720});
    testing_support::TestWorld& world = level.world();
    ASSERT_TRUE(world.RunUntil(
        [] { return content::Driver::Holds(content::DriverCommand::Condition::PlayerTurn, ""); }, 60));
    world.RunFor(1.5f);
    auto seen = [](Vector3 world) {
        Vector2 p;
        return CameraView::Of(Camera::main()).ToScreen(world, Screen::width(), Screen::height(), p) &&
               p.x >= 0 && p.y >= 0 && p.x < static_cast<float>(Screen::width()) &&
               p.y < static_cast<float>(Screen::height());
    };
    Vector3 player = PlayerController::i->Archer()->transform().position() + Vector3(0, 1, 0);
    Vector3 enemy = EnemyController::i->Archer()->transform().position() + Vector3(0, 1, 0);
    ASSERT_TRUE(seen(player) && seen(enemy));
    Screen::SetSize(1080, 2400);
    world.RunFor(0.5f);
    // Framed for 16:9, the 38 m stage would spill far past both edges of a 9:20 screen.
    EXPECT_TRUE(seen(player));
    EXPECT_TRUE(seen(enemy) || FindObjectOfType<EnemyMarker>()->Shown());
    EXPECT_GT(Camera::main()->fieldOfView(), 90);
}

// Far down a tall picture the enemy is a few pixels high: the marker stands under it with its distance.
TEST(DuelFraming, AFarEnemyInATallPictureHasTheMarkerUnderItsFeet) {
    LevelOnScreen level("Level12", {1080, 2400});
    testing_support::TestWorld& world = level.world();
    ASSERT_TRUE(world.RunUntil(
        [] { return content::Driver::Holds(content::DriverCommand::Condition::PlayerTurn, ""); }, 60));
    world.RunFor(1.5f);
    auto* marker = FindObjectOfType<EnemyMarker>();
    ASSERT_TRUE(marker->Shown());
    EXPECT_TRUE(marker->ByTarget());
    EXPECT_EQ(marker->_distanceText->text, "38 m");
    Vector2 feet;
    ASSERT_TRUE(CameraView::Of(Camera::main())
                    .ToScreen(EnemyController::i->Archer()->transform().position(), 1080, 2400, feet));
    Rect r = marker->_marker->screenRect();
    EXPECT_NEAR(r.x + r.width / 2, feet.x, 2);
    EXPECT_LT(r.y + r.height, feet.y) << "below the feet, clear of the body and of the flight";
    EXPECT_GT(r.y + r.height, feet.y - r.height);
}

// Aims through the joystick at this angle and power, and lets go.
void Shoot(LevelOnScreen& level, float angle, float power) {
    testing_support::TestWorld& world = level.world();
    float radius = FindObjectOfType<JoyStick>()->_joystickSo->RadiusInsideCircle();
    float down = angle / PlayerController::i->_maxAngle;
    Vector2 from(900, 300);
    Vector2 to = from + Vector2(-std::sqrt(std::max(power * power - down * down, 0.0f)), -down) * radius;
    content::GameInput input(world.host);
    input.Hold(from);
    input.MoveAlong(from, to, 0.3f);
    input.Release(to);
}

TEST(DuelFeedback, AHitShowsWhatItCostOverTheStruckArcherAndFlashesIt) {
    LevelOnScreen level("Tutorial", {1280, 720});
    if (!level.CanDraw()) GTEST_SKIP() << "no GL ES 3 context here";
    testing_support::TestWorld& world = level.world();
    ASSERT_TRUE(world.RunUntil(
        [] { return content::Driver::Holds(content::DriverCommand::Condition::PlayerTurn, ""); }, 60));
    world.RunFor(1.5f);
    const content::LevelData& tutorial = *Content()->Level("Tutorial");
    Health& enemy = *EnemyController::i->Health();
    float before = enemy._currHP;
    Shoot(level, tutorial.aimTutorial.angle, tutorial.aimTutorial.power);
    ASSERT_TRUE(world.RunUntil([&] { return enemy._currHP < before; }, 10));
    world.RunFrames(1);

    auto* numbers = FindObjectOfType<DamageNumbers>();
    ASSERT_NE(numbers, nullptr);
    ASSERT_EQ(numbers->Shown().size(), 1u);
    Text& number = *numbers->Shown().front();
    EXPECT_EQ(number.text, "-1");
    Picture shown = level.Take("hit.png");
    Rect r = number.screenRect();
    int drawn = 0;
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.height); ++y)
        for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.width); ++x)
            if (x >= 0 && y >= 0 && x < shown.width && y < shown.height &&
                Distance(shown.At(x, shown.height - 1 - y), number.drawColor()) < 0.25f)
                ++drawn;
    EXPECT_GT(drawn, 20) << "the number is drawn";
    // It shows over the struck archer, not somewhere else.
    Vector2 head;
    ASSERT_TRUE(level.OnPicture(enemy.transform().position() + Vector3(0, 1.3f, 0), head));
    Vector2 centre(r.x + r.width / 2, static_cast<float>(shown.height) - (r.y + r.height / 2));
    EXPECT_LT(glm::length(centre - head), 120);

    // The struck body flashes, and is itself again a moment later.
    // The arrow that struck sticks in the body, and the shadow lies at its feet: neither is the body.
    std::vector<MeshRenderer*> renderers;
    for (MeshRenderer* renderer : enemy.GetComponentsInChildren<MeshRenderer>())
        if (!renderer->GetComponentInParent<Arrow>() && renderer->gameObject().name() != "BlobShadow")
            renderers.push_back(renderer);
    ASSERT_FALSE(renderers.empty());
    auto flash = renderers.front()->material;
    int flashed = 0;
    for (MeshRenderer* renderer : renderers)
        if (renderer->material == flash) ++flashed;
    EXPECT_EQ(flashed, static_cast<int>(renderers.size())) << "the whole body flashes";
    EXPECT_EQ(flash->name, "hit-flash");
    world.RunFor(1.5f);
    for (MeshRenderer* renderer : enemy.GetComponentsInChildren<MeshRenderer>())
        EXPECT_NE(renderer->material->name, "hit-flash");
    EXPECT_TRUE(numbers->Shown().empty()) << "the number has faded";
}

TEST(DuelFeedback, AnArrowThatSticksInTheGroundThrowsUpAPuff) {
    LevelOnScreen level("Level1", {1280, 720});
    testing_support::TestWorld& world = level.world();
    ASSERT_TRUE(world.RunUntil(
        [] { return content::Driver::Holds(content::DriverCommand::Condition::PlayerTurn, ""); }, 60));
    auto puff = [] {
        Ref<GameObject> found;
        Runtime::Current().ForEachObject(false, [&](GameObject& o) {
            if (o.name().starts_with("GroundPuff") && o.GetComponent<ParticleEffect>()) found = &o;
        });
        return found;
    };
    ASSERT_FALSE(puff());
    // Flat and weak: into the ground a few metres ahead.
    Arrow* shot = nullptr;
    PlayerController::i->Archer()->eventOnSpawnArrow.Subscribe([&](Arrow* a) { shot = a; });
    Shoot(level, 0, 0.4f);
    ASSERT_TRUE(world.RunUntil([&] { return shot != nullptr; }, 3));
    Ref<GameObject> thrown;
    ASSERT_TRUE(world.RunUntil([&] { return (thrown = puff()) != nullptr; }, 5));
    EXPECT_LT(glm::length(thrown->transform().position() - shot->transform().position()), 0.5f)
        << "where the arrow stuck";
    EXPECT_GT(thrown->GetComponent<ParticleEffect>()->particles().size(), 10u);
    world.RunFor(2.5f);
    EXPECT_FALSE(thrown) << "the puff clears away";
}

// In flight the arrow draws a streak of its last moments behind it, which draws in once it sticks.
TEST(DuelFeedback, AnArrowInFlightLeavesATrailThatDrawsInOnceItSticks) {
    LevelOnScreen level("Level1", {1280, 720});
    testing_support::TestWorld& world = level.world();
    ASSERT_TRUE(world.RunUntil(
        [] { return content::Driver::Holds(content::DriverCommand::Condition::PlayerTurn, ""); }, 60));
    Arrow* shot = nullptr;
    PlayerController::i->Archer()->eventOnSpawnArrow.Subscribe([&](Arrow* a) { shot = a; });
    Shoot(level, 20, 0.8f);
    ASSERT_TRUE(world.RunUntil([&] { return shot != nullptr; }, 3));
    Ref<Arrow> arrow = shot;
    world.RunFor(0.4f);
    ASSERT_TRUE(arrow && !arrow->IsAttached());
    auto* trail = arrow->GetComponentInChildren<LineRenderer>();
    ASSERT_NE(trail, nullptr);
    ASSERT_GE(trail->positionCount(), 5);
    Vector3 head = arrow->transform().position();
    Vector3 tail = trail->GetPosition(0);
    EXPECT_LT(tail.x, head.x) << "behind the arrow, which flies to the right";
    EXPECT_GT(glm::length(head - tail), 2) << "a streak, not a dot";
    EXPECT_LT(glm::length(head - tail), 10);
    ASSERT_TRUE(world.RunUntil([&] { return !arrow || arrow->IsAttached(); }, 10));
    world.RunFor(0.5f);
    if (arrow) {
        EXPECT_EQ(arrow->GetComponentInChildren<LineRenderer>()->positionCount(), 0);
    }
}

}  // namespace
