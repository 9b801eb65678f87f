#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/render/LineRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Renderer.h"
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
    Image image = renderer.ReadPixels(160, 120);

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
