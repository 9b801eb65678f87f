/*
 * Builds small rectangle trees under layout groups, forces a layout pass and compares the
 * resulting screen rectangles with sums worked out by hand. The cases cover a row filled with
 * clones, the ways control, expansion and alignment share out a row, and a column whose fitter
 * sets its height from its children. Padding is given as left, right, top, bottom, and y grows
 * upwards, so the top padding is taken off the upper edge.
 */
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "platform/core/Prefab.h"
#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/HorizontalLayoutGroup.h"
#include "platform/ui/LayoutRebuilder.h"
#include "platform/ui/VerticalLayoutGroup.h"

using namespace engine;
using testing_support::TestWorld;
using ui_test::MakeCanvas;
using ui_test::MakeRect;

TEST(LayoutGroups, AHorizontalRowPlacesEightClonedChildrenInOrderAfterTheForcedUpdate) {
    TestWorld world;
    Canvas* canvas = MakeCanvas(1080, 1920);
    RectTransform& row = MakeRect("Row", canvas->gameObject(), {0, 0}, {0, 0}, {20, 100}, {1040, 200});
    auto* group = row.gameObject().AddComponent<HorizontalLayoutGroup>();
    group->padding = {10, 10, 5, 5};
    group->spacing = 8;
    group->childForceExpandWidth = false;
    group->childForceExpandHeight = false;
    // Lays the row out while it is empty, so the clones arrive in a group that has already had its
    // pass.
    world.RunFrames(1);

    Prefab<GameObject> button("ArrowButton", [] {
        auto* object = GameObject::Create("ArrowButton");
        RectTransform::Require(*object).Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {120, 150});
        return object;
    });
    std::vector<RectTransform*> buttons;
    for (int i = 0; i < 8; ++i)
        buttons.push_back(&RectTransform::Require(*Instantiate(button, &row.transform())));
    // Lays out the new children now instead of in the next frame, so their rectangles can be read
    // below.
    Canvas::ForceUpdateCanvases();

    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        Rect r = buttons[static_cast<std::size_t>(i)]->screenRect();
        // One step is 120 + 8 = 128. Eight buttons take 8 * 120 + 7 * 8 = 1016 of the 1020 units
        // between the paddings, so the row just fits.
        EXPECT_FLOAT_EQ(r.x, 20 + 10 + 128.0f * static_cast<float>(i));
        EXPECT_FLOAT_EQ(r.y, 100 + 200 - 5 - 150);
        EXPECT_FLOAT_EQ(r.width, 120);
        EXPECT_FLOAT_EQ(r.height, 150);
        // The Transform follows at once, so world positions (pixels) can be copied from the buttons.
        EXPECT_FLOAT_EQ(buttons[static_cast<std::size_t>(i)]->transform().position().x, r.center().x);
    }
}

TEST(LayoutGroups, ControlAndForceExpandShareTheRowAndAlignmentPlacesWhatIsLeft) {
    struct Case {
        const char* name;
        bool control, expand;
        TextAnchor alignment;
        // firstX is the left edge of the first child. Packed, the children take 3 * 60 + 2 * 20 =
        // 220 of 400 units; the 180 left over shift them by 0, 90 or 180. Expanded, a slot is (400
        // - 40) / 3 = 120 wide, and a child of 60 centred in it starts 30 further in.
        float firstX, width, y, height;
    };
    // Row 420 x 100 at the origin, padding 10 all round, spacing 20, three children of 60 x 40.
    const Case cases[] = {
        {"packed left", false, false, TextAnchor::UpperLeft, 10, 60, 50, 40},
        {"packed centre", false, false, TextAnchor::MiddleCenter, 10 + 90, 60, 30, 40},
        {"packed right bottom", false, false, TextAnchor::LowerRight, 10 + 180, 60, 10, 40},
        {"slots expand, sizes kept, centred in slots", false, true, TextAnchor::UpperCenter, 10 + 30, 60, 50,
         40},
        {"sizes expand", true, true, TextAnchor::UpperLeft, 10, 120, 10, 80},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld world;
        Canvas* canvas = MakeCanvas(1000, 1000);
        RectTransform& row = MakeRect("Row", canvas->gameObject(), {0, 0}, {0, 0}, {0, 0}, {420, 100});
        auto* group = row.gameObject().AddComponent<HorizontalLayoutGroup>();
        group->padding = {10, 10, 10, 10};
        group->spacing = 20;
        group->childAlignment = c.alignment;
        group->childControlWidth = group->childControlHeight = c.control;
        group->childForceExpandWidth = group->childForceExpandHeight = c.expand;
        std::vector<RectTransform*> children;
        // The off-centre pivot makes the check fail if the group placed pivots instead of edges.
        for (int i = 0; i < 3; ++i)
            children.push_back(
                &MakeRect("C" + std::to_string(i), row.gameObject(), {0, 0}, {0.3f, 0.7f}, {0, 0}, {60, 40}));
        Canvas::ForceUpdateCanvases();

        float step = (c.expand ? 120.0f : 60.0f) + 20.0f;
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            Rect r = children[static_cast<std::size_t>(i)]->screenRect();
            EXPECT_NEAR(r.x, c.firstX + step * static_cast<float>(i), 1e-3f);
            EXPECT_NEAR(r.width, c.width, 1e-3f);
            EXPECT_NEAR(r.y, c.y, 1e-3f);
            EXPECT_NEAR(r.height, c.height, 1e-3f);
        }
    }
}

TEST(LayoutGroups, AFittedColumnGrowsWithItsActiveChildren) {
    TestWorld world;
    Canvas* canvas = MakeCanvas(1000, 1000);
    RectTransform& panel = MakeRect("Panel", canvas->gameObject(), {0.5f, 0}, {0.5f, 0}, {0, 0}, {300, 10});
    auto* column = panel.gameObject().AddComponent<VerticalLayoutGroup>();
    column->padding = {5, 5, 10, 20};
    column->spacing = 4;
    column->childForceExpandHeight = false;
    panel.gameObject().AddComponent<ContentSizeFitter>()->verticalFit =
        ContentSizeFitter::FitMode::PreferredSize;
    RectTransform& a = MakeRect("A", panel.gameObject(), {0, 0}, {0.5f, 0.5f}, {0, 0}, {200, 50});
    RectTransform& b = MakeRect("B", panel.gameObject(), {0, 0}, {0.5f, 0.5f}, {0, 0}, {200, 70});
    RectTransform& hidden = MakeRect("Hidden", panel.gameObject(), {0, 0}, {0.5f, 0.5f}, {0, 0}, {200, 500});
    hidden.gameObject().SetActive(false);

    // The panel starts 10 high and its bottom pivot holds the lower edge at 0, so it grows upwards
    // to 154. Hidden is inactive and adds neither its 500 nor a gap.
    LayoutRebuilder::RebuildNow(panel);
    EXPECT_FLOAT_EQ(panel.rect().height, 10 + 50 + 4 + 70 + 20);
    EXPECT_FLOAT_EQ(a.screenRect().y + a.screenRect().height, 154 - 10);
    EXPECT_FLOAT_EQ(b.screenRect().y, 20);

    // Now the third child counts with its own gap, 154 + 4 + 500 = 658, and being last it takes
    // the place above the bottom padding.
    hidden.gameObject().SetActive(true);
    Canvas::ForceUpdateCanvases();
    EXPECT_FLOAT_EQ(panel.rect().height, 10 + 50 + 4 + 70 + 4 + 500 + 20);
    EXPECT_FLOAT_EQ(hidden.screenRect().y, 20);
}
