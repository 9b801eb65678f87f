/*
 * Renders canvases into a small offscreen surface and reads the pixels back to check what shows
 * where. A test builds graphics under the fixture's canvas, calls Frame to draw the scene and then
 * the UI over it, and probes the picture with Looks in coordinates that run up from the
 * bottom-left. The sky is black, so a black probe means that no graphic covers the point. The
 * later tests guard what drawing shortcuts could break: hiding the scene, keeping label layouts,
 * drawing graphics together and dealing with covered images.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <functional>

#include "platform/render/MeshRenderer.h"
#include "platform/render/Renderer.h"
#include "platform/render/UiRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Text.h"
#include "support/TestWorld.h"

using namespace engine;
using testing_support::TestWorld;

namespace {

// Surface, screen and picture share this size, so on a canvas without a scaler one UI unit is one
// pixel and the tests' coordinates can be read as pixels.
constexpr int kWidth = 240, kHeight = 160;

// Anchor and pivot are both the bottom-left corner, so the position is the rectangle's own corner
// measured from its parent's. It can be called again on the same object to move or resize it.
RectTransform& Place(GameObject& object, Vector2 bottomLeft, Vector2 size) {
    auto& rect = RectTransform::Require(object);
    rect.Place({0, 0}, {0, 0}, bottomLeft, size);
    return rect;
}

// Siblings are drawn in the order they are added, so a later call lies over an earlier one where
// they overlap. Without a sprite the image is a flat rectangle of its colour.
Image& AddImage(const char* name, Transform& parent, Vector2 bottomLeft, Vector2 size, Color color) {
    auto* object = GameObject::Create(name, parent);
    Place(*object, bottomLeft, size);
    auto* image = object->AddComponent<Image>();
    image->color = color;
    return *image;
}

// The UI's y runs up from the bottom; pictures are read top-down.
Color AtUi(const Picture& picture, int x, int y) {
    // Row 0 of the picture is the top: y = 0 reads row 159 and y = 159 reads row 0.
    return picture.At(x, kHeight - 1 - y);
}

// Compares red, green and blue only; alpha is left out. The tolerance of 0.04 is about 10 of 255
// levels, enough for rounding in 8-bit channels and blending.
bool Near(Color c, Color expected, float tolerance = 0.04f) {
    return std::abs(c.r - expected.r) < tolerance && std::abs(c.g - expected.g) < tolerance &&
           std::abs(c.b - expected.b) < tolerance;
}

::testing::AssertionResult Looks(const Picture& picture, int x, int y, Color expected) {
    Color c = AtUi(picture, x, y);
    if (Near(c, expected)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "at (" << x << ", " << y << ") from the bottom-left: " << c.r << ", " << c.g << ", " << c.b
           << " instead of " << expected.r << ", " << expected.g << ", " << expected.b;
}

// gtest makes a new fixture for each test, so objects, renderers and canvas are not carried over
// from one test to the next.
class UiRender : public ::testing::Test {
protected:
    void SetUp() override {
        surface = OffscreenSurface::Create(kWidth, kHeight);
        // A fatal failure ends SetUp and makes gtest skip the test body, so the tests can use the
        // members without checking them.
        ASSERT_NE(surface, nullptr) << "Mesa's surfaceless EGL is part of the set-up";
        surface->Bind();
        // The renderers are made only after the surface is bound, because GL objects need a
        // current context.
        scene = std::make_unique<Renderer>();
        // With a black sky, half-transparent colours come out as plain halves: white at alpha 0.5
        // reads as 0.5 in each channel.
        scene->skyTop = scene->skyHorizon = {0, 0, 0, 1};
        ui = std::make_unique<UiRenderer>();
        ASSERT_NE(ui->font, nullptr);
        Screen::SetSize(kWidth, kHeight);
        canvas = GameObject::Create("Canvas")->AddComponent<Canvas>();
    }

    // The order matters: the UI blends over what the scene left in the framebuffer, and the pixels
    // are read last. Each call draws afresh, so it shows whatever a test has changed since the
    // previous one.
    Picture Frame() {
        scene->DrawScene(CameraView{}, kWidth, kHeight);
        ui->Draw(kWidth, kHeight);
        return scene->ReadPixels(kWidth, kHeight);
    }

    // Writes nothing unless the environment variable names a directory; the checks do not depend
    // on it.
    void Keep(const Picture& picture, const char* name) {
        if (const char* keep = std::getenv("ARCHER_KEEP_PICTURES"))
            picture.SavePng(std::filesystem::path(keep) / name);
    }

    // Members are destroyed in reverse order, so both renderers go before the surface they draw
    // on, and the world goes last. Keep this order when adding members.
    TestWorld world;
    std::unique_ptr<OffscreenSurface> surface;
    std::unique_ptr<Renderer> scene;
    std::unique_ptr<UiRenderer> ui;
    Canvas* canvas = nullptr;
};

const Color kBlack{0, 0, 0, 1}, kBlue{0, 0, 1, 1}, kRed{1, 0, 0, 1}, kGrey{0.3f, 0.3f, 0.3f, 1},
    kGreen{0, 0.6f, 0, 1}, kWhite{1, 1, 1, 1}, kYellow{1, 1, 0, 1};

}  // namespace

TEST_F(UiRender, DrawsPanelsBarsButtonsAndFadedGroupsWhereTheirRectanglesAre) {
    Transform& root = canvas->transform();
    AddImage("panel", root, {10, 10}, {80, 60}, kBlue);
    AddImage("bar back", root, {110, 10}, {80, 20}, kGrey);
    // The same rectangle as the back, added after it. Half of 80 is 40, so red runs from x = 110
    // to 150 and the probes at 145 and 155 sit on either side of the edge.
    Image& fill = AddImage("bar fill", root, {110, 10}, {80, 20}, kRed);
    fill.type = Image::Type::Filled;
    fill.SetFillAmount(0.5f);

    Image& buttonImage = AddImage("button", root, {10, 90}, {120, 50}, kGreen);
    buttonImage.gameObject().AddComponent<Button>();
    auto* label = GameObject::Create("label", buttonImage.transform());
    // The label takes the button's whole rectangle, 120 x 50 from (10, 90), so centred text must
    // have its middle near (70, 115).
    RectTransform::Require(*label).Stretch();
    auto* text = label->AddComponent<Text>();
    text->text = "OK";
    text->fontSize = 30;
    text->color = kBlack;
    text->alignment = TextAnchor::MiddleCenter;

    auto* group = GameObject::Create("faded", root);
    Place(*group, {150, 90}, {60, 50});
    group->AddComponent<CanvasGroup>()->SetAlpha(0.5f);
    // Placed relative to the group, so it covers 150 to 210 across and 90 to 140 up. The group's
    // alpha applies to it although its own colour is opaque.
    AddImage("faded white", group->transform(), {0, 0}, {60, 50}, kWhite);

    Picture picture = Frame();
    Keep(picture, "ui_canvas.png");

    EXPECT_TRUE(Looks(picture, 50, 40, kBlue));
    EXPECT_TRUE(Looks(picture, 11, 11, kBlue)) << "the panel reaches its bottom-left corner";
    EXPECT_TRUE(Looks(picture, 8, 40, kBlack)) << "and stops at its edge";
    EXPECT_TRUE(Looks(picture, 50, 75, kBlack));
    EXPECT_TRUE(Looks(picture, 115, 20, kRed)) << "the filled half of the bar";
    EXPECT_TRUE(Looks(picture, 145, 20, kRed));
    EXPECT_TRUE(Looks(picture, 155, 20, kGrey)) << "the empty half shows the back";
    EXPECT_TRUE(Looks(picture, 185, 20, kGrey));
    EXPECT_TRUE(Looks(picture, 14, 94, kGreen)) << "the button's corner is clear of its label";
    EXPECT_TRUE(Looks(picture, 180, 115, {0.5f, 0.5f, 0.5f, 1})) << "white at half alpha over black";

    // The label's dark ink sits in the middle of the button.
    int minX = kWidth, maxX = -1, minY = kHeight, maxY = -1;
    // Only the button's rectangle is searched, since the sky is as black as the ink. The button's
    // green of 0.6 is well above the limit of 0.2, so only dark letter pixels count.
    for (int y = 90; y < 140; ++y)
        for (int x = 10; x < 130; ++x)
            if (AtUi(picture, x, y).g < 0.2f) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
    // Without any ink maxX keeps its start value of -1, and the test stops here before working
    // with meaningless extents.
    ASSERT_GE(maxX, 0) << "the label is drawn";
    EXPECT_NEAR((minX + maxX) / 2.0f, 70, 3);
    EXPECT_NEAR((minY + maxY) / 2.0f, 115, 4);
    EXPECT_GT(maxX - minX, 25) << "two letters at 30 pixels";
    EXPECT_LT(maxX - minX, 60);

    // Hiding the group takes it away; the canvas sorts above the next one down.
    group->SetActive(false);
    picture = Frame();
    EXPECT_TRUE(Looks(picture, 180, 115, kBlack));
}

TEST_F(UiRender, FillsVerticallyAndRadially) {
    Transform& root = canvas->transform();
    Image& column = AddImage("column", root, {10, 10}, {40, 100}, kRed);
    column.type = Image::Type::Filled;
    column.fillMethod = Image::FillMethod::Vertical;
    // The column spans y = 10 to 110 and fills downwards from 110, so the probes at 88 and 82 lie
    // on either side of the fill's end.
    column.fillOrigin = Image::FillOrigin::RightOrTop;
    column.SetFillAmount(0.25f);
    // A quarter of a pie from the bottom, clockwise on screen: the lower-left quarter.
    Image& pie = AddImage("pie", root, {100, 20}, {100, 100}, kYellow);
    // The square runs from (100, 20) to (200, 120) with its centre at (150, 70). A quarter
    // therefore covers x below 150 and y below 70, and the other three probes must stay black.
    pie.type = Image::Type::Filled;
    pie.fillMethod = Image::FillMethod::Radial360;
    pie.SetFillAmount(0.25f);

    Picture picture = Frame();
    Keep(picture, "ui_fills.png");
    EXPECT_TRUE(Looks(picture, 30, 100, kRed)) << "filled from the top";
    EXPECT_TRUE(Looks(picture, 30, 88, kRed));
    EXPECT_TRUE(Looks(picture, 30, 82, kBlack)) << "a quarter of 100 from the top ends at 85";
    EXPECT_TRUE(Looks(picture, 120, 40, kYellow));
    EXPECT_TRUE(Looks(picture, 102, 68, kYellow)) << "the pie reaches the rectangle's corners, not a circle";
    EXPECT_TRUE(Looks(picture, 180, 40, kBlack));
    EXPECT_TRUE(Looks(picture, 120, 100, kBlack));
    EXPECT_TRUE(Looks(picture, 180, 100, kBlack));

    // Three quarters the other way round from the bottom take lower right, upper right and upper
    // left, which leaves empty just the quarter that was filled before.
    pie.SetFillAmount(0.75f);
    pie.fillClockwise = false;
    picture = Frame();
    EXPECT_TRUE(Looks(picture, 180, 40, kYellow)) << "anticlockwise: lower right first";
    EXPECT_TRUE(Looks(picture, 180, 100, kYellow));
    EXPECT_TRUE(Looks(picture, 120, 100, kYellow));
    EXPECT_TRUE(Looks(picture, 120, 40, kBlack));
}

TEST_F(UiRender, SpritesShowTheirTextureAndFollowItsChanges) {
    auto texture = Texture2D::Create("quads", 2, 2);
    texture->SetPixel(0, 0, {255, 0, 0, 255});  // bottom-left
    texture->SetPixel(1, 0, {0, 255, 0, 255});
    texture->SetPixel(0, 1, {0, 0, 255, 255});
    texture->SetPixel(1, 1, {255, 255, 255, 255});
    // Each texel is stretched to 40 pixels and the seams lie at 60. The probes at 30 and 90 keep
    // well away from them, so filtering between texels cannot mix the colours.
    Image& image = AddImage("sprite", canvas->transform(), {20, 20}, {80, 80}, kWhite);
    image.sprite = Sprite::Create("quads", texture);
    // Half of the texture's width only: the left column (red below blue).
    Image& half = AddImage("half", canvas->transform(), {140, 20}, {40, 80}, kWhite);
    // The rectangle is in texels: one wide and two high from the texture's bottom-left.
    half.sprite = Sprite::Create("left", texture, Rect{0, 0, 1, 2});

    Picture picture = Frame();
    EXPECT_TRUE(Looks(picture, 30, 30, kRed)) << "texture row 0 is at the bottom";
    EXPECT_TRUE(Looks(picture, 90, 30, {0, 1, 0, 1}));
    EXPECT_TRUE(Looks(picture, 30, 90, kBlue));
    EXPECT_TRUE(Looks(picture, 90, 90, kWhite));
    EXPECT_TRUE(Looks(picture, 160, 30, kRed));
    EXPECT_TRUE(Looks(picture, 160, 90, kBlue));

    // Both sprites share this texture and it has already been drawn once, so the change has to
    // reach both in the next frame. Only the first image gets the lower alpha: yellow at half over
    // black is (0.5, 0.5, 0), while the other shows full yellow.
    texture->SetPixel(0, 0, {255, 255, 0, 255});
    image.color = {1, 1, 1, 0.5f};
    picture = Frame();
    EXPECT_TRUE(Looks(picture, 30, 30, {0.5f, 0.5f, 0, 1})) << "new pixels, tinted by the image's alpha";
    EXPECT_TRUE(Looks(picture, 160, 30, kYellow));
}

TEST_F(UiRender, BestFitTextShrinksIntoItsBox) {
    auto* object = GameObject::Create("label", canvas->transform());
    Place(*object, {20, 60}, {100, 40});
    auto* text = object->AddComponent<Text>();
    text->text = "Fits after all";
    // Letters of size 60 cannot fit a box 40 high, so the size has to come down, but not below the
    // minimum of 8.
    text->fontSize = 60;
    text->minFontSize = 8;
    text->bestFit = true;
    text->color = kWhite;
    text->alignment = TextAnchor::MiddleLeft;

    Picture picture = Frame();
    int minX = kWidth, maxX = -1, minY = kHeight, maxY = -1;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            if (AtUi(picture, x, y).r > 0.5f) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
    ASSERT_GE(maxX, 0);
    EXPECT_GE(minX, 20);
    EXPECT_LE(maxX, 120) << "shrunk to the box's width instead of spilling out of it";
    // As large as fits, not the minimum: wrapped into two lines that fill most of the box.
    EXPECT_GT(maxX - minX, 60);
    // One line at the minimum size of 8 could not reach this height, so a shortcut straight to the
    // smallest size fails here.
    EXPECT_GT(maxY - minY, 25);
    EXPECT_GE(minY, 60);
    EXPECT_LE(maxY, 100);
}

TEST_F(UiRender, TurnedGraphicsTurnAboutTheirPivot) {
    // A wide bar centred at (120, 80), turned a quarter: it stands upright on the same centre.
    auto* object = GameObject::Create("bar", canvas->transform());
    // With the pivot in the middle, the position is the bar's centre. It spans 70 to 170 across
    // and 70 to 90 up before the turn, and 110 to 130 across and 30 to 130 up after it. Turning
    // about a corner instead would move it off the probes.
    RectTransform::Require(*object).Place({0, 0}, {0.5f, 0.5f}, {120, 80}, {100, 20});
    object->AddComponent<Image>()->color = kRed;
    object->transform().SetLocalRotation(Math::Euler(0, 0, 90));

    Picture picture = Frame();
    EXPECT_TRUE(Looks(picture, 120, 80, kRed));
    EXPECT_TRUE(Looks(picture, 120, 125, kRed));
    EXPECT_TRUE(Looks(picture, 120, 35, kRed));
    EXPECT_TRUE(Looks(picture, 160, 80, kBlack)) << "no longer wide";
    EXPECT_TRUE(Looks(picture, 80, 80, kBlack));
}

TEST_F(UiRender, CanvasesDrawInSortOrderAndScaleWithTheScreen) {
    // Sort order 1 is drawn after (over) 0 even though it was made first.
    auto* top = GameObject::Create("top")->AddComponent<Canvas>();
    top->sortingOrder = 1;
    auto* scaler = top->gameObject().AddComponent<CanvasScaler>();
    // Half the screen in both directions, so the scale is 2 whichever side it is taken from. The
    // image at 10 with size 20 lands on pixels 20 to 60, and the probes at 15 and 65 just outside
    // it find the blue.
    scaler->referenceResolution = {kWidth / 2.0f, kHeight / 2.0f};
    AddImage("over", top->transform(), {10, 10}, {20, 20}, kRed);
    AddImage("under", canvas->transform(), {0, 0}, {100, 100}, kBlue);

    Picture picture = Frame();
    Keep(picture, "ui_order.png");
    EXPECT_TRUE(Looks(picture, 25, 25, kRed)) << "the scaled canvas doubles its units: 20 to 60 pixels";
    EXPECT_TRUE(Looks(picture, 55, 55, kRed));
    EXPECT_TRUE(Looks(picture, 65, 65, kBlue));
    EXPECT_TRUE(Looks(picture, 15, 15, kBlue));
}

// An opaque window over the whole screen: the scene and the graphics under it are not seen, so the
// host may leave the scene out; the picture is the same whatever lay under it.
TEST_F(UiRender, AnOpaqueFullScreenImageHidesTheSceneAndWhatIsUnderIt) {
    auto* box = GameObject::Create("box");
    box->AddComponent<MeshRenderer>(MeshShape::Box, Vector3(4), Material::Create("red", kRed));
    AddImage("under", canvas->transform(), {10, 10}, {60, 60}, kBlue);
    Image& cover = AddImage("cover", canvas->transform(), {0, 0}, {kWidth, kHeight}, kGrey);
    AddImage("on top", canvas->transform(), {100, 40}, {40, 40}, kGreen);

    // The change is applied to a freshly reset cover, and hides is the answer expected from
    // HidesScene afterwards.
    struct Case {
        const char* name;
        std::function<void()> change;
        bool hides;
    };
    // The texture is fully opaque, yet the sprite case expects false. A needless no only costs
    // drawing the scene, while a wrong yes would lose visible parts of it.
    auto texture = Texture2D::Create("white", 1, 1);
    texture->Fill({255, 255, 255, 255});
    const Case cases[] = {
        {"opaque, the whole screen", [] {}, true},
        {"fading in", [&] { cover.color.a = 0.98f; }, false},
        {"a pixel short of the top",
         [&] {
             // Leaves the top row, y = 159, uncovered.
             Place(cover.gameObject(), {0, 0}, {kWidth, kHeight - 1});
         },
         false},
        {"with a sprite", [&] { cover.sprite = Sprite::Create("white", texture); }, false},
        {"turned",
         [&] {
             // Even one degree swings the cover off part of the screen.
             cover.transform().SetLocalEulerAngles({0, 0, 1});
         },
         false},
        {"hidden", [&] { cover.gameObject().SetActive(false); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one cover and their changes persist, so everything that a case alters is
        // put back first. A new case that touches another property needs its reset here.
        cover.color = kGrey;
        cover.sprite = nullptr;
        cover.gameObject().SetActive(true);
        cover.transform().SetLocalEulerAngles({0, 0, 0});
        Place(cover.gameObject(), {0, 0}, {kWidth, kHeight});
        c.change();
        // Asked before a frame is drawn for this case, so the answer must follow the cover's
        // present state and not that of the last frame.
        EXPECT_EQ(ui->HidesScene(), c.hides);
        if (!c.hides) continue;
        Picture full = Frame();
        EXPECT_TRUE(Looks(full, 30, 30, kGrey)) << "the image under the cover is covered";
        EXPECT_TRUE(Looks(full, 120, 60, kGreen)) << "what comes after the cover shows";
        // Whatever the framebuffer held before, the canvases alone draw the same picture.
        box->transform().SetPosition({1, 1, 0});
        // The box has moved, so the scene under the UI may differ from the one in the first
        // picture. With an opaque cover the results must still match exactly, with no tolerance.
        scene->DrawScene(CameraView{}, kWidth, kHeight);
        ui->Draw(kWidth, kHeight);
        EXPECT_EQ(scene->ReadPixels(kWidth, kHeight).pixels, full.pixels);
        box->transform().SetPosition({0, 0, 0});
    }
}

// Labels keep their layout between frames; whatever changes what a label shows is drawn at once.
TEST_F(UiRender, ALabelRedrawsWhenItsTextPlaceOrSizeChanges) {
    auto* object = GameObject::Create("label", canvas->transform());
    RectTransform& rect = Place(*object, {10, 10}, {100, 60});
    auto* text = object->AddComponent<Text>();
    text->text = "I";
    text->fontSize = 40;
    text->color = kWhite;
    text->alignment = TextAnchor::MiddleLeft;
    // The ink's extent: left, right, count.
    auto ink = [&] {
        // Each call draws a new frame and measures it, so a change to the label takes effect and
        // is checked in one step. The image's white ink on black counts from half brightness.
        Picture picture = Frame();
        int minX = kWidth, maxX = -1, count = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                if (AtUi(picture, x, y).r > 0.5f) {
                    minX = std::min(minX, x);
                    maxX = std::max(maxX, x);
                    ++count;
                }
        return std::array<int, 3>{minX, maxX, count};
    };
    auto first = ink();
    ASSERT_GT(first[2], 0);
    // Nothing changed in between, so this frame may use the kept layout and must match in both
    // extents and in the pixel count.
    EXPECT_EQ(ink(), first) << "the same label, the same picture";
    text->text = "IIII";
    auto longer = ink();
    // The text is aligned left, so the three added letters push out the right edge.
    EXPECT_GT(longer[1], first[1] + 20);
    rect.SetAnchoredPosition({110, 10});
    auto moved = ink();
    // A move by whole pixels, from 10 to 110, shifts the letters without changing how they fall on
    // the pixel grid, so the offset is exact.
    EXPECT_EQ(moved[0], longer[0] + 100);
    text->fontSize = 20;
    // Ink is an area: at half the font size about a quarter of it remains, comfortably under the
    // limit of one half.
    EXPECT_LT(ink()[2], moved[2] / 2);
}

// Graphics of one kind are drawn together where nothing drawn between them lies over them: what
// overlaps keeps its order.
TEST_F(UiRender, GraphicsDrawnTogetherKeepTheOrderOfWhatOverlaps) {
    auto texture = Texture2D::Create("white", 1, 1);
    texture->SetPixel(0, 0, {255, 255, 255, 255});
    Transform& root = canvas->transform();
    AddImage("panel", root, {10, 10}, {100, 100}, kBlue);
    AddImage("sprite", root, {20, 20}, {40, 40}, kWhite).sprite = Sprite::Create("white", texture);
    // Flat like the panel, with a sprite drawn in between. It shares the square from 40 to 60 with
    // that sprite, so joining the panel's draw would put it underneath and (50, 50) would read
    // white.
    AddImage("over the sprite", root, {40, 40}, {40, 40}, kRed);
    AddImage("beside", root, {150, 20}, {40, 40}, kGreen);
    // Starts at y = 60, just where the sprite ends: the two share an edge but no pixel.
    AddImage("touching the sprite", root, {20, 60}, {20, 20}, kYellow);
    // The panel ends at 110, so half transparent white blends with blue at (105, 105), giving
    // (0.5, 0.5, 1), and with the black sky at (115, 115), giving plain grey.
    AddImage("half over the panel", root, {100, 100}, {20, 20}, {1, 1, 1, 0.5f});

    Picture picture = Frame();
    Keep(picture, "ui_order.png");
    struct Case {
        int x, y;
        Color expected;
        const char* what;
    } cases[] = {
        {15, 15, kBlue, "the panel"},
        {30, 30, kWhite, "the sprite over the panel"},
        {50, 50, kRed, "the square drawn after the sprite, over it"},
        {70, 70, kRed, "the square over the panel"},
        {160, 30, kGreen, "apart from the rest"},
        {25, 65, kYellow, "on the sprite's edge"},
        {105, 105, {0.5f, 0.5f, 1, 1}, "blended over the panel"},
        {115, 115, {0.5f, 0.5f, 0.5f, 1}, "blended over the sky"},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(Looks(picture, c.x, c.y, c.expected)) << c.what;
}

TEST_F(UiRender, AGraphicDrawnOverAnyOneOfAnEarlierDrawsGraphicsStaysOverIt) {
    // A flat panel first, then a row of sprites, more than a draw tells apart, then red squares that
    // would join the panel's draw but lie over single sprites. The first of them, over the last
    // sprite, is the one that finds the sprites' draw in its way.
    auto texture = Texture2D::Create("white", 1, 1);
    texture->SetPixel(0, 0, {255, 255, 255, 255});
    Transform& root = canvas->transform();
    AddImage("panel", root, {10, 100}, {20, 20}, kGreen);
    constexpr int kSprites = 20;
    // The sprites are 10 wide and 11 apart, so they never overlap. The last one starts at 10 + 11
    // * 19 = 219 and ends at 229, still inside the width of 240.
    for (int i = 0; i < kSprites; ++i)
        AddImage("sprite", root, {10.0f + 11.0f * i, 20}, {10, 10}, kWhite).sprite =
            Sprite::Create("white", texture);
    // Each square lies wholly inside its sprite, for example 12 to 18 within 10 to 20 for sprite
    // 0. If it were drawn too early, the sprite would hide it and the probe at its middle would be
    // white.
    for (int i : {kSprites - 1, 9, 0})
        AddImage("over", root, {12.0f + 11.0f * i, 22}, {6, 6}, kRed);

    Picture picture = Frame();
    EXPECT_TRUE(Looks(picture, 20, 110, kGreen));
    for (int i : {0, 9, kSprites - 1})
        EXPECT_TRUE(Looks(picture, 15 + 11 * i, 25, kRed)) << "over sprite " << i;
    EXPECT_TRUE(Looks(picture, 15 + 11 * 5, 25, kWhite)) << "a sprite with nothing over it";
}

// Every case puts a red cover with a grey image of the same size and probes a point where the
// cover leaves the grey visible, wholly or in part. Leaving out the grey image as covered would
// turn the probe into something else.
TEST_F(UiRender, AnImageUnderAnOpaqueOneShowsWhereverThatOneDoesNotReplaceItsPixels) {
    // Stretched over 40 pixels, the left half is opaque and the right half clear. The probe at 38
    // lies in the outer part of the clear texel, away from the seam at 20.
    auto halfClear = Texture2D::Create("half clear", 2, 1);
    halfClear->SetPixel(0, 0, {255, 0, 0, 255});
    halfClear->SetPixel(1, 0, {255, 0, 0, 0});
    const Vector2 kSize{40, 20};
    struct Case {
        const char* what;
        std::function<void(Transform&, Vector2)> make;  // at the bottom-left of the grey image
        Vector2 probe;                                  // from there
        Color expected;
    } cases[] = {
        {"a cover short of the last pixel centre",
         [&](Transform& root, Vector2 at) {
             // Pixel column 39 has its centre at 39.5, past the cover's edge at 39.4, so the cover
             // does not paint it although it reaches into it.
             AddImage("over", root, at, {39.4f, 20}, kRed);
         },
         {39, 10},
         kGrey},
        {"a translucent cover",
         [&](Transform& root, Vector2 at) {
             // Half red over grey of 0.3 gives 0.5 + 0.15 = 0.65 in red and 0.15 in green and
             // blue.
             AddImage("over", root, at, kSize, {1, 0, 0, 0.5f});
         },
         {20, 10},
         {0.65f, 0.15f, 0.15f, 1}},
        {"a sprite with clear texels",
         [&](Transform& root, Vector2 at) {
             AddImage("over", root, at, kSize, kWhite).sprite = Sprite::Create("half clear", halfClear);
         },
         {38, 10},
         kGrey},
        {"a turned cover",
         [&](Transform& root, Vector2 at) {
             // The turn is about the bottom-left corner, the pivot that Place sets. At 38 to the
             // right the lower edge has risen to 38 * tan 30, about 22, so the probe at height 1
             // lies below the cover.
             AddImage("over", root, at, kSize, kRed).transform().SetLocalRotation(Math::Euler(0, 0, 30));
         },
         {38, 1},
         kGrey},
        {"a cover filled half way",
         [&](Transform& root, Vector2 at) {
             Image& over = AddImage("over", root, at, kSize, kRed);
             over.type = Image::Type::Filled;
             // The red ends at 20 of 40, short of the probe at 35.
             over.SetFillAmount(0.5f);
         },
         {35, 10},
         kGrey},
        {"a cover filled as a thin slice of pie",
         [&](Transform& root, Vector2 at) {
             Image& over = AddImage("over", root, at, kSize, kRed);
             over.type = Image::Type::Filled;
             over.fillMethod = Image::FillMethod::Radial360;
             // Two hundredths of a turn is about 7 degrees, starting at the bottom. The probe lies
             // up and to the left of the centre (20, 10), far from that slice.
             over.SetFillAmount(0.02f);
         },
         {5, 15},
         kGrey},
        {"a cover drawn first",
         [&](Transform& root, Vector2 at) {
             Image& over = AddImage("over", root, at, kSize, kRed);
             // Moves the cover before all its siblings, so the grey image of this cell is drawn
             // over it. The other cells are untouched because they do not overlap this one.
             over.transform().SetSiblingIndex(0);
         },
         {20, 10},
         kGrey},
    };
    // One case in each cell of a grid of 60 x 40 pixels.
    Transform& root = canvas->transform();
    std::vector<Vector2> at;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        // The remainder picks the column and the whole-number division the row: case 5 goes to
        // column 1, row 1, at (70, 50). The turned cover reaches about 37 above its corner, still
        // less than the 40 between rows.
        at.emplace_back(10.0f + 60.0f * static_cast<float>(i % 4), 10.0f + 40.0f * static_cast<float>(i / 4));
        // The grey image goes in just before its cover, so the cover is drawn over it unless the
        // case reorders them.
        AddImage("under", root, at.back(), kSize, kGrey);
        cases[i].make(root, at.back());
    }
    Picture picture = Frame();
    Keep(picture, "ui_covers.png");
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_TRUE(Looks(picture, static_cast<int>(at[i].x + cases[i].probe.x),
                          static_cast<int>(at[i].y + cases[i].probe.y), cases[i].expected))
            << cases[i].what;
}
