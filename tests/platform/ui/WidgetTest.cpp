/*
 * Checks the widgets that sit on top of the rectangle layout: filled and aspect-keeping images,
 * group alpha, scrollbars, sliders, and the textures and sprites that images draw. The scrollbar
 * and slider tests set a value or send pointer events and then read the anchors or the screen
 * rectangle of the handle or fill, so they cover the path from value to layout. The canvases have
 * no scaler, which makes canvas units and pixels the same. The texture tests read the world's log
 * to see that bad input is reported.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "UiFixture.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Scrollbar.h"
#include "platform/ui/Slider.h"

using namespace engine;
using testing_support::TestWorld;
using ui_test::MakeCanvas;
using ui_test::MakeImage;
using ui_test::MakeRect;

TEST(ImageFill, FillAmountIsClampedAndNarrowsTheFilledRectFromItsOrigin) {
    TestWorld world;
    Canvas* canvas = MakeCanvas(1000, 1000);
    Image& bar = MakeImage("Bar", canvas->gameObject(), {0, 0}, {0, 0}, {100, 200}, {400, 40});
    bar.type = Image::Type::Filled;

    bar.SetFillAmount(1.5f);
    EXPECT_FLOAT_EQ(bar.fillAmount(), 1.0f);
    bar.SetFillAmount(-0.2f);
    EXPECT_FLOAT_EQ(bar.fillAmount(), 0.0f);
    // NaN compares false with everything, so limits built from plain comparisons can let it
    // through; it has to end up as 0.
    bar.SetFillAmount(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(bar.fillAmount(), 0.0f);

    struct Case {
        Image::FillMethod method;
        Image::FillOrigin origin;
        Rect expected;
    };
    // A quarter of the 400 x 40 bar is 100 wide or 10 high. Filling from the far side moves the
    // start: 100 + 400 - 100 = 400 across and 200 + 40 - 10 = 230 up. A radial fill cannot be
    // expressed as a narrower rectangle, so it keeps the full one.
    const Case cases[] = {
        {Image::FillMethod::Horizontal, Image::FillOrigin::LeftOrBottom, {100, 200, 100, 40}},
        {Image::FillMethod::Horizontal, Image::FillOrigin::RightOrTop, {400, 200, 100, 40}},
        {Image::FillMethod::Vertical, Image::FillOrigin::LeftOrBottom, {100, 200, 400, 10}},
        {Image::FillMethod::Vertical, Image::FillOrigin::RightOrTop, {100, 230, 400, 10}},
        {Image::FillMethod::Radial360, Image::FillOrigin::LeftOrBottom, {100, 200, 400, 40}},
    };
    bar.SetFillAmount(0.25f);  // 3 of 12 health points
    for (const Case& c : cases) {
        bar.fillMethod = c.method;
        bar.fillOrigin = c.origin;
        EXPECT_EQ(bar.filledRect(), c.expected);
    }
}

TEST(ImageFill, PreserveAspectCentresTheSpriteInsideTheRect) {
    TestWorld world;
    Canvas* canvas = MakeCanvas(1000, 1000);
    Image& icon = MakeImage("Icon", canvas->gameObject(), {0, 0}, {0, 0}, {0, 0}, {300, 100});
    auto texture = Texture2D::Create("icons", 64, 32);
    icon.sprite = Sprite::Create("bow", texture, {0, 0, 32, 32});
    EXPECT_EQ(icon.drawRect(), (Rect{0, 0, 300, 100}));
    icon.preserveAspect = true;
    // The sprite is a square cut from a 2:1 texture, and the sprite's shape is the one that
    // counts. The height of 100 limits it to 100 x 100, and the 200 left over is split evenly, so
    // it starts at x = 100.
    EXPECT_EQ(icon.drawRect(), (Rect{100, 0, 100, 100}));
}

TEST(CanvasGroupAlpha, MultipliesDownTheTreeUntilAGroupIgnoresItsParents) {
    TestWorld world;
    Canvas* canvas = MakeCanvas(1000, 1000);
    RectTransform& window = MakeRect("Window", canvas->gameObject(), {0, 0}, {0, 0}, {0, 0}, {100, 100});
    RectTransform& panel = MakeRect("Panel", window.gameObject(), {0, 0}, {0, 0}, {0, 0}, {100, 100});
    Image& icon = MakeImage("Icon", panel.gameObject(), {0, 0}, {0, 0}, {0, 0}, {100, 100});
    auto* windowGroup = window.gameObject().AddComponent<CanvasGroup>();
    auto* panelGroup = panel.gameObject().AddComponent<CanvasGroup>();
    icon.color = {1, 0.5f, 0.25f, 0.8f};

    windowGroup->SetAlpha(0.5f);
    panelGroup->SetAlpha(0.5f);
    EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(icon.gameObject()), 0.25f);
    // The icon's own alpha is multiplied in as well, 0.8 * 0.5 * 0.5 = 0.2, while the colour
    // channels stay as they are.
    EXPECT_FLOAT_EQ(icon.drawColor().a, 0.2f);
    EXPECT_FLOAT_EQ(icon.drawColor().g, 0.5f);

    panelGroup->ignoreParentGroups = true;
    // Ignoring its parents, the panel's group still applies its own 0.5 and drops the window's.
    EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(icon.gameObject()), 0.5f);
    panelGroup->ignoreParentGroups = false;
    panelGroup->SetEnabled(false);
    // The same 0.5 comes from the other group here: a disabled group adds nothing, and the search
    // goes on up to the window.
    EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(icon.gameObject()), 0.5f);

    windowGroup->SetAlpha(2.0f);
    EXPECT_FLOAT_EQ(windowGroup->alpha(), 1.0f);
    windowGroup->SetAlpha(0.0f);
    EXPECT_FLOAT_EQ(icon.drawColor().a, 0.0f);
}

// The handle starts at 0.2 * 0.75 = 0.15 and ends at 0.15 + 0.25 = 0.4. The reversed directions
// mirror this to 1 - 0.4 = 0.6 and 1 - 0.15 = 0.85, and the axis across the bar stays fully
// spanned.
TEST(ScrollbarHandle, SizeAndValueDriveTheHandleAnchorsAlongTheDirection) {
    struct Case {
        Scrollbar::Direction direction;
        Vector2 min, max;
    };
    // size 0.25, value 0.2: the handle starts 0.2 of the way along the remaining 0.75.
    const Case cases[] = {
        {Scrollbar::Direction::LeftToRight, {0.15f, 0}, {0.4f, 1}},
        {Scrollbar::Direction::RightToLeft, {0.6f, 0}, {0.85f, 1}},
        {Scrollbar::Direction::BottomToTop, {0, 0.15f}, {1, 0.4f}},
        {Scrollbar::Direction::TopToBottom, {0, 0.6f}, {1, 0.85f}},
    };
    for (const Case& c : cases) {
        TestWorld world;
        Canvas* canvas = MakeCanvas(1000, 1000);
        RectTransform& bar = MakeRect("HPBar", canvas->gameObject(), {0, 0}, {0, 0}, {0, 0}, {400, 20});
        RectTransform& handle = MakeRect("Handle", bar.gameObject(), {0, 0}, {0.5f, 0.5f}, {0, 0}, {0, 0});
        auto* scrollbar = bar.gameObject().AddComponent<Scrollbar>();
        scrollbar->handleRect = &handle;
        scrollbar->direction = c.direction;
        scrollbar->SetSize(0.25f);
        scrollbar->SetValue(0.2f);
        EXPECT_NEAR(handle.anchorMin().x, c.min.x, 1e-6f);
        EXPECT_NEAR(handle.anchorMin().y, c.min.y, 1e-6f);
        EXPECT_NEAR(handle.anchorMax().x, c.max.x, 1e-6f);
        EXPECT_NEAR(handle.anchorMax().y, c.max.y, 1e-6f);
    }
}

TEST(ScrollbarHandle, AHealthBarHandleCoversItsShareOfTheBar) {
    TestWorld world;
    Canvas* canvas = MakeCanvas(1000, 1000);
    RectTransform& bar = MakeRect("HPBar", canvas->gameObject(), {0, 0}, {0, 0}, {100, 100}, {400, 20});
    // The handle has no size of its own, so its rectangle is exactly the span between the anchors
    // that the scrollbar sets.
    RectTransform& handle = MakeRect("Handle", bar.gameObject(), {0, 0}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    auto* scrollbar = bar.gameObject().AddComponent<Scrollbar>();
    scrollbar->handleRect = &handle;
    scrollbar->SetSize(0.5f);
    EXPECT_EQ(handle.screenRect(), (Rect{100, 100, 200, 20}));
    scrollbar->SetSize(1.7f);
    EXPECT_FLOAT_EQ(scrollbar->size(), 1.0f);
    EXPECT_EQ(handle.screenRect(), (Rect{100, 100, 400, 20}));
}

TEST(SliderValue, IsClampedRoundedAndReportedOncePerChange) {
    TestWorld world;
    Canvas* canvas = MakeCanvas(1000, 1000);
    auto* slider = MakeRect("Slider", canvas->gameObject(), {0, 0}, {0, 0}, {0, 0}, {200, 20})
                       .gameObject()
                       .AddComponent<Slider>();
    slider->minValue = 10;
    slider->maxValue = 20;
    std::vector<float> reported;
    slider->onValueChanged.Subscribe([&](float v) { reported.push_back(v); });

    slider->SetValue(25);
    slider->SetValue(20);
    slider->SetValue(12.5f);
    slider->wholeNumbers = true;
    slider->SetValue(12.6f);
    slider->SetValueWithoutNotify(15);
    slider->SetValue(std::numeric_limits<float>::quiet_NaN());
    // 25 is clamped to 20 and reported, and the second 20 changes nothing. 12.6 is rounded to 13,
    // the silent 15 is left out, and NaN falls back to the minimum of 10, which is reported
    // because the value was 15.
    EXPECT_EQ(reported, (std::vector<float>{20, 12.5f, 13, 10}));
    EXPECT_FLOAT_EQ(slider->normalizedValue(), 0.0f);
}

TEST(SliderValue, PressAndDragAlongTheTrackSetTheValueAndMoveTheFill) {
    TestWorld world;
    Canvas* canvas = MakeCanvas(1000, 1000);
    Image& track = MakeImage("Track", canvas->gameObject(), {0, 0}, {0, 0}, {100, 100}, {400, 40});
    RectTransform& fill = MakeRect("Fill", track.gameObject(), {0, 0}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    auto* slider = track.gameObject().AddComponent<Slider>();
    slider->fillRect = &fill;
    slider->maxValue = 100;

    // The track runs from x = 100 to 500, so 200 is a quarter of the way along it and gives 25.
    EventSystem::Get().PointerDown({200, 120});
    EXPECT_FLOAT_EQ(slider->value(), 25);
    EventSystem::Get().PointerMove({900, 300});  // past the end: clamped
    EXPECT_FLOAT_EQ(slider->value(), 100);
    // The pointer is below the track now, but the drag goes on and only x counts: (400 - 100) /
    // 400 gives 75.
    EventSystem::Get().PointerMove({400, 0});
    EventSystem::Get().PointerUp({400, 0});
    EXPECT_FLOAT_EQ(slider->value(), 75);
    EXPECT_EQ(fill.screenRect(), (Rect{100, 100, 300, 40}));

    slider->interactable = false;
    // This press would give 12.5 if the slider still took input.
    EventSystem::Get().PointerDown({150, 120});
    EXPECT_FLOAT_EQ(slider->value(), 75);
}

TEST(SpriteAndTexture, ADeferredTextureMakesItsPixelsOnceWhenFirstReadAndRefusesAWrongCount) {
    TestWorld world;
    int made = 0;
    auto texture = Texture2D::Deferred("later", 2, 2, [&made] {
        ++made;
        return std::vector<Color32>{{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, {13, 14, 15, 16}};
    });
    EXPECT_EQ(texture->width(), 2);
    EXPECT_FALSE(texture->pixelsMade());
    EXPECT_EQ(made, 0);
    // Pixels are stored row by row, so (1, 1) in a texture 2 wide is index 1 * 2 + 1 = 3, the last
    // one. This read is what runs the maker.
    EXPECT_EQ(texture->GetPixel(1, 1), (Color32{13, 14, 15, 16}));
    EXPECT_EQ(texture->pixels().size(), 4u);
    EXPECT_EQ(made, 1);
    texture->SetPixel(0, 0, {255, 255, 255, 255});
    EXPECT_EQ(texture->pixels()[0], (Color32{255, 255, 255, 255}));
    // The write went into the pixels already made; running the maker again would have lost it.
    EXPECT_EQ(made, 1);

    auto wrong = Texture2D::Deferred("short", 2, 2, [] { return std::vector<Color32>(3, {9, 9, 9, 9}); });
    // Three pixels cannot fill 2 x 2, so none of them is kept: the texture gets four zeroed pixels
    // and the log names it.
    EXPECT_EQ(wrong->pixels(), std::vector<Color32>(4));
    EXPECT_TRUE(world.log.Contains("short"));
}

TEST(SpriteAndTexture, ASpriteRectOutsideItsTextureIsClippedWithAnError) {
    TestWorld world;
    auto texture = Texture2D::Create("dots", 16, 8);
    texture->SetPixel(3, 2, Texture2D::ToColor32({1, 0, 0, 1}));
    texture->SetPixel(16, 0, {255, 255, 255, 255});  // outside: ignored
    EXPECT_EQ(texture->GetPixel(3, 2), (Color32{255, 0, 0, 255}));
    EXPECT_EQ(texture->GetPixel(0, 0), (Color32{0, 0, 0, 0}));
    // Only the write that landed counts towards the version; the one outside the texture leaves it
    // alone.
    EXPECT_EQ(texture->version(), 1u);
    texture->SetPixels(std::vector<Color32>(3));
    EXPECT_TRUE(world.log.Contains("SetPixels"));

    auto half = Sprite::Create("half", texture, {8, 0, 8, 8});
    EXPECT_EQ(half->uvRect(), (Rect{0.5f, 0, 0.5f, 1}));
    // The one error is from SetPixels, which got 3 pixels for 16 x 8; a sprite that fits adds
    // none.
    EXPECT_TRUE(world.log.errors.size() == 1);
    auto clipped = Sprite::Create("wide", texture, {8, 4, 16, 8});
    // The rectangle reaches x = 24 and y = 12 in a 16 x 8 texture, so it is cut to 16 - 8 = 8 wide
    // and 8 - 4 = 4 high.
    EXPECT_EQ(clipped->rect(), (Rect{8, 4, 8, 4}));
    EXPECT_EQ(world.log.errors.size(), 2u);
}
