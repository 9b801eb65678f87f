#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>

#include "platform/core/Prefab.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/Renderer.h"
#include "platform/render/SkyLook.h"
#include "platform/render/gl/SkyDrawer.h"
#include "support/TestWorld.h"

using namespace engine;
using testing_support::TestWorld;

namespace {

bool Reddish(Color c) {
    return c.r > 0.5f && c.g < 0.25f && c.b < 0.25f;
}
bool Greenish(Color c) {
    return c.g > 0.5f && c.r < 0.25f && c.b < 0.25f;
}

}  // namespace

TEST(OffscreenRender, DrawsMeshesAndLinesWhereTheCameraSeesThem) {
    TestWorld world;
    auto surface = OffscreenSurface::Create(160, 120);
    ASSERT_NE(surface, nullptr) << "Mesa's surfaceless EGL is part of the set-up";
    surface->Bind();
    Renderer renderer;

    // A red box straight ahead and a green one off to the right (+x): the frame is left-handed, so it
    // must land on the right half of the picture.
    auto* ahead = GameObject::Create("ahead");
    ahead->transform().SetPosition({0, 0, 5});
    ahead->AddComponent<MeshRenderer>(MeshShape::Box, Vector3(1), Material::Create("red", {1, 0, 0, 1}, 1));
    auto* right = GameObject::Create("right");
    right->transform().SetPosition({3, 0, 5});
    right->AddComponent<MeshRenderer>(MeshShape::Sphere, Vector3(1),
                                      Material::Create("green", {0, 1, 0, 1}, 1));
    auto* line = GameObject::Create("line")->AddComponent<LineRenderer>();
    line->useWorldSpace = true;
    line->SetPositions({{-3, 1.5f, 5}, {-1.5f, 1.5f, 5}});
    line->startWidth = line->endWidth = 0.3f;
    line->material = Material::Create("blue", {0, 0, 1, 1}, 1);

    CameraView view;
    view.position = {0, 0, 0};
    renderer.DrawScene(view, 160, 120);
    Picture image = renderer.ReadPixels(160, 120);

    EXPECT_TRUE(Reddish(image.At(80, 60)));
    bool greenOnRight = false, greenOnLeft = false;
    for (int x = 0; x < 160; ++x) {
        if (Greenish(image.At(x, 60))) (x > 80 ? greenOnRight : greenOnLeft) = true;
    }
    EXPECT_TRUE(greenOnRight);
    EXPECT_FALSE(greenOnLeft);
    Color sky = image.At(2, 2);
    EXPECT_GT(sky.b, sky.r) << "the sky gradient fills the background";
    bool blueTopLeft = false;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 80; ++x)
            blueTopLeft |= image.At(x, y).b > 0.8f && image.At(x, y).r < 0.2f;
    EXPECT_TRUE(blueTopLeft) << "the line is drawn up and to the left";

    right->SetActive(false);
    renderer.DrawScene(view, 160, 120);
    image = renderer.ReadPixels(160, 120);
    for (int x = 81; x < 160; ++x)
        EXPECT_FALSE(Greenish(image.At(x, 60))) << "inactive objects are not drawn";

    auto png = world.tempDir() / "shot.png";
    if (const char* keep = std::getenv("ARCHER_KEEP_PICTURES"))
        png = std::filesystem::path(keep) / "offscreen.png";
    ASSERT_TRUE(image.SavePng(png));
    EXPECT_GT(std::filesystem::file_size(png), 100u);
}

// Lines share one strip mesh in a frame: each keeps its own place and colour.
TEST(OffscreenRender, EveryLineIsDrawnWhereItsPointsAre) {
    TestWorld world;
    auto surface = OffscreenSurface::Create(160, 120);
    ASSERT_NE(surface, nullptr);
    surface->Bind();
    Renderer renderer;
    auto addLine = [](Vector3 from, Vector3 to, Color colour) {
        auto* line = GameObject::Create("line")->AddComponent<LineRenderer>();
        line->useWorldSpace = true;
        line->SetPositions({from, to});
        line->startWidth = line->endWidth = 0.3f;
        line->material = Material::Create("line", colour, 1);
    };
    addLine({-3, 1.5f, 5}, {-1.5f, 1.5f, 5}, {1, 0, 0, 1});
    addLine({1.5f, -1.5f, 5}, {3, -1.5f, 5}, {0, 1, 0, 1});
    CameraView view;
    view.position = {0, 0, 0};
    renderer.DrawScene(view, 160, 120);
    Picture picture = renderer.ReadPixels(160, 120);
    int redTopLeft = 0, greenBottomRight = 0, elsewhere = 0;
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 160; ++x) {
            Color c = picture.At(x, y);
            const bool topLeft = x < 80 && y < 60, bottomRight = x >= 80 && y >= 60;
            redTopLeft += Reddish(c) && topLeft;
            greenBottomRight += Greenish(c) && bottomRight;
            elsewhere += (Reddish(c) && !topLeft) || (Greenish(c) && !bottomRight);
        }
    EXPECT_GT(redTopLeft, 10);
    EXPECT_GT(greenBottomRight, 10);
    EXPECT_EQ(elsewhere, 0);
}

