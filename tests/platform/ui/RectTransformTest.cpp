/*
 * Checks how UI rectangles turn anchors, pivots, offsets and scales into screen pixels, and how
 * they react when the screen, the scale or a position changes. Most tests open a world, set the
 * screen size through MakeCanvas, build a small tree with MakeRect and compare screenRect with the
 * expected pixels. The world comes first because the screen size belongs to the running Runtime.
 * Screen coordinates grow rightwards and upwards from the bottom left, so an anchor of {1, 1} is
 * the top right corner.
 */
#include <gtest/gtest.h>

#include <functional>

#include "UiFixture.h"
#include "platform/core/Transform.h"

using namespace engine;
using testing_support::TestWorld;
using ui_test::MakeCanvas;
using ui_test::MakeRect;

namespace {

void ExpectRect(const Rect& actual, const Rect& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
    EXPECT_NEAR(actual.width, expected.width, 1e-3f);
    EXPECT_NEAR(actual.height, expected.height, 1e-3f);
}

}  // namespace

// Panel's pivot is its top right corner, at (1000 - 50, 2000 - 100) = (950, 1900), so its
// rectangle starts at (550, 1600). Dot's pivot is 100 right and 50 up from there, at (650, 1650),
// and half its size back gives (610, 1630).
TEST(RectTransformLayout, NestedAnchorsAndPivotsResolveToScreenPixels) {
    TestWorld world;
    Canvas* canvas = MakeCanvas(1000, 2000);
    RectTransform& panel = MakeRect("Panel", canvas->gameObject(), {1, 1}, {1, 1}, {-50, -100}, {400, 300});
    RectTransform& dot = MakeRect("Dot", panel.gameObject(), {0, 0}, {0.5f, 0.5f}, {100, 50}, {80, 40});
    RectTransform& fill = MakeRect("Fill", panel.gameObject(), {0, 0}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    // Stretch takes the bottom left insets, then the top right ones: 400 - 10 - 30 = 360 wide and
    // 300 - 20 - 40 = 240 high.
    fill.Stretch({10, 20}, {30, 40});
    // A plain object in between (a folder) passes its parent's rectangle through.
    auto* folder = GameObject::Create("Folder", panel.transform());
    // This offset must not move Cover, which is still expected to fill Panel exactly.
    folder->transform().SetLocalPosition(Vector3(5, 0, 0));
    RectTransform& cover = MakeRect("Cover", *folder, {0, 0}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    cover.Stretch();

    ExpectRect(panel.screenRect(), {550, 1600, 400, 300});
    ExpectRect(dot.screenRect(), {610, 1630, 80, 40});
    ExpectRect(fill.screenRect(), {560, 1620, 360, 240});
    // rect() is measured from the element's own pivot, so a centred pivot puts the corner at minus
    // half the size.
    ExpectRect(fill.rect(), {-180, -120, 360, 240});
    ExpectRect(cover.screenRect(), {550, 1600, 400, 300});
    // World positions of UI objects are their pivots in screen pixels.
    EXPECT_NEAR(dot.transform().position().x, 650, 1e-3f);
    EXPECT_NEAR(dot.transform().position().y, 1650, 1e-3f);
    EXPECT_NEAR(fill.transform().position().x, 740, 1e-3f);
    EXPECT_NEAR(fill.transform().position().y, 1740, 1e-3f);
}

TEST(RectTransformLayout, CanvasScaleAndLocalScalesMultiplyIntoPixels) {
    TestWorld world;
    Canvas* canvas = MakeCanvas(2160, 3840);
    canvas->gameObject().AddComponent<CanvasScaler>();  // authored at 1080 x 1920
    RectTransform& box =
        MakeRect("Box", canvas->gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 0}, {100, 50});
    RectTransform& inner = MakeRect("Inner", box.gameObject(), {0, 0}, {0, 0}, {0, 0}, {40, 40});
    // Box's own scale shrinks its size but not its offset: the pivot lands at 1080 + 100 * 2 =
    // 1280, while the width is 100 * 2 * 0.5 = 100.
    box.transform().SetLocalScale(Vector3(0.5f, 0.5f, 1));

    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 2.0f);
    ExpectRect(box.screenRect(), {1080 + 200 - 50, 1920 - 25, 100, 50});
    // Inner multiplies the scales above it, 2 * 0.5 = 1, so its 40 units cover 40 pixels.
    EXPECT_FLOAT_EQ(inner.screenScale().x, 1.0f);
    ExpectRect(inner.screenRect(), {1230, 1895, 40, 40});
}

