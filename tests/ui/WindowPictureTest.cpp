/*
 * Draws the lobby, in-game and win windows into an offscreen surface, once in portrait and once in
 * landscape, and checks a few pixels for green. Each pass builds a WindowsWorld and a surface of
 * the same size, seeds the preferences, boots, and brings the windows into the wanted state before
 * binding the surface and reading the picture back. Pixels are checked in the first lobby picture
 * and the in-game one; the lobby's arrows tab and the win window are only drawn and, on request,
 * saved.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "WindowsWorld.h"
#include "platform/render/Renderer.h"
#include "platform/render/UiRenderer.h"
#include "platform/store/Preferences.h"

using ui_test::Tap;
using ui_test::WindowsWorld;

namespace {

// The pixel at the centre of `object` on screen; pictures are read with y down.
engine::Color PixelAt(const engine::Picture& picture, engine::GameObject& object, int screenHeight) {
    engine::Vector2 centre = engine::RectTransform::Require(object).screenRect().center();
    // Screen rectangles have y up, so the row is flipped: on a 1280 high screen a centre at y
    // 100.5 reads row 1280 - 1 - 100 = 1179.
    return picture.At(static_cast<int>(centre.x), screenHeight - 1 - static_cast<int>(centre.y));
}

// Red and blue are capped as well, so white or yellow does not pass although its green is 1.
bool Greenish(engine::Color c) {
    return c.g > 0.6f && c.r < 0.45f && c.b < 0.45f;
}

void Keep(const engine::Picture& picture, const std::string& name, int width, int height) {
    // The size in the name keeps the two shapes apart, as in lobby_720x1280.png; without the
    // variable nothing is written.
    if (const char* keep = std::getenv("ARCHER_KEEP_PICTURES"))
        picture.SavePng(std::filesystem::path(keep) /
                        (name + "_" + std::to_string(width) + "x" + std::to_string(height) + ".png"));
}

engine::Picture Draw(int width, int height) {
    engine::UiRenderer renderer;
    renderer.Draw(width, height);
    return engine::Renderer().ReadPixels(width, height);
}

}  // namespace

TEST(WindowPictures, TheLobbyDrawsItsAffordablePurchaseOnEveryScreenShape) {
    const int screens[][2] = {{720, 1280}, {2400, 1080}};
    for (const auto& [width, height] : screens) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        WindowsWorld w(width, height);
        auto surface = engine::OffscreenSurface::Create(width, height);
        // The skip returns from the whole test, so the second size is not tried either.
        if (!surface) GTEST_SKIP() << "no GL ES 3 context on this machine";
        // The WindowsWorld constructor opens the in-memory store, so seeding belongs after it and
        // before Boot.
        engine::Preferences::SetInt("LevelManager_tutorialFinished", 1);
        engine::Preferences::SetInt("LobbyTutorial_arrowCompleted", 1);
        engine::Preferences::SetInt("ResourceManager_money", 250);  // Cat, shown next, costs 200
        w.Boot();
        Tap(*w.windows.lobby, "Content/RightButton");

        surface->Bind();
        engine::Picture picture = Draw(width, height);
        // The buy button's left edge, clear of its texts.
        engine::GameObject& buy = *w.windows.lobby->_canBuyButton;
        engine::Rect rect = engine::RectTransform::Require(buy).screenRect();
        engine::Color edge =
            picture.At(static_cast<int>(rect.x + 6), height - 1 - static_cast<int>(rect.center().y));
        EXPECT_TRUE(Greenish(edge)) << edge.r << " " << edge.g << " " << edge.b;
        // A picture that came out green all over would pass the check above but fails here.
        EXPECT_FALSE(Greenish(PixelAt(picture, w.windows.lobby->_skinTitle->gameObject(), height)));
        Keep(picture, "lobby", width, height);

        Tap(*w.windows.lobby, "Content/ArrowTab");
        Tap(*w.windows.lobby, "Content/RightButton");
        Keep(Draw(width, height), "lobby_arrows", width, height);
    }
}

TEST(WindowPictures, TheInGameWindowDrawsTheArrowsPanelAndTheHealthBars) {
    const int screens[][2] = {{720, 1280}, {2400, 1080}};
    for (const auto& [width, height] : screens) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        WindowsWorld w(width, height);
        auto surface = engine::OffscreenSurface::Create(width, height);
        if (!surface) GTEST_SKIP() << "no GL ES 3 context on this machine";
        engine::Preferences::SetInt("LevelManager_tutorialFinished", 1);
        engine::Preferences::SetString("PlayerDataManager_unlockedArrows", "0_0*2_4*4_12");
        w.Boot();
        w.windows.lobby->Hide(0);
        InGameWindow& window = *w.windows.inGame;
        window.Show(0.0f);
        w.world.RunFrames(1);
        window.ShowArrowsPanel(false);
        window.ShowArcherInfo();
        window._tutorialCG->gameObject().SetActive(true);
        w.world.RunFor(0.6f);

        surface->Bind();
        engine::Picture picture = Draw(width, height);
        engine::Rect bar = window._playerHPBar->GetComponent<engine::Image>()->screenRect();
        // Read 4 pixels in from the left edge at half height: a bar starting at x 40 is sampled in
        // column 44.
        engine::Color fill =
            picture.At(static_cast<int>(bar.x + 4), height - 1 - static_cast<int>(bar.center().y));
        EXPECT_TRUE(Greenish(fill)) << fill.r << " " << fill.g << " " << fill.b;
        EXPECT_FALSE(
            Greenish(PixelAt(picture, window.SpawnedArrowButton(ArrowType::Blood)->gameObject(), height)));
        Keep(picture, "ingame", width, height);

        // The surface is still bound from above, so the second Draw needs no new Bind.
        window.Hide(0);
        w.windows.win->Show(30);
        w.world.RunFor(0.6f);
        Keep(Draw(width, height), "win", width, height);
    }
}