TEST(OffscreenRender, DrawsParticlesAsBillboardsInFrontOfTheSky) {
    TestWorld world;
    auto surface = OffscreenSurface::Create(160, 120);
    ASSERT_NE(surface, nullptr);
    surface->Bind();
    Renderer renderer;
    renderer.skyTop = renderer.skyHorizon = {0, 0, 0, 1};

    ParticleSettings s;
    s.burstCount = 1;
    s.startSpeed = 0;
    s.startSize = s.endSize = 2;
    s.variation = 0;
    s.startColor = s.endColor = {1, 0, 0, 1};
    s.shape = ParticleShape::Shard;
    auto* effect = GameObject::Create("effect")->AddComponent<ParticleEffect>();
    effect->settings = s;
    effect->transform().SetPosition({0, 0, 5});
    effect->Play();
    // A second, additive one to the right adds green over whatever is behind.
    s.startColor = s.endColor = {0, 1, 0, 1};
    s.additive = true;
    auto* glow = GameObject::Create("glow")->AddComponent<ParticleEffect>();
    glow->settings = s;
    glow->transform().SetPosition({2.5f, 0, 5});
    glow->Play();

    CameraView view;
    view.position = {0, 0, 0};
    renderer.DrawScene(view, 160, 120);
    Picture picture = renderer.ReadPixels(160, 120);
    if (const char* keep = std::getenv("ARCHER_KEEP_PICTURES"))
        picture.SavePng(std::filesystem::path(keep) / "particles.png");
    EXPECT_TRUE(Reddish(picture.At(80, 60)));
    EXPECT_LT(picture.At(80, 30).r, 0.5f) << "a shard is narrower than its quad's corners";
    bool greenRight = false;
    for (int x = 100; x < 160; ++x)
        greenRight |= Greenish(picture.At(x, 60));
    EXPECT_TRUE(greenRight);

    effect->Stop(true);
    renderer.DrawScene(view, 160, 120);
    picture = renderer.ReadPixels(160, 120);
    EXPECT_LT(picture.At(80, 60).r, 0.1f) << "no particles, nothing drawn";
}

TEST(OffscreenRender, EveryParticlePresetIsVisible) {
    TestWorld world;
    constexpr int kWidth = 400, kHeight = 100;
    auto surface = OffscreenSurface::Create(kWidth, kHeight);
    ASSERT_NE(surface, nullptr);
    surface->Bind();
    Renderer renderer;
    renderer.skyTop = renderer.skyHorizon = {0, 0, 0, 1};
    const ParticleKind kinds[] = {ParticleKind::Explosion, ParticleKind::PoisonCloud,   ParticleKind::Blood,
                                  ParticleKind::StunStars, ParticleKind::Vines,         ParticleKind::Ice,
                                  ParticleKind::Fire,      ParticleKind::ElectricSparks};
    // Eight effects in a row, 2 m apart, seen from 8 m away.
    for (int i = 0; i < 8; ++i) {
        auto* effect = GameObject::Create("preset")->AddComponent<ParticleEffect>(kinds[i]);
        effect->seed = static_cast<std::uint32_t>(i + 1);
        effect->transform().SetPosition({-7 + 2.0f * static_cast<float>(i), 0, 0});
    }
    world.RunFor(0.25f);
    CameraView view;
    view.position = {0, 0.5f, -8};
    view.fieldOfView = 30;
    renderer.DrawScene(view, kWidth, kHeight);
    Picture picture = renderer.ReadPixels(kWidth, kHeight);
    if (const char* keep = std::getenv("ARCHER_KEEP_PICTURES"))
        picture.SavePng(std::filesystem::path(keep) / "particle_presets.png");
    for (int i = 0; i < 8; ++i) {
        int lit = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = i * kWidth / 8; x < (i + 1) * kWidth / 8; ++x) {
                Color c = picture.At(x, y);
                lit += c.r + c.g + c.b > 0.3f;
            }
        EXPECT_GT(lit, 8) << "preset " << i << " shows in its eighth of the picture";
    }
}