// The local and the anchored position describe one place, so a write to the transform has to show
// up in the anchored position and not be lost to layout.
TEST(RectTransformLayout, LocalPositionWrittenByTheGameIsTakenOver) {
    TestWorld world;
    Canvas* canvas = MakeCanvas(1000, 1000);
    RectTransform& ring =
        MakeRect("Ring", canvas->gameObject(), {0, 0}, {0.5f, 0.5f}, {300, 400}, {100, 100});
    RectTransform& knob = MakeRect("Knob", ring.gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {30, 0}, {20, 20});
    EXPECT_EQ(knob.transform().localPosition(), Vector3(30, 0, 0));

    knob.transform().SetLocalPosition(Vector3(0, 0, 0));
    EXPECT_EQ(knob.anchoredPosition(), Vector2(0, 0));
    ExpectRect(knob.screenRect(), {290, 390, 20, 20});

    // A world position set from elsewhere (another element's place) lands in the anchored position too.
    knob.transform().SetPosition(Vector3(500, 600, 0));
    // Ring's centre, where Knob is anchored, is at (300, 400), so (500, 600) lies (200, 200) away
    // from it.
    EXPECT_NEAR(knob.anchoredPosition().x, 200, 1e-3f);
    EXPECT_NEAR(knob.anchoredPosition().y, 200, 1e-3f);
}

TEST(RectTransformLayout, ElementsAnchoredToAnEdgeFollowItWhenTheScreenTurns) {
    TestWorld world;
    Canvas* canvas = MakeCanvas(1000, 2000);
    RectTransform& corner = MakeRect("Corner", canvas->gameObject(), {1, 1}, {1, 1}, {-10, -10}, {100, 100});
    ExpectRect(corner.screenRect(), {890, 1890, 100, 100});

    Screen::SetSize(2000, 1000);
    // Read with no layout pass in between: screenRect has to answer for the new size at once.
    ExpectRect(corner.screenRect(), {1890, 890, 100, 100});
    EXPECT_EQ(corner.anchoredPosition(), Vector2(-10, -10));
    Canvas::ForceUpdateCanvases();
    // The local position counts from the centre of the canvas, so the corner anchor is half the
    // screen away, (1000, 500), less the offset of 10.
    EXPECT_EQ(corner.transform().localPosition(), Vector3(1000 - 10 - 0, 500 - 10, 0));
}