TEST(OffscreenRender, RenderersSharingAMeshKeepTheirOwnPlaceAndColour) {
    TestWorld world;
    auto surface = OffscreenSurface::Create(160, 120);
    ASSERT_NE(surface, nullptr);
    surface->Bind();
    Renderer renderer;
    // Three boxes (one mesh, drawn together) and a half-transparent white one in front of the middle.
    const Color colours[] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
    for (int i = 0; i < 3; ++i) {
        auto* box = GameObject::Create("box");
        box->transform().SetPosition({-2.5f + 2.5f * static_cast<float>(i), 0, 8});
        box->AddComponent<MeshRenderer>(MeshShape::Box, Vector3(1.5f), Material::Create("c", colours[i], 1));
    }
    auto* glass = GameObject::Create("glass");
    glass->transform().SetPosition({0, -0.5f, 6});
    glass->AddComponent<MeshRenderer>(MeshShape::Box, Vector3(0.6f),
                                      Material::Create("glass", {1, 1, 1, 0.5f}, 1));

    CameraView view;
    view.position = {0, 0, 0};
    renderer.DrawScene(view, 160, 120);
    Picture picture = renderer.ReadPixels(160, 120);
    if (const char* keep = std::getenv("ARCHER_KEEP_PICTURES"))
        picture.SavePng(std::filesystem::path(keep) / "shared_mesh.png");
    auto columnOf = [](float x) {
        return static_cast<int>(80 + x / 8 * 80 / std::tan(30 * Math::kDeg2Rad) * 120 / 160);
    };
    EXPECT_TRUE(Reddish(picture.At(columnOf(-2.5f), 50)));
    EXPECT_TRUE(Greenish(picture.At(80, 50)));
    Color blue = picture.At(columnOf(2.5f), 50);
    EXPECT_TRUE(blue.b > 0.5f && blue.r < 0.25f && blue.g < 0.25f);
    Color behindGlass = picture.At(80, 66);
    EXPECT_NEAR(behindGlass.r, 0.5f, 0.06f) << "white at half alpha over green";
    EXPECT_NEAR(behindGlass.g, 1.0f, 0.06f);
}