TEST(RectTransformLayout, ReferenceLayoutStaysOnScreenAtPhoneResolutions) {
    // One element in reference units. Where the two anchors differ on an axis, the size is added
    // to the span between them, so 0 fills it and -80 leaves 40 free on each side.
    struct Anchored {
        const char* name;
        Vector2 anchorMin, anchorMax, pivot, position, size;
    };
    const Anchored layout[] = {
        {"TopLeft", {0, 1}, {0, 1}, {0, 1}, {40, -40}, {240, 120}},
        {"TopRight", {1, 1}, {1, 1}, {1, 1}, {-40, -40}, {240, 120}},
        {"BottomLeft", {0, 0}, {0, 0}, {0, 0}, {40, 40}, {240, 120}},
        {"BottomRight", {1, 0}, {1, 0}, {1, 0}, {-40, 40}, {240, 120}},
        {"TopBar", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 160}},
        {"BottomBar", {0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {-80, 300}},
        {"LeftEdge", {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {0, 0}, {120, 400}},
        {"Centre", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {700, 500}},
    };
    struct Case {
        int width, height;
        float scale;  // log-space blend of the width and height ratios to 1080 x 1920
    };
    // With equal weights the blend is the square root of the product of both ratios: 2400 x 1080
    // gives 2.2222 and 0.5625, product 1.25, root 1.118034. The upright 1080 x 2400 has the same
    // product.
    const Case cases[] = {
        {1080, 1920, 1.0f},
        {1080, 2400, 1.118034f},
        {2400, 1080, 1.118034f},
        {720, 1280, 0.6666667f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        TestWorld world;
        Canvas* canvas = MakeCanvas(c.width, c.height);
        canvas->gameObject().AddComponent<CanvasScaler>();
        std::vector<RectTransform*> rects;
        for (const Anchored& a : layout) {
            RectTransform& r =
                MakeRect(a.name, canvas->gameObject(), a.anchorMin, a.pivot, a.position, a.size);
            // MakeRect takes a single anchor point, so the second one is set here for the bars
            // that span the width. The position and size placed before must survive this call.
            r.SetAnchors(a.anchorMin, a.anchorMax);
            // Kept in the order of the layout table, because the checks below pick elements by
            // index.
            rects.push_back(&r);
        }
        Canvas::ForceUpdateCanvases();
        float w = static_cast<float>(c.width), h = static_cast<float>(c.height), s = c.scale;
        ASSERT_NEAR(canvas->scaleFactor(), s, 1e-4f);
        Rect screen{0, 0, w, h};
        for (RectTransform* r : rects) {
            SCOPED_TRACE(r->gameObject().name());
            EXPECT_TRUE(screen.Encloses(r->screenRect()));
        }
        float margin = 40 * s;
        ExpectRect(rects[0]->screenRect(), {margin, h - margin - 120 * s, 240 * s, 120 * s});
        ExpectRect(rects[1]->screenRect(), {w - margin - 240 * s, h - margin - 120 * s, 240 * s, 120 * s});
        ExpectRect(rects[2]->screenRect(), {margin, margin, 240 * s, 120 * s});
        ExpectRect(rects[3]->screenRect(), {w - margin - 240 * s, margin, 240 * s, 120 * s});
        ExpectRect(rects[4]->screenRect(), {0, h - 160 * s, w, 160 * s});
        ExpectRect(rects[5]->screenRect(), {margin, 0, w - 2 * margin, 300 * s});
        ExpectRect(rects[6]->screenRect(), {0, h * 0.5f - 200 * s, 120 * s, 400 * s});
        ExpectRect(rects[7]->screenRect(), {w * 0.5f - 350 * s, h * 0.5f - 250 * s, 700 * s, 500 * s});
    }
}

namespace {

// Puts its object where another object is, once, on its first frame.
class CopyPositionOnStart : public Behaviour {
public:
    Ref<GameObject> reference;
    // Goes through the world position because the two objects may have different parents, where
    // equal local positions would mean different places. The reference must be set before the
    // first frame.
    void Start() override { transform().SetPosition(reference->transform().position()); }
};

}  // namespace

// Finger hangs under Panel at the top left and Target sits at the bottom right, so the copy has to
// be converted into Panel's space. The scale is about 1.118, which puts Target's pivot near
// (912.3, 279.5).
TEST(RectTransformLayout, AWorldPositionCopiedOnTheFirstFrameLandsOnTheSameScreenSpot) {
    TestWorld world;
    Screen::SetSize(1080, 2400);
    world.runtime.SetBuildList(
        {{"Level", [] {
              auto* canvasObject = GameObject::Create("Canvas");
              canvasObject->AddComponent<Canvas>();
              canvasObject->AddComponent<CanvasScaler>();
              RectTransform& target =
                  MakeRect("Target", *canvasObject, {1, 0}, {0.5f, 0.5f}, {-150, 250}, {100, 100});
              RectTransform& panel = MakeRect("Panel", *canvasObject, {0, 1}, {0, 1}, {30, -30}, {500, 500});
              RectTransform& finger =
                  MakeRect("Finger", panel.gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {80, 80});
              finger.gameObject().AddComponent<CopyPositionOnStart>()->reference = &target.gameObject();
          }}});
    ASSERT_TRUE(world.runtime.LoadSceneNow(0));
    world.RunFrames(1);

    // This finds the copying behaviour on Finger; the Target object is reached through its
    // reference.
    auto* target = FindObjectOfType<CopyPositionOnStart>();
    ASSERT_NE(target, nullptr);
    RectTransform& finger = *target->GetComponent<RectTransform>();
    RectTransform& reference = *target->reference->GetComponent<RectTransform>();
    float s = finger.canvas()->scaleFactor();
    EXPECT_NEAR(reference.screenPivot().x, 1080 - 150 * s, 1e-3f);
    EXPECT_NEAR(finger.screenPivot().x, reference.screenPivot().x, 1e-3f);
    EXPECT_NEAR(finger.screenPivot().y, reference.screenPivot().y, 1e-3f);
    Canvas::ForceUpdateCanvases();  // the copied place survives later layout passes
    EXPECT_NEAR(finger.screenPivot().y, 250 * s, 1e-3f);
}

// The scale is kept between frames; each scaler field and the screen must still reach it.
TEST(RectTransformLayout, TheCanvasScaleFollowsEveryScalerFieldAndTheScreen) {
    TestWorld world;
    Canvas* canvas = MakeCanvas(1080, 2400);
    auto* scaler = canvas->gameObject().AddComponent<CanvasScaler>();
    RectTransform& box = MakeRect("Box", canvas->gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50});
    struct Step {
        const char* name;
        std::function<void()> change;
    };
    // The changes add up, so the order matters: the constant factor is set once the constant size
    // mode is on, then disabling the scaler takes the scale from 3 to 1 and enabling it brings
    // back 3.
    const Step steps[] = {
        {"the screen's width", [] { Screen::SetSize(1440, 2400); }},
        {"the screen's height", [] { Screen::SetSize(1440, 3200); }},
        {"the reference width", [&] { scaler->referenceResolution.x = 720; }},
        {"the reference height", [&] { scaler->referenceResolution.y = 1280; }},
        {"the match", [&] { scaler->matchWidthOrHeight = 1; }},
        {"a constant size", [&] { scaler->uiScaleMode = CanvasScaler::ScaleMode::ConstantPixelSize; }},
        {"the constant factor", [&] { scaler->scaleFactor = 3; }},
        {"the scaler disabled", [&] { scaler->SetEnabled(false); }},
        {"the scaler enabled", [&] { scaler->SetEnabled(true); }},
        {"scaling with the screen again",
         [&] { scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize; }},
    };
    float previous = canvas->scaleFactor();
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        Canvas::ForceUpdateCanvases();
        Vector2 screen(static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
        // ScaleFor works from the scaler's present fields, so the loop checks that a change
        // reaches the canvas, not the formula itself, and can compare exactly. With the scaler
        // disabled one unit is one pixel.
        float expected = scaler->enabled() ? scaler->ScaleFor(screen) : 1.0f;
        EXPECT_NE(expected, previous) << "a step that keeps the scale shows no fault";
        EXPECT_EQ(canvas->scaleFactor(), expected);
        EXPECT_EQ(canvas->transform().localScale().x, expected);
        EXPECT_FLOAT_EQ(box.screenRect().width, 100 * expected);
        previous = expected;
    }
}

// Tests and tools make runtimes one after another, often in the same place, or one inside another:
// each has its own screen.
TEST(RectTransformLayout, EachRuntimeHasItsOwnScreen) {
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        Runtime outer;
        EXPECT_EQ(Screen::width(), 1080);
        EXPECT_EQ(Screen::height(), 1920);
        Screen::SetSize(640 + round, 480);
        // Only the middle round nests a runtime. Once inner is destroyed at the end of the block,
        // the outer screen must be current again, at 641 x 480.
        if (round == 1) {
            Runtime inner;
            EXPECT_EQ(Screen::width(), 1080);
            Screen::SetSize(800, 600);
            EXPECT_EQ(Screen::width(), 800);
        }
        EXPECT_EQ(Screen::width(), 640 + round);
        EXPECT_EQ(Screen::height(), 480);
    }
}