// A stretched sphere is lit by its surface's own facing, however its scale is stretched, mirrored or
// turned: near its end the surface faces the light (along the view) far more than the unit sphere's
// normals stretched with the shape, or left unstretched, would say. Large on the screen, so drawn at
// full detail: coarser meshes stray further from the true surface between their vertices.
TEST(OffscreenRender, StretchedShapesAreLitByTheirSurfacesFacing) {
    TestWorld world;
    auto surface = OffscreenSurface::Create(320, 240);
    ASSERT_NE(surface, nullptr);
    surface->Bind();
    struct Case {
        const char* name;
        Vector3 size;
        float turn;  // degrees about the view axis
    } cases[] = {
        {"stretched", {4, 1, 1}, 0},
        {"mirrored", {-4, 1, 1}, 0},
        {"stood up and turned", {1, 4, 1}, 90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Renderer renderer;
        renderer.lightDirection = {0, 0, 1};
        auto* shape = GameObject::Create("ellipsoid");
        shape->transform().SetPositionAndRotation({0, 0, 6}, Math::Euler(0, 0, c.turn));
        shape->AddComponent<MeshRenderer>(MeshShape::Sphere, c.size,
                                          Material::Create("grey", {0.5f, 0.5f, 0.5f, 1}));
        CameraView view;
        view.position = {0, 0, 0};
        renderer.DrawScene(view, 320, 240);
        Picture picture = renderer.ReadPixels(320, 240);
        // The surface 1.8 to either side of the centre (of 2) faces the view by n.z = 0.89: lit
        // 0.5 (0.45 + 0.6 n.z); the unit sphere's normals give 0.36 there, stretched ones 0.26.
        for (int column : {96, 224})
            EXPECT_NEAR(picture.At(column, 120).r, 0.49f, 0.04f) << "column " << column;
        DestroyImmediate(shape);
    }
}

// A renderer keeps nothing of one frame's view in the next: after a frame from elsewhere, the picture
// is the one a fresh renderer draws (plain, swaying, glowing and blended shapes each have their own
// build of the program).
TEST(OffscreenRender, AFrameIsDrawnFromItsOwnViewAfterAnother) {
    TestWorld world;
    auto surface = OffscreenSurface::Create(160, 120);
    ASSERT_NE(surface, nullptr);
    surface->Bind();
    auto add = [](Vector3 at, Color colour, float emission, float sway) {
        auto* o = GameObject::Create("shape");
        o->transform().SetPosition(at);
        auto material = Material::Create("m", colour, emission);
        material->sway = sway;
        o->AddComponent<MeshRenderer>(MeshShape::Sphere, Vector3(1.5f), material);
    };
    add({-2, 0, 6}, {0.8f, 0.3f, 0.2f, 1}, 0, 0);
    add({0, 0, 6}, {0.2f, 0.7f, 0.3f, 1}, 0, 1);
    add({2, 0, 6}, {0.9f, 0.9f, 0.2f, 1}, 0.5f, 0);
    add({0, -1, 4}, {0.3f, 0.3f, 0.9f, 0.5f}, 0, 0);
    CameraView elsewhere, here;
    elsewhere.position = {3, 2, -2};
    elsewhere.fieldOfView = 40;
    here.position = {0, 0, 0};
    Renderer fresh, used;
    fresh.DrawScene(here, 160, 120);
    Picture expected = fresh.ReadPixels(160, 120);
    used.DrawScene(elsewhere, 160, 120);
    used.DrawScene(here, 160, 120);
    EXPECT_EQ(used.ReadPixels(160, 120).pixels, expected.pixels);
}

// Blended shapes at one distance go in the order of the objects, however the renderers' own lists
// were shuffled by a removal: the later object's colour lies on top.
TEST(OffscreenRender, BlendedShapesAtOneDistanceKeepTheObjectsOrder) {
    TestWorld world;
    auto surface = OffscreenSurface::Create(160, 120);
    ASSERT_NE(surface, nullptr);
    surface->Bind();
    Renderer renderer;
    auto glass = [](const char* name, Color colour) {
        auto* o = GameObject::Create(name);
        o->transform().SetPosition({0, 0, 6});
        o->AddComponent<MeshRenderer>(MeshShape::Box, Vector3(1.5f), Material::Create(name, colour, 1));
        return o;
    };
    GameObject* first = glass("first", {0, 0, 1, 0.5f});
    glass("red", {1, 0, 0, 0.5f});
    glass("green", {0, 1, 0, 0.5f});
    DestroyImmediate(first);

    CameraView view;
    view.position = {0, 0, 0};
    renderer.DrawScene(view, 160, 120);
    Color centre = renderer.ReadPixels(160, 120).At(80, 60);
    EXPECT_GT(centre.g, centre.r + 0.15f) << "green, the later object, is drawn over red";
}

// A flat self-lit plane seen from above: one colour without variation, patches with it.
TEST(OffscreenRender, AVariedMaterialShowsPatchesAcrossAFlatSurface) {
    TestWorld world;
    auto surface = OffscreenSurface::Create(120, 120);
    ASSERT_NE(surface, nullptr);
    surface->Bind();
    Renderer renderer;
    auto material = Material::Create("ground", {0.4f, 0.6f, 0.3f, 1}, 1);
    auto* ground = GameObject::Create("ground");
    ground->AddComponent<MeshRenderer>(MeshShape::Plane, Vector3(60, 1, 60), material);
    CameraView view;
    view.position = {0, 30, 0};
    view.rotation = Math::Euler(90, 0, 0);
    auto spread = [&] {
        renderer.DrawScene(view, 120, 120);
        Picture image = renderer.ReadPixels(120, 120);
        float lowest = 9, highest = 0;
        for (int y = 10; y < 110; y += 4)
            for (int x = 10; x < 110; x += 4) {
                float g = image.At(x, y).g;
                lowest = std::min(lowest, g);
                highest = std::max(highest, g);
            }
        return highest - lowest;
    };
    EXPECT_LT(spread(), 0.02f);
    material->variation = 1;
    EXPECT_GT(spread(), 0.12f);
}

// Shapes off screen are skipped; one whose centre lies outside the view but which reaches into it
// must still be drawn, whatever its shape and however it is scaled or turned.
TEST(OffscreenRender, ShapesReachingIntoTheViewFromOutsideAreDrawn) {
    TestWorld world;
    auto surface = OffscreenSurface::Create(160, 120);
    ASSERT_NE(surface, nullptr);
    surface->Bind();
    Renderer renderer;
    struct Case {
        const char* name;
        MeshShape shape;
        Vector3 size, position, turn;  // turn in degrees
        int column;                    // where on screen it shows
    };
    // The view's half width at z = 5 is about 3.8 m; every centre lies past that.
    const Case cases[] = {
        {"a long box to the right", MeshShape::Box, {12, 0.6f, 0.6f}, {9, 0, 5}, {0, 0, 0}, 157},
        {"a capsule lying to the left", MeshShape::Capsule, {0.6f, 12, 0.6f}, {-9, 0, 5}, {0, 0, 90}, 2},
        {"a tall cylinder above", MeshShape::Cylinder, {0.6f, 10, 0.6f}, {0, 7, 5}, {0, 0, 0}, 80},
        {"a wide flat sphere to the left", MeshShape::Sphere, {12, 1, 12}, {-8, 0, 6}, {0, 0, 0}, 2},
    };
    CameraView view;
    view.position = {0, 0, 0};
    for (const Case& c : cases) {
        auto* object = GameObject::Create(c.name);
        object->transform().SetPosition(c.position);
        object->transform().SetLocalEulerAngles(c.turn);
        object->AddComponent<MeshRenderer>(c.shape, c.size, Material::Create("red", {1, 0, 0, 1}, 1));
        renderer.DrawScene(view, 160, 120);
        Picture image = renderer.ReadPixels(160, 120);
        bool seen = false;
        for (int y = 0; y < 120; ++y)
            seen |= Reddish(image.At(c.column, y));
        EXPECT_TRUE(seen) << c.name;
        object->SetActive(false);
    }
}

// A terrain's ground is baked once into a texture; drawn so, it must look as the same ground shaded
// pixel by pixel (a variation just under 1 takes that path), wherever the terrain is put and turned.
TEST(OffscreenRender, ABakedTerrainLooksAsItsGroundShadedPixelByPixel) {
    TestWorld world;
    constexpr int kSize = 160;
    auto surface = OffscreenSurface::Create(kSize, kSize);
    ASSERT_NE(surface, nullptr);
    surface->Bind();
    Renderer renderer;
    auto material = Material::Create("ground", {0.35f, 0.55f, 0.25f, 1});
    auto* object = GameObject::Create("terrain");
    object->transform().SetPosition({6, 0, -4});
    object->transform().SetLocalEulerAngles({0, 30, 0});
    auto* terrain = object->AddComponent<MeshRenderer>(MeshShape::Terrain, Vector3(40, 1, 40), material);
    // A ridge steep enough for rock, and high enough for the heights' stone.
    constexpr int kGrid = 21;
    for (int z = 0; z < kGrid; ++z)
        for (int x = 0; x < kGrid; ++x)
            terrain->heights.push_back(std::max(0.0f, 8.0f - 2.5f * std::abs(float(x) - 10.0f)));
    terrain->gridWidth = terrain->gridDepth = kGrid;
    CameraView view;
    view.position = {0, 28, -26};
    view.rotation = Math::Euler(50, 0, 0);
    auto draw = [&](float variation) {
        material->variation = variation;
        renderer.DrawScene(view, kSize, kSize);
        return renderer.ReadPixels(kSize, kSize);
    };
    Picture baked = draw(1), shaded = draw(0.9999f);
    double total = 0;
    int far = 0;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            Color a = baked.At(x, y), b = shaded.At(x, y);
            float d = std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
            total += d;
            far += d > 0.15f;
        }
    EXPECT_LT(total / (kSize * kSize), 0.02);
    EXPECT_LT(far, kSize * kSize / 100) << "pixels far from the shaded ground";
    if (const char* keep = std::getenv("ARCHER_KEEP_PICTURES")) {
        baked.SavePng(std::filesystem::path(keep) / "terrain-baked.png");
        shaded.SavePng(std::filesystem::path(keep) / "terrain-shaded.png");
    }
}

// A view turned upside down about its axis sees every ray of the upright one, mirrored, and is drawn
// in one pass with the hills and the sky everywhere: the upright view, drawn without the hills where
// the sky is clear of every hill and with the nearest hills alone under their lowest ridge, must show
// the same sky and hills, looking up, level or down.
TEST(OffscreenRender, TheSkyDrawnInPartsIsTheSkyDrawnInOnePass) {
    TestWorld world;
    constexpr int kWidth = 320, kHeight = 180;
    auto surface = OffscreenSurface::Create(kWidth, kHeight);
    ASSERT_NE(surface, nullptr);
    surface->Bind();
    Renderer renderer;
    auto* look = GameObject::Create("sky")->AddComponent<SkyLook>();
    look->seed = 7;
    for (bool night : {false, true})
        for (float yaw : {0.0f, 70.0f, 150.0f, 230.0f, 310.0f})
            for (Vector2 pitchAndRoll :
                 {Vector2(-24, 4), Vector2(-12, 0), Vector2(-4, 5), Vector2(6, -5), Vector2(22, 8)}) {
                SCOPED_TRACE(testing::Message() << "night " << night << " yaw " << yaw << " pitch "
                                                << pitchAndRoll.x << " roll " << pitchAndRoll.y);
                look->night = night;
                CameraView view;
                view.position = {0, 2, 0};
                view.rotation = Math::Euler(pitchAndRoll.x, yaw, pitchAndRoll.y);
                renderer.DrawScene(view, kWidth, kHeight);
                Picture upright = renderer.ReadPixels(kWidth, kHeight);
                view.rotation = Math::Euler(pitchAndRoll.x, yaw, pitchAndRoll.y + 180);
                renderer.DrawScene(view, kWidth, kHeight);
                Picture turned = renderer.ReadPixels(kWidth, kHeight);
                int apart = 0;
                for (int y = 0; y < kHeight; ++y)
                    for (int x = 0; x < kWidth; ++x) {
                        Color a = upright.At(x, y), b = turned.At(kWidth - 1 - x, kHeight - 1 - y);
                        apart += std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)}) >
                                 4 / 255.0f;
                    }
                // A ray on a ridge or a star's edge may fall either way.
                EXPECT_LE(apart, kWidth / 32);
                if (const char* keep = std::getenv("ARCHER_KEEP_PICTURES"); keep && yaw == 0 && !night)
                    upright.SavePng(std::filesystem::path(keep) / "sky-hills.png");
            }
}

// A prop fades into the haze by how far the eye is from what each pixel shows, wherever in a wide
// picture it lies: a black box shows the haze's share alone.
TEST(OffscreenRender, HazeGoesByTheDistanceFromTheEyeAcrossThePicture) {
    TestWorld world;
    constexpr int kWidth = 200, kHeight = 100;
    auto surface = OffscreenSurface::Create(kWidth, kHeight);
    ASSERT_NE(surface, nullptr);
    surface->Bind();
    Renderer renderer;
    auto* look = GameObject::Create("sky")->AddComponent<SkyLook>();
    look->haze = {1, 1, 1, 1};
    look->hazeDistance = 20;
    struct Case {
        const char* name;
        Vector3 at;  // a 2 m box; its face towards the camera is 1 m nearer
    };
    const Case cases[] = {
        {"ahead", {0, 0, 20}},
        {"aside", {12, 0, 17}},
        {"above", {0, 8, 17}},
        {"below and aside", {-10, -6, 15}},
    };
    for (const Case& c : cases) {
        auto* box = GameObject::Create(c.name);
        box->transform().SetPosition(c.at);
        box->AddComponent<MeshRenderer>(MeshShape::Box, Vector3(2), Material::Create("black", {0, 0, 0, 1}));
    }
    CameraView view;
    view.position = {0, 0, 0};
    renderer.DrawScene(view, kWidth, kHeight);
    Picture picture = renderer.ReadPixels(kWidth, kHeight);
    if (const char* keep = std::getenv("ARCHER_KEEP_PICTURES"))
        picture.SavePng(std::filesystem::path(keep) / "haze_across.png");
    for (const Case& c : cases) {
        Vector2 pixel;
        ASSERT_TRUE(view.ToScreen(c.at, kWidth, kHeight, pixel)) << c.name;
        const int column = static_cast<int>(pixel.x), row = static_cast<int>(kHeight - pixel.y);
        // Along the ray through the box's centre to its near face.
        const float distance = glm::length(c.at) * (c.at.z - 1) / c.at.z;
        EXPECT_NEAR(picture.At(column, row).g, 1 - std::exp2(-distance / 20), 0.012f) << c.name;
    }
}

// The sky leaves out what the ground surely covers, and no more: over ground that rises towards its
// far end, from views that look down on it at several angles, no pixel is left unpainted (the clear
// colour would show), while most of the ground's part of the screen is left out.
TEST(OffscreenRender, TheSkyLeavesOutOnlyWhatTheGroundCovers) {
    TestWorld world;
    constexpr int kWidth = 320, kHeight = 180, kGrid = 11;
    auto surface = OffscreenSurface::Create(kWidth, kHeight);
    ASSERT_NE(surface, nullptr);
    surface->Bind();
    Renderer renderer;
    renderer.skyHorizon = {1, 0, 1, 1};
    GameObject::Create("sky")->AddComponent<SkyLook>()->seed = 3;
    auto* terrain = GameObject::Create("ground")->AddComponent<MeshRenderer>(
        MeshShape::Terrain, Vector3(40, 1, 30), Material::Create("ground", {0.35f, 0.55f, 0.25f, 1}));
    for (int z = 0; z < kGrid; ++z)
        for (int x = 0; x < kGrid; ++x)
            terrain->heights.push_back(z >= 8 ? 1.5f * static_cast<float>(z - 7) : 0.0f);
    terrain->gridWidth = terrain->gridDepth = kGrid;
    const GroundCover cover{-20, 20, -15, 15, 0, 4.5f};
    for (float yaw : {0.0f, 35.0f, -60.0f, 180.0f})
        for (float pitch : {8.0f, 20.0f}) {
            SCOPED_TRACE(testing::Message() << "yaw " << yaw << " pitch " << pitch);
            CameraView view;
            view.position = {2, 6, -8};
            view.rotation = Math::Euler(pitch, yaw, 0);
            renderer.DrawScene(view, kWidth, kHeight);
            Picture picture = renderer.ReadPixels(kWidth, kHeight);
            int unpainted = 0;
            for (int y = 0; y < kHeight; ++y)
                for (int x = 0; x < kWidth; ++x) {
                    Color c = picture.At(x, y);
                    unpainted += c.r > 0.9f && c.g < 0.1f && c.b > 0.9f;
                }
            EXPECT_EQ(unpainted, 0);
            const std::vector<float> floors = SkyDrawer::GroundFloors(
                cover, view, Renderer::ViewProjection(view, static_cast<float>(kWidth) / kHeight), 16);
            // Looking back, the ground's near edge is a few metres away: too close to leave much out.
            if (yaw != 180) {
                EXPECT_GT(*std::min_element(floors.begin(), floors.end()), -0.6f);
            }
        }
}

// Spheres are drawn as the half facing the eye, cones and cylinders without the caps facing away:
// from every side, near or far (each level of detail), stretched, turned or swaying, a box at the
// centre stays hidden (a half turned the wrong way would show it), and every pixel whose ray passes
// through the shape shrunk a little is covered (no side or cap left open).
TEST(OffscreenRender, ClosedShapesHideTheirInsideFromEverySide) {
    TestWorld world;
    constexpr int kWidth = 160, kHeight = 120;
    auto surface = OffscreenSurface::Create(kWidth, kHeight);
    ASSERT_NE(surface, nullptr);
    surface->Bind();
    // Whether a point of the unit shape's space (extent -0.5 to 0.5) lies within `shrink` of it.
    auto sphere = [](Vector3 p, float shrink) { return glm::length(p) < 0.5f * shrink; };
    auto cylinder = [](Vector3 p, float shrink) {
        return std::abs(p.y) < 0.5f * shrink && glm::length(Vector2(p.x, p.z)) < 0.5f * shrink;
    };
    auto cone = [](Vector3 p, float shrink) {
        float y = p.y / shrink;
        return std::abs(y) < 0.5f && glm::length(Vector2(p.x, p.z)) / shrink < 0.5f * (0.5f - y);
    };
    struct Case {
        const char* name;
        MeshShape shape;
        std::function<bool(Vector3, float)> inside;
        Vector3 size;
        Vector3 euler;
        float sway;
    } shapes[] = {
        {"round sphere", MeshShape::Sphere, sphere, Vector3(2), {0, 0, 0}, 0},
        {"stretched and turned sphere", MeshShape::Sphere, sphere, {3, 1.2f, 2}, {20, 35, 10}, 0},
        {"swaying sphere", MeshShape::Sphere, sphere, {2, 1.6f, 2}, {0, 0, 0}, 3},
        {"cylinder", MeshShape::Cylinder, cylinder, {1.5f, 2, 1.5f}, {0, 0, 0}, 0},
        {"turned cylinder", MeshShape::Cylinder, cylinder, {2, 1.5f, 1.2f}, {70, 20, 0}, 0},
        {"swaying cone", MeshShape::Cone, cone, {2, 2, 2}, {0, 0, 0}, 2},
        {"turned cone", MeshShape::Cone, cone, {2, 2.5f, 1.6f}, {150, 0, 30}, 0},
    };
    // Eyes around the shape, from just outside it to far enough for a few pixels.
    const Vector3 eyes[] = {{0, 0, -3}, {0, 0, -9}, {6, 1, 0},    {-2, 4, 2},
                            {0, -3, 1}, {2, 2, 40}, {0, 1, -110}, {1.5f, 0.5f, -1.8f}};
    Renderer renderer;
    renderer.lightDirection = {0, 0, 1};
    for (const Case& c : shapes) {
        auto* shape = GameObject::Create("shape");
        shape->transform().SetPositionAndRotation({0, 0, 0}, Math::Euler(c.euler.x, c.euler.y, c.euler.z));
        auto grey = Material::Create("grey", {0.5f, 0.5f, 0.5f, 1});
        grey->sway = c.sway;
        shape->AddComponent<MeshRenderer>(c.shape, c.size, grey);
        auto* core = GameObject::Create("core");
        core->AddComponent<MeshRenderer>(MeshShape::Box, Vector3(0.2f),
                                         Material::Create("red", {1, 0, 0, 1}, 1));
        const Matrix4x4 toUnit = glm::inverse(Math::TRS({0, 0, 0}, shape->transform().rotation(), c.size));
        // Swaying leans the shape a little: its core stays covered.
        const float shrink = c.sway > 0 ? 0.6f : 0.8f;
        for (Vector3 eye : eyes) {
            SCOPED_TRACE(testing::Message()
                         << c.name << ", eye at " << eye.x << " " << eye.y << " " << eye.z);
            CameraView view;
            view.position = eye;
            view.rotation = Math::LookRotation(
                -eye, std::abs(eye.y) > 0.9f * glm::length(eye) ? Vector3(1, 0, 0) : Vector3(0, 1, 0));
            view.fieldOfView = 40;
            renderer.DrawScene(view, kWidth, kHeight);
            const Picture picture = renderer.ReadPixels(kWidth, kHeight);
            const Matrix4x4 toWorld = glm::inverse(view.ViewProjection(static_cast<float>(kWidth) / kHeight));
            const Vector3 from(toUnit * Vector4(eye, 1));
            int shown = 0, open = 0;
            for (int y = 0; y < kHeight; ++y)
                for (int x = 0; x < kWidth; ++x) {
                    Color pixel = picture.At(x, y);
                    if (Reddish(pixel)) ++shown;
                    // The ray through the pixel's centre, in the unit shape's space, marched across it.
                    Vector2 ndc((x + 0.5f) / kWidth * 2 - 1, 1 - (y + 0.5f) / kHeight * 2);
                    Vector4 far = toWorld * Vector4(ndc, 1, 1);
                    Vector3 along = Math::Normalized(Vector3(toUnit * (far / far.w)) - from);
                    const float middle = glm::dot(-from, along);
                    bool hits = false;
                    for (int k = -40; k <= 40 && !hits; ++k)
                        hits = c.inside(from + along * (middle + 0.02f * static_cast<float>(k)), shrink);
                    bool grey = std::abs(pixel.r - pixel.g) < 0.05f && std::abs(pixel.g - pixel.b) < 0.05f &&
                                pixel.r > 0.1f;
                    if (hits && !grey && !Reddish(pixel)) ++open;
                }
            EXPECT_EQ(shown, 0) << "the inside shows";
            EXPECT_EQ(open, 0) << "pixels left open over the shape";
        }
        DestroyImmediate(shape);
        DestroyImmediate(core);
    }
}
